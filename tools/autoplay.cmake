# The autoplay command links the scripted player (tools/autoplay, added by the top-level list so that
# tests can use it without the tools).
if(TARGET halvane_autoplay)
  target_link_libraries(halvane-tool PRIVATE halvane_autoplay)
endif()
