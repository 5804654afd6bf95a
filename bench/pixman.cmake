# bench_pixman: the canvas against pixman on the same operations, with a table of time ratios. pixman is
# only a benchmark dependency; without it this program is skipped.
find_package(PkgConfig QUIET)
if(TARGET halvane_render AND PKG_CONFIG_FOUND)
  pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
  if(PIXMAN_FOUND)
    halvane_add_bench(bench_pixman SOURCES ${CMAKE_CURRENT_LIST_DIR}/PixmanBench.cpp LIBS halvane_render PkgConfig::PIXMAN)
  else()
    message(STATUS "pixman-1 not found: bench_pixman is skipped")
  endif()
endif()
