# Installing the desktop game and packaging it as a .deb. Included from the top-level list after the host
# and the tools, whose targets it uses.
#
#   cmake --install build [--prefix /usr]     the game, its desktop entry, icons, metainfo, manual page and documents
#   cmake --build build --target package      build/halvane_<version>_<arch>.deb (CPack)
#   cmake --build build --target test-package validates the files, builds the .deb and runs the unpacked game
#
# The icons are drawn from the game's own sprite art by halvane-tool during the build, so installing the
# game needs HALVANE_BUILD_TOOLS as well as HALVANE_BUILD_HOST.

include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icons and the metainfo; desktops match them by it.
set(HALVANE_APP_ID io.github.halvane.Duskhollow)
# The day the release named by the project version was made; AppStream lists it with the version.
set(HALVANE_RELEASE_DATE 2026-12-24)
set(HALVANE_ICON_SIZES 16 24 32 48 64 128 256)  # px, the hicolor theme's usual application sizes

if(TARGET halvane)
  target_compile_definitions(halvane PRIVATE HALVANE_VERSION="${PROJECT_VERSION}")
endif()

if(PROJECT_IS_TOP_LEVEL AND HALVANE_BUILD_HOST)
  set(_halvane_install_default ON)
else()
  set(_halvane_install_default OFF)
endif()
option(HALVANE_INSTALL "Install rules and the .deb package of the desktop game (needs the host and the tools)"
       ${_halvane_install_default})
if(NOT HALVANE_INSTALL)
  return()
endif()
if(NOT TARGET halvane)
  message(FATAL_ERROR "HALVANE_INSTALL needs HALVANE_BUILD_HOST=ON: it installs the desktop game. "
                      "Turn the host on, or set HALVANE_INSTALL=OFF.")
endif()
if(NOT TARGET halvane-tool)
  message(FATAL_ERROR "HALVANE_INSTALL needs HALVANE_BUILD_TOOLS=ON: halvane-tool draws the game's icons "
                      "during the build. Turn the tools on, or set HALVANE_INSTALL=OFF.")
endif()

# The game's licence as an SPDX expression, for the AppStream metainfo: its own code is GPL-2.0-or-later,
# the glyph table of the Chinese text keeps its font's GPL-2.0 with the font embedding exception (COPYING,
# packaging/copyright). A fact of the project, not a build option.
set(HALVANE_PROJECT_LICENSE "GPL-2.0-or-later AND GPL-2.0-only WITH Font-exception-2.0")
set(HALVANE_PACKAGE_MAINTAINER "Halvane: Duskhollow maintainers <maintainers@halvane.invalid>" CACHE STRING
    "Maintainer field of the .deb (name <address>)")

set(_halvane_pkg_dir ${PROJECT_BINARY_DIR}/packaging)
set(_halvane_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/halvane)

# The executable. Installed from source it goes to <prefix>/bin (GNUInstallDirs: /usr/local/bin,
# ~/.local/bin, on every user's PATH); in the Debian package to /usr/games, where Debian keeps games.
# Two rules of the one target, each in its own component: a plain install takes the first, the
# package only the second (CPACK_COMPONENTS_ALL below).
install(TARGETS halvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT halvane-bin)
install(TARGETS halvane RUNTIME DESTINATION games COMPONENT halvane-games EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HALVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icons, one PNG per size in the hicolor layout of the build tree.
set(_halvane_icons)
foreach(size ${HALVANE_ICON_SIZES})
  set(_dir ${_halvane_pkg_dir}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${_dir}/${HALVANE_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND halvane-tool icon ${_dir}/${HALVANE_APP_ID}.png --size ${size}
    DEPENDS halvane-tool
    COMMENT "Drawing the ${size} px application icon"
    VERBATIM)
  list(APPEND _halvane_icons ${_dir}/${HALVANE_APP_ID}.png)
  install(FILES ${_dir}/${HALVANE_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(halvane-icons ALL DEPENDS ${_halvane_icons})

configure_file(${PROJECT_SOURCE_DIR}/packaging/${HALVANE_APP_ID}.metainfo.xml.in
               ${_halvane_pkg_dir}/${HALVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_halvane_pkg_dir}/${HALVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The documents: the README, the copyright file (Debian's machine-readable form: the game's code and the
# font the Chinese glyphs come from, each with its licence), the changelog, and the notice of that font
# (its licence, its source and what was changed), which must travel with the game. The licence text
# itself (COPYING) goes with an install from source; Debian keeps it in /usr/share/common-licenses.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${_halvane_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${_halvane_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION ${_halvane_doc_dir} COMPONENT halvane-bin)
install(FILES ${PROJECT_SOURCE_DIR}/assets/cjk12/README.md DESTINATION ${_halvane_doc_dir} RENAME cjk12-font.md)

# The manual page halvane(6) and the changelog, compressed as Debian wants them (gzip -9, no name or time
# stamp inside, so the bytes depend on the text alone); man and zless read them anywhere.
configure_file(${PROJECT_SOURCE_DIR}/packaging/halvane.6.in ${_halvane_pkg_dir}/halvane.6 @ONLY)
find_program(HALVANE_GZIP gzip REQUIRED)
foreach(doc halvane.6 changelog)
  if(doc STREQUAL changelog)
    set(_plain ${PROJECT_SOURCE_DIR}/packaging/changelog)
  else()
    set(_plain ${_halvane_pkg_dir}/${doc})
  endif()
  add_custom_command(
    OUTPUT ${_halvane_pkg_dir}/${doc}.gz
    COMMAND ${HALVANE_GZIP} -9 -n -c ${_plain} > ${_halvane_pkg_dir}/${doc}.gz
    DEPENDS ${_plain}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND _halvane_docs ${_halvane_pkg_dir}/${doc}.gz)
endforeach()
add_custom_target(halvane-docs ALL DEPENDS ${_halvane_docs})
install(FILES ${_halvane_pkg_dir}/halvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_halvane_pkg_dir}/changelog.gz DESTINATION ${_halvane_doc_dir})

# The Debian package. Its dependencies are read off the executable by dpkg-shlibdeps (package dpkg-dev).
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME halvane)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pixel-art action roguelike down nine generated depths")
  # Lines of at most 80 columns, as dpkg shows them.
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
         "Halvane: Duskhollow (星烬长阶) is a single-player action roguelike. A run\n"
         "descends nine generated depths room by room, with a melee combo, a dash, a fan\n"
         "shot, an overdrive meter and three skills against ten kinds of enemies and\n"
         "three bosses. Boons, a vending machine and a persistent profile with upgrades,\n"
         "records and ascension carry a player from run to run.\n"
         "\n"
         "Plays with keyboard and mouse, a gamepad or a touch screen; the interface is in\n"
         "Simplified Chinese.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HALVANE_PACKAGE_MAINTAINER})
  # One package of everything but the install-from-source parts: the game in /usr/games, no COPYING.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Unspecified halvane-games)
  include(CPack)

  add_custom_target(
    test-package
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/test-package.sh ${PROJECT_BINARY_DIR} ${HALVANE_APP_ID}
            ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND} ${HALVANE_ICON_SIZES}
    VERBATIM)
  add_dependencies(test-package halvane halvane-icons halvane-docs)
endif()
