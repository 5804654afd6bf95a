/*
 * Plays the browser page for tests of the web host by defining the C functions the host calls.
 * Those for storage, replays and audio answer from three global records and note there what they
 * were told, while the canvas, cursor and fullscreen ones do nothing or give a fixed answer. A
 * test sets flags such as Full or Available, runs the host's code, then reads the records. These
 * outlive a test, so Reset has to come before any of that.
 */
#include "tests/web/FakeBrowser.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "web/Browser.hpp"

namespace Halvane::WebLayer::FakeBrowser {

Storage& TheStorage() {
    static Storage storage;
    return storage;
}

Audio& TheAudio() {
    static Audio audio;
    return audio;
}

Replays& TheReplays() {
    static Replays replays;
    return replays;
}

// Assigns fresh values in place, so references to the records stay valid.
void Reset() {
    TheStorage() = Storage{};
    TheAudio() = Audio{};
    TheReplays() = Replays{};
}

}  // namespace Halvane::WebLayer::FakeBrowser

using Halvane::WebLayer::FakeBrowser::TheAudio;
using Halvane::WebLayer::FakeBrowser::TheReplays;
using Halvane::WebLayer::FakeBrowser::TheStorage;
using Halvane::WebLayer::FakeBrowser::VoiceCall;

namespace {
// Allocated with malloc and not kept here, so the receiver has to free it. The extra byte is for
// the closing zero.
char* Copy(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}
}  // namespace

extern "C" {

// Gives 1 when found, 0 when absent and −1 when blocked; `text` stays null except with 1. A stored
// empty text still counts as found.
int32_t halvane_storage_read(const char* key, char** text) {
    *text = nullptr;
    if (TheStorage().Blocked) return -1;
    const auto it = TheStorage().Items.find(key);
    if (it == TheStorage().Items.end()) return 0;
    *text = Copy(it->second);
    return 1;
}

int32_t halvane_storage_write(const char* key, const char* text) {
    // Blocked wins over Full when both are set. Neither failure touches Items or Writes.
    if (TheStorage().Blocked) return 2;
    if (TheStorage().Full) return 1;
    TheStorage().Items[key] = text;
    ++TheStorage().Writes;
    return 0;
}

int32_t halvane_storage_owner() { return TheStorage().Owner ? 1 : 0; }

void halvane_page_viewport(int32_t* width, int32_t* height, double* pixelRatio) {
    *width = 384;
    *height = 216;
    *pixelRatio = 1.0;
}
void halvane_page_place_canvas(double, double, double, double) {}
void halvane_page_present(const uint8_t*, int32_t, int32_t) {}
void halvane_page_show_cursor(int32_t) {}
int32_t halvane_page_toggle_fullscreen() { return 0; }
void halvane_page_want_fullscreen(int32_t) {}
int32_t halvane_page_fullscreen_change() { return -1; }
void halvane_page_copy_text(const char*) {}
int32_t halvane_page_take_paste(char** text, int32_t) {
    *text = nullptr;
    return 0;
}
int32_t halvane_page_download(const uint8_t*, int32_t, const char* name) {
    if (!TheReplays().DownloadsWork) return 0;
    TheReplays().Downloads.push_back(name);
    return 1;
}

int32_t halvane_replay_keep(const uint8_t* bytes, int32_t size, const char* name, int32_t automatic) {
    if (!TheReplays().Available) return 0;
    TheReplays().Kept[name].assign(bytes, bytes + size);
    TheReplays().Automatic[name] = automatic != 0;
    // The first replay kept takes the version from −1 to 1, the next to 2, so each one shows as a
    // change.
    TheReplays().Version = std::max(0, TheReplays().Version) + 1;
    return 1;
}

int32_t halvane_replay_list_version() { return TheReplays().Version; }

int32_t halvane_replay_list(char** text) {
    std::string names;
    // Names come in the map's sorted order, each ended by a newline; an empty store gives an empty
    // text.
    for (const auto& [name, bytes] : TheReplays().Kept) names += name + "\n";
    *text = Copy(names);
    return 1;
}

// Only notes the request; no bytes are delivered from here.
void halvane_replay_read(const char* name, int32_t request) { TheReplays().Reads.emplace_back(name, request); }

// Reading the trouble clears it, so it is reported once.
int32_t halvane_replay_trouble() { return std::exchange(TheReplays().Trouble, 0); }
void halvane_page_frame_cost(double) {}
void halvane_page_glyphs_wanted() {}

int32_t halvane_audio_available() { return TheAudio().Available ? 1 : 0; }

int32_t halvane_audio_has_clip(int32_t music, int32_t index) {
    return TheAudio().Clips.count({music != 0, index}) != 0 ? 1 : 0;
}

void halvane_audio_start(int32_t voice, int32_t music, int32_t clip, int32_t loop, float gain, float pitch) {
    TheAudio().Calls.push_back(VoiceCall{"start", voice, music != 0, clip, loop != 0, gain, pitch});
    // Stays true until a stop, or until a test clears it to act out a clip that ended by itself.
    TheAudio().Playing[voice] = true;
}

void halvane_audio_gain(int32_t voice, float gain) {
    VoiceCall c;
    c.What = "gain";
    c.Voice = voice;
    c.Gain = gain;
    TheAudio().Calls.push_back(c);
}

void halvane_audio_stop(int32_t voice) {
    VoiceCall c;
    c.What = "stop";
    c.Voice = voice;
    TheAudio().Calls.push_back(c);
    TheAudio().Playing[voice] = false;
}

int32_t halvane_audio_playing(int32_t voice) { return TheAudio().Playing[voice] ? 1 : 0; }
}
