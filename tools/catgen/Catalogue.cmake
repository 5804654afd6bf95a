# halvane-catgen (CatalogueGen.cpp) turns the gettext catalogues of po/ into the core's text tables at
# build time. It is built and run on every build: natively as a program of the build machine, in the
# browser build as WebAssembly under node (which reads and writes the real files through NODERAWFS), so
# neither build needs anything it does not already have. A cross build without an emulator names a
# native generator instead: -DHALVANE_CATALOGUE_TOOL=<a native build>/halvane-catgen.
set(HALVANE_CATALOGUE_TOOL "" CACHE FILEPATH "a halvane-catgen of the build machine; empty: build one")
if(HALVANE_CATALOGUE_TOOL)
  set(HALVANE_CATGEN ${HALVANE_CATALOGUE_TOOL})
  set(HALVANE_CATGEN_FILE ${HALVANE_CATALOGUE_TOOL})
else()
  add_executable(halvane-catgen ${CMAKE_CURRENT_LIST_DIR}/CatalogueGen.cpp)
  target_link_libraries(halvane-catgen PRIVATE halvane_options)
  target_compile_features(halvane-catgen PRIVATE cxx_std_20)
  set_target_properties(halvane-catgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
  if(EMSCRIPTEN)
    find_program(HALVANE_NODE node REQUIRED)
    target_link_options(halvane-catgen PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
    # node 20 must not offer its own fetch to emscripten's output.
    set_target_properties(halvane-catgen PROPERTIES CROSSCOMPILING_EMULATOR "${HALVANE_NODE};--no-experimental-fetch")
  endif()
  set(HALVANE_CATGEN halvane-catgen)
  set(HALVANE_CATGEN_FILE $<TARGET_FILE:halvane-catgen>)
endif()

# halvane_catalogue_tables(<sources var> <include dir var>): the generated tables and headers, made by a
# rule of the calling folder (the one whose target compiles them), and the folder to include them from
# ("core/text/MsgId.hpp").
function(halvane_catalogue_tables sources_var include_var)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(_files ${_out}/core/text/LanguageList.hpp ${_out}/core/text/MsgId.hpp ${_out}/core/text/CatalogueTables.cpp)
  file(GLOB _catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
  add_custom_command(
    OUTPUT ${_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/core/text
    COMMAND ${HALVANE_CATGEN} --po ${PROJECT_SOURCE_DIR}/po --out ${_out}
    DEPENDS ${HALVANE_CATGEN} ${PROJECT_SOURCE_DIR}/po/languages.txt ${PROJECT_SOURCE_DIR}/po/halvane.pot
            ${_catalogues}
    COMMENT "Making the text tables of po/"
    VERBATIM)
  set(${sources_var} ${_files} PARENT_SCOPE)
  set(${include_var} ${_out} PARENT_SCOPE)
endfunction()
