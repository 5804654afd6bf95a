# Game-logic benchmarks: one run update in a busy room, floor generation, a whole scripted frame.
halvane_add_bench(bench_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/CoreBench.cpp LIBS halvane_core halvane_autoplay)
