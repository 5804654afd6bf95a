// Seeded runs, the daily challenge and the statistics as the game keeps them: what each kind of run
// counts toward, the scored and practice attempts of a date, the enemy that ended a lost run, the seed
// entry screen and copying a run's seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

#include "core/Core.hpp"
#include "tests/core/RunArena.hpp"
#include "tools/autoplay/AutoPlayer.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// A profile on an in-memory store and a game over it, with a calendar the test turns.
struct Session {
    MemorySaveStore Store;
    CalendarDate Date{2026, 12, 24};
    std::unique_ptr<Game> G;

    Session() { Open(); }

    // A new game on the same store: the program started again, after quitting or a crash.
    void Open() {
        G = std::make_unique<Game>(&Store, 7u);
        G->Today = [this] { return Date.MonthDay(); };
        G->Calendar = [this] { return Date; };
    }

    // The current run ends at `depth` with `kills` crawlers killed in `time` s.
    void Finish(bool won, int32_t depth, int32_t kills, float time) {
        RunState& r = *G->Run;
        r.Depth = depth;
        r.Stats.DepthReached = depth;
        r.Stats.Kills = kills;
        r.Stats.KillsBy = {};
        r.Stats.KillsBy[0] = kills;
        r.Stats.Time = time;
        if (won) {
            G->EnterVictory();
        } else {
            G->EnterDeath();
        }
    }

    // A profile with something to lose: shards, an ascension, bought levels and carried scrap.
    void GiveProfile() {
        MetaProgress& m = G->Meta;
        m.Shards = 100;
        m.Ascension = 4;
        m.Levels = {2, 1, 0, 0, 1};
        m.CarryScrap = 12;
        m.BestDepth = 5;
        m.Save(&Store);
    }
};

// ---- the daily challenge ----

TEST(DailyChallenge, FirstAttemptOfADateIsScoredLaterOnesArePracticeAndTheNextDateScoresAgain) {
    Session s;
    s.GiveProfile();
    Game& g = *s.G;

    // The scored attempt: the date's seed at ascension 0 with a fresh profile's upgrades and no carried
    // scrap, whatever the profile holds; the carried scrap waits for the next normal run. The button asks
    // first, since this is the day's one scored attempt.
    g.Activate("daily");
    ASSERT_EQ(g.Screen, ScreenId::Question);
    g.Activate("confirm_yes");
    ASSERT_NE(g.Run, nullptr);
    EXPECT_EQ(g.Mode, RunMode::Daily);
    EXPECT_EQ(g.Run->Seed, DailyRun::Seed(s.Date));
    EXPECT_EQ(g.Run->Ascension, 0);
    const RunState fresh(DailyRun::Seed(s.Date), 0, nullptr, nullptr);
    EXPECT_EQ(g.Run->Hero.MaxHp, fresh.Hero.MaxHp);
    EXPECT_EQ(g.Run->Hero.Scrap, fresh.Hero.Scrap);
    EXPECT_EQ(g.Meta.CarryScrap, 12);
    EXPECT_EQ(g.ToastText, "每日挑战 2026-12-24：本次计分");
    // Taken the moment it starts.
    const auto started = DailyRun::Load(&s.Store, s.Date);
    ASSERT_TRUE(started.has_value());
    EXPECT_FALSE(started->Finished);

    s.Finish(false, 4, 37, 512.4f);
    const auto scored = DailyRun::Load(&s.Store, s.Date);
    ASSERT_TRUE(scored.has_value());
    EXPECT_EQ(scored->Depth, 4);
    EXPECT_EQ(scored->Kills, 37);
    EXPECT_EQ(scored->Seconds, 512);
    EXPECT_FALSE(scored->Won);
    EXPECT_TRUE(scored->Finished);
    EXPECT_GT(g.LastShards, 0);
    EXPECT_EQ(g.Meta.Shards, 100 + g.LastShards);
    EXPECT_EQ(g.Meta.CarryScrap, 12);  // neither spent nor replaced
    EXPECT_EQ(g.Meta.RecordsText(), "D;4;37;512;0;0;12-24");
    EXPECT_EQ(g.Lifetime.Stats.Runs, 1);
    const int32_t shards = g.Meta.Shards;

    // The retry button repeats the daily challenge: the same floors, now practice, counting toward nothing.
    g.Activate("retry");
    EXPECT_EQ(g.Mode, RunMode::DailyPractice);
    EXPECT_EQ(g.Run->Seed, DailyRun::Seed(s.Date));
    EXPECT_EQ(g.ToastText, "今日已计分：本局为练习，不计入任何进度");
    s.Finish(true, 9, 140, 1325.0f);
    EXPECT_EQ(g.LastShards, 0);
    EXPECT_EQ(g.Meta.Shards, shards);
    EXPECT_EQ(g.Meta.Ascension, 4);
    EXPECT_EQ(g.Meta.Wins, 0);
    EXPECT_EQ(g.Meta.RecordsText(), "D;4;37;512;0;0;12-24");
    EXPECT_EQ(g.Lifetime.Stats.Runs, 1);
    EXPECT_EQ(DailyRun::Load(&s.Store, s.Date)->Depth, 4);

    // A new date is a new scored attempt on other floors; a win still raises no ascension.
    s.Date = CalendarDate{2026, 12, 25};
    g.Activate("daily");
    g.Activate("confirm_yes");
    EXPECT_EQ(g.Mode, RunMode::Daily);
    EXPECT_NE(g.Run->Seed, DailyRun::Seed({2026, 12, 24}));
    s.Finish(true, 9, 140, 1325.0f);
    EXPECT_TRUE(DailyRun::Load(&s.Store, s.Date)->Won);
    EXPECT_GT(g.Meta.Shards, shards);
    EXPECT_EQ(g.Meta.Ascension, 4);
    EXPECT_EQ(g.Meta.Wins, 1);
    EXPECT_EQ(g.Lifetime.Stats.Wins, 1);
    EXPECT_EQ(g.Meta.RecordsText(), "D;9;140;1325;0;1;12-25|D;4;37;512;0;0;12-24");

    // The title reads today's result; the statistics page lists the days, newest first.
    ASSERT_TRUE(g.Lifetime.DailyResult(g.CalendarToday()).has_value());
    EXPECT_TRUE(g.Lifetime.DailyResult(g.CalendarToday())->Won);
    g.Activate("stats");
    ASSERT_EQ(g.Lifetime.RecentDaily.size(), 30u);
    EXPECT_TRUE(g.Lifetime.RecentDaily[0].Played.has_value() && g.Lifetime.RecentDaily[0].Played->Won);
    EXPECT_EQ(g.Lifetime.RecentDaily[1].Played->Depth, 4);
    EXPECT_FALSE(g.Lifetime.RecentDaily[2].Played.has_value());
}

TEST(DailyChallenge, QuittingOrACrashGivesNoSecondScoredTry) {
    Session s;
    s.G->Activate("daily");
    s.G->Activate("confirm_yes");
    ASSERT_EQ(s.G->Mode, RunMode::Daily);
    s.Open();  // the program ends mid-run without saving anything more, and starts again
    ASSERT_TRUE(s.G->Lifetime.DailyResult(s.G->CalendarToday()).has_value());
    EXPECT_FALSE(s.G->Lifetime.DailyResult(s.G->CalendarToday())->Finished);
    // The attempt waits on the title to be continued: a new start asks first, and giving the attempt
    // up for a new start gives practice.
    s.G->StartDailyRun();
    ASSERT_EQ(s.G->Screen, ScreenId::Question);
    s.G->Activate("confirm_yes");
    EXPECT_EQ(s.G->Mode, RunMode::DailyPractice);

    // Abandoning the scored attempt ends it with what it reached; it never comes back either.
    Session t;
    t.G->StartDailyRun();
    t.G->Run->Stats.DepthReached = 2;
    t.G->Run->Stats.Kills = 9;
    t.G->Screen = ScreenId::Pause;
    t.G->Activate("abandon");
    t.G->Activate("confirm_yes");
    const auto r = DailyRun::Load(&t.Store, t.Date);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->Finished);
    EXPECT_EQ(r->Depth, 2);
    EXPECT_EQ(r->Kills, 9);
    EXPECT_TRUE(t.G->Meta.Records.empty());
    t.G->StartDailyRun();
    EXPECT_EQ(t.G->Mode, RunMode::DailyPractice);
}

TEST(DailyChallenge, AnAttemptThatEndsAfterMidnightBelongsToTheDayItStarted) {
    Session s;
    s.G->StartDailyRun();
    s.Date = CalendarDate{2026, 12, 25};
    s.Finish(false, 3, 20, 800.0f);
    EXPECT_EQ(DailyRun::Load(&s.Store, {2026, 12, 24})->Depth, 3);
    EXPECT_FALSE(DailyRun::Attempted(&s.Store, s.Date));
    EXPECT_EQ(s.G->Meta.RecordsText(), "D;3;20;800;0;0;12-24");
    s.G->StartDailyRun();
    EXPECT_EQ(s.G->Mode, RunMode::Daily);  // the new day's attempt is still to come
}

// ---- what each kind of run counts toward ----

TEST(RunModes, WhatEachKindOfRunCountsToward) {
    struct Case {
        const char* Name;
        void (*Start)(Game&);
        bool Counts;         // shards, the profile's counters, the statistics
        bool UsesProfile;    // the profile's upgrades and ascension
        bool TakesCarry;     // starts with the carried scrap and leaves the next carry
        bool Climbs;         // a victory raises the ascension
        const char* Record;  // the record's mode, "" for none
    } const cases[] = {
        {"normal", [](Game& g) { g.StartRun(3, false); }, true, true, true, true, "N"},
        {"endless", [](Game& g) { g.StartRun(3, true); }, true, true, true, true, "E"},
        {"seeded", [](Game& g) { g.StartSeededRun(3); }, false, true, false, false, "S"},
        {"seeded endless", [](Game& g) { g.StartSeededRun(3, true); }, false, true, false, false, "SE"},
        {"daily", [](Game& g) { g.StartDailyRun(); }, true, false, false, false, "D"},
        {"daily practice",
         [](Game& g) {
             DailyRun::Store(g.Save, g.CalendarToday(), DailyRun::Result{1, 0, 30, false, true});
             g.StartDailyRun();
         },
         false, false, false, false, ""},
    };
    for (const bool won : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (won ? ", won" : ", lost"));
            Session s;
            s.GiveProfile();
            Game& g = *s.G;
            const MetaProgress before = g.Meta;
            c.Start(g);
            ASSERT_NE(g.Run, nullptr);
            EXPECT_EQ(g.Run->Ascension, c.UsesProfile ? 4 : 0);
            const RunState plain(3, 0, nullptr, nullptr);
            EXPECT_EQ(g.Run->Hero.MaxHp, plain.Hero.MaxHp + (c.UsesProfile ? 2 : 0));
            EXPECT_EQ(g.Run->Hero.Scrap, plain.Hero.Scrap + (c.UsesProfile ? 20 : 0) + (c.TakesCarry ? 12 : 0));
            EXPECT_EQ(g.Meta.CarryScrap, c.TakesCarry ? 0 : 12);
            g.Run->Hero.Scrap = 40;  // a death carries 14 of it into a normal run's successor
            s.Finish(won, 6, 50, 700.0f);

            EXPECT_EQ(g.LastShards > 0, c.Counts);
            EXPECT_EQ(g.Meta.Shards, before.Shards + g.LastShards);
            EXPECT_EQ(g.Meta.Runs, before.Runs + (c.Counts ? 1 : 0));
            EXPECT_EQ(g.Meta.Wins, before.Wins + (c.Counts && won ? 1 : 0));
            EXPECT_EQ(g.Meta.TotalKills, before.TotalKills + (c.Counts ? 50 : 0));
            EXPECT_EQ(g.Meta.BestDepth, c.Counts ? 6 : 5);
            EXPECT_EQ(g.Meta.Ascension, 4 + (c.Climbs && won ? 1 : 0));
            EXPECT_EQ(g.Meta.CarryScrap, c.TakesCarry ? (won ? 0 : 14) : 12);
            EXPECT_EQ(g.Lifetime.Stats.Runs, c.Counts ? 1 : 0);
            EXPECT_EQ(g.Lifetime.Stats.Kills, c.Counts ? 50 : 0);
            EXPECT_EQ(s.Store.HasKey(Cfg::SaveKey("stats.runs")), c.Counts);
            ASSERT_EQ(g.Meta.Records.size(), std::string(c.Record).empty() ? 0u : 1u);
            if (!g.Meta.Records.empty()) {
                EXPECT_EQ(g.Meta.Records[0].Mode, c.Record);
                EXPECT_EQ(g.Meta.Records[0].Ascension, c.UsesProfile ? 4 : 0);
            }
            // All of it is in the store: the next start reads the same profile, marks included.
            const std::string records = g.Meta.RecordsText();
            const int32_t shards = g.Meta.Shards;
            const int32_t runs = g.Lifetime.Stats.Runs;
            s.Open();
            EXPECT_EQ(s.G->Meta.RecordsText(), records);
            EXPECT_EQ(s.G->Meta.Shards, shards);
            EXPECT_EQ(s.G->Lifetime.Stats.Runs, runs);
        }
    }
}

TEST(RunModes, RetryRepeatsTheChosenSeedAndTheSummaryStartsAFreshNormalRun) {
    Session s;
    Game& g = *s.G;
    g.StartSeededRun(123456789, true);
    g.EnterDeath();
    g.Activate("retry");
    EXPECT_EQ(g.Mode, RunMode::Seeded);
    EXPECT_EQ(g.Run->Seed, 123456789);
    EXPECT_TRUE(g.Run->Endless);
    g.EnterDeath();
    InputFrame confirm;
    confirm.ConfirmPressed = true;
    g.Update(confirm, Frame);
    EXPECT_EQ(g.Mode, RunMode::Normal);
    EXPECT_NE(g.Run->Seed, 123456789);
}

// ---- the enemy that ended a lost run ----

TEST(Killer, TheLastEnemyToTakeHealthIsRemembered) {
    using RunTest::RunArena;
    struct Case {
        const char* Name;
        EnemyKind Kind;
        void (*Hit)(RunArena&, Enemy&);
    } const cases[] = {
        {"contact", EnemyKind::Crawler, [](RunArena& a, Enemy&) { a.Run.UpdateEnemies(Frame); }},
        {"blast", EnemyKind::Bomber, [](RunArena& a, Enemy& e) { a.Run.ExplodeBomber(e); }},
        {"sentry shot", EnemyKind::Sentry,
         [](RunArena& a, Enemy& e) {
             a.Run.ShootBullet(e.Pos, a.Run.Hero.Pos - e.Pos, 200.0f, 1.0f, Bullet::SentryShot, e.Kind);
             for (int i = 0; i < 30; ++i) a.Run.UpdateBullets(Frame);
         }},
        {"boss volley", EnemyKind::AbyssCore,
         [](RunArena& a, Enemy& e) {
             a.Run.ShootBullet(e.Pos, a.Run.Hero.Pos - e.Pos, 200.0f, 1.0f, Bullet::BossVolleyShot, e.Kind);
             ASSERT_EQ(a.Run.Bullets.back().Shooter, static_cast<int32_t>(EnemyKind::AbyssCore));
             for (int i = 0; i < 30; ++i) a.Run.UpdateBullets(Frame);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RunArena a(11, RoomType::Combat, 1, RunTest::ArenaLayout::Open);
        EXPECT_EQ(a.Run.LastHitBy, -1);
        Enemy& e = a.AddEnemy(c.Kind, a.Run.Hero.Pos + Vec2(12.0f, 0.0f));
        e.ContactCd = 0.0f;
        const int32_t hp = a.Run.Hero.Hp;
        c.Hit(a, e);
        ASSERT_LT(a.Run.Hero.Hp, hp);
        EXPECT_EQ(a.Run.LastHitBy, static_cast<int32_t>(c.Kind));
    }

    // A hit the shield takes, or one during the grace after a hit, names no one.
    RunArena a(12, RoomType::Combat, 1, RunTest::ArenaLayout::Open);
    a.Run.LastHitBy = static_cast<int32_t>(EnemyKind::Brute);
    a.Run.Hero.ShieldTime = 1.0f;
    a.Run.DamagePlayerBy(EnemyKind::Crawler, 1, Vec2(1.0f, 0.0f), a.Run.Hero.Pos);
    EXPECT_EQ(a.Run.LastHitBy, static_cast<int32_t>(EnemyKind::Brute));
    a.Run.DamagePlayerBy(EnemyKind::Drifter, 1, Vec2(1.0f, 0.0f), a.Run.Hero.Pos);
    EXPECT_EQ(a.Run.LastHitBy, static_cast<int32_t>(EnemyKind::Brute));
    // The hero's own shots carry no shooter.
    a.Run.ShootPlayerBullet(a.Run.Hero.Pos, Vec2(1.0f, 0.0f), 100.0f, 1.0f);
    EXPECT_EQ(a.Run.Bullets.back().Shooter, -1);
}

TEST(Statistics, AScriptedSessionCountsKillsByKindBoonsTimeAndTheKiller) {
    // The careless scripted player (it never dodges) plays a normal run from the title to its death.
    Session s;
    Game& g = *s.G;
    Halvane::Tools::AutoPlayer player(5u, true);
    g.Activate("start");
    for (int frame = 0; frame < 200000 && g.Screen != ScreenId::Death && g.Screen != ScreenId::Victory; ++frame) {
        g.Update(player.Decide(g, Frame), Frame);
        g.Sfx.clear();
    }
    const RunState& run = *g.Run;
    ASSERT_EQ(g.Screen, ScreenId::Death);
    const RunStats played = *g.LastStats;
    ASSERT_GT(played.Kills, 0);
    ASSERT_GE(g.LastKiller, 0);
    EXPECT_EQ(g.LastKiller, run.LastHitBy);

    const PlayerStats st = g.Lifetime.Stats;
    EXPECT_EQ(st.Runs, 1);
    EXPECT_EQ(st.Wins, 0);
    EXPECT_EQ(st.Kills, played.Kills);
    EXPECT_EQ(std::accumulate(st.KillsBy.begin(), st.KillsBy.end(), 0), played.Kills);
    EXPECT_EQ(st.KillsBy, played.KillsBy);
    EXPECT_EQ(st.DeathsBy[static_cast<size_t>(g.LastKiller)], 1);
    EXPECT_EQ(st.DeathsOther, 0);
    for (size_t b = 0; b < st.BoonsTaken.size(); ++b)
        EXPECT_EQ(st.BoonsTaken[b], run.Hero.BoonCount(static_cast<BoonId>(b))) << b;
    EXPECT_EQ(st.TimePlayed, Util::RoundToInt(played.Time));
    EXPECT_EQ(st.BestDepth, played.DepthReached);
    EXPECT_EQ(s.Store.GetInt(Cfg::SaveKey("stats.deaths." + std::to_string(g.LastKiller)), 0), 1);

    // A second run, abandoned from the pause menu: lost to no enemy. Both are in the store.
    g.StartRun(8);
    g.Run->Stats.Time = 30.0f;
    g.Screen = ScreenId::Pause;
    g.Activate("abandon");
    g.Activate("confirm_yes");
    EXPECT_EQ(g.Lifetime.Stats.Runs, 2);
    EXPECT_EQ(g.Lifetime.Stats.DeathsOther, 1);
    s.Open();
    EXPECT_EQ(s.G->Lifetime.Stats.Runs, 2);
    EXPECT_EQ(s.G->Lifetime.Stats.KillsBy, played.KillsBy);
    EXPECT_EQ(s.G->Lifetime.Stats.TimePlayed, Util::RoundToInt(played.Time) + 30);
    EXPECT_EQ(s.G->Lifetime.Stats.DeathsBy, st.DeathsBy);
}

// ---- the seed entry and copying a seed ----

struct Entry : Session {
    void Step(const InputFrame& in) { G->Update(in, Frame); }
    void Type(const std::string& text) {
        InputFrame in;
        in.TypedText = text;
        Step(in);
    }
    void Press(bool InputFrame::*field) {
        InputFrame in;
        in.*field = true;
        Step(in);
    }
    void Click(const std::string& id) {
        G->RebuildButtons();
        for (const UiButton& b : G->Buttons) {
            if (b.Id != id) continue;
            InputFrame in;
            in.MouseLeftPressed = true;
            in.MouseX = b.Rect.X + b.Rect.W / 2;
            in.MouseY = b.Rect.Y + b.Rect.H / 2;
            Step(in);
            return;
        }
        ADD_FAILURE() << "no button " << id;
    }
};

TEST(SeedEntryScreen, TypedAndPickedCharactersMakeASeedAndABadEntrySaysWhy) {
    Entry e;
    Game& g = *e.G;
    e.Click("seed");
    ASSERT_EQ(g.Screen, ScreenId::SeedEntry);
    EXPECT_EQ(g.Entry.Field(), "____-____");

    // Lower case, look-alikes and separators as people type them; M and - are letters here, not the
    // mute and volume keys.
    InputFrame m;
    m.TypedText = "0xdw-";
    m.MutePressed = true;
    m.VolumeStep = -1;
    const float volume = g.Settings.Volume;
    e.Step(m);
    EXPECT_FALSE(g.Muted);
    EXPECT_EQ(g.Settings.Volume, volume);
    EXPECT_EQ(g.Entry.Field(), "0XDW-____");
    e.Click("seed_char" + std::to_string(SeedCode::Alphabet.find('T')));
    e.Type("5u");
    EXPECT_EQ(g.Entry.Field(), "0XDW-T5__");
    EXPECT_EQ(g.Entry.Message, "种子里不能有「u」。");  // as it was typed
    e.Type("e6");
    EXPECT_EQ(g.Entry.Message, "种子校验不符，请检查是否输错。");  // a typo shows as soon as the field is full
    e.Type("7");
    EXPECT_EQ(g.Entry.Message, "种子超过 8 位。");
    e.Press(&InputFrame::ConfirmPressed);
    EXPECT_EQ(g.Screen, ScreenId::SeedEntry);
    EXPECT_EQ(g.Entry.Message, "种子校验不符，请检查是否输错。");
    EXPECT_EQ(g.Sfx.back(), SfxId::Deny);

    e.Press(&InputFrame::ErasePressed);
    e.Type("5");
    EXPECT_EQ(g.Entry.Field(), "0XDW-T5E5");
    EXPECT_TRUE(g.Entry.Message.empty());
    e.Click("seed_go");
    ASSERT_EQ(g.Screen, ScreenId::Run);
    EXPECT_EQ(g.Mode, RunMode::Seeded);
    EXPECT_EQ(g.Run->Seed, 123456789);

    // Too short, and back out with Escape.
    e.G->ExitToTitle();
    e.Click("seed");
    e.Type("7K3");
    e.Click("seed_go");
    EXPECT_EQ(g.Entry.Message, "种子不足 8 位。");
    e.Click("seed_erase");
    EXPECT_EQ(g.Entry.Field(), "7K__-____");
    e.Press(&InputFrame::CancelPressed);
    EXPECT_EQ(g.Screen, ScreenId::Title);
}

// Return and the highlight agree: with a complete, valid code Return starts the run wherever on the grid
// the arrow focus was left (which then moves to 开始); with the field not ready it presses the focused
// key; a focus walked to 删除 keeps Return. Exactly one button looks highlighted in each case.
TEST(SeedEntryScreen, ReturnDoesWhatTheOneHighlightShows) {
    const struct {
        const char* What;
        const char* Typed;
        int Downs;  // arrow presses down from the first key (each row of the grid, then the buttons)
        int Lefts;  // then left
        bool Starts;
        const char* Highlight;
        const char* Field;  // after Return, when the run does not start
    } cases[] = {
        {"a ready code, focus on a key", "3K2G-E2WR", 1, 0, true, "seed_go", nullptr},
        {"a ready code, no focus", "3K2GE2WR", -1, 0, true, "seed_go", nullptr},
        {"an unfinished code, focus on a key", "3K2G", 1, 0, false, "seed_char8", "3K2G-8___"},
        {"a ready code, focus walked to 删除", "3K2GE2WR", 0, 1, false, "seed_erase", "3K2G-E2W_"},
        {"a full code that is no seed", "3K2GE2WX", 1, 0, false, "seed_char8", "3K2G-E2WX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Entry e;
        Game& g = *e.G;
        e.Click("seed");
        e.Type(c.Typed);
        for (int i = 0; i <= c.Downs; ++i) {
            InputFrame nav;
            nav.NavY = 1;
            e.Step(nav);  // the first shows the focus on the first key, each next goes a row down
        }
        for (int i = 0; i < c.Lefts; ++i) {
            InputFrame nav;
            nav.NavX = -1;
            e.Step(nav);
        }
        g.RebuildButtons();
        int lit = 0;
        std::string litId;
        for (const UiButton& b : g.Buttons) {
            if (!b.Hover && b.Style != UiButton::StylePrimary) continue;
            ++lit;
            litId = b.Id;
        }
        EXPECT_EQ(lit, 1);
        EXPECT_EQ(litId, c.Highlight);
        e.Press(&InputFrame::ConfirmPressed);
        if (c.Starts) {
            ASSERT_EQ(g.Screen, ScreenId::Run);
            EXPECT_EQ(g.Mode, RunMode::Seeded);
            EXPECT_EQ(g.Run->Seed, 482674443);
        } else {
            EXPECT_EQ(g.Screen, ScreenId::SeedEntry);
            EXPECT_EQ(g.Entry.Field(), c.Field);
        }
    }
}

TEST(SeedEntryScreen, TheDevicesTypeAndErase) {
    InputMapper mapper;
    InputMapper::Context ctx;
    ctx.Screen = ScreenId::SeedEntry;
    DeviceState dev;
    dev.TypedText = "7k";
    dev.KeysDown = {"Backspace"};
    const InputFrame f = mapper.Map(dev, ctx, Frame);
    EXPECT_EQ(f.TypedText, "7k");
    EXPECT_TRUE(f.ErasePressed);
    DeviceState pad;
    pad.Pad.Press(PadButton::X);
    EXPECT_TRUE(mapper.Map(pad, ctx, Frame).ErasePressed);
}

// Pasting a seed (Ctrl+V on the desktop, the browser's paste event: DeviceState::PastedText) puts the
// clipboard's code in the field in place of what was there, read as forgivingly as typing; a clipboard
// holding anything else says why, and a huge one is read only as far as a seed could go.
TEST(SeedEntryScreen, APastedCodeFillsTheField) {
    const struct {
        const char* What;
        std::string Pasted;
        const char* Field;
        bool Ready;
        const char* Message;
        int32_t Seed = 482674443;
    } cases[] = {
        {"a copied code", "3K2G-E2WR", "3K2G-E2WR", true, ""},
        {"a copied line in lower case", "  3k2g e2wr\r\n", "3K2G-E2WR", true, ""},
        {"look-alikes", "oxdw-t5e5", "0XDW-T5E5", true, "", 123456789},
        {"a half", "3K2G", "3K2G-____", false, ""},
        {"words around it", "种子 3K2G-E2WR", "3K2G-E2WR", true, ""},
        {"words in it", "3K2G 或 E2WR", "3K2G-E2WR", true, ""},
        {"another code", "7K3M-QX2D", "7K3M-QX2D", false, "种子校验不符，请检查是否输错。"},
        {"a whole document", std::string(100000, '7'), "7777-7777", false, "种子超过 8 位。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Entry e;
        Game& g = *e.G;
        e.Click("seed");
        e.Type("ZZ");
        InputMapper mapper;
        InputMapper::Context ctx;
        ctx.Screen = ScreenId::SeedEntry;
        DeviceState dev;
        dev.PastedText = c.Pasted;
        const InputFrame in = mapper.Map(dev, ctx, Frame);
        EXPECT_LE(in.PastedText.size(), InputFrame::MaxPasted);
        e.Step(in);
        EXPECT_EQ(g.Entry.Field(), c.Field);
        EXPECT_EQ(g.Entry.Check().Ok(), c.Ready);
        if (std::string(c.Message).empty()) {
            EXPECT_FALSE(g.Entry.MessageIsError) << g.Entry.Message;
        } else {
            EXPECT_EQ(g.Entry.Message, c.Message);
        }
        if (c.Ready) {
            e.Press(&InputFrame::ConfirmPressed);
            ASSERT_EQ(g.Screen, ScreenId::Run);
            EXPECT_EQ(g.Run->Seed, c.Seed);
        }
    }
    // Elsewhere a paste does nothing.
    Entry t;
    InputFrame in;
    in.PastedText = "3K2G-E2WR";
    t.Step(in);
    EXPECT_EQ(t.G->Screen, ScreenId::Title);
    EXPECT_EQ(t.G->Run, nullptr);
}

TEST(CopySeed, TheHostGetsTheRunsSeedForTheClipboardOnce) {
    Session s;
    Game& g = *s.G;
    g.StartRun(123456789);
    g.Screen = ScreenId::Pause;
    g.Activate("copy_seed");
    EXPECT_EQ(g.ToastText, "种子已复制");
    const FrameOutput first = g.HostFrame(DeviceState{}, HostEvents{}, Frame);
    EXPECT_EQ(first.ClipboardText, "0XDW-T5E5");
    EXPECT_TRUE(g.HostFrame(DeviceState{}, HostEvents{}, Frame).ClipboardText.empty());
    // The death and victory summaries offer the same button.
    g.EnterDeath();
    g.RebuildButtons();
    bool offered = false;
    for (const UiButton& b : g.Buttons) offered = offered || b.Id == "copy_seed";
    EXPECT_TRUE(offered);
}

}  // namespace
