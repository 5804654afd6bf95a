/*
 * Pins the text forms of values that outlive a run: seed codes, daily dates and results, lifetime
 * counters and record modes. The groups write values and read them back, then feed in damaged or
 * mistyped text and check what comes out instead. Tests that need storage make their own
 * MemorySaveStore, so none depends on another or on their order. Codes and daily seeds are
 * compared with literals, so a changed format or derivation fails here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/persist/DailyRun.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/PlayerStats.hpp"
#include "core/persist/RunRecord.hpp"
#include "core/persist/SeedCode.hpp"

using namespace Halvane::Core;

namespace {

// ---- seed text ----

TEST(SeedCodeTest, KnownSeedsFormatAndReadBack) {
    // Worked out from the alphabet and CRC-8 by an independent script.
    struct Case {
        int32_t Seed;
        const char* Text;
    };
    // Eight characters of five bits carry 40 bits: the 32 of the seed, then 8 of check. Seed 1
    // ends in 8 and 7, which is 8 * 32 + 7 = 263 = 1 * 256 + 7, so its check is 7. The two int32
    // limits show that the sign bit travels like any other.
    const Case cases[] = {
        {0, "0000-0000"},         {1, "0000-0087"},         {-1, "ZZZZ-ZZYY"},
        {123456789, "0XDW-T5E5"}, {INT32_MIN, "G000-001H"}, {INT32_MAX, "FZZZ-ZZZF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeedCode::Format(c.Seed), c.Text);
        const SeedCode::Result r = SeedCode::Parse(c.Text);
        ASSERT_TRUE(r.Ok()) << c.Text;
        EXPECT_EQ(r.Seed, c.Seed);
    }
}

TEST(SeedCodeTest, RoundTripOverManySeeds) {
    // The multiplication wraps modulo 2^32, which unsigned arithmetic allows; a signed x would
    // overflow. With this multiplier and increment no value repeats within the 20000 steps, and
    // those above INT32_MAX become negative seeds.
    uint32_t x = 12345u;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1664525u + 1013904223u;
        const auto seed = static_cast<int32_t>(x);
        const SeedCode::Result r = SeedCode::Parse(SeedCode::Plain(seed));
        ASSERT_TRUE(r.Ok());
        ASSERT_EQ(r.Seed, seed);
    }
}

TEST(SeedCodeTest, ReadsAsPeopleType) {
    // Case, spaces, hyphens and underscores carry no meaning, and the letter O reads as the digit
    // 0, so all five give the seed of 0XDW-T5E5.
    for (const char* typed : {"0xdw-t5e5", "0XDWT5E5", " 0xdw t5e5 ", "0XDW_T5E5", "OXDW-T5E5"}) {
        const SeedCode::Result r = SeedCode::Parse(typed);
        ASSERT_TRUE(r.Ok()) << typed;
        EXPECT_EQ(r.Seed, 123456789) << typed;
    }
    // I and L read as 1.
    EXPECT_EQ(SeedCode::Parse("ZZZZ-ZZ1Y").Err, SeedCode::Error::BadCheck);
    EXPECT_EQ(SeedCode::Parse("0000-0087").Seed, 1);
    EXPECT_EQ(SeedCode::Parse("oooo-oo87").Seed, 1);
    EXPECT_EQ(SeedCode::Format(SeedCode::Parse("G000-OOIH").Seed), "G000-001H");
    EXPECT_EQ(SeedCode::Format(SeedCode::Parse("g000-00lh").Seed), "G000-001H");
}

TEST(SeedCodeTest, BadEntriesSayWhy) {
    struct Case {
        const char* Text;
        SeedCode::Error Err;
        const char* Message;
    };
    // A foreign character is reported before the length is judged: 0XDW!T5E5 has nine characters
    // and still fails for the exclamation mark. Text made of separators alone counts as empty, and
    // a multi-byte character is quoted whole in the message, not by its first byte.
    const Case cases[] = {
        {"", SeedCode::Error::Empty, "请输入 8 位种子。"},
        {" - ", SeedCode::Error::Empty, "请输入 8 位种子。"},
        {"0XDW-T5E", SeedCode::Error::TooShort, "种子不足 8 位。"},
        {"0XDW-T5E55", SeedCode::Error::TooLong, "种子超过 8 位。"},
        {"0XDW-T5EU", SeedCode::Error::BadCharacter, "种子里不能有「U」。"},
        {"0XDW!T5E5", SeedCode::Error::BadCharacter, "种子里不能有「!」。"},
        {"0XDW种T5E", SeedCode::Error::BadCharacter, "种子里不能有「种」。"},
        {"0XDW-T5E6", SeedCode::Error::BadCheck, "种子校验不符，请检查是否输错。"},  // last character mistyped
        {"X0DW-T5E5", SeedCode::Error::BadCheck, "种子校验不符，请检查是否输错。"},  // two swapped
    };
    for (const Case& c : cases) {
        const SeedCode::Result r = SeedCode::Parse(c.Text);
        EXPECT_EQ(r.Err, c.Err) << c.Text;
        EXPECT_EQ(SeedCode::Explain(r), c.Message) << c.Text;
    }
}

TEST(SeedCodeTest, TyposAreCaught) {
    // Every wrong character is caught; two neighbours swapped nearly always are.
    uint32_t x = 777u;
    int swaps = 0;
    int swapsCaught = 0;
    for (int n = 0; n < 300; ++n) {
        x = x * 1664525u + 1013904223u;
        const std::string good = SeedCode::Plain(static_cast<int32_t>(x));
        for (size_t i = 0; i < good.size(); ++i) {
            for (const char c : SeedCode::Alphabet) {
                if (c == good[i]) continue;
                std::string typo = good;
                typo[i] = c;
                // One character covers five adjacent bits, and a CRC-8 detects every error run of
                // up to eight, so this must hold without exception. A swap can touch ten bits,
                // which is why some of those may pass.
                ASSERT_EQ(SeedCode::Parse(typo).Err, SeedCode::Error::BadCheck) << good << " -> " << typo;
            }
            // Swapping two equal characters changes nothing and would count as a missed typo.
            if (i + 1 < good.size() && good[i] != good[i + 1]) {
                std::string swapped = good;
                std::swap(swapped[i], swapped[i + 1]);
                ++swaps;
                if (!SeedCode::Parse(swapped).Ok()) ++swapsCaught;
            }
        }
    }
    EXPECT_GE(swapsCaught * 100, swaps * 98);
}

// ---- the daily challenge ----

TEST(DailyRunTest, SeedOfADateIsPinned) {
    EXPECT_EQ(DailyRun::Seed({2026, 12, 24}), 203732281);
    EXPECT_EQ(DailyRun::Seed({2027, 1, 1}), 1580510603);
    EXPECT_EQ(DailyRun::Seed({2028, 2, 29}), -2016171603);
    EXPECT_EQ(SeedCode::Format(DailyRun::Seed({2026, 12, 24})), "1GJB-AED1");
}

TEST(DailyRunTest, CalendarDates) {
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((CalendarDate{2026, 3, 1}.Previous()), (CalendarDate{2026, 2, 28}));
    EXPECT_EQ((CalendarDate{2028, 3, 1}.Previous()), (CalendarDate{2028, 2, 29}));
    EXPECT_EQ((CalendarDate{2027, 1, 1}.Previous()), (CalendarDate{2026, 12, 31}));
    EXPECT_EQ((CalendarDate{2026, 12, 24}.Text()), "2026-12-24");
    EXPECT_EQ((CalendarDate{2026, 3, 7}.MonthDay()), "03-07");
    EXPECT_EQ(CalendarDate::Parse("2028-02-29"), (CalendarDate{2028, 2, 29}));
    // The first two have the right form but name a day or month that does not exist; the others
    // break the fixed YYYY-MM-DD shape.
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-1-01", "20261224", "abcd-ef-gh", ""}) {
        EXPECT_FALSE(CalendarDate::Parse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(CalendarDate::Local().Valid());
}

TEST(DailyRunTest, ResultsKeptPerDateAndDamagedValuesReadAsZero) {
    MemorySaveStore store;
    const CalendarDate today{2026, 12, 24};
    EXPECT_FALSE(DailyRun::Attempted(&store, today));
    DailyRun::Store(&store, today, DailyRun::Result{4, 37, 512, false, true});
    DailyRun::Store(&store, today.Previous(), DailyRun::Result{9, 140, 1325, true, true});
    EXPECT_TRUE(DailyRun::Attempted(&store, today));
    const auto r = DailyRun::Load(&store, today);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Depth, 4);
    EXPECT_EQ(r->Kills, 37);
    EXPECT_EQ(r->Seconds, 512);
    EXPECT_FALSE(r->Won);
    EXPECT_TRUE(r->Finished);

    // Entry i is the day i days before today, played or not: entry 1 is yesterday's win, entry 2
    // has no result, and entry 29 is 24 December less 29 days, 25 November.
    const auto recent = DailyRun::Recent(&store, today, 30);
    ASSERT_EQ(recent.size(), 30u);
    EXPECT_TRUE(recent[1].Played.has_value() && recent[1].Played->Won);
    EXPECT_FALSE(recent[2].Played.has_value());
    EXPECT_EQ(recent[29].Date, (CalendarDate{2026, 11, 25}));

    // Four fields instead of five, with a word, a negative number and an empty field. The attempt
    // still counts, the bad depth and kills read as 0, and the intact fourth field keeps the win.
    store.SetString(DailyRun::Key({2026, 12, 1}), "x;-5;;1");
    const auto damaged = DailyRun::Load(&store, {2026, 12, 1});
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->Depth, 0);
    EXPECT_EQ(damaged->Kills, 0);
    EXPECT_TRUE(damaged->Won);
}

// ---- statistics ----

TEST(PlayerStatsTest, RunsAddUpAndSurviveAReload) {
    MemorySaveStore store;
    PlayerStats stats;
    PlayerStats::RunEnd lost;
    lost.Depth = 3;
    lost.Time = 300.4f;
    lost.KillsBy[0] = 12;
    lost.KillsBy[3] = 2;
    lost.BoonsTaken[5] = 2;
    lost.Killer = static_cast<int32_t>(EnemyKind::Brute);
    stats.Add(lost);
    PlayerStats::RunEnd won;
    won.Won = true;
    won.Depth = 9;
    won.Time = 1325.0f;
    won.KillsBy[4] = 1;
    won.BoonsTaken[1] = 1;
    won.BoonsTaken[5] = 1;
    stats.Add(won);
    stats.Store(&store);

    PlayerStats back;
    back.Load(&store);
    EXPECT_EQ(back.Runs, 2);
    EXPECT_EQ(back.Wins, 1);
    EXPECT_FLOAT_EQ(back.WinRate(), 0.5f);
    EXPECT_EQ(back.BestDepth, 9);
    EXPECT_EQ(back.FastestWin, 1325);
    EXPECT_EQ(back.Kills, 15);
    EXPECT_EQ(back.KillsBy[0], 12);
    EXPECT_EQ(back.TimePlayed, 1625);
    EXPECT_EQ(back.DeathsBy[static_cast<size_t>(EnemyKind::Brute)], 1);
    // The won run named no killer, and a win must not be counted as a death from another cause.
    EXPECT_EQ(back.DeathsOther, 0);
    int32_t count = 0;
    // The call sets count to the number of boons taken at least once, and the order puts the most
    // taken first: boon 5 with 2 + 1 = 3, then boon 1 with 1.
    const auto order = back.BoonsByCount(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(order[1], 1);
}

TEST(PlayerStatsTest, DamagedValuesReadAsZeroAndCountersSaturate) {
    MemorySaveStore store;
    store.SetInt("halvane_rogue_stats.runs", -7);
    store.SetString("halvane_rogue_stats.kills", "many");  // a value of the wrong kind
    store.SetInt("halvane_rogue_stats.wins", 50);          // more wins than runs cannot be
    store.SetInt("halvane_rogue_stats.time", std::numeric_limits<int32_t>::max() - 1);
    PlayerStats stats;
    stats.Load(&store);
    EXPECT_EQ(stats.Runs, 0);
    EXPECT_EQ(stats.Kills, 0);
    EXPECT_EQ(stats.Wins, 0);
    PlayerStats::RunEnd run;
    // Far beyond int32_t, where a plain conversion from float is undefined, so the value has to be
    // bounded before it is converted.
    run.Time = 1.0e30f;
    run.KillsBy[2] = std::numeric_limits<int32_t>::max();
    run.Killer = 99;  // not a kind: counted as other
    stats.Add(run);
    stats.Add(run);
    EXPECT_EQ(stats.TimePlayed, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(stats.Kills, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(stats.KillsBy[2], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(stats.DeathsOther, 2);
    run.Time = std::numeric_limits<float>::quiet_NaN();
    stats.TimePlayed = 0;
    stats.Add(run);
    EXPECT_EQ(stats.TimePlayed, 0);
}

// ---- record modes ----

TEST(RunRecordModeTest, OldAndNewModesReadBack) {
    struct Case {
        const char* Text;
        const char* Mode;
        const char* Label;
        bool Endless;
        bool Seeded;
    };
    const Case cases[] = {
        {"N;4;37;512;1;0;03-07", "N", "标准", false, false},
        {"E;12;90;900;0;0;03-07", "E", "无尽", true, false},
        {"D;5;40;600;0;0;12-24", "D", "每日", false, false},
        {"S;9;140;1325;0;1;12-24", "S", "种子", false, true},
        {"SE;14;200;2000;0;0;12-24", "SE", "种子", true, true},
        {"Q;3;20;512;1;0;03-07", "N", "标准", false, false},  // unknown text keeps its old meaning
        {";3;20;512;1;0;03-07", "N", "标准", false, false},
    };
    for (const Case& c : cases) {
        const auto rec = RunRecord::Parse(c.Text);
        ASSERT_TRUE(rec.has_value()) << c.Text;
        EXPECT_EQ(rec->Mode, c.Mode) << c.Text;
        EXPECT_EQ(rec->ModeLabel(Language::Chinese), c.Label) << c.Text;
        EXPECT_EQ(rec->IsEndless(), c.Endless) << c.Text;
        EXPECT_EQ(rec->IsSeeded(), c.Seeded) << c.Text;
        // Text is expected back unchanged only when it starts with the mode that was read; an
        // unknown or empty mode was replaced by N.
        if (std::string(c.Mode) == std::string(c.Text).substr(0, std::string(c.Mode).size()) && c.Text[0] != 'Q') {
            EXPECT_EQ(rec->Serialize(), c.Text);
        }
    }
}

}  // namespace
