# halvane-glyphgen: writes the committed 12 × 12 CJK glyph table (assets/cjk12/CjkGlyphs.inc) from the
# WenQuanYi Bitmap Song 12 px font of Debian's xfonts-wqy, read with FreeType (assets/cjk12/README.md tells
# more). Off by default: the game embeds the committed table and needs neither the font nor FreeType to build.
option(HALVANE_BUILD_GLYPHGEN "Build the CJK glyph-table generator (needs FreeType and xfonts-wqy)" OFF)
if(NOT HALVANE_BUILD_GLYPHGEN)
  return()
endif()

find_package(Freetype REQUIRED)
find_package(Iconv REQUIRED)  # GB 2312 → Unicode; part of glibc on Debian
set(HALVANE_GLYPHGEN_FONT "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf"
    CACHE FILEPATH "The 12 px WenQuanYi Bitmap Song PCF font the glyph table is made from")

file(GLOB _glyphgen_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/glyphgen/*.cpp)
add_executable(halvane-glyphgen ${_glyphgen_sources})
target_include_directories(halvane-glyphgen PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(halvane-glyphgen PRIVATE Freetype::Freetype Iconv::Iconv halvane_options)
target_compile_features(halvane-glyphgen PRIVATE cxx_std_20)

# `cmake --build <dir> --target cjk12-glyphs` rewrites the committed table in the source tree.
add_custom_target(cjk12-glyphs
  COMMAND halvane-glyphgen --font ${HALVANE_GLYPHGEN_FONT}
          --out ${PROJECT_SOURCE_DIR}/assets/cjk12/CjkGlyphs.inc
  DEPENDS halvane-glyphgen
  COMMENT "Writing assets/cjk12/CjkGlyphs.inc from ${HALVANE_GLYPHGEN_FONT}"
  VERBATIM)
