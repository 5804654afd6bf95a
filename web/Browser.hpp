#pragma once
#include <cstdint>

// The page's side of the browser game: functions of the JavaScript library (web/halvane.js) that the
// host calls. Everything the host needs from the browser beyond emscripten's html5.h goes through
// here; the tests of the browser build's C++ parts link a stand-in (tests/web/FakeBrowser.cpp).
extern "C" {

// ---- storage (localStorage) ----
// The text under `key`: 1 with *text set to a malloc'd UTF-8 copy, 0 when there is none, −1 when the
// page may not use the storage at all (blocked, sandboxed, disabled).
int32_t halvane_storage_read(const char* key, char** text);
// 0 written, 1 the storage is full, 2 the page may not use it.
int32_t halvane_storage_write(const char* key, const char* text);
// 1 when this page holds the profile; 0 when another tab of the game opened it first and still has it.
int32_t halvane_storage_owner();

// ---- the page ----
// The window's size in device px and the device-pixel ratio (device px per CSS px).
void halvane_page_viewport(int32_t* width, int32_t* height, double* pixelRatio);
// Puts the canvas element at this rectangle of the window, in device px.
void halvane_page_place_canvas(double x, double y, double width, double height);
// Shows a frame: `rgba` is width × height opaque pixels, rows from the top.
void halvane_page_present(const uint8_t* rgba, int32_t width, int32_t height);
// Shows the picture of the black bars beside the canvas (the touch controls, when they sit there) behind
// the canvas: `rgba` is width × height opaque pixels put at this rectangle of the window, in device px.
// A null `rgba` hides it.
void halvane_page_show_bars(const uint8_t* rgba, int32_t width, int32_t height, double x, double y, double w, double h);
// Where the touch controls are now, canvas px, as `count` numbers: in the bars (1) or over the room (0);
// each stick's centre x, y, full deflection, starting radius and drawn radius (movement, then attack); each
// button's x, y and radius in the game's order (冲 互 霰 载 脉 盾 炮 II).
void halvane_page_touch_places(const int32_t* places, int32_t count);
void halvane_page_show_cursor(int32_t show);
// Full screen on or off, whichever the page is not in; called from a key's event, which lets the page
// ask for it. 1 when it asked for full screen, 0 when it left it.
int32_t halvane_page_toggle_fullscreen();
// The player's 全屏 setting: full screen now, or with the next key, click or tap when the browser wants
// one first; 0 leaves full screen.
void halvane_page_want_fullscreen(int32_t wanted);
// The page's fullscreenchange since the last call: 1 when it is full screen now, 0 when it is not, −1
// when it did not change.
int32_t halvane_page_fullscreen_change();
// Offers `size` bytes as a file download named `name`; 1 when the page could offer it.
int32_t halvane_page_download(const uint8_t* bytes, int32_t size, const char* name);
// Puts a UTF-8 text on the system clipboard (the game's copy buttons).
void halvane_page_copy_text(const char* text);
// The text of the page's last paste event (Ctrl+V, Cmd+V, the browser's menu) since the last call, at
// most `limit` bytes: 1 with *text set to a malloc'd UTF-8 copy, 0 when nothing was pasted.
int32_t halvane_page_take_paste(char** text, int32_t limit);
// ms of game update and drawing the last frame took, for the page's frame figures.
void halvane_page_frame_cost(double ms);
// The game drew a character that the module's glyphs lack: the page fetches the rest of the glyph table
// once and hands it to WebAddGlyphs (web/page.js).
void halvane_page_glyphs_wanted();

// ---- replays (the page's IndexedDB store, web/page.js) ----
// Keeps a replay's `size` bytes under `name` (`automatic` 1: one of the game's own copies, of which the
// page keeps the newest few). 1 when the page took it, which it writes in the background (a failure then
// shows in halvane_replay_trouble); 0 when the page has no store for replays.
int32_t halvane_replay_keep(const uint8_t* bytes, int32_t size, const char* name, int32_t automatic);
// A number that changes whenever the names of the kept replays change; −1 until the page has read its
// store.
int32_t halvane_replay_list_version();
// The names of the kept replays, one a line: 1 with *text set to a malloc'd UTF-8 copy, 0 when there is
// no list.
int32_t halvane_replay_list(char** text);
// Starts reading a kept replay; its bytes come to WebReplayRead (web/WebGame.cpp) with `request`.
void halvane_replay_read(const char* name, int32_t request);
// Why the store could not keep a replay since the last call: 0 it could, 1 it is full, 2 the page may not
// use it.
int32_t halvane_replay_trouble();
// ---- the daily board (fetch) ----
// Sends one of the board client's requests with fetch: `headers` as "Name: value" lines joined by '\n',
// `body` of `size` bytes (none for a GET). The answer's body is read only up to `maxBody` bytes (past
// it the request is aborted: TooLarge), and the whole exchange aborted after `timeoutMs` (Timeout).
void halvane_board_send(uint32_t id, const char* method, const char* url, const char* headers, const uint8_t* body,
                        int32_t size, int32_t maxBody, double timeoutMs);
// One answer that came, if any (1; 0 when none waits): its request's id, a Core::BoardFailure, the HTTP
// status, the Retry-After header and the body, the last two malloc'd copies for the caller to free.
int32_t halvane_board_take(uint32_t* id, int32_t* failure, int32_t* status, char** retryAfter, uint8_t** body,
                           int32_t* size);
// The page's own origin ("https://example.org") as a malloc'd text when it was served over http or
// https; null otherwise (a file: page has no board).
char* halvane_page_origin();

// ---- sound (Web Audio) ----
// 1 when the page has a Web Audio context to play into.
int32_t halvane_audio_available();
// 1 when the page holds the samples of mood `index` (music = 1) or of effect `index` (music = 0).
int32_t halvane_audio_has_clip(int32_t music, int32_t index);
// Plays clip `clip` (an effect's id, or a mood on a music voice) on `voice`.
void halvane_audio_start(int32_t voice, int32_t music, int32_t clip, int32_t loop, float gain, float pitch);
void halvane_audio_gain(int32_t voice, float gain);
void halvane_audio_stop(int32_t voice);
// 1 while the voice's last start still plays.
int32_t halvane_audio_playing(int32_t voice);
}
