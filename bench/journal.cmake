# Run journal benchmarks: restoring a 30-minute run, reading and recording a journal, a store flush.
halvane_add_bench(bench_journal SOURCES ${CMAKE_CURRENT_LIST_DIR}/JournalBench.cpp LIBS halvane_core halvane_autoplay)
