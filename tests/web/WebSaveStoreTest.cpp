#include "web/WebSaveStore.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/game/Game.hpp"
#include "web/ProfileText.hpp"
#include "tests/web/FakeBrowser.hpp"

namespace {

using Halvane::WebLayer::ProfileText;
using Halvane::WebLayer::StoredValue;
using Halvane::WebLayer::StoredValues;
using Halvane::WebLayer::WebSaveStore;
namespace FakeBrowser = Halvane::WebLayer::FakeBrowser;

const std::string Key(WebSaveStore::ProfileKey);

struct Page : ::testing::Test {
    void SetUp() override { FakeBrowser::Reset(); }
    FakeBrowser::Storage& Storage() { return FakeBrowser::TheStorage(); }
    std::string& Stored() { return Storage().Items[Key]; }
};

TEST_F(Page, TypedValuesSurviveAReloadWithOneWritePerSave) {
    {
        WebSaveStore store;
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("halvane_rogue_shards", 120);
        store.SetFloat("halvane_rogue_volume", 0.1f);
        store.SetString("halvane_rogue_key_4", "Mouse Right");
        store.SetInt("both", -7);
        store.SetString("both", "七");
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 120) << "visible before any Save";
        EXPECT_EQ(Storage().Writes, 0);
        store.Save();
        EXPECT_EQ(Storage().Writes, 1);
        store.Save();  // nothing changed: nothing written
        EXPECT_EQ(Storage().Writes, 1);
        store.SetInt("gone", 1);
        store.Save();
        store.DeleteKey("gone");
        store.Save();
        EXPECT_EQ(Storage().Writes, 3);
        EXPECT_EQ(store.TakeNotice(), "");
    }
    WebSaveStore again;
    EXPECT_EQ(again.GetInt("halvane_rogue_shards", 0), 120);
    EXPECT_EQ(again.GetFloat("halvane_rogue_volume", 0.0f), 0.1f);
    EXPECT_EQ(again.GetString("halvane_rogue_key_4", ""), "Mouse Right");
    EXPECT_EQ(again.GetInt("both", 0), -7);
    EXPECT_EQ(again.GetString("both", ""), "七");
    EXPECT_EQ(again.GetFloat("both", 2.5f), 2.5f) << "a Get sees its own kind only";
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.TakeNotice(), "");
}

TEST(ProfileTextTest, EveryByteAndEveryFloatComesBack) {
    StoredValues values;
    values["plain"].HasInt = true;
    values["plain"].Int = std::numeric_limits<int32_t>::min();
    values["max"].HasInt = true;
    values["max"].Int = std::numeric_limits<int32_t>::max();
    const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < std::size(floats); ++i) {
        StoredValue& v = values["float" + std::to_string(i)];
        v.HasFloat = true;
        v.Float = floats[i];
    }
    StoredValue& odd = values["a key with spaces, % and\nnewlines"];
    odd.HasText = true;
    // Control characters, a stray continuation byte, a cut-short sequence and an encoded surrogate.
    static constexpr char oddText[] = "星烬 100% \r\n\t\x01 end\x7f \xff\xc3 \xed\xa0\x80";
    odd.Text = std::string(oddText, sizeof oddText - 1);
    values["empty text"].HasText = true;
    values[""].HasInt = true;  // even an empty key

    StoredValues back;
    ASSERT_EQ(ProfileText::Read(ProfileText::Write(values), back), ProfileText::Verdict::Ok);
    EXPECT_EQ(back, values);
    EXPECT_TRUE(std::signbit(back["float2"].Float));
    // Readable where it can be: valid UTF-8 is kept as it is.
    EXPECT_NE(ProfileText::Write(values).find("星烬"), std::string::npos);
}

TEST(ProfileTextTest, DamageAndLaterVersionsAreTold) {
    StoredValues some;
    some["k"].HasInt = true;
    some["k"].Int = 5;
    const std::string good = ProfileText::Write(some);
    const struct {
        std::string Text;
        ProfileText::Verdict Verdict;
    } cases[] = {
        {good, ProfileText::Verdict::Ok},
        {good.substr(0, good.size() - 8), ProfileText::Verdict::Damaged},  // cut short
        {"", ProfileText::Verdict::Damaged},
        {"{\"json\": true}", ProfileText::Verdict::Damaged},
        {"halvane-profile 1\ni k 5\nend 2\n", ProfileText::Verdict::Damaged},         // count off
        {"halvane-profile 1\ni k 5\ni k 6\nend 2\n", ProfileText::Verdict::Damaged},  // twice
        {"halvane-profile 1\ni k five\nend 1\n", ProfileText::Verdict::Damaged},
        {"halvane-profile 1\ni k 9999999999\nend 1\n", ProfileText::Verdict::Damaged},
        {"halvane-profile 1\nt k %G1\nend 1\n", ProfileText::Verdict::Damaged},
        {"halvane-profile 1\nx k 1\nend 1\n", ProfileText::Verdict::Damaged},
        {"halvane-profile 1\nend 0\ni k 5\n", ProfileText::Verdict::Damaged},  // after the end
        {"halvane-profile 1\nend 0\n", ProfileText::Verdict::Ok},
        {"halvane-profile 2\nwhatever a later version writes\n", ProfileText::Verdict::Newer},
    };
    for (const auto& c : cases) {
        StoredValues values;
        EXPECT_EQ(ProfileText::Read(c.Text, values), c.Verdict) << c.Text;
        if (c.Verdict != ProfileText::Verdict::Ok) {
            EXPECT_TRUE(values.empty()) << c.Text;
        }
    }
}

// A damaged profile is copied aside, never deleted; the game starts afresh and says so once.
TEST_F(Page, DamagedProfileIsCopiedAsideAndPlayStartsFresh) {
    Storage().Items[std::string(WebSaveStore::AsidePrefix) + "1"] = "an older damaged copy";
    Stored() = "halvane-profile 1\ni halvane_rogue_shards 40\n";  // cut short
    const std::string damaged = Stored();
    WebSaveStore store;
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.MovedAsideKey(), std::string(WebSaveStore::AsidePrefix) + "2");
    EXPECT_EQ(Storage().Items[store.MovedAsideKey()], damaged);
    EXPECT_EQ(Storage().Items[std::string(WebSaveStore::AsidePrefix) + "1"], "an older damaged copy");
    EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 0);
    EXPECT_EQ(store.TakeNotice(), "存档已损坏，原存档已另存为 " + store.MovedAsideKey());
    EXPECT_EQ(store.TakeNotice(), "");
    StoredValues values;
    EXPECT_EQ(ProfileText::Read(Stored(), values), ProfileText::Verdict::Ok) << "replaced by a fresh profile";

    // With no room for the copy, the damaged text is left where it is and nothing is written over it.
    FakeBrowser::Reset();
    Stored() = damaged;
    Storage().Full = true;
    WebSaveStore cramped;
    EXPECT_FALSE(cramped.IsPersistent());
    EXPECT_EQ(cramped.TakeNotice(), "存档已损坏且无法另存：本次进度不会保存");
    Storage().Full = false;
    cramped.SetInt("halvane_rogue_shards", 3);
    cramped.Save();
    EXPECT_EQ(Stored(), damaged);
}

// Storage the page may not use, a profile from a later version and a profile another tab holds are all
// left alone: the game plays on with its profile in memory and says why once.
TEST_F(Page, UnusableStorageKeepsPlayingInMemory) {
    StoredValues mine;
    mine["halvane_rogue_shards"].HasInt = true;
    mine["halvane_rogue_shards"].Int = 55;
    const struct {
        const char* What;
        std::string Stored;
        bool Blocked;
        bool Owner;
        int32_t ShardsSeen;
        const char* Notice;
    } cases[] = {
        {"blocked", "", true, true, 0, "浏览器不允许本页保存：本次进度不会保存"},
        {"later version", "halvane-profile 9\n", false, true, 0, "存档来自更新的版本：本次进度不会保存"},
        {"another tab", ProfileText::Write(mine), false, false, 55, "游戏已在另一个标签页中打开：本次进度不会保存"},
    };
    for (const auto& c : cases) {
        FakeBrowser::Reset();
        if (!c.Stored.empty()) Stored() = c.Stored;
        Storage().Blocked = c.Blocked;
        Storage().Owner = c.Owner;
        WebSaveStore store;
        EXPECT_FALSE(store.IsPersistent()) << c.What;
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), c.ShardsSeen) << c.What;
        EXPECT_EQ(store.TakeNotice(), c.Notice) << c.What;
        EXPECT_EQ(store.TakeNotice(), "") << c.What;
        store.SetInt("halvane_rogue_shards", 99);
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 99) << c.What;
        store.Save();
        EXPECT_EQ(Storage().Writes, 0) << c.What;
    }
}

TEST_F(Page, FullStorageKeepsTheChangesUntilASaveGoesThrough) {
    WebSaveStore store;
    Storage().Full = true;
    store.SetInt("halvane_rogue_shards", 10);
    store.Save();
    store.SetInt("halvane_rogue_runs", 2);
    store.Save();
    EXPECT_EQ(store.TakeNotice(), "进度未能保存：浏览器存储已满");
    EXPECT_EQ(store.TakeNotice(), "") << "told once, not on every Save";
    EXPECT_EQ(store.UnsavedCount(), 2u);
    EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 10);

    Storage().Full = false;
    store.Save();
    EXPECT_EQ(store.TakeNotice(), "进度已保存。");
    EXPECT_EQ(store.UnsavedCount(), 0u);
    WebSaveStore reloaded;
    EXPECT_EQ(reloaded.GetInt("halvane_rogue_shards", 0), 10);
    EXPECT_EQ(reloaded.GetInt("halvane_rogue_runs", 0), 2);
}

// Where the browser has no locks two tabs may both save: each writes only what it changed.
TEST_F(Page, ASaveKeepsWhatAnotherWriterStoredUnderOtherKeys) {
    WebSaveStore first;
    WebSaveStore second;
    first.SetInt("halvane_rogue_shards", 30);
    first.Save();
    second.SetFloat("halvane_rogue_volume", 0.4f);
    second.Save();
    WebSaveStore reloaded;
    EXPECT_EQ(reloaded.GetInt("halvane_rogue_shards", 0), 30);
    EXPECT_EQ(reloaded.GetFloat("halvane_rogue_volume", 0.0f), 0.4f);
}

// The game over the browser store: its settings come back on the next visit.
TEST_F(Page, TheGamesSettingsComeBack) {
    {
        WebSaveStore store;
        Halvane::Core::Game game(&store, 1u);
        game.ChangeVolume(-1);  // saved at once, as every settings change
    }
    WebSaveStore store;
    Halvane::Core::Game game(&store, 1u);
    EXPECT_FLOAT_EQ(game.Settings.Volume, 0.6f);
}

}  // namespace
