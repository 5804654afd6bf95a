/*
 * Pins down how player progress, run records and settings are turned into stored keys and text,
 * and how missing, damaged or out-of-range stored data is read back. Tests that touch storage
 * build their own in-memory store, fill it through a Save or by setting keys directly, then call
 * Load and look at the result, so no test depends on another. Key names and record text are
 * written out literally: renaming a key or reordering the fields of a record fails here, just as
 * it would lose what existing profiles hold. The remaining tests work on plain objects and check
 * prices, bonuses, ranking and rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

// Builds a record from the values the ranking looks at, with a fixed date. Ascension keeps its
// default, so a test that needs another value sets it afterwards.
RunRecord Rec(int32_t depth, int32_t kills, float time, std::string mode = "N", bool won = false) {
    RunRecord r;
    r.Mode = std::move(mode);
    r.Depth = depth;
    r.Kills = kills;
    r.Time = time;
    r.Won = won;
    r.Date = "01-02";
    return r;
}

// ---- MemorySaveStore ----

TEST(MemorySaveStoreTest, KindsAreSeparateAndDeleteRemovesAll) {
    MemorySaveStore s;
    EXPECT_EQ(s.GetInt("K", 7), 7);
    EXPECT_FALSE(s.HasKey("K"));
    EXPECT_FALSE(s.HasKey("K"));  // a Get does not create the key

    // Setting one kind leaves the others absent under the same key: a read of a missing kind
    // returns the caller's default and does not convert the integer 3 to 3.0 or "3".
    s.SetInt("K", 3);
    EXPECT_EQ(s.GetInt("K", 7), 3);
    EXPECT_EQ(s.GetFloat("K", 0.5f), 0.5f);
    EXPECT_EQ(s.GetString("K", "d"), "d");
    EXPECT_TRUE(s.HasKey("K"));
    EXPECT_FALSE(s.HasKey("k"));  // keys are case-sensitive

    s.SetFloat("K", 1.5f);
    EXPECT_EQ(s.GetInt("K", 7), 3);
    EXPECT_EQ(s.GetFloat("K", 0.5f), 1.5f);
    s.SetInt("K", 4);  // overwrite
    EXPECT_EQ(s.GetInt("K", 7), 4);

    // Save on a store that lives in memory must leave the values readable as they were.
    s.Save();
    EXPECT_EQ(s.GetInt("K", 7), 4);
    EXPECT_EQ(s.GetFloat("K", 0.5f), 1.5f);

    // One delete drops the integer and the float together, so both reads fall back to their
    // defaults again.
    s.DeleteKey("K");
    EXPECT_FALSE(s.HasKey("K"));
    EXPECT_EQ(s.GetInt("K", 7), 7);
    EXPECT_EQ(s.GetFloat("K", 0.5f), 0.5f);
    s.DeleteKey("absent");  // no error

    s.SetString("T", "");
    EXPECT_TRUE(s.HasKey("T"));  // an empty text is still a value
    EXPECT_EQ(s.GetString("T", "d"), "");
}

// ---- MetaProgress ----

TEST(MetaProgressTest, FreshProfile) {
    const MetaProgress m;
    // Prices follow the order of MetaUpgrades::All(), so reordering that table means reordering
    // this list.
    const int32_t firstCosts[] = {20, 25, 20, 25, 15};
    for (int32_t i = 0; i < MetaUpgrades::Count; ++i) {
        EXPECT_EQ(m.Cost(MetaUpgrades::All()[static_cast<size_t>(i)].Id), firstCosts[i]);
    }
    EXPECT_EQ(m.DamageMultiplier(), 1.0f);
    EXPECT_EQ(m.MoveMultiplier(), 1.0f);
    EXPECT_EQ(m.DashCdMultiplier(), 1.0f);
    EXPECT_EQ(m.BonusMaxHp(), 0);
    EXPECT_EQ(m.BonusStartScrap(), 0);
    EXPECT_EQ(m.BestEndlessDepth(), 0);
    EXPECT_EQ(m.BestClearTime(), 0.0f);
    EXPECT_TRUE(m.Records.empty());
}

// A cost of -1 marks an upgrade with no level left to buy. It has to be caught before the price is
// compared with the shards: 1000 covers -1, and paying it would raise the balance to 1001.
TEST(MetaProgressTest, FullyBoughtUpgradeCannotBeBought) {
    MetaProgress m;
    m.Shards = 1000;
    m.Levels[4] = 2;
    EXPECT_EQ(m.Cost(MetaUpgrade::StartScrap), -1);
    EXPECT_FALSE(m.CanBuy(MetaUpgrade::StartScrap));
    EXPECT_FALSE(m.Buy(MetaUpgrade::StartScrap));
    EXPECT_EQ(m.Shards, 1000);
    EXPECT_EQ(m.GetLevel(MetaUpgrade::StartScrap), 2);
    EXPECT_EQ(m.BonusStartScrap(), 40);
}

// One shard short, 24 against 25, must leave both balance and level untouched. The exact price is
// enough and takes the balance to 0, and the second level then costs 50.
TEST(MetaProgressTest, BuyNeedsTheFullPrice) {
    MetaProgress m;
    m.Shards = 24;
    EXPECT_FALSE(m.Buy(MetaUpgrade::Damage));
    EXPECT_EQ(m.Shards, 24);
    EXPECT_EQ(m.GetLevel(MetaUpgrade::Damage), 0);
    m.Shards = 25;
    EXPECT_TRUE(m.Buy(MetaUpgrade::Damage));
    EXPECT_EQ(m.Shards, 0);
    EXPECT_EQ(m.GetLevel(MetaUpgrade::Damage), 1);
    EXPECT_EQ(m.Cost(MetaUpgrade::Damage), 50);
}

// Bonuses grow by a fixed step per level, they do not compound: three levels give 1 - 3 × 0.08 =
// 0.76 for the dash, 1 + 3 × 0.06 = 1.18 for movement and 1 + 3 × 0.08 = 1.24 for damage. The
// float results are compared with a tolerance because such steps are not exact in binary.
TEST(MetaProgressTest, MultipliersPerLevel) {
    MetaProgress m;
    m.Levels = {3, 3, 3, 3, 1};
    EXPECT_FLOAT_EQ(m.DashCdMultiplier(), 0.76f);
    EXPECT_FLOAT_EQ(m.MoveMultiplier(), 1.18f);
    EXPECT_FLOAT_EQ(m.DamageMultiplier(), 1.24f);
    EXPECT_EQ(m.BonusMaxHp(), 3);
    EXPECT_EQ(m.BonusStartScrap(), 20);
}

// A level below zero must count as not bought, for the price as well as for the bonus.
TEST(MetaProgressTest, NegativeStoredLevelReadsAsZero) {
    MemorySaveStore s;
    s.SetInt("halvane_rogue_meta1", -3);
    s.SetInt("halvane_rogue_shards", 100);
    MetaProgress m;
    m.Load(&s);
    EXPECT_EQ(m.GetLevel(MetaUpgrade::Damage), 0);
    EXPECT_EQ(m.Cost(MetaUpgrade::Damage), 25);
    EXPECT_EQ(m.DamageMultiplier(), 1.0f);

    // The same rule has to hold without Load, so the limit belongs in the methods that read a
    // level and not only in the loading.
    MetaProgress direct;  // set in memory, not loaded
    direct.Levels[0] = -1;
    EXPECT_EQ(direct.Cost(MetaUpgrade::MaxHp), 20);
    EXPECT_EQ(direct.BonusMaxHp(), 0);
}

// Levels are limited when they are used, not when they are loaded: the raw 7 stays in Levels while
// GetLevel answers 3.
TEST(MetaProgressTest, LevelAboveMaximumReadsFullyBought) {
    MemorySaveStore s;
    s.SetInt("halvane_rogue_meta0", 7);
    // At 20 scrap a level this value would give about 5.4 billion, beyond int32_t. Limited to
    // level 2 it gives 40.
    s.SetInt("halvane_rogue_meta4", 269488144);  // an edited profile: the bonus must not overflow
    MetaProgress m;
    m.Load(&s);
    EXPECT_EQ(m.Levels[0], 7);  // kept as stored, and saved back so
    EXPECT_EQ(m.GetLevel(MetaUpgrade::MaxHp), 3);
    EXPECT_EQ(m.Cost(MetaUpgrade::MaxHp), -1);
    EXPECT_FALSE(m.Buy(MetaUpgrade::MaxHp));
    EXPECT_EQ(m.BonusMaxHp(), 3);
    EXPECT_EQ(m.BonusStartScrap(), 40);
    EXPECT_FLOAT_EQ(m.DamageMultiplier(), 1.0f);
}

TEST(MetaProgressTest, RecordBoardKeepsTheBestFive) {
    MetaProgress m;
    // Added from worst to best, so each new record has to move ahead of those already there.
    // Appending alone would leave depth 2 in front.
    for (int32_t d = 2; d <= 6; ++d) m.AddRecord(Rec(d, 10, 100.0f));
    ASSERT_EQ(m.Records.size(), 5u);
    EXPECT_EQ(m.Records.front().Depth, 6);

    m.AddRecord(Rec(1, 99, 1.0f));  // ranks sixth: dropped at once
    ASSERT_EQ(m.Records.size(), 5u);
    EXPECT_EQ(m.Records.back().Depth, 2);

    // The board is now 7, 6, 5, 4, 3. Depth alone decides here, since this record has the fewest
    // kills and the longest time.
    m.AddRecord(Rec(7, 0, 999.0f));  // best: the previous fifth goes
    ASSERT_EQ(m.Records.size(), 5u);
    EXPECT_EQ(m.Records.front().Depth, 7);
    EXPECT_EQ(m.Records.back().Depth, 3);

    // An absent record is accepted and changes nothing.
    m.AddRecord(std::nullopt);
    EXPECT_EQ(m.Records.size(), 5u);
}

// Each later key counts only when the earlier ones tie: 12 kills beat 10 at depth 4 despite the
// slowest time of the three, and time separates the two runs with 10 kills.
TEST(MetaProgressTest, RecordOrderDepthThenKillsThenTime) {
    MetaProgress m;
    m.AddRecord(Rec(4, 10, 300.0f));
    m.AddRecord(Rec(4, 10, 200.0f));
    m.AddRecord(Rec(4, 12, 900.0f));
    m.AddRecord(Rec(5, 0, 999.0f));
    ASSERT_EQ(m.Records.size(), 4u);
    EXPECT_EQ(m.Records[0].Depth, 5);
    EXPECT_EQ(m.Records[1].Kills, 12);
    EXPECT_EQ(m.Records[2].Time, 200.0f);  // the faster run first
    EXPECT_EQ(m.Records[3].Time, 300.0f);
}

// Exactly five records are added, so none falls off the board before the two questions are asked.
// For endless runs the greatest depth counts, won or not; for standard ones the shortest time
// among the wins, hence 650 and not 10 or 5.
TEST(MetaProgressTest, BestEndlessDepthAndClearTime) {
    MetaProgress m;
    m.AddRecord(Rec(12, 0, 50.0f, "E"));
    m.AddRecord(Rec(9, 0, 700.0f, "N", true));
    m.AddRecord(Rec(9, 0, 650.0f, "N", true));
    m.AddRecord(Rec(9, 0, 10.0f, "N", false));  // lost: not a clear
    m.AddRecord(Rec(15, 0, 5.0f, "E", true));   // endless: not a standard clear
    EXPECT_EQ(m.BestEndlessDepth(), 15);
    EXPECT_EQ(m.BestClearTime(), 650.0f);
}

TEST(MetaProgressTest, SaveAndLoadRoundTrip) {
    MemorySaveStore s;
    MetaProgress m;
    m.Shards = 33;
    m.Levels = {1, 2, 3, 0, 2};
    m.Ascension = 4;
    m.BestDepth = 8;
    m.Runs = 12;
    m.Wins = 3;
    m.TotalKills = 456;
    m.CarryScrap = 10;
    m.AddRecord(Rec(4, 37, 511.6f));
    // Index 0 is still the depth 4 run here. The depth 9 run added below is ranked ahead of it,
    // which is why this one is at index 1 after loading.
    m.Records[0].Ascension = 1;
    m.Records[0].Date = "03-07";
    m.AddRecord(Rec(9, 80, 1000.0f, "E", true));
    m.Save(&s);

    // Fields are mode, depth, kills, whole seconds, ascension, won and date, with "|" between
    // records in board order. The time is rounded on the way out, so 511.6 comes back as 512 and
    // the round trip is not exact for times.
    EXPECT_EQ(s.GetString("halvane_rogue_records", ""), "E;9;80;1000;0;1;01-02|N;4;37;512;1;0;03-07");
    EXPECT_EQ(s.GetInt("halvane_rogue_bestDepth", -1), 8);
    EXPECT_EQ(s.GetInt("halvane_rogue_totalKills", -1), 456);
    EXPECT_EQ(s.GetInt("halvane_rogue_meta2", -1), 3);

    MetaProgress back;
    back.Load(&s);
    EXPECT_EQ(back.Shards, 33);
    EXPECT_EQ(back.Levels, m.Levels);
    EXPECT_EQ(back.Ascension, 4);
    EXPECT_EQ(back.BestDepth, 8);
    EXPECT_EQ(back.Runs, 12);
    EXPECT_EQ(back.Wins, 3);
    EXPECT_EQ(back.TotalKills, 456);
    EXPECT_EQ(back.CarryScrap, 10);
    ASSERT_EQ(back.Records.size(), 2u);
    EXPECT_EQ(back.Records[1].Time, 512.0f);
    EXPECT_EQ(back.Records[1].ModeLabel(Language::Chinese), "标准");
    EXPECT_EQ(back.Records[0].ModeLabel(Language::Chinese), "无尽");
}

TEST(MetaProgressTest, LoadSkipsBadRecordsAndKeepsFive) {
    MemorySaveStore s;
    // Eight pieces, the first one field short. Skipping it must not use up one of the five places:
    // a to e are kept, and f and g are left out although they are deeper, because loading takes
    // the first five good pieces as they come.
    s.SetString("halvane_rogue_records",
                "N;1;1;1;0;0|N;2;0;0;0;0;a|N;3;0;0;0;0;b|N;4;0;0;0;0;c|"
                "N;5;0;0;0;0;d|N;6;0;0;0;0;e|N;7;0;0;0;0;f|N;8;0;0;0;0;g");
    MetaProgress m;
    m.Records.push_back(Rec(99, 0, 0.0f));  // replaced by what the store holds
    m.Load(&s);
    ASSERT_EQ(m.Records.size(), 5u);
    EXPECT_EQ(m.Records[0].Date, "a");  // the six-field piece was skipped
    EXPECT_EQ(m.Records[4].Date, "e");
    EXPECT_EQ(m.Records[0].Depth, 2);  // stored order, not re-sorted

    // Empty pieces and text with too few fields are passed over without giving up on the rest. The
    // second Load replaces the five records from the first, so one remains.
    s.SetString("halvane_rogue_records", "||garbage|E;3;1;2;0;1;x|");
    m.Load(&s);
    ASSERT_EQ(m.Records.size(), 1u);
    EXPECT_EQ(m.Records[0].Mode, "E");
}

// Load resets what the store does not hold instead of merging, otherwise a reused object would
// carry shards, levels and records over from its earlier state.
TEST(MetaProgressTest, MissingKeysLoadAsAFreshProfile) {
    MemorySaveStore s;
    MetaProgress m;
    m.Shards = 5;
    m.Levels[2] = 1;
    m.Records.push_back(Rec(1, 1, 1.0f));
    m.Load(&s);
    EXPECT_EQ(m.Shards, 0);
    EXPECT_EQ(m.Levels[2], 0);
    EXPECT_TRUE(m.Records.empty());
    m.Shards = 5;
    // A null store loads like an empty one.
    m.Load(nullptr);
    EXPECT_EQ(m.Shards, 0);
    m.Save(nullptr);  // no store: nothing
}

// ---- RunRecord ----

TEST(RunRecordTest, TimeRoundsHalvesToEven) {
    // The times are exact in binary, so these are true ties: 58.5 goes down to 58 and 59.5 up to
    // 60, where rounding halves up would give 59 for the first.
    const struct {
        float Time;
        const char* Text;
    } cases[] = {
        {59.5f, "N;0;0;60;0;0;"},
        {58.5f, "N;0;0;58;0;0;"},
        {511.5f, "N;0;0;512;0;0;"},
        {510.5f, "N;0;0;510;0;0;"},
    };
    for (const auto& c : cases) {
        RunRecord r;
        r.Time = c.Time;
        EXPECT_EQ(r.Serialize(), c.Text);
        // The empty date still leaves its semicolon behind, which makes the seventh field Parse
        // requires. Without it the record would be refused on reading.
        const std::optional<RunRecord> back = RunRecord::Parse(r.Serialize());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Time, static_cast<float>(Util::RoundToInt(c.Time)));
    }
}

// Only too few fields make Parse refuse a record. A bad field falls back to a default on its own,
// and fields after the seventh are ignored.
TEST(RunRecordTest, ParseRules) {
    EXPECT_FALSE(RunRecord::Parse("").has_value());
    EXPECT_FALSE(RunRecord::Parse("N;1;2;3;4;1").has_value());

    const std::optional<RunRecord> r = RunRecord::Parse("X;abc;5;60;2;true;12-31;extra;more");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Mode, "N");  // anything but "E"
    EXPECT_EQ(r->Depth, 0);   // not a number
    EXPECT_EQ(r->Kills, 5);
    EXPECT_EQ(r->Time, 60.0f);
    EXPECT_EQ(r->Ascension, 2);
    EXPECT_FALSE(r->Won);  // only the exact "1"
    EXPECT_EQ(r->Date, "12-31");

    const std::optional<RunRecord> e = RunRecord::Parse("E;-3;0;0;0;1;");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Mode, "E");
    EXPECT_EQ(e->Depth, -3);
    EXPECT_TRUE(e->Won);
    EXPECT_EQ(e->Date, "");

    EXPECT_EQ(RunRecord::Parse("e;1;1;1;1;1;d")->Mode, "N");  // case matters
    // Numbers must be whole and fit: "1.5" is not cut to 1, and 99999999999 exceeds int32_t and
    // reads as 0 instead of the largest value. "01" is not the exact "1", so the run does not
    // count as won.
    EXPECT_EQ(RunRecord::Parse("N;1.5;99999999999;x;1;01;d")->Depth, 0);
    EXPECT_EQ(RunRecord::Parse("N;1.5;99999999999;x;1;01;d")->Kills, 0);
    EXPECT_FALSE(RunRecord::Parse("N;1.5;99999999999;x;1;01;d")->Won);
}

TEST(RunRecordTest, WorkedExample) {
    RunRecord r;
    r.Depth = 4;
    r.Kills = 37;
    r.Time = 511.6f;
    r.Ascension = 1;
    r.Date = "03-07";
    EXPECT_EQ(r.Serialize(), "N;4;37;512;1;0;03-07");
}

// ---- GameSettings ----

TEST(GameSettingsTest, DefaultsAndRoundTrip) {
    MemorySaveStore s;
    // Music is switched off first to show that Load puts the default back when the key is missing,
    // rather than leaving the member alone.
    GameSettings g;
    g.MusicOn = false;
    g.Load(&s);
    EXPECT_TRUE(g.MusicOn);
    EXPECT_TRUE(g.SfxOn);
    EXPECT_TRUE(g.ShakeOn);
    EXPECT_FLOAT_EQ(g.Volume, 0.7f);

    g.MusicOn = false;
    g.ShakeOn = false;
    g.Volume = 0.25f;
    g.Save(&s);
    // Switches are stored as the integers 0 and 1. The -1 default tells a stored 0 apart from a
    // key that was never written.
    EXPECT_EQ(s.GetInt("halvane_rogue_music", -1), 0);
    EXPECT_EQ(s.GetInt("halvane_rogue_sfx", -1), 1);
    EXPECT_EQ(s.GetInt("halvane_rogue_shake", -1), 0);
    EXPECT_EQ(s.GetFloat("halvane_rogue_volume", -1.0f), 0.25f);

    GameSettings back;
    back.Load(&s);
    EXPECT_FALSE(back.MusicOn);
    EXPECT_TRUE(back.SfxOn);
    EXPECT_FALSE(back.ShakeOn);
    EXPECT_EQ(back.Volume, 0.25f);
}

// Reading tests for non-zero, not for 1, so -1 and 5 both mean on.
TEST(GameSettingsTest, AnyNonZeroIntegerReadsTrue) {
    MemorySaveStore s;
    s.SetInt("halvane_rogue_sfx", 5);
    s.SetInt("halvane_rogue_music", -1);
    s.SetInt("halvane_rogue_shake", 0);
    GameSettings g;
    g.Load(&s);
    EXPECT_TRUE(g.SfxOn);
    EXPECT_TRUE(g.MusicOn);
    EXPECT_FALSE(g.ShakeOn);
}

// Music, effects and volume once had a second copy under the sound player's own keys. The game's own
// key wins; the old one stands in only where the game's key is missing; damaged volumes read as the
// nearest valid value; and nothing old is written or removed.
TEST(GameSettingsTest, ReadsTheOldAudioKeysOnlyWhereItsOwnAreMissing) {
    // An empty member means the key is not stored at all, which differs from a stored 0.
    struct Stored {
        std::optional<int32_t> Music, Sfx;
        std::optional<float> Volume;
    };
    // Each setting picks its source separately, so an own volume can go with old switches. The
    // choice depends on the key being present, not on its value being good: an own volume of NaN
    // gives the default 0.7, not the old 0.4, since NaN has no nearest valid value. Infinities do
    // have one and read as 1 or 0.
    const struct {
        const char* Name;
        Stored Own, Old;
        bool Music, Sfx;
        float Volume;
    } cases[] = {
        {"nothing stored", {}, {}, true, true, 0.7f},
        {"own keys only", {0, 1, 0.3f}, {}, false, true, 0.3f},
        {"old keys only", {}, {0, 0, 0.4f}, false, false, 0.4f},
        {"both: own wins", {1, 0, 0.9f}, {0, 1, 0.2f}, true, false, 0.9f},
        {"own volume, old switches", {{}, {}, 0.5f}, {0, 0, 0.1f}, false, false, 0.5f},
        {"old volume at full", {1, 1, {}}, {{}, {}, 1.0f}, true, true, 1.0f},
        {"own volume too loud", {{}, {}, 7.0f}, {}, true, true, 1.0f},
        {"own volume negative", {{}, {}, -0.5f}, {}, true, true, 0.0f},
        {"own volume infinite", {{}, {}, INFINITY}, {}, true, true, 1.0f},
        {"own volume NaN", {{}, {}, NAN}, {{}, {}, 0.4f}, true, true, 0.7f},
        {"old volume too loud", {}, {{}, {}, 3.0f}, true, true, 1.0f},
        {"old volume NaN", {}, {{}, {}, NAN}, true, true, 0.7f},
        {"old volume negative infinite", {}, {{}, {}, -INFINITY}, true, true, 0.0f},
        {"old switches non-zero", {}, {5, -1, {}}, true, true, 0.7f},
    };
    for (const auto& c : cases) {
        MemorySaveStore s;
        // Writes only the members that are set, so the same helper can fill either family of keys
        // and leave gaps.
        const auto put = [&s](const Stored& v, std::string_view music, std::string_view sfx, std::string_view volume) {
            if (v.Music) s.SetInt(music, *v.Music);
            if (v.Sfx) s.SetInt(sfx, *v.Sfx);
            if (v.Volume) s.SetFloat(volume, *v.Volume);
        };
        put(c.Own, "halvane_rogue_music", "halvane_rogue_sfx", "halvane_rogue_volume");
        put(c.Old, "halvane.audio.music", "halvane.audio.sfx", "halvane.audio.master");
        GameSettings g;
        g.Load(&s);
        EXPECT_EQ(g.MusicOn, c.Music) << c.Name;
        EXPECT_EQ(g.SfxOn, c.Sfx) << c.Name;
        EXPECT_EQ(g.Volume, c.Volume) << c.Name;

        // Saving writes the corrected values under the game's own keys, for example 1.0 where 7.0
        // was stored.
        g.Save(&s);
        EXPECT_EQ(s.GetInt("halvane_rogue_music", -1), c.Music ? 1 : 0) << c.Name;
        EXPECT_EQ(s.GetFloat("halvane_rogue_volume", -1.0f), c.Volume) << c.Name;
        Stored left;
        if (s.HasKey("halvane.audio.music")) left.Music = s.GetInt("halvane.audio.music", -1);
        if (s.HasKey("halvane.audio.sfx")) left.Sfx = s.GetInt("halvane.audio.sfx", -1);
        if (s.HasKey("halvane.audio.master")) left.Volume = s.GetFloat("halvane.audio.master", -1.0f);
        EXPECT_EQ(left.Music, c.Old.Music) << c.Name;
        EXPECT_EQ(left.Sfx, c.Old.Sfx) << c.Name;
        // Only the presence of the old volume is compared, because one case stores NaN there and
        // NaN never equals itself.
        EXPECT_EQ(left.Volume.has_value(), c.Old.Volume.has_value()) << c.Name;
    }
}

// ---- RunStats ----

TEST(RunStatsTest, ShardsEarnedWorkedValues) {
    // The rows fit 6 shards, plus 5 per depth, 0.35 per kill, 0.8 per room and 20 for the boss,
    // times 1.2 for each ascension tier, rounded at the end. Second row: 6 + 15 + 7 + 8 = 36,
    // times 1.2 is 43.2, so 43. Rounding each part first could give a different total.
    const struct {
        int32_t Depth, Kills, Rooms;
        bool Boss;
        int32_t Ascension;
        int32_t Shards;
    } cases[] = {
        {0, 0, 0, false, 0, 6},
        {3, 20, 10, false, 1, 43},               // 43.2
        {9, 60, 30, true, 0, 116},               // exactly 116
        {0, 0, 0, false, -4, 6},                 // no negative tiers
        {1, 0, 0, false, 2, 16},                 // 11 × 1.44 = 15.84
        {1, 10, 0, false, 0, 14},                // 14.5: halves to even
        {0, 0, 0, false, INT32_MAX, INT32_MAX},  // a corrupt tier saturates instead of spinning
    };
    for (const auto& c : cases) {
        RunStats s;
        s.DepthReached = c.Depth;
        s.Kills = c.Kills;
        s.RoomsCleared = c.Rooms;
        s.BossKilled = c.Boss;
        EXPECT_EQ(s.ShardsEarned(c.Ascension), c.Shards) << c.Depth << "/" << c.Kills << "/" << c.Ascension;
    }
}

}  // namespace
