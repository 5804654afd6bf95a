// The board's API as the client speaks it: server addresses, the requests (the key never in a URL) and
// the strict readers of each answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board/BoardApi.hpp"
#include "core/board/DisplayName.hpp"
#include "core/board/Json.hpp"
#include "core/foundation/BuildInfo.hpp"

namespace Halvane::Core {
namespace {

const std::string Key = std::string(64, 'a');

std::string EntryJson(int id, int rank, const std::string& date = "2026-03-01", const std::string& name = "\"Ada\"") {
    return "{\"id\":" + std::to_string(id) + ",\"rank\":" + std::to_string(rank) + ",\"date\":\"" + date +
           "\",\"name\":" + name +
           ",\"won\":true,\"depth\":9,\"time_ms\":538000,\"kills\":120,\"frames\":33499,\"accepted_at\":1772400000,"
           "\"replay\":\"/api/v1/entries/" +
           std::to_string(id) + "/replay\"}";
}

std::string PageJson(const std::string& entries, const std::string& you = "null") {
    return "{\"date\":\"2026-03-01\",\"seed\":330837915,\"order\":\"won, depth, time_ms, kills\",\"total\":40,"
           "\"offset\":0,\"entries\":[" +
           entries + "],\"you\":" + you + "}";
}

TEST(BoardApi, ServerAddressesAreCheckedAndNormalised) {
    struct Case {
        const char* In;
        const char* Out;  // nullptr: refused
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"  HTTPS://Board.Example.ORG/  ", "https://board.example.org"},
        {"https://example.org/Halvane/board/", "https://example.org/Halvane/board"},
        {"http://[::1]:8080/", "http://[::1]:8080"},
        {"http://localhost", "http://localhost"},
        {"ftp://example.org", nullptr},
        {"example.org", nullptr},
        {"http://", nullptr},
        {"http://:8080", nullptr},
        {"http://user:secret@example.org", nullptr},  // credentials never travel in an address
        {"http://example.org/?key=1", nullptr},
        {"http://example.org/#top", nullptr},
        {"http://example.org:0", nullptr},
        {"http://example.org:65536", nullptr},
        {"http://example.org:80a", nullptr},
        {"http://exa mple.org", nullptr},
        {"http://example.org\r\nX-Evil: 1", nullptr},
        {"http://ex\xC3\xA4mple.org", nullptr},
        {"http://example.org\\..\\x", nullptr},
        {"http://-example.org", nullptr},
        {"http://example.org//x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> out = BoardApi::NormaliseServerUrl(c.In);
        if (c.Out == nullptr) {
            EXPECT_FALSE(out.has_value()) << c.In;
        } else {
            EXPECT_EQ(out, std::optional<std::string>(c.Out)) << c.In;
        }
    }
    EXPECT_FALSE(BoardApi::NormaliseServerUrl("http://example.org/" + std::string(300, 'a')).has_value());
}

TEST(BoardApi, RequestsKeepTheKeyOutOfEveryUrl) {
    const std::string server = "http://127.0.0.1:8080";
    const std::vector<uint8_t> replay = {'H', 'V', 'R', 'J', 0, 1, 2, 255};
    const CalendarDate date{2026, 3, 1};
    const BoardRequest submit = BoardApi::SubmitRequest(server, date, replay, "Ada \"the\" first", Key);
    const BoardRequest board = BoardApi::BoardPageRequest(server, date, 10, Key);
    const BoardRequest rename = BoardApi::RenameRequest(server, "Bo", Key);
    const BoardRequest health = BoardApi::HealthRequest(server);
    const BoardRequest download = BoardApi::ReplayRequest(server, 17);

    EXPECT_EQ(submit.Method, "POST");
    EXPECT_EQ(submit.Url, "http://127.0.0.1:8080/api/v1/daily/2026-03-01/entries");
    const std::optional<JsonValue> body = ParseJson(submit.Body);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->TextAt("replay"), "SFZSSgABAv8=");
    EXPECT_EQ(body->TextAt("name"), "Ada \"the\" first");
    EXPECT_EQ(body->TextAt("key"), Key);

    EXPECT_EQ(board.Method, "GET");
    EXPECT_EQ(board.Url, "http://127.0.0.1:8080/api/v1/daily/2026-03-01/board?limit=10&offset=0");
    EXPECT_TRUE(board.Body.empty());
    EXPECT_NE(std::find(board.Headers.begin(), board.Headers.end(), BoardHeader{"Halvane-Player-Key", Key}),
              board.Headers.end());
    EXPECT_EQ(BoardApi::BoardPageRequest(server, date, 1000, "").Url,
              "http://127.0.0.1:8080/api/v1/daily/2026-03-01/board?limit=100&offset=0");

    EXPECT_EQ(rename.Method, "PUT");
    EXPECT_EQ(rename.Url, "http://127.0.0.1:8080/api/v1/player/name");
    EXPECT_EQ(ParseJson(rename.Body)->TextAt("key"), Key);

    EXPECT_EQ(health.Url, "http://127.0.0.1:8080/api/v1/health");
    EXPECT_EQ(download.Url, "http://127.0.0.1:8080/api/v1/entries/17/replay");
    EXPECT_EQ(download.MaxBody, BoardApi::MaxReplayBytes);
    for (const BoardRequest* r : {&submit, &board, &rename, &health, &download}) {
        EXPECT_EQ(r->Url.find(Key), std::string::npos) << r->Url;
        EXPECT_GT(r->MaxBody, 0u);
        EXPECT_GT(r->TotalSeconds, 0.0f);
    }
}

TEST(BoardApi, ReadsABoardPage) {
    const std::optional<BoardApi::Page> page = BoardApi::ReadPage(
        PageJson(EntryJson(17, 1) + "," + EntryJson(18, 2, "2026-03-01", "\"\\u661f\\u70ec\""), EntryJson(30, 12)));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->Date, (CalendarDate{2026, 3, 1}));
    EXPECT_EQ(page->Seed, 330837915);
    EXPECT_EQ(page->Total, 40);
    ASSERT_EQ(page->Entries.size(), 2u);
    EXPECT_EQ(page->Entries[0].Id, 17);
    EXPECT_EQ(page->Entries[0].Name, "Ada");
    EXPECT_TRUE(page->Entries[0].Won);
    EXPECT_EQ(page->Entries[0].Depth, 9);
    EXPECT_EQ(page->Entries[0].TimeMs, 538000);
    EXPECT_EQ(page->Entries[0].Kills, 120);
    EXPECT_EQ(page->Entries[1].Name, "\xE6\x98\x9F\xE7\x83\xAC");
    ASSERT_TRUE(page->You.has_value());
    EXPECT_EQ(page->You->Rank, 12);
    EXPECT_FALSE(BoardApi::ReadPage(PageJson(EntryJson(17, 1)))->You.has_value());
}

TEST(BoardApi, RefusesPagesOfAnyOtherShape) {
    std::string many;
    for (int i = 1; i <= 101; ++i) many += (i > 1 ? "," : "") + EntryJson(i, i);
    const std::string good = EntryJson(17, 1);
    auto without = [&](const std::string& field) {
        std::string e = good;
        const size_t at = e.find("\"" + field + "\"");
        const size_t end = e.find(',', at);
        e.erase(at, end - at + 1);
        return e;
    };
    const std::string cases[] = {
        "",
        "[]",
        "<html>busy</html>",
        "{\"date\":\"2026-03-01\"}",
        PageJson(without("id")),
        PageJson(without("rank")),
        PageJson(without("won")),
        PageJson(without("depth")),
        PageJson(without("time_ms")),
        PageJson(without("kills")),
        PageJson(EntryJson(0, 1)),                                                     // no id 0
        PageJson(EntryJson(17, 0)),                                                    // ranks start at 1
        PageJson(EntryJson(17, 1, "2026-03-02")),                                      // another day's entry
        PageJson(EntryJson(17, 1, "2026-02-30")),                                      // no such day
        PageJson(EntryJson(17, 1, "2026-03-01", "\"a\\u0007b\"")),                     // a control character
        PageJson(EntryJson(17, 1, "2026-03-01", "\"\\u202eevil\"")),                   // a direction override
        PageJson(EntryJson(17, 1, "2026-03-01", "\"" + std::string(17, 'x') + "\"")),  // longer than a name
        PageJson(EntryJson(17, 1, "2026-03-01", "\" Ada\"")),                          // not trimmed
        PageJson(EntryJson(17, 1, "2026-03-01", "17")),
        PageJson(good, EntryJson(18, 2, "2026-03-02")),
        PageJson(good, "17"),
        PageJson(many),
    };
    for (const std::string& body : cases) EXPECT_FALSE(BoardApi::ReadPage(body).has_value()) << body.substr(0, 200);
    std::string depth = good;
    depth.replace(depth.find("\"depth\":9"), 9, "\"depth\":4294967296");
    EXPECT_FALSE(BoardApi::ReadPage(PageJson(depth)).has_value());
}

TEST(BoardApi, ReadsRefusalsHealthRenamesAndRetryAfter) {
    const std::optional<BoardApi::Refusal> refused =
        BoardApi::ReadRefusal("{\"error\":\"other_version\",\"reason\":\"Recorded by 0.0.9.\"}");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Code, "other_version");
    EXPECT_EQ(refused->Reason, "Recorded by 0.0.9.");
    for (const char* bad : {"{\"error\":\"Other\"}", "{\"error\":\"\"}", "{\"reason\":\"x\"}", "{\"error\":7}", "busy",
                            "{\"error\":\"a b\"}"}) {
        EXPECT_FALSE(BoardApi::ReadRefusal(bad).has_value()) << bad;
    }

    const std::string fp = BoardApi::FingerprintText(BuildInfo::Fingerprint);
    EXPECT_EQ(fp, "0x22836b1a37ebb025");
    const std::optional<BoardApi::Health> health =
        BoardApi::ReadHealth("{\"status\":\"ok\",\"version\":\"0.1.0\",\"fingerprint\":\"" + fp +
                             "\",\"database\":\"sqlite\",\"today\":\"2026-03-02\",\"verify\":{\"workers\":2}}");
    ASSERT_TRUE(health.has_value());
    EXPECT_EQ(health->Version, "0.1.0");
    EXPECT_EQ(health->Fingerprint, fp);
    EXPECT_EQ(health->Today, (CalendarDate{2026, 3, 2}));
    for (const std::string& bad :
         {std::string("{\"status\":\"stopping\",\"version\":\"0.1.0\",\"fingerprint\":\"") + fp + "\"}",
          std::string("{\"status\":\"ok\",\"fingerprint\":\"") + fp + "\"}",
          std::string("{\"status\":\"ok\",\"version\":\"0.1.0\",\"fingerprint\":\"0x12\"}"),
          std::string("<!doctype html><title>Halvane</title>")}) {
        EXPECT_FALSE(BoardApi::ReadHealth(bad).has_value()) << bad;
    }

    EXPECT_EQ(BoardApi::ReadRenamed("{\"name\":\"Bo\"}"), std::optional<std::string>("Bo"));
    EXPECT_FALSE(BoardApi::ReadRenamed("{\"name\":\"\"}").has_value());

    struct Wait {
        const char* Header;
        std::optional<int32_t> Seconds;
    };
    const Wait waits[] = {{"5", 5},         {" 120 ", 120}, {"0", 0},
                          {"86400", 86400}, {"86401", {}},  {"-1", {}},
                          {"1.5", {}},      {"", {}},       {"Wed, 21 Oct 2026 07:28:00 GMT", {}},
                          {"99999999", {}}};
    for (const Wait& w : waits) EXPECT_EQ(BoardApi::ReadRetryAfter(w.Header), w.Seconds) << w.Header;
}

TEST(BoardDisplayName, FollowsTheServersRule) {
    struct Case {
        std::string In;
        DisplayName::Problem Fault;
        std::string Name;
    };
    const Case cases[] = {
        {"Ada", DisplayName::Problem::None, "Ada"},
        {"  Ada Lovelace \t", DisplayName::Problem::None, "Ada Lovelace"},
        {"\xE6\x98\x9F\xE7\x83\xAC\xE9\x95\xBF\xE9\x98\xB6", DisplayName::Problem::None,
         "\xE6\x98\x9F\xE7\x83\xAC\xE9\x95\xBF\xE9\x98\xB6"},
        {std::string(16, 'x'), DisplayName::Problem::None, std::string(16, 'x')},
        {std::string(17, 'x'), DisplayName::Problem::TooLong, ""},
        {std::string(300, ' '), DisplayName::Problem::TooLong, ""},
        {"", DisplayName::Problem::Empty, ""},
        {" \xE3\x80\x80 ", DisplayName::Problem::Empty, ""},  // an ideographic space is white space too
        {"a\nb", DisplayName::Problem::Control, ""},
        {"a\xE2\x80\xAE"
         "b",
         DisplayName::Problem::Direction, ""},
        {"a\xE2\x80\xA8"
         "b",
         DisplayName::Problem::LineBreak, ""},
        {"a\xFF", DisplayName::Problem::BadText, ""},
    };
    for (const Case& c : cases) {
        const DisplayName d = DisplayName::Check(c.In);
        EXPECT_EQ(d.Fault, c.Fault) << c.In;
        EXPECT_EQ(d.Name, c.Name) << c.In;
    }
}

}  // namespace
}  // namespace Halvane::Core
