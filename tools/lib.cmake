# halvane_toolkit: the tool code that the tests share with halvane-tool. The golden-picture tests draw
# their screens with the scripted-session code of `halvane-tool run` and write them with its PNG writer,
# so tests and tool produce the very same bytes.
find_package(PNG REQUIRED)
set(HALVANE_TOOLKIT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Script.cpp ${CMAKE_CURRENT_LIST_DIR}/PngWriter.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/RegularFile.cpp ${CMAKE_CURRENT_LIST_DIR}/FitCheck.cpp)
add_library(halvane_toolkit STATIC ${HALVANE_TOOLKIT_SOURCES})
target_include_directories(halvane_toolkit PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(halvane_toolkit PUBLIC halvane_render halvane_options PRIVATE PNG::PNG)
target_compile_features(halvane_toolkit PUBLIC cxx_std_20)
