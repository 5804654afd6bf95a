// The seam between the game and a host: a frame's output is applied in its one order and only with
// what changed, what the host learns after acting comes back with its next frame, and what a host can
// do is given once when the game is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;
using Halvane::EngineLayer::MusicMood;

namespace {

// A host that writes down what it is asked to do, in order.
struct RecordingSink final : HostSink {
    std::vector<std::string> Calls;
    bool ReplaysWork = true;

    void ShowCursor(bool shown) override { Calls.push_back(shown ? "cursor on" : "cursor off"); }
    void WantFullscreen(bool on) override { Calls.push_back(on ? "fullscreen on" : "fullscreen off"); }
    void CopyText(const std::string& text) override { Calls.push_back("copy " + text); }
    void FollowSound(const FrameOutput& out, float frameSeconds) override {
        Calls.push_back("sound " + std::to_string(out.Sfx.size()) + " at " +
                        std::to_string(GameSettings::Percent(out.SfxAudio.Volume)) + "% for " +
                        std::to_string(static_cast<int>(frameSeconds * 1000.0f)) + " ms");
    }
    ReplayKept KeepReplay(const ReplaySave& replay) override {
        Calls.push_back("keep " + replay.FileName);
        return ReplayKept{replay.What, ReplaysWork, "replays/" + replay.FileName};
    }
    void Quit() override { Calls.push_back("quit"); }
};

FrameOutput Busy() {
    FrameOutput out;
    out.ShowCursor = false;
    out.Fullscreen = true;
    out.ClipboardText = "7K3M-QX2D";
    out.SfxAudio.Volume = 0.8f;
    out.Sfx = {SfxId::UiMove, SfxId::Door};
    out.Audio.Volume = 0.3f;
    out.Mood = MusicMood::Boss;
    out.MusicPaused = true;
    ReplaySave r;
    r.FileName = "d2-death.hvr";
    r.What = ReplaySave::Kind::Automatic;
    out.Replays.push_back(r);
    return out;
}

TEST(HostSeam, AFrameIsAppliedInItsOneOrderAndOnlyChangesRepeat) {
    RecordingSink sink;
    HostShown shown;
    HostEvents next;
    EXPECT_TRUE(ApplyFrameOutput(Busy(), 0.02f, sink, shown, next));
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"cursor off", "fullscreen on", "copy 7K3M-QX2D",
                                                    "sound 2 at 80% for 20 ms", "keep d2-death.hvr"}));
    ASSERT_EQ(next.ReplaysKept.size(), 1u);
    EXPECT_EQ(next.ReplaysKept[0].What, ReplaySave::Kind::Automatic);
    EXPECT_EQ(next.ReplaysKept[0].Where, "replays/d2-death.hvr");

    // The same cursor and wish again: not asked again (a window the player took out of fullscreen is
    // not forced back); an empty clipboard text copies nothing.
    sink.Calls.clear();
    FrameOutput calm = Busy();
    calm.ClipboardText.clear();
    calm.Replays.clear();
    calm.Sfx.clear();
    EXPECT_TRUE(ApplyFrameOutput(calm, 0.02f, sink, shown, next));
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"sound 0 at 80% for 20 ms"}));

    // Quitting comes last, and the frame is not drawn.
    sink.Calls.clear();
    calm.QuitRequested = true;
    EXPECT_FALSE(ApplyFrameOutput(calm, 0.02f, sink, shown, next));
    EXPECT_EQ(sink.Calls.back(), "quit");
}

// A host that opened its window fullscreen by the saved setting starts with that wish acted on; one
// that has done nothing (the browser) is asked at the first frame that wants it.
TEST(HostSeam, TheFirstWishIsFollowedOnlyWhereTheHostHasNotActedOnIt) {
    for (const bool acted : {false, true}) {
        RecordingSink sink;
        HostShown shown;
        shown.FullscreenWish = acted;
        HostEvents next;
        FrameOutput out;
        out.Fullscreen = true;
        ApplyFrameOutput(out, 0.02f, sink, shown, next);
        const bool asked = !sink.Calls.empty() && sink.Calls.front() == "fullscreen on";
        EXPECT_EQ(asked, !acted);
    }
}

// The whole round: the game asks for a replay file, the host keeps it, and the game hears how it went
// with the host's next frame (never by a call from the host).
TEST(HostSeam, WhatTheHostLearnsComesBackWithTheNextFrame) {
    MemorySaveStore store;
    Game g(&store, 3u);
    g.StartRun(4);
    g.EnterDeath();
    g.Activate("save_replay");
    RecordingSink sink;
    HostShown shown;
    HostEvents next;
    sink.ReplaysWork = false;
    ApplyFrameOutput(g.HostFrame(DeviceState{}, HostEvents{}, 0.016f), 0.016f, sink, shown, next);
    ASSERT_EQ(next.ReplaysKept.size(), 2u);  // the automatic copy, then the player's own
    EXPECT_TRUE(g.ToastText.empty());
    g.HostFrame(DeviceState{}, next, 0.016f);
    EXPECT_EQ(g.ToastText, "回放没能保存。");
}

// A host that keeps replay files it can list and read back.
struct ShelfSink final : HostSink {
    std::vector<std::string> Calls;
    void ShowCursor(bool) override {}
    void WantFullscreen(bool) override {}
    void CopyText(const std::string&) override {}
    void FollowSound(const FrameOutput&, float) override {}
    ReplayKept KeepReplay(const ReplaySave& r) override {
        Calls.push_back("keep " + r.FileName);
        return ReplayKept{r.What, true, "shelf/" + r.FileName, r.FileName};
    }
    std::optional<std::vector<std::string>> ListReplays() override {
        Calls.push_back("list");
        return std::vector<std::string>{"a.hvr"};
    }
    std::optional<ReplayBytes> ReadReplay(const std::string& file) override {
        Calls.push_back("read " + file);
        return ReplayBytes{file, true, {1, 2}};
    }
    void Quit() override { Calls.push_back("quit"); }
};

TEST(HostSeam, KeptReplaysNameTheirRunAndTheListAndTheReadFollowInOrder) {
    const struct {
        bool Keep;
        bool List;
        const char* Read;
        std::vector<std::string> Calls;
    } cases[] = {
        {false, false, "", {}},
        {true, false, "", {"keep d2-death.hvr", "list"}},  // keeping one may have dropped another
        {false, true, "", {"list"}},
        {true, true, "a.hvr", {"keep d2-death.hvr", "list", "read a.hvr", "quit"}},
    };
    for (const auto& c : cases) {
        ShelfSink sink;
        HostShown shown;
        HostEvents next;
        FrameOutput out;
        if (c.Keep) {
            ReplaySave r;
            r.FileName = "d2-death.hvr";
            r.What = ReplaySave::Kind::Automatic;
            r.RunId = 7;
            out.Replays.push_back(r);
        }
        out.ListReplays = c.List;
        out.ReadReplay = c.Read;
        out.QuitRequested = !std::string(c.Read).empty();
        ApplyFrameOutput(out, 0.016f, sink, shown, next);
        EXPECT_EQ(sink.Calls, c.Calls);
        EXPECT_EQ(next.ReplayFiles.has_value(), c.Keep || c.List);
        EXPECT_EQ(next.ReplayRead.has_value(), !std::string(c.Read).empty());
        if (c.Keep) {
            ASSERT_EQ(next.ReplaysKept.size(), 1u);
            EXPECT_EQ(next.ReplaysKept[0].RunId, 7) << "the host need not carry it";
            EXPECT_EQ(next.ReplaysKept[0].File, "d2-death.hvr");
        }
    }
    // A host that keeps no files to read back says so at once.
    struct Bare final : HostSink {
        void ShowCursor(bool) override {}
        void WantFullscreen(bool) override {}
        void CopyText(const std::string&) override {}
        void FollowSound(const FrameOutput&, float) override {}
        ReplayKept KeepReplay(const ReplaySave& r) override { return ReplayKept{r.What, false, ""}; }
        void Quit() override {}
    } bare;
    HostShown shown;
    HostEvents next;
    FrameOutput out;
    out.ListReplays = true;
    out.ReadReplay = "a.hvr";
    ApplyFrameOutput(out, 0.016f, bare, shown, next);
    EXPECT_FALSE(next.ReplayFiles.has_value());
    ASSERT_TRUE(next.ReplayRead.has_value());
    EXPECT_FALSE(next.ReplayRead->Ok);
}

// What the host can do is the game's from its making: the title's quit button, the 全屏 row, the touch
// controls from the first frame, the build's tag and the language its system asks for.
TEST(HostSeam, HostCapsShapeTheGameFromTheStart) {
    MemorySaveStore store;
    HostCaps page;
    page.CanQuit = false;
    page.CanFullscreen = true;
    page.TouchFromStart = true;
    page.BuildTag = "WEB";
    page.SystemLanguage = Language::English;
    Game g(&store, 3u, page);
    EXPECT_TRUE(g.TouchMode);
    EXPECT_EQ(g.BuildTag, "WEB");
    EXPECT_EQ(g.Settings.TextLanguage(), Language::English);
    g.RebuildButtons();
    for (const UiButton& b : g.Buttons) EXPECT_NE(b.Id, "quit");
    g.Activate("settings");
    g.RebuildButtons();
    bool fullscreenRow = false;
    for (const UiButton& b : g.Buttons) fullscreenRow |= b.Id == SettingsMenu::ButtonId(SettingRow::Fullscreen);
    EXPECT_TRUE(fullscreenRow);

    Game desktop(&store, 3u);
    EXPECT_FALSE(desktop.TouchMode);
    EXPECT_EQ(desktop.BuildTag, "ENGINE");
    EXPECT_TRUE(desktop.Host.CanQuit);
    HostCaps asked;
    asked.StartLanguage = Language::English;  // --lang en
    EXPECT_EQ(Game(&store, 3u, asked).Settings.TextLanguage(), Language::English);
}

}  // namespace
