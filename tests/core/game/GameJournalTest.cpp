// The game's side of the run journal: every run is journaled as it is played and flushed to the store
// at the moments a crash or a quit could come; quitting and continuing through the title at any point
// gives back the very run, which then plays on exactly as if it had never stopped, with its bookkeeping
// done once; a journal this build cannot continue is said so and kept as a replay; a new run asks before
// it replaces a suspended one; the replay screen plays a journal back at its speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"
#include "tools/autoplay/AutoPlayer.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::TestSupport::CountingStore;
using Halvane::Tools::AutoPlayer;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::StateHash;

constexpr float Dt = 1.0f / 60.0f;
constexpr uint32_t Tick = 7u;

std::unique_ptr<Game> NewGame(ISaveStore* store) {
    auto g = std::make_unique<Game>(store, Tick);
    g->Today = [] { return std::string("06-11"); };
    return g;
}

const UiButton* FindButton(const Game& g, std::string_view id) {
    for (const UiButton& b : g.Buttons) {
        if (b.Id == id) return &b;
    }
    return nullptr;
}

// One frame with a click in the middle of the button.
void Click(Game& g, std::string_view id) {
    const UiButton* b = FindButton(g, id);
    ASSERT_NE(b, nullptr) << id;
    InputFrame in;
    in.MouseX = in.AimX = b->Rect.X + b->Rect.W / 2;
    in.MouseY = in.AimY = b->Rect.Y + b->Rect.H / 2;
    in.MouseLeftPressed = true;
    g.Update(in, Dt);
}

InputFrame Pressing(bool InputFrame::*key) {
    InputFrame in;
    in.*key = true;
    return in;
}

// What the store holds of the journal, as frames recorded.
int64_t StoredFrames(const ISaveStore& store) {
    std::vector<uint8_t> bytes;
    if (!RunJournal::ReadStored(store, JournalKeeper::Key(), bytes).IsOk()) return -1;
    JournalInfo info;
    return InspectJournal(bytes, info).IsOk() ? info.Frames : -1;
}

bool IsRunScreen(ScreenId s) { return s == ScreenId::Run || s == ScreenId::BoonChoice || s == ScreenId::Shop; }

// ---- quitting and continuing ----

TEST(GameJournal, QuittingAndContinuingThroughTheTitleAnywhereGivesTheSameRunFrameForFrame) {
    // The uninterrupted run: a careless player (so it ends in a death inside the window, with boons
    // and the vending machine on the way). At each cut the game is quit as the host quits it and the
    // store is copied, as a disk would be left.
    CountingStore store;
    std::unique_ptr<Game> a = NewGame(&store);
    a->StartRun(424242, false);
    AutoPlayer player(99u, true);
    std::vector<InputFrame> inputs;
    std::vector<uint64_t> hashes;
    std::vector<ScreenId> screens;
    struct Cut {
        size_t Frame;  // inputs before the cut
        CountingStore Disk;
    };
    std::vector<Cut> cuts;
    ScreenId last = a->Screen;
    for (int frame = 0; frame < 60 * 60 * 6 && a->Run != nullptr && IsRunScreen(a->Screen); ++frame) {
        const bool menuOpened = a->Screen != last && a->Screen != ScreenId::Run;
        last = a->Screen;
        if (frame > 0 && (frame % 397 == 0 || menuOpened) && cuts.size() < 24) {
            a->SaveProfile();
            cuts.push_back({inputs.size(), store});
        }
        const InputFrame in = player.Decide(*a, Dt);
        a->Update(in, Dt);
        a->Sfx.clear();
        inputs.push_back(in);
        hashes.push_back(StateHash(*a->Run));
        screens.push_back(a->Screen);
    }
    ASSERT_EQ(a->Screen, ScreenId::Death) << "the scripted run should end within the window";
    ASSERT_GE(cuts.size(), 8u);
    bool cutOnMenu = false;
    for (const Cut& c : cuts) cutOnMenu |= screens[c.Frame - 1] != ScreenId::Run;
    EXPECT_TRUE(cutOnMenu) << "some cut should fall on an open boon offer or the vending machine";

    for (Cut& cut : cuts) {
        SCOPED_TRACE("cut after frame " + std::to_string(cut.Frame));
        std::unique_ptr<Game> b = NewGame(&cut.Disk);
        ASSERT_TRUE(b->Keeper.Suspended.has_value());
        EXPECT_EQ(b->Meta.Runs, 1);
        b->Update(InputFrame{}, Dt);
        ASSERT_FALSE(b->Buttons.empty());
        EXPECT_EQ(b->Buttons.front().Id, "continue");
        Click(*b, "continue");
        ASSERT_EQ(b->Screen, ScreenId::Pause);
        ASSERT_NE(b->Run, nullptr);
        EXPECT_EQ(StateHash(*b->Run), hashes[cut.Frame - 1]);
        b->Update(Pressing(&InputFrame::PausePressed), Dt);  // resume: back to the run, its offer or its shop
        EXPECT_EQ(b->Screen, screens[cut.Frame - 1]);
        for (size_t f = cut.Frame; f < inputs.size(); ++f) {
            b->Update(inputs[f], Dt);
            b->Sfx.clear();
            ASSERT_NE(b->Run, nullptr);
            ASSERT_EQ(StateHash(*b->Run), hashes[f]) << "frame " << f;
        }
        EXPECT_EQ(b->Screen, ScreenId::Death);
        // Bookkeeping once: the run counted when it began, its end counted when it ended.
        EXPECT_EQ(b->Meta.Runs, a->Meta.Runs);
        EXPECT_EQ(b->Meta.Runs, 1);
        EXPECT_EQ(b->Meta.CarryScrap, a->Meta.CarryScrap);
        EXPECT_EQ(b->Meta.Shards, a->Meta.Shards);
        EXPECT_EQ(b->Meta.TotalKills, a->Meta.TotalKills);
        EXPECT_EQ(b->Meta.Records.size(), a->Meta.Records.size());
        EXPECT_FALSE(RunJournal::HasStored(cut.Disk, JournalKeeper::Key()));
        // The continued run's replay is the whole run (its records may be cut differently at the quit).
        JournalInfo whole;
        JournalInfo continued;
        ASSERT_TRUE(InspectJournal(a->Keeper.LastReplay, whole).IsOk());
        ASSERT_TRUE(InspectJournal(b->Keeper.LastReplay, continued).IsOk());
        EXPECT_EQ(continued.Frames, whole.Frames);
        EXPECT_EQ(continued.Events, whole.Events);
        EXPECT_EQ(continued.Outcome, JournalOutcome::Death);
    }
}

// 继续 rebuilds the run the store holds when it is pressed. The journal the title found at start-up is
// taken as it was read (not read and checked once more) only while the store still holds it unchanged.
TEST(GameJournal, ContinueRebuildsTheRunTheStoreHoldsWhenItIsPressed) {
    CountingStore store;
    std::unique_ptr<Game> a = NewGame(&store);
    a->StartRun(424242, false);
    AutoPlayer player(99u, true);
    const auto play = [&](int frames) {
        for (int f = 0; f < frames && a->Run != nullptr && IsRunScreen(a->Screen); ++f) {
            a->Update(player.Decide(*a, Dt), Dt);
            a->Sfx.clear();
        }
        a->SaveProfile();
        return StateHash(*a->Run);
    };
    const uint64_t early = play(600);
    std::unique_ptr<Game> stale = NewGame(&store);  // found the run as it was then
    ASSERT_TRUE(stale->Keeper.Suspended.has_value());
    const uint64_t late = play(900);  // the first copy plays on into the same store
    ASSERT_NE(early, late);
    ASSERT_TRUE(IsRunScreen(a->Screen)) << "the run should still be under way";

    ASSERT_TRUE(stale->ContinueRun());
    EXPECT_EQ(StateHash(*stale->Run), late);

    std::unique_ptr<Game> fresh = NewGame(&store);
    ASSERT_TRUE(fresh->Keeper.Suspended.has_value());
    const int readsBefore = store.TextReads;
    ASSERT_TRUE(fresh->ContinueRun());
    EXPECT_EQ(StateHash(*fresh->Run), late);
    EXPECT_EQ(store.TextReads, readsBefore) << "the journal found at start-up is not read again";
}

TEST(GameJournal, TheGameJournalsWhatReachesTheRunAsTheCaptureReadsIt) {
    // The capture reads the calls off the screen rules on its own; the game's journal must be the same
    // bytes, through boon offers, the vending machine and the end of the run.
    for (const int32_t seed : {3, 17}) {
        JournalCaptureOptions o;
        o.Play.Seed = seed;
        o.Play.Careless = true;
        o.Play.MaxFrames = 60 * 60 * 4;
        o.GameVersion = std::string(BuildInfo::GameVersion());
        o.Tag = "normal";  // the game's note of a run on a random seed
        JournalCapture capture(o);
        capture.PlayOut();
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_GT(capture.Journal().EventCount(), 0);
        EXPECT_EQ(capture.Game().Keeper.Journal.Bytes(), capture.Journal().Bytes());
    }
}

TEST(GameJournal, FlushesOnTheMomentsACrashOrAQuitCouldCome) {
    struct Case {
        const char* Name;
        std::function<void(Game&)> Do;
        int64_t StoredFrames;  // after Do, from a fresh run
    };
    const std::vector<Case> cases = {
        {"five seconds of play",
         [](Game& g) {
             for (int i = 0; i < 310; ++i) g.Update(InputFrame{}, Dt);
         },
         300},  // the 300th frame completes 5 s at 60 Hz; the ten after it wait for the next flush
        {"the pause key",
         [](Game& g) {
             for (int i = 0; i < 10; ++i) g.Update(InputFrame{}, Dt);
             g.Update(Pressing(&InputFrame::PausePressed), Dt);
         },
         11},
        {"the window losing the focus",
         [](Game& g) {
             for (int i = 0; i < 10; ++i) g.Update(InputFrame{}, Dt);
             HostEvents lost;
             lost.FocusLost = true;
             g.HostFrame(DeviceState{}, lost, Dt);
         },
         10},
        {"quitting",
         [](Game& g) {
             for (int i = 0; i < 12; ++i) g.Update(InputFrame{}, Dt);
             g.SaveProfile();
         },
         12},
        {"a new room (here the next depth)",
         [](Game& g) {
             for (int i = 0; i < 12; ++i) g.Update(InputFrame{}, Dt);
             g.Run->Descend();
             g.Update(InputFrame{}, Dt);
         },
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CountingStore store;
        std::unique_ptr<Game> g = NewGame(&store);
        g->StartRun(5, false);
        EXPECT_EQ(StoredFrames(store), 0) << "the run's start is stored with its bookkeeping";
        const int before = store.Commits;
        c.Do(*g);
        EXPECT_EQ(StoredFrames(store), c.StoredFrames);
        EXPECT_GE(store.Commits - before, 1);
        EXPECT_LE(store.Commits - before, 2);  // the trigger's own commit (and the profile's at a quit)
    }
}

TEST(GameJournal, AFinishedRunClearsItsJournalInTheCommitOfItsBookkeepingAndIsKeptAsAReplay) {
    struct Case {
        const char* Name;
        std::function<void(Game&)> End;
        JournalOutcome Outcome;
    };
    const std::vector<Case> cases = {
        {"death",
         [](Game& g) {
             g.Run->Hero.Dead = true;
             g.Run->Hero.DeathTimer = 2.0f;
             g.Update(InputFrame{}, Dt);
         },
         JournalOutcome::Death},
        {"victory",
         [](Game& g) {
             g.Run->Victory = true;
             g.Run->VictoryTimer = 2.0f;
             g.Update(InputFrame{}, Dt);
         },
         JournalOutcome::Victory},
        {"abandon",
         [](Game& g) {
             g.Update(Pressing(&InputFrame::PausePressed), Dt);
             Click(g, "abandon");
             Click(g, "confirm_yes");
         },
         JournalOutcome::Abandon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CountingStore store;
        std::unique_ptr<Game> g = NewGame(&store);
        g->StartRun(11, false);
        for (int i = 0; i < 30; ++i) g->Update(InputFrame{}, Dt);
        g->Keeper.ReplaySaves.clear();
        const int before = store.Commits;
        c.End(*g);
        EXPECT_FALSE(RunJournal::HasStored(store, JournalKeeper::Key()));
        // Abandoning goes through the pause, which flushes first.
        EXPECT_EQ(store.Commits - before, c.Outcome == JournalOutcome::Abandon ? 2 : 1);
        ASSERT_EQ(g->Keeper.ReplaySaves.size(), 1u);
        EXPECT_EQ(g->Keeper.ReplaySaves[0].What, ReplaySave::Kind::Automatic);
        JournalInfo info;
        ASSERT_TRUE(InspectJournal(g->Keeper.ReplaySaves[0].Bytes, info).IsOk());
        EXPECT_EQ(info.Outcome, c.Outcome);
        EXPECT_TRUE(g->Keeper.ReplaySaves[0].FileName.ends_with(".hvr"));
        // A new game over the same store has nothing to continue.
        EXPECT_FALSE(NewGame(&store)->Keeper.Suspended.has_value());
    }
}

TEST(GameJournal, SaveReplayOnTheSummaryHandsTheWholeRunToTheHost) {
    MemorySaveStore store;
    std::unique_ptr<Game> g = NewGame(&store);
    g->StartRun(11, false);
    for (int i = 0; i < 30; ++i) g->Update(InputFrame{}, Dt);
    g->Run->Hero.Dead = true;
    g->Run->Hero.DeathTimer = 2.0f;
    g->Update(InputFrame{}, Dt);
    ASSERT_EQ(g->Screen, ScreenId::Death);
    Click(*g, "save_replay");
    const FrameOutput out = g->HostFrame(DeviceState{}, HostEvents{}, Dt);
    ASSERT_EQ(out.Replays.size(), 2u);  // the automatic keep, then the player's own
    EXPECT_EQ(out.Replays[1].What, ReplaySave::Kind::Own);
    EXPECT_EQ(out.Replays[1].Bytes, g->Keeper.LastReplay);
    EXPECT_TRUE(g->Keeper.ReplaySaves.empty());
    // How the host kept it comes with its next frame.
    HostEvents kept;
    kept.ReplaysKept = {{ReplaySave::Kind::Automatic, true, "replays/auto-1.hvr"},
                        {ReplaySave::Kind::Own, true, "replays/20250611-120000-d1-death.hvr"}};
    g->HostFrame(DeviceState{}, kept, Dt);
    EXPECT_EQ(g->ToastText, "回放已保存：replays/20250611-120000-d1-death.hvr");
}

// ---- the title while a run is suspended ----

TEST(GameJournal, TheTitleLeadsWithContinueWhileARunIsSuspended) {
    MemorySaveStore store;
    {
        std::unique_ptr<Game> g = NewGame(&store);
        g->Update(InputFrame{}, Dt);
        // As today: five rows of 16 at an 18 px pitch.
        ASSERT_EQ(g->Buttons.front().Id, "start");
        EXPECT_EQ(g->Buttons.front().Rect.Y, 106);
        EXPECT_EQ(g->Buttons.front().Rect.H, 16);
        g->StartRun(8, false);
        for (int i = 0; i < 20; ++i) g->Update(InputFrame{}, Dt);
        g->Run->Descend();
        g->Run->Descend();
        g->SaveProfile();
    }
    std::unique_ptr<Game> g = NewGame(&store);
    g->Update(InputFrame{}, Dt);
    ASSERT_TRUE(g->Keeper.Suspended.has_value());
    EXPECT_EQ(g->Keeper.Suspended->Depth, 3);
    std::vector<const UiButton*> column;
    for (const UiButton& b : g->Buttons) {
        if (b.Rect.X == 44) column.push_back(&b);
    }
    ASSERT_EQ(column.size(), 6u);
    EXPECT_EQ(column[0]->Id, "continue");
    EXPECT_EQ(column[0]->Label, "继续·3层");
    EXPECT_EQ(column[0]->Style, UiButton::StylePrimary);
    EXPECT_EQ(column[1]->Style, UiButton::StyleNormal);
    for (size_t i = 0; i < column.size(); ++i) {
        EXPECT_EQ(column[i]->Rect.Y, 106 + 15 * static_cast<int32_t>(i));
        EXPECT_EQ(column[i]->Rect.H, 14);
    }
    EXPECT_EQ(column.back()->Rect.Y + column.back()->Rect.H, 195);  // inside the rule at 196
    // Return continues (the keyboard hint says so), with or without the focus shown.
    g->Update(Pressing(&InputFrame::ConfirmPressed), Dt);
    EXPECT_EQ(g->Screen, ScreenId::Pause);
    ASSERT_NE(g->Run, nullptr);
}

TEST(GameJournal, SeededAndDailyRunsContinueAsWhatTheyWere) {
    struct Case {
        const char* Name;
        std::function<void(Game&)> Start;
        RunMode Mode;
    };
    const std::vector<Case> cases = {
        {"seeded", [](Game& g) { g.StartSeededRun(777, true); }, RunMode::Seeded},
        {"daily", [](Game& g) { g.StartDailyRun(); }, RunMode::Daily},
    };
    const CalendarDate day{2026, 12, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemorySaveStore store;
        uint64_t hash = 0;
        {
            std::unique_ptr<Game> g = NewGame(&store);
            g->Calendar = [day] { return day; };
            g->Meta.CarryScrap = 30;  // waits for the next normal run either way
            c.Start(*g);
            for (int i = 0; i < 45; ++i) g->Update(Pressing(&InputFrame::AttackPressed), Dt);
            hash = StateHash(*g->Run);
            g->SaveProfile();
        }
        std::unique_ptr<Game> g = NewGame(&store);
        g->Calendar = [day] { return day; };
        const int32_t runs = g->Meta.Runs;
        ASSERT_TRUE(g->ContinueRun());
        EXPECT_EQ(g->Mode, c.Mode);
        EXPECT_EQ(StateHash(*g->Run), hash);
        EXPECT_EQ(g->Meta.Runs, runs);
        EXPECT_EQ(g->Meta.CarryScrap, 30);
        if (c.Mode == RunMode::Daily) {
            EXPECT_EQ(g->DailyDate, day);
            EXPECT_EQ(g->Run->Meta, nullptr);
            g->Run->Hero.Dead = true;
            g->Run->Hero.DeathTimer = 2.0f;
            g->Update(Pressing(&InputFrame::PausePressed), Dt);
            g->Update(InputFrame{}, Dt);
            ASSERT_EQ(g->Screen, ScreenId::Death);
            ASSERT_TRUE(g->Lifetime.DailyResult(g->CalendarToday()).has_value());
            EXPECT_TRUE(g->Lifetime.DailyResult(g->CalendarToday())->Finished)
                << "the continued attempt's end is its result";
        }
    }
}

TEST(GameJournal, ANewRunAsksBeforeItGivesUpTheSuspendedOne) {
    CountingStore store;
    {
        std::unique_ptr<Game> g = NewGame(&store);
        g->StartRun(8, false);
        for (int i = 0; i < 20; ++i) g->Update(InputFrame{}, Dt);
        g->SaveProfile();
    }
    std::unique_ptr<Game> g = NewGame(&store);
    g->Update(InputFrame{}, Dt);
    ASSERT_EQ(g->Meta.Runs, 1);

    // "返回" (and Escape) leave everything as it was.
    Click(*g, "start");
    ASSERT_EQ(g->Screen, ScreenId::Question);
    EXPECT_EQ(g->Buttons.front().Id, "confirm_back");
    Click(*g, "confirm_back");
    EXPECT_EQ(g->Screen, ScreenId::Title);
    Click(*g, "endless");
    ASSERT_EQ(g->Screen, ScreenId::Question);
    g->Update(Pressing(&InputFrame::CancelPressed), Dt);
    EXPECT_EQ(g->Screen, ScreenId::Title);
    EXPECT_TRUE(g->Keeper.Suspended.has_value());
    EXPECT_EQ(g->Run, nullptr);
    EXPECT_EQ(StoredFrames(store), 20);

    // "放弃并开始": the old run ends as abandoned (kept as a replay), the new one starts and is counted
    // once, both in one commit.
    Click(*g, "endless");
    g->Keeper.ReplaySaves.clear();
    const int before = store.Commits;
    Click(*g, "confirm_yes");
    EXPECT_EQ(store.Commits - before, 1);
    ASSERT_EQ(g->Screen, ScreenId::Run);
    EXPECT_TRUE(g->Run->Endless);
    EXPECT_FALSE(g->Keeper.Suspended.has_value());
    EXPECT_EQ(g->Meta.Runs, 2);
    ASSERT_EQ(g->Keeper.ReplaySaves.size(), 1u);
    JournalInfo old;
    ASSERT_TRUE(InspectJournal(g->Keeper.ReplaySaves[0].Bytes, old).IsOk());
    EXPECT_EQ(old.Outcome, JournalOutcome::Abandon);
    EXPECT_EQ(old.Frames, 20);
    EXPECT_EQ(old.Header.Seed, 8);
    RunJournal stored;
    ASSERT_TRUE(stored.LoadFrom(store, JournalKeeper::Key()).IsOk());
    EXPECT_TRUE(stored.Header().Endless);
    EXPECT_EQ(stored.FrameCount(), 0);
}

TEST(GameJournal, AnotherVersionsJournalIsRefusedNamingItAndKeptAsAReplay) {
    MemorySaveStore store;
    {
        std::unique_ptr<Game> g = NewGame(&store);
        g->Keeper.GameVersion = "0.0.9";
        g->StartRun(8, false);
        for (int i = 0; i < 20; ++i) g->Update(InputFrame{}, Dt);
        g->SaveProfile();
    }
    std::vector<uint8_t> stored;
    ASSERT_TRUE(RunJournal::ReadStored(store, JournalKeeper::Key(), stored).IsOk());

    // The host never answered: the journal stays in the store, and the next start says so again.
    for (int start = 0; start < 2; ++start) {
        std::unique_ptr<Game> g = NewGame(&store);
        EXPECT_FALSE(g->Keeper.Suspended.has_value());
        EXPECT_NE(g->ToastText.find("0.0.9"), std::string::npos) << g->ToastText;
        const FrameOutput out = g->HostFrame(DeviceState{}, HostEvents{}, Dt);
        EXPECT_EQ(g->Buttons.front().Id, "start");
        ASSERT_EQ(out.Replays.size(), 1u);
        EXPECT_EQ(out.Replays[0].What, ReplaySave::Kind::Refused);
        EXPECT_EQ(out.Replays[0].Bytes, stored);
        EXPECT_EQ(g->OpenReplay(out.Replays[0].Bytes).find("0.0.9") != std::string::npos, true);
        EXPECT_TRUE(RunJournal::HasStored(store, JournalKeeper::Key()));
    }
    // Once the host has written the file, the store lets go of it and nothing more is said.
    {
        std::unique_ptr<Game> g = NewGame(&store);
        g->HostFrame(DeviceState{}, HostEvents{}, Dt);
        HostEvents kept;
        kept.ReplaysKept = {{ReplaySave::Kind::Refused, true, "replays/old-0.0.9.hvr"}};
        g->HostFrame(DeviceState{}, kept, Dt);
        EXPECT_NE(g->ToastText.find("replays/old-0.0.9.hvr"), std::string::npos);
        EXPECT_FALSE(RunJournal::HasStored(store, JournalKeeper::Key()));
    }
    std::unique_ptr<Game> g = NewGame(&store);
    EXPECT_TRUE(g->ToastText.empty());
    EXPECT_TRUE(g->HostFrame(DeviceState{}, HostEvents{}, Dt).Replays.empty());
}

TEST(GameJournal, AKeptReplayArrivingAfterANewRunBeganLeavesThatRunsJournalAlone) {
    MemorySaveStore store;
    {
        std::unique_ptr<Game> g = NewGame(&store);
        g->Keeper.Fingerprint ^= 1u;
        g->StartRun(8, false);
        g->SaveProfile();
    }
    std::unique_ptr<Game> g = NewGame(&store);
    g->StartRun(9, false);  // nothing to confirm: the refused run cannot be continued
    ASSERT_EQ(g->Screen, ScreenId::Run);
    const FrameOutput out = g->HostFrame(DeviceState{}, HostEvents{}, Dt);
    ASSERT_EQ(out.Replays.size(), 1u);
    HostEvents kept;
    kept.ReplaysKept = {{ReplaySave::Kind::Refused, true, "replays/old.hvr"}};
    g->HostFrame(DeviceState{}, kept, Dt);
    RunJournal current;
    ASSERT_TRUE(current.LoadFrom(store, JournalKeeper::Key()).IsOk());
    EXPECT_EQ(current.Header().Seed, 9);
}

// ---- the replay screen ----

struct RecordedRun {
    std::vector<uint8_t> Bytes;
    uint64_t EndHash = 0;
};

RecordedRun RecordRun() {
    JournalCaptureOptions o;
    o.Play.Seed = 3;
    o.Play.Careless = true;
    o.Play.MaxFrames = 60 * 60 * 4;
    o.GameVersion = std::string(BuildInfo::GameVersion());
    JournalCapture capture(o);
    capture.PlayOut();
    RecordedRun r;
    r.Bytes = capture.Journal().Bytes();
    const ReplayResult rebuilt = ReplayJournal(r.Bytes, {BuildInfo::GameVersion(), BuildInfo::Fingerprint});
    if (rebuilt.Run != nullptr) r.EndHash = StateHash(*rebuilt.Run);
    return r;
}

TEST(GameJournal, TheReplayScreenPlaysAtItsSpeedsPausesStepsAndSumsUp) {
    const RecordedRun rec = RecordRun();
    MemorySaveStore store;
    std::unique_ptr<Game> g = NewGame(&store);
    const float volume = g->Settings.Volume;

    const std::vector<uint8_t> junk = {'H', 'V', 'R', 'J', 9, 9};
    EXPECT_FALSE(g->OpenReplay(junk).empty());
    EXPECT_EQ(g->Screen, ScreenId::Title);

    ASSERT_EQ(g->OpenReplay(rec.Bytes), "");
    ASSERT_EQ(g->Screen, ScreenId::Replay);
    ASSERT_NE(g->Viewer, nullptr);
    EXPECT_EQ(g->Run, nullptr) << "a replay is not the game's run";

    g->Update(InputFrame{}, Dt);
    EXPECT_EQ(g->Viewer->Frame(), 1);
    // Faster by the right arrow, the = key and the + button; slower by the left arrow; within 1..8.
    InputFrame right;
    right.NavX = 1;
    g->Update(right, Dt);
    InputFrame louder;
    louder.VolumeStep = 1;
    g->Update(louder, Dt);
    EXPECT_EQ(g->Viewer->Speed(), 4);
    EXPECT_EQ(g->Settings.Volume, volume) << "the speed keys are not the volume here";
    Click(*g, "replay_faster");
    Click(*g, "replay_faster");
    EXPECT_EQ(g->Viewer->Speed(), 8);
    InputFrame left;
    left.NavX = -1;
    g->Update(left, Dt);
    EXPECT_EQ(g->Viewer->Speed(), 4);

    // Space pauses; "." then steps exactly one recorded frame; Space plays on.
    g->Update(Pressing(&InputFrame::PlayPausePressed), Dt);
    ASSERT_TRUE(g->Viewer->Paused);
    const int64_t at = g->Viewer->Frame();
    g->Update(InputFrame{}, Dt);
    EXPECT_EQ(g->Viewer->Frame(), at);
    g->Update(Pressing(&InputFrame::FrameStepPressed), Dt);
    EXPECT_EQ(g->Viewer->Frame(), at + 1);
    Click(*g, "replay_step");
    EXPECT_EQ(g->Viewer->Frame(), at + 2);
    g->Update(Pressing(&InputFrame::PlayPausePressed), Dt);
    EXPECT_FALSE(g->Viewer->Paused);

    for (int i = 0; i < 60 * 60 * 4 && !g->Viewer->Finished(); ++i) {
        g->Update(InputFrame{}, Dt);
        g->Sfx.clear();
    }
    ASSERT_TRUE(g->Viewer->Finished());
    EXPECT_EQ(g->Viewer->Frame(), g->Viewer->FrameCount());
    EXPECT_EQ(g->Viewer->FailureText(), "");
    EXPECT_EQ(StateHash(*g->Viewer->Run()), rec.EndHash);
    EXPECT_EQ(g->Viewer->Info().Outcome, JournalOutcome::Death);
    EXPECT_NE(FindButton(*g, "replay_again"), nullptr);
    Click(*g, "replay_again");  // from the start, and playing on in the same frame
    EXPECT_FALSE(g->Viewer->Finished());
    EXPECT_LE(g->Viewer->Frame(), g->Viewer->Speed());

    g->Update(Pressing(&InputFrame::CancelPressed), Dt);
    EXPECT_EQ(g->Screen, ScreenId::Title);
    EXPECT_EQ(g->Viewer, nullptr);
    EXPECT_EQ(g->Meta.Runs, 0) << "watching a replay counts no run";
}

TEST(GameJournal, OpeningAReplayDuringARunLeavesTheRunToBeContinued) {
    const RecordedRun rec = RecordRun();
    MemorySaveStore store;
    std::unique_ptr<Game> g = NewGame(&store);
    g->StartRun(21, false);
    for (int i = 0; i < 40; ++i) g->Update(InputFrame{}, Dt);
    const uint64_t hash = StateHash(*g->Run);
    ASSERT_EQ(g->OpenReplay(rec.Bytes), "");
    EXPECT_TRUE(g->Keeper.Suspended.has_value());
    g->Update(Pressing(&InputFrame::CancelPressed), Dt);
    ASSERT_EQ(g->Screen, ScreenId::Title);
    Click(*g, "continue");
    ASSERT_NE(g->Run, nullptr);
    EXPECT_EQ(StateHash(*g->Run), hash);
    EXPECT_EQ(g->Meta.Runs, 1);
}

// A gamepad player's run, through the host's side of the game (device state in, the input mapper's
// snapped sticks): the journal holds stick frames and stays under 20 KiB a minute even with both sticks
// turning all the time, and the run continued from the store after a quit is the very run.
TEST(GameJournal, APadPlayersRunIsJournaledAsItWasReadAndContinuesTheSame) {
    CountingStore store;
    std::unique_ptr<Game> a = NewGame(&store);
    a->StartRun(5150, false);
    Rng jitter(3);
    const auto axis = [&](float v) {
        return static_cast<int16_t>(
            std::clamp(static_cast<int32_t>(v * 32767.0f) + jitter.Range(-24, 25), -32768, 32767));
    };
    uint64_t hash = 0;
    int frames = 0;
    for (; frames < 60 * 40 && a->Screen == ScreenId::Run; ++frames) {
        // Round the start room in a slow circle, aiming outward now and then, dashing every few seconds.
        const float t = static_cast<float>(frames) / 60.0f;
        DeviceState dev;
        dev.Pad.Connected = true;
        dev.Pad.LeftX = axis(0.9f * std::cos(0.8f * t));
        dev.Pad.LeftY = axis(0.9f * std::sin(0.8f * t));
        const bool aiming = frames % 300 < 120;
        dev.Pad.RightX = aiming ? axis(0.95f * std::cos(0.8f * t)) : axis(0.02f);
        dev.Pad.RightY = aiming ? axis(0.95f * std::sin(0.8f * t)) : axis(-0.02f);
        if (frames % 200 == 199) dev.Pad.Press(PadButton::A);
        a->HostFrame(dev, HostEvents{}, Dt);
        a->Sfx.clear();
        ASSERT_NE(a->Run, nullptr);
        hash = StateHash(*a->Run);
    }
    ASSERT_GT(frames, 600) << "the walk should last a while";
    a->SaveProfile();  // as the host quits

    std::vector<uint8_t> stored;
    ASSERT_TRUE(RunJournal::ReadStored(store, JournalKeeper::Key(), stored).IsOk());
    ASSERT_GT(stored.size(), 4u);
    EXPECT_EQ(stored[4], JournalFormat::StickFramesVersion);
    // A stick that never rests (both sticks turning all the time) is the journal's worst case.
    const double minutes = frames / 3600.0;
    EXPECT_LT(static_cast<double>(stored.size()) / minutes, 20.0 * 1024.0);

    CountingStore disk = store;
    std::unique_ptr<Game> b = NewGame(&disk);
    ASSERT_TRUE(b->Keeper.Suspended.has_value());
    ASSERT_TRUE(b->ContinueRun());
    ASSERT_NE(b->Run, nullptr);
    EXPECT_EQ(StateHash(*b->Run), hash);
}

}  // namespace

// 保存并退出 on the pause menu: the run is saved with one commit and waits on the title for 继续, which
// gives back the very run, on this game and on one started afresh over the same profile. Nothing of
// its end is counted.
TEST(GameJournal, SaveAndQuitLeavesTheRunWaitingForContinue) {
    CountingStore store;
    std::unique_ptr<Game> g = NewGame(&store);
    g->StartRun(8, false);
    InputFrame walk;
    walk.MoveX = 1.0f;
    for (int i = 0; i < 40; ++i) g->Update(walk, Dt);
    g->Update(Pressing(&InputFrame::PausePressed), Dt);
    const uint64_t played = StateHash(*g->Run);
    // The down arrow from "音效" lands on the way out that keeps the run.
    for (int i = 0; i < 6; ++i) {
        InputFrame down;
        down.NavY = 1;
        g->Update(down, Dt);
    }
    ASSERT_EQ(g->Focus.Id, "save_quit");
    const int before = store.Commits;
    g->Update(Pressing(&InputFrame::ConfirmPressed), Dt);
    EXPECT_EQ(store.Commits - before, 1);
    EXPECT_EQ(g->Screen, ScreenId::Title);
    EXPECT_EQ(g->Run, nullptr);
    ASSERT_TRUE(g->Keeper.Suspended.has_value());
    EXPECT_EQ(g->ToastText, "本局已保存，在标题点「继续」接着玩。");
    EXPECT_EQ(g->Lifetime.Stats.Runs, 0);
    EXPECT_EQ(g->Meta.Runs, 1);
    EXPECT_EQ(StoredFrames(store), 41);  // the frame the pause was pressed in is the run's too

    Click(*g, "continue");
    ASSERT_EQ(g->Screen, ScreenId::Pause);
    EXPECT_EQ(StateHash(*g->Run), played);
    g->Update(Pressing(&InputFrame::PausePressed), Dt);
    EXPECT_EQ(g->Screen, ScreenId::Run);

    // Saved again and quit; the program starts over and the title offers the same run.
    g->Update(Pressing(&InputFrame::PausePressed), Dt);
    const uint64_t later = StateHash(*g->Run);
    Click(*g, "save_quit");
    g.reset();
    g = NewGame(&store);
    g->Update(InputFrame{}, Dt);
    ASSERT_TRUE(g->Keeper.Suspended.has_value());
    EXPECT_TRUE(g->ContinueRun());
    EXPECT_EQ(StateHash(*g->Run), later);
    EXPECT_EQ(g->Meta.Runs, 1);
}
