# bench_board: the longest game frame while the daily board's server misbehaves (slow, garbage, huge, wrong).
if(TARGET halvane_host)
  halvane_add_bench(bench_board SOURCES ${CMAKE_CURRENT_LIST_DIR}/BoardBench.cpp LIBS halvane_host)
endif()
