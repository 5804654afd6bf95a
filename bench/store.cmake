# bench_store: the desktop profile store: one save, opening a profile, and both under another process's lock.
if(TARGET halvane_host)
  halvane_add_bench(bench_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreBench.cpp LIBS halvane_host)
endif()
