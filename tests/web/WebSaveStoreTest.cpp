/*
 * Runs the browser save store against a fake page storage held in memory, and checks the profile
 * text it writes there. Opening a store reads the stored text and settles whether this session may
 * write; setters then change memory only, and Save puts the changes into the one stored text. A
 * reload is played by making a second store over the same fake storage. That storage is shared by
 * the whole program, so the Page fixture empties it before each test, and flags such as Full or
 * Blocked must be set before the store is made when the opening itself is tested.
 */
#include "web/WebSaveStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/game/Game.hpp"
#include "core/persist/GameSettings.hpp"
#include "tests/web/FakeBrowser.hpp"
#include "web/ProfileText.hpp"

namespace {

using Halvane::WebLayer::ProfileText;
using Halvane::WebLayer::StoredValue;
using Halvane::WebLayer::StoredValues;
using Halvane::WebLayer::WebSaveStore;
namespace FakeBrowser = Halvane::WebLayer::FakeBrowser;

// The whole profile, whatever its number of values, is one storage item under this key. That is
// why a Save counts as a single write below.
const std::string Key(WebSaveStore::ProfileKey);

struct Page : ::testing::Test {
    void SetUp() override { FakeBrowser::Reset(); }
    FakeBrowser::Storage& Storage() { return FakeBrowser::TheStorage(); }
    std::string& Stored() { return Storage().Items[Key]; }
};

TEST_F(Page, TypedValuesSurviveAReloadWithOneWritePerSave) {
    {
        // The inner scope ends this store before the next one opens, as closing the page would.
        WebSaveStore store;
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("halvane_rogue_shards", 120);
        store.SetFloat("halvane_rogue_volume", 0.1f);
        store.SetString("halvane_rogue_key_4", "Mouse Right");
        // One key may hold a value of each kind side by side; setting the text must not drop the
        // integer.
        store.SetInt("both", -7);
        store.SetString("both", "七");
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 120) << "visible before any Save";
        EXPECT_EQ(Storage().Writes, 0);
        store.Save();
        EXPECT_EQ(Storage().Writes, 1);
        store.Save();  // nothing changed: nothing written
        EXPECT_EQ(Storage().Writes, 1);
        // The key is saved first so that it is in the stored text, and the delete has to take it
        // out again. The writes add up to three: the first Save, the one with gone, and the one
        // without it.
        store.SetInt("gone", 1);
        store.Save();
        store.DeleteKey("gone");
        store.Save();
        EXPECT_EQ(Storage().Writes, 3);
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
    }
    WebSaveStore again;
    EXPECT_EQ(again.GetInt("halvane_rogue_shards", 0), 120);
    // Compared exactly, not nearly: 0.1 has no exact binary form, so the text must carry enough
    // digits to give back the same float.
    EXPECT_EQ(again.GetFloat("halvane_rogue_volume", 0.0f), 0.1f);
    EXPECT_EQ(again.GetString("halvane_rogue_key_4", ""), "Mouse Right");
    EXPECT_EQ(again.GetInt("both", 0), -7);
    EXPECT_EQ(again.GetString("both", ""), "七");
    EXPECT_EQ(again.GetFloat("both", 2.5f), 2.5f) << "a Get sees its own kind only";
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.TakeNotice(Halvane::Core::Language::Chinese), "");
}

TEST(ProfileTextTest, EveryByteAndEveryFloatComesBack) {
    StoredValues values;
    values["plain"].HasInt = true;
    values["plain"].Int = std::numeric_limits<int32_t>::min();
    values["max"].HasInt = true;
    values["max"].Int = std::numeric_limits<int32_t>::max();
    // Hard cases for a decimal text: fractions without an exact binary form, negative zero, the
    // smallest positive float, the largest finite one, and infinity.
    const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < std::size(floats); ++i) {
        StoredValue& v = values["float" + std::to_string(i)];
        v.HasFloat = true;
        v.Float = floats[i];
    }
    // Space, percent sign and newline all mean something in the text's lines, so a key holding
    // them has to be escaped just as a value is.
    StoredValue& odd = values["a key with spaces, % and\nnewlines"];
    odd.HasText = true;
    // Control characters, a stray continuation byte, a cut-short sequence and an encoded surrogate.
    static constexpr char oddText[] = "星烬 100% \r\n\t\x01 end\x7f \xff\xc3 \xed\xa0\x80";
    // The size of the array less one leaves out the literal's closing zero byte.
    odd.Text = std::string(oddText, sizeof oddText - 1);
    // Whether a value exists is told by its Has flag, not by its content, so an empty text must
    // come back as present and not as missing.
    values["empty text"].HasText = true;
    values[""].HasInt = true;  // even an empty key

    StoredValues back;
    ASSERT_EQ(ProfileText::Read(ProfileText::Write(values), back), ProfileText::Verdict::Ok);
    EXPECT_EQ(back, values);
    // Negative zero compares equal to zero, so the comparison above would not notice a lost sign.
    // float2 is the third entry of the array, -0.0f.
    EXPECT_TRUE(std::signbit(back["float2"].Float));
    // Readable where it can be: valid UTF-8 is kept as it is.
    EXPECT_NE(ProfileText::Write(values).find("星烬"), std::string::npos);
}

StoredValues Values(std::initializer_list<std::pair<const char*, StoredValue>> entries) {
    StoredValues values;
    for (const auto& [key, value] : entries) values[key] = value;
    return values;
}

// Takes 64 bits because the text may hold integers beyond 32, as the case with 9999999999 does.
StoredValue Int(int64_t n) {
    StoredValue v;
    v.HasInt = true;
    v.Int = n;
    return v;
}

StoredValue Text(std::string text) {
    StoredValue v;
    v.HasText = true;
    v.Text = std::move(text);
    return v;
}

// A damaged text is read value by value: what can be read counts, what cannot is left out.
TEST(ProfileTextTest, DamageAndLaterVersionsAreToldAndWhatCanBeReadIsKept) {
    // The text is a header line, one line per value (kind, key, value), then end with the number
    // of values: here i k 5, t t abc and end 2. The cuts below are made in it. Five characters
    // from the start of the second value leave "t t a", which would pass for a text of one letter,
    // but without its newline the line does not count.
    const std::string good = ProfileText::Write(Values({{"k", Int(5)}, {"t", Text("abc")}}));
    const struct {
        const char* What;
        std::string Text;
        ProfileText::Verdict Verdict;
        StoredValues Read;
    } cases[] = {
        {"whole", good, ProfileText::Verdict::Ok, Values({{"k", Int(5)}, {"t", Text("abc")}})},
        {"cut in its last value", good.substr(0, good.find("t t ab") + 5), ProfileText::Verdict::Damaged,
         Values({{"k", Int(5)}})},
        {"cut before its closing line", good.substr(0, good.find("end")), ProfileText::Verdict::Damaged,
         Values({{"k", Int(5)}, {"t", Text("abc")}})},
        {"cut in its closing line", good.substr(0, good.size() - 1), ProfileText::Verdict::Damaged,
         Values({{"k", Int(5)}, {"t", Text("abc")}})},
        {"empty", "", ProfileText::Verdict::Damaged, {}},
        {"another format", "{\"json\": true}", ProfileText::Verdict::Damaged, {}},
        {"no first line", "i k 5\nend 1\n", ProfileText::Verdict::Damaged, {}},
        {"the count off", "halvane-profile 1\ni k 5\nend 2\n", ProfileText::Verdict::Damaged, Values({{"k", Int(5)}})},
        {"a value twice", "halvane-profile 1\ni k 5\ni k 6\nend 2\n", ProfileText::Verdict::Damaged,
         Values({{"k", Int(5)}})},
        {"a number that is none", "halvane-profile 1\nf volume banana\ni k 5\nend 2\n", ProfileText::Verdict::Damaged,
         Values({{"k", Int(5)}})},
        {"an integer beyond 32 bits", "halvane-profile 1\ni k 9999999999\nend 1\n", ProfileText::Verdict::Ok,
         Values({{"k", Int(9999999999)}})},
        {"an integer beyond 64 bits", "halvane-profile 1\ni k 99999999999999999999\nt k x\nend 2\n",
         ProfileText::Verdict::Damaged, Values({{"k", Text("x")}})},
        {"a bad escape", "halvane-profile 1\nt k %G1\nend 1\n", ProfileText::Verdict::Damaged, {}},
        {"a kind of its own", "halvane-profile 1\nx k 1\nend 1\n", ProfileText::Verdict::Damaged, {}},
        {"lines after the end", "halvane-profile 1\nend 0\ni k 5\n", ProfileText::Verdict::Damaged, {}},
        {"nothing in it", "halvane-profile 1\nend 0\n", ProfileText::Verdict::Ok, {}},
        {"a later version",
         "halvane-profile 2\ni k 5\nwhatever a later version writes\n",
         ProfileText::Verdict::Newer,
         {}},
    };
    // Values are kept even when the verdict is Damaged. Of a value given twice the first stays, so
    // k reads 5 and not 6. An integer too long for 64 bits is dropped while the text under the
    // same key is still read. A later version is the exception: none of its lines is taken, not
    // even one that looks familiar.
    for (const auto& c : cases) {
        StoredValues values;
        EXPECT_EQ(ProfileText::Read(c.Text, values), c.Verdict) << c.What;
        EXPECT_EQ(values, c.Read) << c.What;
    }
}

// Cut anywhere, a real profile keeps every value whose line is whole and never a wrong one.
TEST(ProfileTextTest, EveryCutOfAProfileKeepsItsWholeLines) {
    StoredValues values = Values({{"halvane_rogue_shards", Int(1234)},
                                  {"halvane_rogue_records", Text("N;4;37;512;1;0;03-07|E;12;80;900;0;0;12-22")},
                                  {"halvane_rogue_key_4", Text("MouseRight")}});
    values["halvane_rogue_volume"].HasFloat = true;
    values["halvane_rogue_volume"].Float = 0.3f;
    const std::string text = ProfileText::Write(values);
    // The three entries above and the volume. Each holds a single kind, so each takes one line.
    const size_t valueLines = 4;
    // The full length is left out on purpose: it would read as Ok. The longest cut lacks only the
    // last newline and is still Damaged.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        const std::string_view part(text.data(), cut);
        StoredValues read;
        ASSERT_EQ(ProfileText::Read(part, read), ProfileText::Verdict::Damaged) << cut;
        size_t kinds = 0;
        for (const auto& [key, v] : read) {
            // at() throws for a key the profile never had, so a key cut short and taken for a
            // whole one fails the test.
            const StoredValue& was = values.at(key);
            // A kind that was not read is compared with itself and passes; one that was read must
            // match in full. A shard count of 1234 read as 12 would fail here.
            EXPECT_EQ(v.HasInt ? v.Int : was.Int, was.Int) << cut;
            EXPECT_EQ(v.HasFloat ? v.Float : was.Float, was.Float) << cut;
            EXPECT_EQ(v.HasText ? v.Text : was.Text, was.Text) << cut;
            kinds += static_cast<size_t>(v.HasInt) + static_cast<size_t>(v.HasFloat) + static_cast<size_t>(v.HasText);
        }
        const auto newlines = static_cast<size_t>(std::count(part.begin(), part.end(), '\n'));
        // The first newline ends the header, and each one after it completes a value. A cut inside
        // the third line has two newlines before it, so exactly one value must be read.
        EXPECT_EQ(kinds, std::min(newlines > 0 ? newlines - 1 : 0, valueLines)) << cut;
    }
}

// A damaged profile keeps every value that can still be read; the damaged text is copied aside, never
// deleted, and what was read takes its place. The player is told once.
TEST_F(Page, DamagedProfileIsCopiedAsideAndWhatCanBeReadIsKept) {
    // An older copy already holds number 1, so the new one must take number 2 and leave the old
    // text as it was.
    Storage().Items[std::string(WebSaveStore::AsidePrefix) + "1"] = "an older damaged copy";
    Stored() = "halvane-profile 1\ni halvane_rogue_shards 40\ni halvane_rogue_runs 3";  // cut short
    // Copied now, because opening the store replaces the stored text.
    const std::string damaged = Stored();
    WebSaveStore store;
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.MovedAsideKey(), std::string(WebSaveStore::AsidePrefix) + "2");
    EXPECT_EQ(Storage().Items[store.MovedAsideKey()], damaged);
    EXPECT_EQ(Storage().Items[std::string(WebSaveStore::AsidePrefix) + "1"], "an older damaged copy");
    EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 40);
    EXPECT_FALSE(store.HasKey("halvane_rogue_runs")) << "a line cut off is no value";
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese),
              "存档已损坏，原存档已另存为 " + store.MovedAsideKey());
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
    // No Save has been called in this test, so the clean text found here was written by the
    // opening itself.
    StoredValues values;
    EXPECT_EQ(ProfileText::Read(Stored(), values), ProfileText::Verdict::Ok) << "replaced by what was read";
    EXPECT_EQ(values, Values({{"halvane_rogue_shards", Int(40)}}));

    // With no room for the copy, the damaged text is left where it is and nothing is written over it;
    // the session plays what could be read.
    FakeBrowser::Reset();
    Stored() = damaged;
    // Set before the store opens, since the copy aside is attempted while opening.
    Storage().Full = true;
    WebSaveStore cramped;
    EXPECT_FALSE(cramped.IsPersistent());
    EXPECT_EQ(cramped.TakeNotice(Halvane::Core::Language::Chinese), "存档已损坏且无法另存：本次进度不会保存");
    EXPECT_EQ(cramped.GetInt("halvane_rogue_shards", 0), 40);
    // Room that appears later changes nothing: the opening ruled out writing for the whole
    // session. A Save now would destroy the only copy of the damaged text.
    Storage().Full = false;
    cramped.SetInt("halvane_rogue_shards", 3);
    cramped.Save();
    EXPECT_EQ(Stored(), damaged);
}

// One value that is none (a volume of "banana") costs that value only: it reads as its default, as on
// the desktop, and the rest of the profile plays on.
TEST_F(Page, OneBadValueReadsAsItsDefaultAndTheRestPlaysOn) {
    {
        // The store is declared before the game, which keeps a pointer to it and saves through it,
        // so the store is destroyed last.
        WebSaveStore store;
        Halvane::Core::Game game(&store, 1u);
        game.Meta.Shards = 120;
        game.Meta.Save(&store);
        // Changing the volume puts its line into the profile; without it there would be nothing to
        // spoil below.
        game.ChangeVolume(-1);
    }
    const std::string line = "f halvane_rogue_volume ";
    const size_t number = Stored().find(line);
    ASSERT_NE(number, std::string::npos);
    const size_t from = number + line.size();
    // Only the number is replaced, up to the end of its line. Header, other values and closing
    // count stay right, so the bad value is the only damage.
    Stored().replace(from, Stored().find('\n', from) - from, "banana");
    WebSaveStore store;
    Halvane::Core::Game game(&store, 1u);
    EXPECT_EQ(game.Meta.Shards, 120);
    EXPECT_FLOAT_EQ(game.Settings.Volume, Halvane::Core::GameSettings::DefaultVolume);
    EXPECT_NE(Storage().Items[store.MovedAsideKey()].find("banana"), std::string::npos) << "the damaged copy is kept";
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
    // A blocked page and a later version give the default 0, as nothing is read from them. The
    // profile held by another tab is read, so its 55 shards are seen, but it is not written.
    for (const auto& c : cases) {
        FakeBrowser::Reset();
        // An empty text would count as a damaged profile, not as a missing one, so the item is set
        // only when the case has a text.
        if (!c.Stored.empty()) Stored() = c.Stored;
        Storage().Blocked = c.Blocked;
        Storage().Owner = c.Owner;
        WebSaveStore store;
        EXPECT_FALSE(store.IsPersistent()) << c.What;
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), c.ShardsSeen) << c.What;
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), c.Notice) << c.What;
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "") << c.What;
        // Setters still work in memory for the rest of the session; it is only Save that must
        // leave the storage alone.
        store.SetInt("halvane_rogue_shards", 99);
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 99) << c.What;
        store.Save();
        EXPECT_EQ(Storage().Writes, 0) << c.What;
    }
}

TEST_F(Page, FullStorageKeepsTheChangesUntilASaveGoesThrough) {
    WebSaveStore store;
    // Filled only after opening, so the store starts as one that may write and meets the failure
    // in Save.
    Storage().Full = true;
    store.SetInt("halvane_rogue_shards", 10);
    store.Save();
    store.SetInt("halvane_rogue_runs", 2);
    store.Save();
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "进度未能保存：浏览器存储已满");
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "") << "told once, not on every Save";
    // Two keys are waiting, one from each failed Save: a failure must not clear the list of
    // changes.
    EXPECT_EQ(store.UnsavedCount(), 2u);
    EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 10);

    Storage().Full = false;
    // Nothing was set since the last attempt, yet this Save has to write, because the earlier
    // changes are still pending. Success after a reported failure earns a notice of its own.
    store.Save();
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "进度已保存。");
    EXPECT_EQ(store.UnsavedCount(), 0u);
    WebSaveStore reloaded;
    EXPECT_EQ(reloaded.GetInt("halvane_rogue_shards", 0), 10);
    EXPECT_EQ(reloaded.GetInt("halvane_rogue_runs", 0), 2);
}

// Where the browser has no locks two tabs may both save: each writes only what it changed.
TEST_F(Page, ASaveKeepsWhatAnotherWriterStoredUnderOtherKeys) {
    WebSaveStore first;
    // Both stores open on the empty storage, so the second never has the shards in memory. If its
    // Save wrote only what it knows, the 30 shards saved in between would be lost; its change has
    // to be merged into the text stored by then.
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
    // One step down from a new profile's volume. The comparison leaves room for rounding in that
    // step.
    EXPECT_FLOAT_EQ(game.Settings.Volume, 0.6f);
}

}  // namespace
