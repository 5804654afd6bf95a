# Software renderer benchmarks: the canvas primitives a frame leans on.
if(TARGET halvane_render)
  halvane_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/CanvasBench.cpp LIBS halvane_render)
endif()
