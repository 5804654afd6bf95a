# Deep endless floors: the simulation's cost per frame late in a long session and continuing such a run.
halvane_add_bench(bench_endless SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndlessBench.cpp LIBS halvane_core halvane_autoplay)
