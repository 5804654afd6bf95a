/*
 * Drives a Game one frame at a time against an in-memory save store and checks its screens,
 * sounds, music mood, saved profile and run results. Session owns the store and the game. Tests
 * write values into the store, call Create so that a new game reads them, then steer with Press
 * and Idle or set run fields directly to reach a state quickly. Results are read from the game's
 * public fields and from the stored keys, so a value that changes in memory but is not saved shows
 * up as a failure.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

// One step at 60 frames per second. The delay checks measure in these steps, so changing it shifts
// how far a timer may overshoot.
constexpr float Frame = 1.0f / 60.0f;
constexpr uint32_t Tick = 123456u;

using Sounds = std::vector<SfxId>;

// A game on a memory store with a fixed seed source and a fixed record date.
struct Session {
    // Declared before G because members are destroyed in reverse order: the game keeps a pointer
    // to this store and has to go first.
    MemorySaveStore Store;
    std::unique_ptr<Game> G;

    Session() { Create(); }
    // Builds a new game on the same store, which is how a test makes values it has just stored
    // take effect. The previous game is destroyed, so take references to *G after the last call.
    void Create() {
        G = std::make_unique<Game>(&Store, Tick);
        // Pins the date that goes into run records, so whole serialized records can be compared
        // whatever the day.
        G->Today = [] { return std::string("03-07"); };
    }
    // Runs exactly one frame with a single input flag set, chosen by member pointer. The next
    // Press or Idle builds a fresh InputFrame, so the key does not stay down.
    void Press(bool InputFrame::*key) {
        InputFrame in;
        in.*key = true;
        G->Update(in, Frame);
    }
    void Idle(int frames = 1) {
        for (int i = 0; i < frames; ++i) G->Update(InputFrame{}, Frame);
    }
    // Idles until the screen changes; false when it never does.
    bool IdleUntil(ScreenId screen, int maxFrames = 600) {
        // The screen is tested before each frame, so no time passes if the game is already there.
        // The default 600 frames are about ten seconds of game time, which ends the loop if the
        // switch does not come.
        for (int i = 0; i < maxFrames && G->Screen != screen; ++i) Idle();
        return G->Screen == screen;
    }
    // The -999 default tells a key that was not saved from one saved as 0.
    int32_t StoredInt(const std::string& suffix) const { return Store.GetInt("halvane_rogue_" + suffix, -999); }
    std::string Records() const { return Store.GetString("halvane_rogue_records", "<none>"); }
};

// ---- creation ----

TEST(GameTest, CreationLoadsTheProfileSettingsAndBindings) {
    Session s;
    // The Session constructor has already made a game by now, so these values are seen only
    // because Create runs again below.
    s.Store.SetInt("halvane_rogue_shards", 42);
    s.Store.SetInt("halvane_rogue_music", 0);
    s.Store.SetString("halvane_rogue_key_4", "J");
    s.Create();
    const Game& g = *s.G;
    EXPECT_EQ(g.Screen, ScreenId::Title);
    EXPECT_EQ(g.HelpReturn, ScreenId::Title);
    EXPECT_EQ(g.KeybindsReturn, ScreenId::Title);
    EXPECT_EQ(g.RebindingIndex, -1);
    EXPECT_EQ(g.BuildTag, "ENGINE");
    EXPECT_EQ(g.Run, nullptr);
    EXPECT_TRUE(g.Sfx.empty());
    EXPECT_EQ(g.Time, 0.0f);
    EXPECT_EQ(g.Meta.Shards, 42);
    EXPECT_FALSE(g.Settings.MusicOn);
    EXPECT_TRUE(g.Settings.SfxOn);
    EXPECT_EQ(g.Bindings.Get(KeyAction::Attack), "J");
    EXPECT_EQ(g.Save, &s.Store);
}

TEST(GameTest, GeneratorIsSeededFromTheTickCount) {
    MemorySaveStore store;
    EXPECT_EQ(Game(&store, Tick).Rng.State(), Tick ^ 0x5F3759DFu);
    // A tick that cancels the mask gives a zero seed, which the generator replaces.
    EXPECT_EQ(Game(&store, 0x5F3759DFu).Rng.State(), Rng::ZeroSeedReplacement);
    EXPECT_FALSE(Game(nullptr).IsWaitingForKey());  // the clock-seeded form, without a store
}

// New runs must not repeat their seeds from one launch to the next. With the tick count alone they
// did: eleven launches a few seconds apart showed the same tick count, give or take a millisecond,
// and drew six seeds between them. The launch seed mixes in the wall clock, so every launch below,
// with the clocks given by hand, starts on its own first seed, and the game's mask still applies.
TEST(GameTest, EveryLaunchStartsOnOtherRunSeeds) {
    constexpr uint64_t Dec24 = 1798070400000ull;  // 2026-12-24 00:00 UTC, ms since 1970
    struct Launches {
        const char* What;
        std::vector<std::pair<uint64_t, uint64_t>> WallAndTick;
    };
    // The first three rows start empty and are filled by index below, so their order matters. In
    // the fourth, the first, second and fourth pairs all add up to Dec24 + 500. Dec24 is even, so
    // Dec24 ^ 1 is Dec24 + 1, and its XOR with 501 equals Dec24 ^ 500. A mix by plain sum or XOR
    // would therefore repeat a seed.
    std::vector<Launches> cases = {
        {"eleven launches seconds apart, the same tick count", {}},
        {"the same tick count a millisecond apart", {}},
        {"the same wall clock on machines whose tick counts differ by one", {}},
        {"clocks that a sum or XOR would cancel", {{Dec24, 500}, {Dec24 + 1, 499}, {Dec24 ^ 1, 501}, {Dec24 + 3, 497}}},
        {"a wall clock of 0 (unset) and tick counts of 0", {{0, 0}, {0, 1}, {1, 0}, {Dec24, 0}}},
    };
    // Eleven wall clocks 4.7 s apart, 47 s from first to last, with the tick count held at 512.
    for (int i = 0; i < 11; ++i) cases[0].WallAndTick.push_back({Dec24 + 4700u * static_cast<uint64_t>(i), 512});
    for (uint64_t ms = 0; ms < 200; ++ms) cases[1].WallAndTick.push_back({Dec24 + ms, 2513});
    // The mirror of the row above: the wall clock stands still and 200 neighbouring tick counts
    // vary.
    for (uint64_t tick = 2400; tick < 2600; ++tick) cases[2].WallAndTick.push_back({Dec24, tick});

    for (const Launches& c : cases) {
        SCOPED_TRACE(c.What);
        std::set<int32_t> seeds;
        for (const auto& [wall, tick] : c.WallAndTick) {
            const uint32_t clock = LaunchSeed::Mix(wall, tick);
            MemorySaveStore fresh;  // a fresh profile each time, as in the launches that repeated
            Game g(&fresh, clock);
            // Checked before StartRun, which draws the run seed and so moves the generator on.
            EXPECT_EQ(g.Rng.State(), clock ^ Game::SeedMask);
            g.StartRun();
            ASSERT_NE(g.Run, nullptr);
            // The set drops duplicates, so the size check below passes only if no two launches of
            // the row share a seed.
            seeds.insert(g.Run->Seed);
        }
        EXPECT_EQ(seeds.size(), c.WallAndTick.size());
    }
}

TEST(GameTest, RunSeedsAreDrawnNonNegativeAndReproducibly) {
    Session a;
    Session b;
    // A reference generator with the game's starting state. It is advanced once per round, so the
    // test also fixes that StartRun takes one draw for the seed.
    Rng ref(static_cast<int32_t>(Tick ^ 0x5F3759DFu));
    for (int i = 0; i < 4; ++i) {
        a.G->StartRun();
        // Session b alternates normal and endless runs while a stays normal. Equal seeds show that
        // the mode does not change what is drawn.
        b.G->StartRun(i % 2 == 1);
        // Clearing the top bit keeps the value within 0 to 2147483647, so the cast cannot turn it
        // negative.
        const int32_t expected = static_cast<int32_t>(ref.NextUInt() & 0x7FFFFFFFu);
        ASSERT_NE(a.G->Run, nullptr);
        EXPECT_EQ(a.G->Run->Seed, expected);
        EXPECT_EQ(b.G->Run->Seed, expected);
        EXPECT_GE(a.G->Run->Seed, 0);
        EXPECT_EQ(b.G->Run->Endless, i % 2 == 1);
        EXPECT_EQ(b.G->LastEndless, i % 2 == 1);
    }
}

// ---- screen machine ----

struct ScreenCase {
    // One row of the screen table: the state to set up, the single key pressed for one frame, and
    // the screen, sounds and quit flag expected afterwards.
    const char* Name;
    ScreenId From;
    // Starts a run first, for screens that need one. Without a run, the Run, BoonChoice and Shop
    // rows expect a fall back to the title.
    bool WithRun;
    ScreenId Return;  // HelpReturn and KeybindsReturn
    // Index of the binding waiting for a key, or -1 for none.
    int32_t Awaiting;
    bool InputFrame::*Key;
    ScreenId To;
    Sounds Queued;
    bool Quit;
};

TEST(GameTest, ScreenRules) {
    using S = ScreenId;
    using F = InputFrame;
    // In the two awaiting rows the key ends only the wait: the game stays on Keybinds and ignores
    // the return screen, where the plain pause row leaves for it. A row with an empty sound list
    // expects silence, as the queue is compared whole.
    const ScreenCase cases[] = {
        {"title confirm",
         S::Title,
         false,
         S::Title,
         -1,
         &F::ConfirmPressed,
         S::Run,
         {SfxId::UiSelect, SfxId::Door},
         false},
        {"title digit 1",
         S::Title,
         false,
         S::Title,
         -1,
         &F::Num1Pressed,
         S::Run,
         {SfxId::UiSelect, SfxId::Door},
         false},
        {"title help", S::Title, false, S::Title, -1, &F::HelpPressed, S::Help, {SfxId::UiSelect}, false},
        {"title escape quits", S::Title, false, S::Title, -1, &F::CancelPressed, S::Title, {}, true},
        {"title pause", S::Title, false, S::Title, -1, &F::PausePressed, S::Title, {}, false},
        {"meta cancel", S::Meta, false, S::Title, -1, &F::CancelPressed, S::Title, {SfxId::UiMove}, false},
        {"meta pause", S::Meta, false, S::Title, -1, &F::PausePressed, S::Title, {SfxId::UiMove}, false},
        {"meta confirm", S::Meta, false, S::Title, -1, &F::ConfirmPressed, S::Meta, {}, false},
        {"help confirm", S::Help, true, S::Pause, -1, &F::ConfirmPressed, S::Pause, {SfxId::UiMove}, false},
        {"help cancel", S::Help, false, S::Title, -1, &F::CancelPressed, S::Title, {SfxId::UiMove}, false},
        {"keybinds pause", S::Keybinds, false, S::Help, -1, &F::PausePressed, S::Help, {SfxId::UiMove}, false},
        {"keybinds awaiting cancel",
         S::Keybinds,
         false,
         S::Help,
         3,
         &F::CancelPressed,
         S::Keybinds,
         {SfxId::UiMove},
         false},
        {"keybinds awaiting pause",
         S::Keybinds,
         false,
         S::Title,
         0,
         &F::PausePressed,
         S::Keybinds,
         {SfxId::UiMove},
         false},
        {"run without a run", S::Run, false, S::Title, -1, &F::ConfirmPressed, S::Title, {}, false},
        {"boons without a run", S::BoonChoice, false, S::Title, -1, &F::Num1Pressed, S::Title, {}, false},
        {"shop without a run", S::Shop, false, S::Title, -1, &F::CancelPressed, S::Title, {}, false},
        {"shop cancel", S::Shop, true, S::Title, -1, &F::CancelPressed, S::Run, {}, false},
        {"pause pause", S::Pause, true, S::Title, -1, &F::PausePressed, S::Run, {SfxId::UiMove}, false},
        {"pause cancel", S::Pause, true, S::Title, -1, &F::CancelPressed, S::Run, {SfxId::UiMove}, false},
        {"pause confirm", S::Pause, true, S::Title, -1, &F::ConfirmPressed, S::Pause, {}, false},
        {"death confirm",
         S::Death,
         true,
         S::Title,
         -1,
         &F::ConfirmPressed,
         S::Run,
         {SfxId::UiSelect, SfxId::Door},
         false},
        {"death cancel", S::Death, true, S::Title, -1, &F::CancelPressed, S::Title, {SfxId::UiMove}, false},
        {"victory confirm",
         S::Victory,
         true,
         S::Title,
         -1,
         &F::ConfirmPressed,
         S::Run,
         {SfxId::UiSelect, SfxId::Door},
         false},
        {"victory cancel", S::Victory, true, S::Title, -1, &F::CancelPressed, S::Title, {SfxId::UiMove}, false},
    };
    for (const ScreenCase& c : cases) {
        Session s;
        Game& g = *s.G;
        // The order matters: StartRun queues sounds and changes the screen itself, so the queue is
        // cleared and the screen set after it.
        if (c.WithRun) g.StartRun(77);
        g.Sfx.clear();
        g.Screen = c.From;
        g.HelpReturn = c.Return;
        g.KeybindsReturn = c.Return;
        g.RebindingIndex = c.Awaiting;
        s.Press(c.Key);
        EXPECT_EQ(g.Screen, c.To) << c.Name;
        EXPECT_EQ(g.Sfx, c.Queued) << c.Name;
        EXPECT_EQ(g.QuitRequested, c.Quit) << c.Name;
        // The other rows start at -1, where this check would prove nothing.
        if (c.Awaiting >= 0) {
            EXPECT_EQ(g.RebindingIndex, -1) << c.Name;
        }
    }
}

TEST(GameTest, HelpFromTheTitleReturnsToTheTitle) {
    Session s;
    // A wrong value on purpose, so the test passes only if opening help from the title overwrites
    // it.
    s.G->HelpReturn = ScreenId::Pause;
    s.Press(&InputFrame::HelpPressed);
    EXPECT_EQ(s.G->HelpReturn, ScreenId::Title);
    s.Press(&InputFrame::CancelPressed);
    EXPECT_EQ(s.G->Screen, ScreenId::Title);
}

TEST(GameTest, ConfirmOnDeathStartsANormalRunEvenAfterAnEndlessOne) {
    Session s;
    s.G->StartRun(true);
    // Die and EnterDeath are called directly to skip the fall's delay. The confirm that follows
    // has to reset both the new run's mode and the remembered one.
    s.G->Run->Die();
    s.G->EnterDeath();
    s.Press(&InputFrame::ConfirmPressed);
    ASSERT_NE(s.G->Run, nullptr);
    EXPECT_FALSE(s.G->Run->Endless);
    EXPECT_FALSE(s.G->LastEndless);
}

TEST(GameTest, RunFlagsSwitchTheScreen) {
    struct FlagCase {
        const char* Name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Set)(RunState&);
        ScreenId To;
        std::optional<SfxId> Sound;  // expected last queued sound, if any
    };
    // The timers start past their delays, for example 0.75 against 0.7 s for victory, so one idle
    // frame triggers the switch. In the last row victory is due as well, yet the boon screen comes
    // first.
    const FlagCase cases[] = {
        {"boon offered", [](RunState& r) { r.BoonPending = true; }, ScreenId::BoonChoice, SfxId::UiSelect},
        {"shop opened", [](RunState& r) { r.ShopOpen = true; }, ScreenId::Shop, std::nullopt},
        {"victory after the delay",
         [](RunState& r) {
             r.Victory = true;
             r.VictoryTimer = 0.75f;
         },
         ScreenId::Victory, SfxId::Victory},
        {"death after the delay",
         [](RunState& r) {
             r.Die();
             r.Hero.DeathTimer = 1.05f;
         },
         ScreenId::Death, SfxId::Death},
        {"boon wins over victory",
         [](RunState& r) {
             r.Victory = true;
             r.VictoryTimer = 5.0f;
             r.BoonPending = true;
         },
         ScreenId::BoonChoice, SfxId::UiSelect},
    };
    for (const FlagCase& c : cases) {
        Session s;
        s.G->StartRun(5);
        c.Set(*s.G->Run);
        s.Idle();
        EXPECT_EQ(s.G->Screen, c.To) << c.Name;
        // The shop row has no expected sound, so its queue is left unchecked.
        if (c.Sound) {
            ASSERT_FALSE(s.G->Sfx.empty()) << c.Name;
            EXPECT_EQ(s.G->Sfx.back(), *c.Sound) << c.Name;
        }
    }
}

TEST(GameTest, VictoryAndDeathWaitForTheirDelays) {
    Session s;
    s.G->StartRun(5);
    s.G->Run->Victory = true;
    s.Idle();
    EXPECT_EQ(s.G->Screen, ScreenId::Run);  // 0.017 s is not past 0.7 s
    EXPECT_TRUE(s.IdleUntil(ScreenId::Victory));
    EXPECT_GT(s.G->Run->VictoryTimer, 0.7f);
    // The timer may pass the limit by up to two frames, which leaves room for rounding in the
    // summed steps but still catches a late switch.
    EXPECT_LT(s.G->Run->VictoryTimer, 0.7f + 2.0f * Frame);
}

TEST(GameTest, PauseDuringARunAndTheRunStaysFrozen) {
    Session s;
    s.G->StartRun(5);
    s.Press(&InputFrame::PausePressed);
    EXPECT_EQ(s.G->Screen, ScreenId::Pause);
    EXPECT_EQ(s.G->Sfx.back(), SfxId::UiSelect);
    // Sampled after the pause has taken hold. Half a second of frames must then leave both bit for
    // bit the same, hence the exact comparison.
    const float fade = s.G->Run->RoomFade;
    const float lock = s.G->Run->TransitionLock;
    s.Idle(30);
    EXPECT_EQ(s.G->Run->RoomFade, fade);
    EXPECT_EQ(s.G->Run->TransitionLock, lock);
}

TEST(GameTest, MouseButtonsBecomeAttackAndSecondary) {
    Session s;
    s.G->StartRun(5);
    // Zeroed so that a lock left from the start of the run cannot decide the result of this single
    // frame.
    s.G->Run->TransitionLock = 0.0f;
    InputFrame right;
    right.MouseRightPressed = true;
    s.G->Update(right, Frame);
    EXPECT_FALSE(right.SecondaryPressed);  // the game works on its own copy
    EXPECT_GT(s.G->Run->Hero.SecondaryCd, 0.0f);

    Session bound;
    bound.G->Bindings.Set(static_cast<int32_t>(KeyAction::Dash), "MouseRight");
    bound.G->StartRun(5);
    bound.G->Run->TransitionLock = 0.0f;
    bound.G->Update(right, Frame);
    EXPECT_EQ(bound.G->Run->Hero.SecondaryCd, 0.0f);  // a bound right button is the host's key

    Session left;
    left.G->StartRun(5);
    left.G->Run->TransitionLock = 0.0f;
    InputFrame click;
    click.MouseLeftPressed = true;
    left.G->Update(click, Frame);
    EXPECT_GT(left.G->Run->Hero.AttackTimer, 0.0f);
    // Searched for instead of compared with the last entry, because the start of the run and the
    // same frame may queue other sounds.
    EXPECT_NE(std::find(left.G->Sfx.begin(), left.G->Sfx.end(), SfxId::Swing), left.G->Sfx.end());
}

// ---- toasts and sounds ----

TEST(GameTest, ToastDisappearsOnceItsTimeIsUsed) {
    Session s;
    s.G->ShowToast("hello");
    EXPECT_EQ(s.G->ToastTimer, 2.4f);
    s.G->Update(InputFrame{}, 1.2f);
    EXPECT_EQ(s.G->ToastText, "hello");
    // 1.2f is exactly half of 2.4f in binary, so the timer lands on zero and not below it. The
    // text has to go at zero already.
    s.G->Update(InputFrame{}, 1.2f);
    EXPECT_EQ(s.G->ToastText, "");
    EXPECT_FLOAT_EQ(s.G->Time, 2.4f);
}

// The i-th of a long row of sounds: every effect in turn.
SfxId NthSfx(int i) { return static_cast<SfxId>(i % SfxIdCount); }

TEST(GameTest, SoundQueueDropsTheOldestAndNeverSoundsOutsideTheCatalogue) {
    Session s;
    // Count and -1 lie just past either end of the valid range. Both must be dropped without
    // taking a place in the queue.
    s.G->AddSfx(SfxId::Count);
    s.G->AddSfx(static_cast<SfxId>(-1));
    EXPECT_TRUE(s.G->Sfx.empty());
    // Seventy sounds into a queue of 64 push out the first six, numbers 0 to 5, so number 6 ends
    // up in front.
    for (int i = 0; i < 70; ++i) {
        s.G->AddSfx(NthSfx(i));
        ASSERT_LE(s.G->Sfx.size(), 64u);
    }
    ASSERT_EQ(s.G->Sfx.size(), 64u);
    EXPECT_EQ(s.G->Sfx.front(), NthSfx(6));
    EXPECT_EQ(s.G->Sfx.back(), NthSfx(69));
}

TEST(GameTest, RunSoundsMoveIntoTheQueueCappedAndInOrder) {
    Session s;
    s.G->StartRun(5);
    s.G->Sfx.clear();
    s.G->Run->Victory = true;  // a quiet frame: the run queues nothing of its own
    // Removes what the start of the run queued, so the expected contents come from the loop below
    // alone.
    s.G->Run->SfxEvents.clear();
    // Entry 3 is invalid and gets filtered out. That leaves 69 valid sounds, five too many, so 0,
    // 1, 2, 4 and 5 fall off and the front is again number 6.
    for (int i = 0; i < 70; ++i) s.G->Run->SfxEvents.push_back(i == 3 ? SfxId::Count : NthSfx(i));
    s.Idle();
    EXPECT_TRUE(s.G->Run->SfxEvents.empty());
    ASSERT_EQ(s.G->Sfx.size(), 64u);
    EXPECT_EQ(s.G->Sfx.front(), NthSfx(6));
    EXPECT_EQ(s.G->Sfx.back(), NthSfx(69));
    for (const SfxId sfx : s.G->Sfx) EXPECT_TRUE(IsSfx(sfx));
}

// ---- music ----

TEST(GameTest, MusicMoodFollowsTheScreenAndTheBossFight) {
    Session s;
    Game& g = *s.G;
    const struct {
        ScreenId Screen;
        const char* Mood;
        bool Paused;
    } noRun[] = {
        {ScreenId::Title, "Menu", false},   {ScreenId::Meta, "Menu", false},
        {ScreenId::Help, "Menu", true},     {ScreenId::Keybinds, "Menu", true},
        {ScreenId::Death, "Menu", false},   {ScreenId::Victory, "Victory", false},
        {ScreenId::Run, "Dungeon", false},  {ScreenId::Pause, "Dungeon", true},
        {ScreenId::Shop, "Dungeon", false}, {ScreenId::BoonChoice, "Dungeon", false},
    };
    // No Update runs here: mood and pause state are worked out on request from the current screen,
    // and the run screens must cope with there being no run.
    for (const auto& c : noRun) {
        g.Screen = c.Screen;
        EXPECT_EQ(g.MusicMoodName(), c.Mood) << static_cast<int>(c.Screen);
        EXPECT_EQ(g.MusicPaused(), c.Paused) << static_cast<int>(c.Screen);
    }

    // A boss room not yet cleared.
    g.StartRun(5);
    // A hand-made boss room, so that no dungeon has to be played through. The room type is reached
    // through the Cell pointer, so both objects must live as long as Current points here.
    RoomRuntime boss;
    DungeonCell cell;
    cell.Exists = true;
    cell.Type = RoomType::Boss;
    boss.Cell = &cell;
    boss.Visited = true;
    boss.Cleared = false;
    RoomRuntime* before = g.Run->Current;
    g.Run->Current = &boss;
    for (ScreenId screen : {ScreenId::Run, ScreenId::Pause, ScreenId::Shop, ScreenId::BoonChoice}) {
        g.Screen = screen;
        EXPECT_EQ(g.MusicMoodName(), "Boss");
    }
    // The boss room is still uncleared, so this shows that the death screen outranks the boss
    // fight.
    g.Screen = ScreenId::Death;
    EXPECT_EQ(g.MusicMoodName(), "Menu");
    g.Screen = ScreenId::Run;
    boss.Cleared = true;
    EXPECT_EQ(g.MusicMoodName(), "Dungeon");
    // The room and its cell are locals that are destroyed before the session, so the run must get
    // its own room back or it would keep a dangling pointer.
    g.Run->Current = before;
}

// ---- end of a run ----

TEST(GameTest, DeathCarriesScrapAndPaysBonusShards) {
    // The carried amounts fit 35 percent of the scrap, halves going to the even number, with a
    // ceiling of 40: 10 gives 3.5 and so 4, 30 gives 10.5 and so 10, 200 gives 70 and so 40. The
    // bonus fits one shard per full ten scrap, at most 15. Negative scrap counts as nothing.
    const struct {
        int32_t Scrap;
        int32_t Carry;
        int32_t Bonus;
    } cases[] = {
        {0, 0, 0}, {10, 4, 1}, {30, 10, 3}, {70, 24, 7}, {114, 40, 11}, {115, 40, 11}, {200, 40, 15}, {-8, 0, 0},
    };
    for (const auto& c : cases) {
        Session s;
        Game& g = *s.G;
        g.StartRun(9);
        g.Run->Hero.Scrap = c.Scrap;
        // The share that comes from the run's statistics, taken before the run ends, so that the
        // check on LastShards isolates the scrap bonus.
        const int32_t earned = g.Run->Stats.ShardsEarned(g.Meta.Ascension);
        g.EnterDeath();
        EXPECT_EQ(g.LastCarryScrap, c.Carry) << c.Scrap;
        EXPECT_EQ(g.LastShards, c.Bonus + earned) << c.Scrap;
        EXPECT_EQ(g.Meta.CarryScrap, c.Carry) << c.Scrap;
        EXPECT_EQ(s.StoredInt("carryScrap"), c.Carry) << c.Scrap;
        EXPECT_EQ(g.Screen, ScreenId::Death);
        EXPECT_EQ(g.Sfx.back(), SfxId::Death);
    }
}

TEST(GameTest, ThirtyScrapDeathWorkedExample) {
    Session s;
    s.Store.SetInt("halvane_rogue_ascension", 1);
    s.Create();
    Game& g = *s.G;
    g.StartRun(9);
    RunState& run = *g.Run;
    run.Hero.Scrap = 30;
    run.Stats.DepthReached = 3;
    run.Stats.Kills = 20;
    run.Stats.RoomsCleared = 10;
    g.EnterDeath();
    EXPECT_EQ(g.LastCarryScrap, 10);
    // 3 bonus shards for 30 scrap plus 43 for the run itself. The profile started with none, so
    // its total becomes 46.
    EXPECT_EQ(g.LastShards, 3 + 43);
    ASSERT_TRUE(g.LastStats.has_value());
    EXPECT_EQ(g.LastStats->Kills, 20);
    EXPECT_EQ(g.Meta.Shards, 46);
    EXPECT_EQ(g.Meta.BestDepth, 3);
    EXPECT_EQ(g.Meta.TotalKills, 20);
    EXPECT_NE(g.Run, nullptr);  // the death screen still draws it
}

TEST(GameTest, VictoryRaisesTheAscensionUpToNine) {
    const struct {
        int32_t Before;
        int32_t After;
    } cases[] = {{0, 1}, {8, 9}, {9, 9}};
    for (const auto& c : cases) {
        Session s;
        Game& g = *s.G;
        // Set before StartRun because the run takes its tier when it starts. EnterVictory then
        // raises the profile's tier, while the record keeps the one that was played.
        g.Meta.Ascension = c.Before;
        g.StartRun(3);
        EXPECT_EQ(g.Run->Ascension, c.Before);
        g.Run->Victory = true;
        g.EnterVictory();
        EXPECT_EQ(g.Meta.Ascension, c.After);
        EXPECT_EQ(s.StoredInt("ascension"), c.After);
        ASSERT_EQ(g.Meta.Records.size(), 1u);
        EXPECT_EQ(g.Meta.Records[0].Ascension, c.Before);  // the tier it was played at
        EXPECT_TRUE(g.Meta.Records[0].Won);
        EXPECT_EQ(g.LastCarryScrap, 0);
        EXPECT_EQ(g.Meta.Wins, 1);
        EXPECT_EQ(g.Screen, ScreenId::Victory);
        EXPECT_EQ(g.Sfx.back(), SfxId::Victory);
    }
}

TEST(GameTest, CorruptCountersSaturateInsteadOfOverflowing) {
    Session s;
    // With the counters at the largest int32_t, a plain signed addition would overflow, which is
    // undefined behaviour in C++. The results have to stay at the maximum instead.
    for (const char* key : {"shards", "runs", "wins", "totalKills", "ascension"}) {
        s.Store.SetInt(std::string("halvane_rogue_") + key, INT32_MAX);
    }
    s.Create();
    Game& g = *s.G;
    g.StartRun(3);
    g.Run->Hero.Scrap = 200;
    g.Run->Stats.Kills = 5;
    g.EnterDeath();
    EXPECT_EQ(g.Meta.Runs, INT32_MAX);
    EXPECT_EQ(g.Meta.Shards, INT32_MAX);
    EXPECT_EQ(g.Meta.TotalKills, INT32_MAX);
    EXPECT_EQ(g.LastShards, INT32_MAX);
    // A second run is needed because wins and ascension change on victory, not on death.
    g.StartRun(4);
    g.EnterVictory();
    EXPECT_EQ(g.Meta.Wins, INT32_MAX);
    EXPECT_EQ(g.Meta.Ascension, INT32_MAX);  // above the ceiling: left alone
}

TEST(GameTest, HugeOrBrokenStepsKeepTheClockFinite) {
    Session s;
    s.Create();
    Game& g = *s.G;
    // FLT_MAX added twice gives infinity, and a single NaN would stick in a running sum, so the
    // clock cannot simply add what it is given. The negative step covers time running backwards.
    for (const float dt : {FLT_MAX, FLT_MAX, -1.0f, NAN, INFINITY}) g.Update(InputFrame{}, dt);
    EXPECT_TRUE(std::isfinite(g.Time));
    EXPECT_GE(g.Time, 0.0f);
}

TEST(GameTest, FinishedRunIsShownWithoutItsShake) {
    // Both endings are covered, since the finished run can still be drawn and a leftover offset
    // would show on its end screen.
    for (const bool won : {false, true}) {
        Session s;
        s.Create();
        Game& g = *s.G;
        g.StartRun(5);
        g.Run->Shake = 3.0f;
        g.Run->ShakeX = -6.0f;
        g.Run->ShakeY = 2.5f;
        if (won)
            g.EnterVictory();
        else
            g.EnterDeath();
        EXPECT_EQ(g.Run->ShakeX, 0.0f);
        EXPECT_EQ(g.Run->ShakeY, 0.0f);
        EXPECT_EQ(g.Run->Shake, 0.0f);
    }
}

TEST(GameTest, EndOfRunWithoutARunDoesNothing) {
    // Without a run both calls must return before they touch the screen, the sound queue or the
    // store.
    Session s;
    s.G->EnterDeath();
    s.G->EnterVictory();
    EXPECT_EQ(s.G->Screen, ScreenId::Title);
    EXPECT_TRUE(s.G->Sfx.empty());
    EXPECT_FALSE(s.Store.HasKey("halvane_rogue_shards"));
    // With no run to describe, the record still takes the won flag but keeps the default mode and
    // an empty date, even though Today is set.
    const RunRecord r = s.G->NewRecord(true);
    EXPECT_TRUE(r.Won);
    EXPECT_EQ(r.Mode, "N");
    EXPECT_EQ(r.Date, "");
}

TEST(GameTest, NewRecordDescribesTheRun) {
    Session s;
    s.G->Meta.Ascension = 2;
    s.G->StartRun(11, true);
    s.G->Run->Depth = 12;
    s.G->Run->Stats.Kills = 99;
    // Exactly halfway between two seconds and written as 100, while 511.6 becomes 512 in the
    // session test below, so halves do not simply go up.
    s.G->Run->Stats.Time = 100.5f;
    const RunRecord r = s.G->NewRecord(false);
    // The order is mode, depth, kills, seconds, ascension, won flag and date.
    EXPECT_EQ(r.Serialize(), "E;12;99;100;2;0;03-07");
}

TEST(GameTest, SystemDateIsMonthHyphenDay) {
    const std::string d = Game::SystemDate();
    // Stops the test on a wrong length, since the index and substr calls below rely on five
    // characters. The real clock is used here, so only the form and ranges can be checked.
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[2], '-');
    const int month = std::stoi(d.substr(0, 2));
    const int day = std::stoi(d.substr(3, 2));
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
}

// ---- a whole session ----

TEST(GameTest, SessionFromTitleThroughDeathAndVictory) {
    Session s;
    s.Store.SetInt("halvane_rogue_ascension", 1);
    s.Create();
    Game& g = *s.G;

    // Title → run.
    s.Press(&InputFrame::ConfirmPressed);
    ASSERT_EQ(g.Screen, ScreenId::Run);
    ASSERT_NE(g.Run, nullptr);
    // A run is counted when it starts, so one that is abandoned still counts.
    EXPECT_EQ(s.StoredInt("runs"), 1);
    EXPECT_EQ(s.StoredInt("carryScrap"), 0);
    EXPECT_EQ(s.Records(), "");
    EXPECT_EQ(g.Run->Hero.Scrap, Cfg::StartingScrap);
    s.Idle(20);

    // The hero falls on depth 3 with 30 scrap.
    RunState* first = g.Run.get();
    // Kept to show below that entering the death screen leaves the same run object in place. It
    // must not be used once the next run has started.
    first->Depth = 3;
    first->Hero.Scrap = 30;
    first->Die();
    first->Stats.DepthReached = 3;
    first->Stats.Kills = 20;
    first->Stats.RoomsCleared = 10;
    first->Stats.BossKilled = false;
    first->Stats.Time = 511.6f;
    s.Idle();
    EXPECT_EQ(g.Screen, ScreenId::Run);  // the fall plays out first
    ASSERT_TRUE(s.IdleUntil(ScreenId::Death));
    EXPECT_EQ(g.Run.get(), first);
    // 30 scrap leaves 10 to carry, and the shards are 3 bonus plus 43 from the run, as in the
    // worked example above.
    EXPECT_EQ(s.StoredInt("carryScrap"), 10);
    EXPECT_EQ(s.StoredInt("shards"), 46);
    EXPECT_EQ(s.StoredInt("bestDepth"), 3);
    EXPECT_EQ(s.StoredInt("totalKills"), 20);
    EXPECT_EQ(s.StoredInt("wins"), 0);
    EXPECT_EQ(s.StoredInt("ascension"), 1);
    EXPECT_EQ(s.Records(), "N;3;20;512;1;0;03-07");
    EXPECT_EQ(g.MusicMoodName(), "Menu");

    // Confirm: a new normal run that starts with the carried scrap.
    s.Press(&InputFrame::ConfirmPressed);
    ASSERT_EQ(g.Screen, ScreenId::Run);
    // The carried scrap is paid out once: it is added to the new hero and cleared in memory and in
    // the store in the same start.
    EXPECT_EQ(g.Run->Hero.Scrap, Cfg::StartingScrap + 10);
    EXPECT_EQ(g.Meta.CarryScrap, 0);
    EXPECT_EQ(s.StoredInt("carryScrap"), 0);
    EXPECT_EQ(s.StoredInt("runs"), 2);
    EXPECT_FALSE(g.LastStats.has_value());

    // The core is taken on depth 9.
    RunState& second = *g.Run;
    second.Depth = 9;
    second.Stats.DepthReached = 9;
    second.Stats.Kills = 60;
    second.Stats.RoomsCleared = 30;
    second.Stats.BossKilled = true;
    second.Stats.Time = 1000.0f;
    // The victory timer is left alone, so this time the switch goes through the full delay.
    second.Victory = true;
    ASSERT_TRUE(s.IdleUntil(ScreenId::Victory));
    EXPECT_EQ(g.LastShards, 139);  // 116 × 1.2 = 139.2
    EXPECT_EQ(s.StoredInt("shards"), 46 + 139);
    EXPECT_EQ(s.StoredInt("wins"), 1);
    EXPECT_EQ(s.StoredInt("ascension"), 2);
    EXPECT_EQ(s.StoredInt("bestDepth"), 9);
    // The 20 kills of the first run plus the 60 of this one.
    EXPECT_EQ(s.StoredInt("totalKills"), 80);
    // The newest record stands first, and a bar separates the entries.
    EXPECT_EQ(s.Records(), "N;9;60;1000;1;1;03-07|N;3;20;512;1;0;03-07");
    EXPECT_EQ(g.MusicMoodName(), "Victory");

    // Back to the title: the run is gone and a reloaded game sees the same profile.
    s.Press(&InputFrame::CancelPressed);
    EXPECT_EQ(g.Screen, ScreenId::Title);
    // The reference named second dangles from here on.
    EXPECT_EQ(g.Run, nullptr);
    // The seed does not matter here. A second game on the same store shows that the totals, 46 +
    // 139 = 185 shards, come from saved data and not from the live object.
    Game reloaded(&s.Store, 1u);
    EXPECT_EQ(reloaded.Meta.Shards, 185);
    EXPECT_EQ(reloaded.Meta.Ascension, 2);
    EXPECT_EQ(reloaded.Meta.Runs, 2);
    ASSERT_EQ(reloaded.Meta.Records.size(), 2u);
    EXPECT_TRUE(reloaded.Meta.Records[0].Won);
}

TEST(GameTest, SameTickAndInputsGiveTheSameRun) {
    Session a;
    Session b;
    // One session plays to its end before the other begins, so state shared between games would
    // make the two differ.
    for (Session* s : {&a, &b}) {
        s->Press(&InputFrame::ConfirmPressed);
        for (int i = 0; i < 120; ++i) {
            InputFrame in;
            // One second along one axis, then one along the other, with an attack on every
            // twentieth frame, six in all.
            in.MoveX = i < 60 ? 1.0f : 0.0f;
            in.MoveY = i >= 60 ? -1.0f : 0.0f;
            in.AttackPressed = i % 20 == 0;
            s->G->Update(in, Frame);
        }
    }
    ASSERT_NE(a.G->Run, nullptr);
    ASSERT_NE(b.G->Run, nullptr);
    EXPECT_EQ(a.G->Run->Seed, b.G->Run->Seed);
    // Compared without a tolerance: the same inputs have to give the same floating-point results,
    // not merely close ones.
    EXPECT_EQ(a.G->Run->Hero.Pos, b.G->Run->Hero.Pos);
    // The generator state also catches a differing number of draws that has not yet changed
    // anything visible.
    EXPECT_EQ(a.G->Run->Rng.State(), b.G->Run->Rng.State());
    EXPECT_EQ(a.G->Sfx, b.G->Sfx);
}

}  // namespace
