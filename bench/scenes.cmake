# Scene renderer benchmarks: one whole frame of a busy fight.
if(TARGET halvane_render)
  halvane_add_bench(bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp LIBS halvane_render)
endif()
