// The history's bookkeeping in the game: every kind of run that ends gets its entry, its replay files
// name it when a host keeps them, 观看 plays a kept replay through the host seam and comes back to the
// page, 同种子再来 is a seeded run under the seeded rules, and the page's keys and buttons turn pages.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Dt = 1.0f / 60.0f;

// A host that keeps replays in memory under names of its own, as a real one keeps files.
struct ShelfHost final : HostSink {
    std::map<std::string, std::vector<uint8_t>> Shelf;
    int32_t Written = 0;
    bool Answers = true;  // false: a host whose store answers reads in a later frame

    void ShowCursor(bool) override {}
    void WantFullscreen(bool) override {}
    void CopyText(const std::string&) override {}
    void FollowSound(const FrameOutput&, float) override {}
    ReplayKept KeepReplay(const ReplaySave& r) override {
        const std::string name =
            (r.What == ReplaySave::Kind::Automatic ? "auto-" : "") + std::to_string(++Written) + "-" + r.FileName;
        Shelf[name] = r.Bytes;
        return ReplayKept{r.What, true, "shelf/" + name, name};
    }
    std::optional<std::vector<std::string>> ListReplays() override {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : Shelf) names.push_back(name);
        return names;
    }
    std::optional<ReplayBytes> ReadReplay(const std::string& file) override {
        if (!Answers) return std::nullopt;
        const auto it = Shelf.find(file);
        if (it == Shelf.end()) return ReplayBytes{file, false, {}};
        return ReplayBytes{file, true, it->second};
    }
    void Quit() override {}
};

struct Session {
    MemorySaveStore Store;
    std::unique_ptr<Game> G;
    ShelfHost Host;
    HostShown Shown;
    HostEvents Events;
    FrameOutput Last;

    Session() { Restart(); }
    void Restart() {
        G = std::make_unique<Game>(&Store, 7u);
        G->Calendar = [] { return CalendarDate{2026, 1, 1}; };
        G->Today = [] { return std::string("01-01"); };
        Events = HostEvents{};
    }
    // One frame as a host runs it: the game's frame, then its output applied through the seam.
    void Frame(const DeviceState& dev = DeviceState{}) {
        Last = G->HostFrame(dev, Events, Dt);
        Events = HostEvents{};
        ApplyFrameOutput(Last, Dt, Host, Shown, Events);
    }
    void Press(const std::string& id) {
        G->Activate(id);
        Frame();
    }
    void Die(int32_t killer) {
        G->Run->LastHitBy = killer;
        G->EnterDeath();
        Frame();
    }
    const HistoryEntry& Newest() const { return G->History.Entries.front(); }
};

TEST(GameHistory, EveryKindOfRunThatEndsIsInTheHistoryWithWhatItWas) {
    Session s;
    s.G->StartRun(101, false);
    s.G->Run->Hero.Boons = {BoonId::HeavyHammer, BoonId::SparkPlug, BoonId::SparkPlug};
    s.G->Run->Stats.Kills = 12;
    s.G->Run->Stats.Time = 95.4f;
    s.Die(static_cast<int32_t>(EnemyKind::Sentry));
    ASSERT_EQ(s.G->History.Entries.size(), 1u);
    const HistoryEntry first = s.Newest();
    EXPECT_EQ(first.Id, 1);
    EXPECT_EQ(first.Date, "2026-01-01");
    EXPECT_EQ(first.Mode, HistoryEntry::Kind::Normal);
    EXPECT_EQ(first.Seed, 101);
    EXPECT_EQ(first.Depth, 1);
    EXPECT_EQ(first.Kills, 12);
    EXPECT_EQ(first.Seconds, 95);
    EXPECT_EQ(first.End, HistoryEntry::Ending::Lost);
    EXPECT_EQ(first.Killer, static_cast<int32_t>(EnemyKind::Sentry));
    EXPECT_EQ(first.Boons,
              (std::vector<int32_t>{static_cast<int32_t>(BoonId::HeavyHammer), static_cast<int32_t>(BoonId::SparkPlug),
                                    static_cast<int32_t>(BoonId::SparkPlug)}));

    // How each other kind begins and ends, and what its entry says.
    const struct {
        const char* What;
        void (*Begin)(Game&);
        void (*End)(Game&);
        HistoryEntry::Kind Kind;
        HistoryEntry::Ending Ending;
        bool Seeded;  // the run's seed is the one asked for
    } cases[] = {
        {"endless, won", [](Game& g) { g.StartRun(202, true); }, [](Game& g) { g.EnterVictory(); },
         HistoryEntry::Kind::Endless, HistoryEntry::Ending::Won, true},
        {"seeded, abandoned", [](Game& g) { g.StartSeededRun(303, false); }, [](Game& g) { g.ExitToTitle(); },
         HistoryEntry::Kind::Seeded, HistoryEntry::Ending::Abandoned, true},
        {"seeded endless, lost", [](Game& g) { g.StartSeededRun(404, true); }, [](Game& g) { g.EnterDeath(); },
         HistoryEntry::Kind::SeededEndless, HistoryEntry::Ending::Lost, true},
        {"daily, lost", [](Game& g) { g.StartDailyRun(); }, [](Game& g) { g.EnterDeath(); }, HistoryEntry::Kind::Daily,
         HistoryEntry::Ending::Lost, false},
        {"daily again: practice", [](Game& g) { g.StartDailyRun(); }, [](Game& g) { g.EnterVictory(); },
         HistoryEntry::Kind::Practice, HistoryEntry::Ending::Won, false},
    };
    int32_t id = 1;
    for (const auto& c : cases) {
        c.Begin(*s.G);
        ASSERT_NE(s.G->Run, nullptr) << c.What;
        const int32_t seed = s.G->Run->Seed;
        c.End(*s.G);
        s.Frame();
        const HistoryEntry& e = s.Newest();
        EXPECT_EQ(e.Id, ++id) << c.What;
        EXPECT_EQ(e.Mode, c.Kind) << c.What;
        EXPECT_EQ(e.End, c.Ending) << c.What;
        EXPECT_EQ(e.Seed, seed) << c.What;
        if (c.Seeded) {
            EXPECT_EQ(e.Seed, id * 101) << c.What;
        }
        EXPECT_EQ(e.Killer, -1) << c.What << ": no enemy dealt a last hit";
    }
    EXPECT_EQ(s.G->History.Entries.size(), 6u);
    EXPECT_EQ(s.G->History.Entries.back().Seed, 101) << "newest first";

    // All of it comes back with the profile.
    const std::vector<HistoryEntry> before = s.G->History.Entries;
    s.Restart();
    ASSERT_EQ(s.G->History.Entries.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(s.G->History.Entries[i].Serialize(), before[i].Serialize());
}

TEST(GameHistory, TheReplaysAHostKeepsNameTheirRunAndTheListSaysWhichAreKept) {
    Session s;
    s.Frame();  // the first frame asks which files the host keeps …
    s.Frame();  // … and the answer comes with the next
    ASSERT_TRUE(s.G->HostReplayFiles.has_value());
    EXPECT_TRUE(s.G->HostReplayFiles->empty());

    s.G->StartRun(5, false);
    s.Die(-1);  // the automatic replay goes out with this frame …
    s.Frame();  // … and how it was kept comes back with the next
    EXPECT_EQ(s.Newest().AutoFile, "auto-1-d1-death.hvr");
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "auto-1-d1-death.hvr");
    s.Press("save_replay");
    s.Frame();
    EXPECT_EQ(s.Newest().OwnFile, "2-d1-death.hvr");
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "2-d1-death.hvr") << "the player's own lasts: it comes first";

    // The names are kept with the profile; which files exist is the host's to say.
    s.Host.Shelf.erase("2-d1-death.hvr");
    s.Restart();
    EXPECT_EQ(s.Newest().OwnFile, "2-d1-death.hvr");
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "") << "before the host has said anything";
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "auto-1-d1-death.hvr");
    s.Host.Shelf.clear();
    s.G->OpenScreen(ScreenId::History, ScreenId::Title);  // opening the page asks again
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "");
    ASSERT_NE(s.G->Buttons.empty(), true);
    bool watch = false;
    for (const UiButton& b : s.G->Buttons) {
        if (b.Id == "history_watch1") watch = b.Enabled;
    }
    EXPECT_FALSE(watch) << "观看 waits for a kept replay";
}

TEST(GameHistory, WatchingPlaysTheKeptReplayAndLeavingComesBackToThePage) {
    Session s;
    s.Frame();
    s.G->StartRun(9, false);
    for (int i = 0; i < 40; ++i) s.Frame();
    s.Die(-1);
    s.Frame();
    const std::vector<uint8_t> played = s.G->Keeper.LastReplay;
    s.Press("title");
    s.Press("history");
    ASSERT_EQ(s.G->Screen, ScreenId::History);

    // A host whose store answers later: the page waits, then the replay opens.
    s.Host.Answers = false;
    s.Press("history_watch1");
    EXPECT_EQ(s.Last.ReadReplay, "auto-1-d1-death.hvr");
    EXPECT_EQ(s.G->Screen, ScreenId::History);
    EXPECT_EQ(s.G->ReplayAwaited(), "auto-1-d1-death.hvr");
    s.Events.ReplayRead = ReplayBytes{"auto-1-d1-death.hvr", true, s.Host.Shelf["auto-1-d1-death.hvr"]};
    s.Frame();
    ASSERT_EQ(s.G->Screen, ScreenId::Replay);
    ASSERT_NE(s.G->Viewer, nullptr);
    EXPECT_EQ(s.Host.Shelf["auto-1-d1-death.hvr"], played);
    s.Press("replay_leave");
    EXPECT_EQ(s.G->Screen, ScreenId::History);

    // A host that answers at once; then a file gone since the list was read.
    s.Host.Answers = true;
    s.Press("history_watch1");
    s.Frame();
    EXPECT_EQ(s.G->Screen, ScreenId::Replay);
    s.Press("replay_leave");
    s.Host.Shelf.clear();
    s.Press("history_watch1");
    s.Frame();
    EXPECT_EQ(s.G->Screen, ScreenId::History);
    EXPECT_EQ(s.G->ToastText, "这一局的回放已不在了。");
    s.Frame();
    EXPECT_EQ(s.G->KeptReplayOf(s.Newest()), "") << "the list was asked for again";

    // Bytes that are not a replay say why, on the page.
    s.Host.Shelf["auto-1-d1-death.hvr"] = {1, 2, 3};
    s.G->HostReplayFiles = std::vector<std::string>{"auto-1-d1-death.hvr"};
    s.Press("history_watch1");
    s.Frame();
    EXPECT_EQ(s.G->Screen, ScreenId::History);
    EXPECT_FALSE(s.G->ToastText.empty());

    // A file opened by the host itself (a dropped file, --replay) leaves for the title as before.
    ASSERT_TRUE(s.G->OpenReplay(played).empty());
    s.Press("replay_leave");
    EXPECT_EQ(s.G->Screen, ScreenId::Title);
}

TEST(GameHistory, SameSeedAgainIsASeededRunThatCountsForNothingButItsRecord) {
    Session s;
    s.G->StartRun(777, true);
    s.G->EnterVictory();
    s.Frame();
    s.G->StartDailyRun();
    const int32_t dailySeed = s.G->Run->Seed;
    s.G->EnterDeath();
    s.Frame();
    s.Press("title");
    s.G->Meta.CarryScrap = 25;  // what a lost normal run left for the next normal one
    s.Press("history");

    // The endless win's seed, as an endless seeded run: it starts without the carried scrap, which a
    // normal run on the same seed takes.
    s.Press("history_seed1");
    ASSERT_EQ(s.G->Screen, ScreenId::Run);
    EXPECT_EQ(s.G->Mode, RunMode::Seeded);
    EXPECT_EQ(s.G->Run->Seed, 777);
    EXPECT_TRUE(s.G->Run->Endless);
    EXPECT_EQ(s.G->Meta.CarryScrap, 25);
    const int32_t startScrap = s.G->Run->Hero.Scrap;
    s.G->ExitToTitle();
    s.G->StartRun(777, true);
    EXPECT_EQ(s.G->Run->Hero.Scrap, startScrap + 25);
    s.G->ExitToTitle();

    // Played to its end, it counts toward nothing but its own record.
    s.G->Meta.CarryScrap = 25;
    const MetaProgress meta = s.G->Meta;
    const PlayerStats stats = s.G->Lifetime.Stats;
    const size_t records = s.G->Meta.Records.size();
    s.Press("history");
    s.Press("history_seed1");
    ASSERT_EQ(s.G->Mode, RunMode::Seeded);
    s.G->Run->Hero.Scrap = 90;
    s.G->Run->Stats.Kills = 30;
    s.G->Run->Stats.DepthReached = 5;
    s.G->EnterDeath();
    s.Frame();
    EXPECT_EQ(s.G->Meta.Shards, meta.Shards);
    EXPECT_EQ(s.G->Meta.Ascension, meta.Ascension);
    EXPECT_EQ(s.G->Meta.Runs, meta.Runs);
    EXPECT_EQ(s.G->Meta.CarryScrap, meta.CarryScrap);
    EXPECT_EQ(s.G->Meta.TotalKills, meta.TotalKills);
    EXPECT_EQ(s.G->Lifetime.Stats.Runs, stats.Runs);
    EXPECT_EQ(s.G->Lifetime.Stats.Kills, stats.Kills);
    ASSERT_EQ(s.G->Meta.Records.size(), records + 1);
    bool seededRecord = false;
    for (const RunRecord& r : s.G->Meta.Records) seededRecord |= r.Mode == RunRecord::SeededEndless;
    EXPECT_TRUE(seededRecord) << "its own line on the record board";
    EXPECT_EQ(s.Newest().Mode, HistoryEntry::Kind::SeededEndless);
    EXPECT_EQ(s.Newest().Seed, 777);

    // The daily challenge's seed plays as a seeded run too: the day's attempt is not taken again.
    s.Press("title");
    s.Press("history");
    s.Press("history_seed2");
    EXPECT_EQ(s.G->Mode, RunMode::Seeded);
    EXPECT_EQ(s.G->Run->Seed, dailySeed);
    EXPECT_FALSE(s.G->Run->Endless);
    const std::optional<DailyRun::Result> day = s.G->Lifetime.DailyResult(CalendarDate{2026, 1, 1});
    ASSERT_TRUE(day.has_value());
    EXPECT_TRUE(day->Finished) << "the scored attempt stays as it ended";
    // Won, it climbs no ascension and counts no run either.
    s.G->EnterVictory();
    s.Frame();
    EXPECT_EQ(s.G->Meta.Ascension, meta.Ascension);
    EXPECT_EQ(s.G->Meta.Runs, meta.Runs);
    EXPECT_EQ(s.G->Meta.Shards, meta.Shards);
    EXPECT_EQ(s.G->Lifetime.Stats.Runs, stats.Runs);
    EXPECT_EQ(s.Newest().Mode, HistoryEntry::Kind::Seeded);
    EXPECT_EQ(s.Newest().End, HistoryEntry::Ending::Won);
}

TEST(GameHistory, CopySeedOldRecordsPagesAndBack) {
    Session s;
    s.Store.SetString(Cfg::SaveKey("records"), "N;9;140;1325;2;1;12-24|E;7;96;903;0;0;12-20");
    s.Restart();
    ASSERT_EQ(s.G->History.Entries.size(), 2u);
    s.G->OpenScreen(ScreenId::Stats, ScreenId::Title);
    s.Press("stats_history");
    ASSERT_EQ(s.G->Screen, ScreenId::History);
    for (const UiButton& b : s.G->Buttons) {
        EXPECT_TRUE(b.Id == "history_back") << b.Id << ": an old record has nothing to watch, play or copy";
    }
    s.Press("history_seed2");
    EXPECT_EQ(s.G->Screen, ScreenId::History) << "an old record has no seed";

    for (int32_t i = 0; i < 11; ++i) {
        s.G->StartRun(1000 + i, false);
        s.G->ExitToTitle();
    }
    ASSERT_EQ(s.G->History.Entries.size(), 13u);
    s.G->OpenScreen(ScreenId::History, ScreenId::Stats);
    s.Press("history_copy13");
    EXPECT_EQ(s.Last.ClipboardText, SeedCode::Format(1010));
    EXPECT_EQ(s.G->ToastText, "种子已复制：" + SeedCode::Format(1010));

    // Pages of five: the keys and the pad's shoulders turn them as the buttons do, and stop at the ends.
    const auto frameWith = [&](InputFrame in) {
        s.G->Update(in, Dt);
        return s.G->HistoryPage;
    };
    InputFrame next;
    next.PageStep = 1;
    InputFrame back;
    back.PageStep = -1;
    EXPECT_EQ(frameWith(back), 0);
    EXPECT_EQ(s.G->Sfx.back(), SfxId::Deny);
    EXPECT_EQ(frameWith(next), 1);
    EXPECT_EQ(frameWith(next), 2);
    EXPECT_EQ(frameWith(next), 2);
    s.Press("history_prev");
    EXPECT_EQ(s.G->HistoryPage, 1);
    s.Press("history_next");
    EXPECT_EQ(s.G->HistoryPage, 2);
    const UiButton* nextButton = nullptr;
    for (const UiButton& b : s.G->Buttons) {
        if (b.Id == "history_next") nextButton = &b;
    }
    ASSERT_NE(nextButton, nullptr);
    EXPECT_FALSE(nextButton->Enabled);
    DeviceState pad;
    pad.Pad.Connected = true;
    pad.Pad.Press(PadButton::LeftShoulder);
    s.Frame(pad);
    EXPECT_EQ(s.G->HistoryPage, 1);

    // Escape goes back where the page was opened from.
    InputFrame escape;
    escape.CancelPressed = true;
    s.G->Update(escape, Dt);
    EXPECT_EQ(s.G->Screen, ScreenId::Stats);
}

}  // namespace
