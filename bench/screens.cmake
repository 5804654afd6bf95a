# Whole-frame benchmarks of the title, the menu screens, the HUD and the run overlays.
if(TARGET halvane_render)
  halvane_add_bench(bench_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreensBench.cpp LIBS halvane_render)
endif()
