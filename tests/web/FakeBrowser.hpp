#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The page as the tests of the browser host's parts see it: a localStorage that can be full or
// blocked, and Web Audio voices that record what they were told.
namespace Halvane::WebLayer::FakeBrowser {

struct Storage {
    std::map<std::string, std::string> Items;
    bool Blocked = false;  // the page may not use the storage at all
    bool Full = false;     // every write fails for lack of room
    bool Owner = true;     // this tab holds the profile
    int32_t Writes = 0;
};

struct VoiceCall {
    std::string What;  // "start", "gain", "stop"
    int32_t Voice = 0;
    bool Music = false;
    int32_t Clip = -1;
    bool Loop = false;
    float Gain = 0.0f;
    float Pitch = 1.0f;
};

struct Audio {
    bool Available = true;
    std::vector<VoiceCall> Calls;
    std::map<int32_t, bool> Playing;  // by voice
    // The clips the page holds: (music, index), as the worker delivered them.
    std::set<std::pair<bool, int32_t>> Clips;
};

// The page's store of replays, with the downloads it offered.
struct Replays {
    bool Available = true;
    int32_t Version = -1;  // −1 until the store has been read
    std::map<std::string, std::vector<uint8_t>> Kept;
    std::map<std::string, bool> Automatic;
    std::vector<std::pair<std::string, int32_t>> Reads;  // (name, request), in order
    int32_t Trouble = 0;
    std::vector<std::string> Downloads;
    bool DownloadsWork = true;
};

Storage& TheStorage();
Audio& TheAudio();
Replays& TheReplays();
// A fresh page: empty storage, audio available, nothing recorded.
void Reset();

}  // namespace Halvane::WebLayer::FakeBrowser
