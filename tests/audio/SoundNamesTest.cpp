// The game names its sounds and music moods by text and the synthesiser looks the texts up, so a name
// misspelt on either side would play silence without a word. Every name the game can ask for must be in
// the audio catalogue: each one written in a call in the sources of the game, each one the game queues
// while a scripted player plays, and each music mood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioSynth.hpp"
#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace {

namespace fs = std::filesystem;
using Halvane::Core::Game;
using Halvane::Core::ScreenId;
using Halvane::Core::Audio::AudioSynth;
using Halvane::Tools::AutoplayOptions;
using Halvane::Tools::AutoplaySession;

bool IsKnownMood(std::string_view name) {
    return std::find(AudioSynth::MoodNames.begin(), AudioSynth::MoodNames.end(), name) != AudioSynth::MoodNames.end();
}

// ---- the names written in the sources ----

// A sound name written as a string literal in a call of Sfx( or AddSfx(, and where.
struct WrittenName {
    std::string Name;
    int Line = 0;  // 1-based
};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every string literal between the parentheses of each call of Sfx( or AddSfx( in a source text, so a
// name chosen by a condition (`Sfx(big ? "a" : "b")`) or a call split over lines counts too.
// Declarations and calls with a variable give no literal.
std::vector<WrittenName> SfxLiterals(std::string_view text) {
    std::vector<WrittenName> out;
    for (size_t at = text.find("Sfx"); at != std::string_view::npos; at = text.find("Sfx", at + 3)) {
        size_t start = at;
        if (start >= 3 && text.substr(start - 3, 3) == "Add") start -= 3;
        if (start > 0 && IsIdentifierChar(text[start - 1])) continue;
        size_t i = at + 3;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        if (i >= text.size() || text[i] != '(') continue;
        int depth = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
            if (c != '"') continue;
            const size_t open = i;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + open, '\n'));
            out.push_back({std::string(text.substr(open + 1, i - open - 1)), line});
        }
    }
    return out;
}

fs::path SourceDir() {
    // ctest passes the checkout in; run by hand, the test finds it from its own path.
    if (const char* dir = std::getenv("HALVANE_SOURCE_DIR")) return fs::path(dir);
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundNames, TheSourceScanReadsEveryLiteralOfACall) {
    const std::string text =
        "    Sfx(\"hit\");\n"
        "    AddSfx(\"uiMove\");  RunState::AddSfxDeny();\n"
        "    g.AddSfx(\n        big ? \"bossRoar\" : std::string(\"ty\\\"po\"));\n"
        "    void Sfx(const std::string& name);  PlaySfx(\"elsewhere\");  AddSfx(name);\n";
    std::vector<std::string> names;
    std::vector<int> lines;
    for (const WrittenName& w : SfxLiterals(text)) {
        names.push_back(w.Name);
        lines.push_back(w.Line);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"hit", "uiMove", "bossRoar", "ty\\\"po"}));
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 4}));
    EXPECT_FALSE(AudioSynth::IsKnownSfx(names.back()));
}

// The core queues most sounds; a host may queue one of its own (the volume step), so the hosts are read
// too where they exist.
TEST(SoundNames, EveryNameWrittenInTheGameIsInTheCatalogue) {
    const fs::path root = SourceDir();
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    std::set<std::string> seen;
    for (const char* folder : {"core", "host", "web"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
            for (const WrittenName& w : SfxLiterals(ReadFile(e.path()))) {
                EXPECT_TRUE(AudioSynth::IsKnownSfx(w.Name))
                    << fs::relative(e.path(), root).string() << ":" << w.Line << " queues \"" << w.Name
                    << "\", which the audio catalogue does not have";
                seen.insert(w.Name);
            }
        }
    }
    // The scan really read the calls: the core names most of the catalogue.
    EXPECT_GE(seen.size(), 20u);
}

// ---- the names queued in play ----

// Scripted runs at several seeds, ascensions and frame rates, normal and endless, a careful and a careless
// player, each played to its end: whatever the game queued and every mood it asked for, with how often.
TEST(SoundNames, EveryNameQueuedInPlayIsInTheCatalogue) {
    const AutoplayOptions sessions[] = {
        {.Seed = 101, .MaxFrames = 30000},
        {.Seed = 202, .Endless = true, .Ascension = 3, .MaxFrames = 30000, .Dt = 1.0f / 30.0f},
        {.Seed = 303, .Ascension = 9, .MaxFrames = 30000, .Careless = true},
        {.Seed = 404, .MaxFrames = 30000},
    };
    std::map<std::string, int> sounds, moods;
    for (const AutoplayOptions& o : sessions) {
        AutoplaySession session(o);
        while (!session.Done()) {
            session.Step();
            for (const std::string& name : session.Game().Sfx) ++sounds[name];
            ++moods[session.Game().MusicMoodName()];
        }
    }
    for (const auto& [name, count] : sounds) {
        EXPECT_TRUE(AudioSynth::IsKnownSfx(name)) << "\"" << name << "\" queued " << count << " times";
    }
    for (const auto& [name, count] : moods) {
        EXPECT_TRUE(IsKnownMood(name)) << "mood \"" << name << "\" asked for " << count << " frames";
    }
    // The sessions heard a real part of the game: fights, pickups, doors and a boss.
    EXPECT_GE(sounds.size(), 12u);
    EXPECT_TRUE(sounds.count("bossRoar") != 0 && moods.count("Boss") != 0);
}

// Every screen's mood, with and without a run, in a boss fight or not.
TEST(SoundNames, EveryMusicMoodIsInTheCatalogue) {
    AutoplaySession session({.Seed = 303, .MaxFrames = 30000, .StopDepth = 3});
    Game& g = session.Game();
    std::set<std::string> asked;
    const auto askEveryScreen = [&]() {
        for (int s = static_cast<int>(ScreenId::Title); s <= static_cast<int>(ScreenId::Victory); ++s) {
            g.Screen = static_cast<ScreenId>(s);
            const std::string mood = g.MusicMoodName();
            EXPECT_TRUE(IsKnownMood(mood)) << "screen " << s << " asks for \"" << mood << "\"";
            asked.insert(mood);
        }
    };
    const ScreenId playing = g.Screen;
    askEveryScreen();
    g.Screen = playing;
    while (!session.Done()) session.Step();
    ASSERT_NE(g.Run, nullptr);
    for (Halvane::Core::DungeonCell* cell : g.Run->Map.Cells) {
        if (cell->Type == Halvane::Core::RoomType::Boss) g.Run->EnterRoom(cell, Halvane::Core::DoorSide::North);
    }
    ASSERT_TRUE(g.Run->IsBossFight());
    askEveryScreen();
    g.Run.reset();
    askEveryScreen();
    EXPECT_EQ(asked.size(), static_cast<size_t>(AudioSynth::MoodCount));
}

}  // namespace
