# bench_startup: from nothing to the first drawn frame, sounds included.
if(TARGET halvane_render AND TARGET halvane_audio)
  halvane_add_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp LIBS halvane_render halvane_audio)
endif()
