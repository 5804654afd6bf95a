# bench_audio: start-up synthesis of every sound effect and music loop, on one thread and in parallel.
if(TARGET halvane_audio)
  halvane_add_bench(bench_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioBench.cpp LIBS halvane_audio)
endif()
