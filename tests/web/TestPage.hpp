#pragma once
#include <cstdint>

// The browser test's side of its page (tests/web/test-hook.js), beside the page's own (web/Browser.hpp).
extern "C" {

// A scripted session the test page was asked to play and the profile it starts from: malloc'd UTF-8
// texts, or null when there is none.
char* halvane_page_script();
char* halvane_page_script_profile();
// The scripted session is over: its frame is shown; `summary` is a line about the game, or an error.
void halvane_page_script_done(int32_t ok, const char* summary);
}
