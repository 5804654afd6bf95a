// The browser host's replays against a stand-in page: each kind goes where it belongs (the page's store,
// a download, both), the names the store keeps and a read's bytes come with a later frame's events, an
// answer to an old read is dropped, and a store the page may not use is said once a keep fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/web/FakeBrowser.hpp"
#include "web/WebReplays.hpp"

namespace {

using Halvane::Core::HostEvents;
using Halvane::Core::ReplayKept;
using Halvane::Core::ReplaySave;
using Halvane::Core::ReplayStorage;
using Halvane::WebLayer::WebReplays;
namespace Fake = Halvane::WebLayer::FakeBrowser;

// Builds a replay of 50 equal bytes. A different fill for each call tells the contents of two
// replays apart, even under one file name.
ReplaySave Save(ReplaySave::Kind kind, const std::string& name, uint8_t fill) {
    ReplaySave r;
    r.What = kind;
    r.FileName = name;
    r.Bytes.assign(50, fill);
    r.RunId = 3;
    return r;
}

TEST(WebReplaysTest, EachKindGoesWhereItBelongsAndTheListFollowsTheStore) {
    // The fake page is state shared by the whole program, so it is emptied before the replays
    // object that works against it is made.
    Fake::Reset();
    WebReplays replays;
    HostEvents events;
    replays.Poll(events);
    EXPECT_FALSE(events.ReplayFiles.has_value()) << "nothing is said before the store has been read";

    // An automatic replay's stored name is built as auto-, the time stamp given by the caller,
    // then the suggested name.
    const ReplayKept automatic = replays.Keep(Save(ReplaySave::Kind::Automatic, "d3-death.hvr", 1), "20260101-120000");
    EXPECT_TRUE(automatic.Ok);
    EXPECT_EQ(automatic.File, "auto-20260101-120000-d3-death.hvr");
    // The stamp is only as fine as a second, so this name would collide with the one before and
    // hide it. The number goes between stamp and name and begins at 2.
    const ReplayKept again = replays.Keep(Save(ReplaySave::Kind::Automatic, "d3-death.hvr", 2), "20260101-120000");
    EXPECT_EQ(again.File, "auto-20260101-120000-2-d3-death.hvr") << "the same second, the same name: numbered";
    // The player's own replay gets two names: the download keeps the plain one, and the store's
    // copy has the stamp but no auto- in front.
    const ReplayKept own = replays.Keep(Save(ReplaySave::Kind::Own, "d3-death.hvr", 3), "20260101-120005");
    EXPECT_TRUE(own.Ok);
    EXPECT_EQ(own.Where, "下载/d3-death.hvr");
    EXPECT_EQ(own.File, "20260101-120005-d3-death.hvr");
    const ReplayKept refused = replays.Keep(Save(ReplaySave::Kind::Refused, "old-0.0.9.hvr", 4), "20260101-120009");
    EXPECT_TRUE(refused.Ok);
    EXPECT_EQ(refused.File, "") << "another build's run is only a download";
    // Four keeps so far: two automatic, one own and one refused. The refused one is not stored,
    // which leaves three; the own and refused ones make the two downloads.
    EXPECT_EQ(Fake::TheReplays().Kept.size(), 3u);
    EXPECT_EQ(Fake::TheReplays().Downloads, (std::vector<std::string>{"d3-death.hvr", "old-0.0.9.hvr"}));
    EXPECT_FALSE(Fake::TheReplays().Automatic["20260101-120005-d3-death.hvr"]);

    replays.Poll(events);
    ASSERT_TRUE(events.ReplayFiles.has_value());
    EXPECT_EQ(events.ReplayFiles->size(), 3u);
    EXPECT_EQ(events.StorageTrouble, ReplayStorage::Fine);
    // A fresh object is needed here, because events still holds the list from the poll before.
    HostEvents quiet;
    replays.Poll(quiet);
    EXPECT_FALSE(quiet.ReplayFiles.has_value()) << "said again only when it changes";

    // A name the game's suggestion could make into a path is not one.
    const ReplayKept odd = replays.Keep(Save(ReplaySave::Kind::Automatic, "../x/y.hvr", 5), "20260101-120010");
    // The whole suggestion is replaced by replay.hvr, not cut down to y.hvr; prefix and stamp stay
    // as usual.
    EXPECT_EQ(odd.File, "auto-20260101-120010-replay.hvr");
}

TEST(WebReplaysTest, AReadsBytesComeLaterAndAnOldAnswerIsDropped) {
    Fake::Reset();
    WebReplays replays;
    replays.Keep(Save(ReplaySave::Kind::Automatic, "d1-death.hvr", 7), "20260101-120000");
    replays.Read("auto-20260101-120000-d1-death.hvr");
    // The same file is asked for twice, so its name cannot tell the two answers apart. Only the
    // number the page got with each request (the second member of a Reads entry) can.
    replays.Read("auto-20260101-120000-d1-death.hvr");
    ASSERT_EQ(Fake::TheReplays().Reads.size(), 2u);
    const std::vector<uint8_t>& bytes = Fake::TheReplays().Kept.begin()->second;
    // Answers the first request after the second was made: the bytes are right, but the request is
    // out of date.
    replays.Answer(Fake::TheReplays().Reads[0].second, bytes.data(), static_cast<int32_t>(bytes.size()), true);
    HostEvents events;
    replays.Poll(events);
    EXPECT_FALSE(events.ReplayRead.has_value()) << "an answer to a read asked for again is not wanted";
    replays.Answer(Fake::TheReplays().Reads[1].second, bytes.data(), static_cast<int32_t>(bytes.size()), true);
    replays.Poll(events);
    ASSERT_TRUE(events.ReplayRead.has_value());
    EXPECT_TRUE(events.ReplayRead->Ok);
    EXPECT_EQ(events.ReplayRead->File, "auto-20260101-120000-d1-death.hvr");
    EXPECT_EQ(events.ReplayRead->Bytes, bytes);

    replays.Read("gone.hvr");
    // A failed read is answered with null and length 0. It must still reach the game as an event
    // with Ok false, or the game would wait for it without end.
    replays.Answer(Fake::TheReplays().Reads.back().second, nullptr, 0, false);
    HostEvents gone;
    replays.Poll(gone);
    ASSERT_TRUE(gone.ReplayRead.has_value());
    EXPECT_FALSE(gone.ReplayRead->Ok);
}

TEST(WebReplaysTest, AStoreThatCannotKeepOneIsSaidAndTheDownloadStillHappens) {
    Fake::Reset();
    Fake::TheReplays().Available = false;
    WebReplays replays;
    // An automatic replay has no download to fall back on, so without the store nothing is kept
    // and Ok is false.
    const ReplayKept automatic = replays.Keep(Save(ReplaySave::Kind::Automatic, "d2-death.hvr", 1), "20260101-120000");
    EXPECT_FALSE(automatic.Ok);
    EXPECT_EQ(automatic.File, "");
    const ReplayKept own = replays.Keep(Save(ReplaySave::Kind::Own, "d2-death.hvr", 1), "20260101-120001");
    EXPECT_TRUE(own.Ok) << "offered as a download all the same";
    EXPECT_EQ(own.File, "");
    HostEvents events;
    replays.Poll(events);
    EXPECT_EQ(events.StorageTrouble, ReplayStorage::Unavailable);

    // The page's own word that a write found no room.
    Fake::TheReplays().Trouble = 1;
    HostEvents full;
    replays.Poll(full);
    EXPECT_EQ(full.StorageTrouble, ReplayStorage::Full);
    // Trouble is reported by one poll only: with no new failure the next one says Fine.
    HostEvents after;
    replays.Poll(after);
    EXPECT_EQ(after.StorageTrouble, ReplayStorage::Fine);
}

}  // namespace
