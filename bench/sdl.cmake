# bare_sdl_window: a bare SDL window showing a streaming texture, what the game's peak memory is measured
# against (not a Google Benchmark program: it runs until closed).
if(HALVANE_BUILD_HOST)
  find_package(SDL2 REQUIRED)
  add_executable(bare_sdl_window ${CMAKE_CURRENT_LIST_DIR}/sdl/BareWindow.cpp)
  target_link_libraries(bare_sdl_window PRIVATE SDL2::SDL2 halvane_options)
endif()
