// What the API reads from outside: display names, player keys, base64 replays, JSON bodies, dates.
#include <gtest/gtest.h>

#include <variant>

#include "server/Base64.hpp"
#include "server/DisplayName.hpp"
#include "server/Requests.hpp"
#include "server/Sha256.hpp"

namespace Halvane::Server {
namespace {

// Gives the server's readers of outside input good and bad text, and checks the value or the
// refusal that comes back. Names, keys and base64 are tested alone first, then together through
// ParseSubmission, which turns a JSON body into either a Submission or an ApiError with status,
// code and reason. Most cases stand in tables, so a new rule usually needs just one more row. The
// last test turns dates into day numbers and checks at which second a day opens and closes. No
// server or database is needed, and the tests share no state.
TEST(DisplayName, TrimsAndRefusesWithTheReason) {
    struct Case {
        const char* Text;
        const char* Name;    // when accepted
        const char* Reason;  // a word of the reason when refused
    };
    // Each row fills either Name or Reason and leaves the other null, and the loop chooses its
    // checks by that. The length limit counts characters and not bytes: 16 hanzi pass with 48
    // bytes, while 17 ASCII letters and signs are refused.
    const std::vector<Case> cases = {
        {"Ada", "Ada", nullptr},
        {"  Ada Lovelace \t", "Ada Lovelace", nullptr},
        {"\u3000星烬\u3000", "星烬", nullptr},  // ideographic spaces trimmed
        {"sixteen chars ok", "sixteen chars ok", nullptr},
        {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五六", nullptr},  // 16 hanzi, 48 bytes
        {"seventeen chars!!", nullptr, "longer"},
        {"一二三四五六七八九十一二三四五六七", nullptr, "longer"},
        {"", nullptr, "empty"},
        {"   ", nullptr, "empty"},
        {"a\tb", nullptr, "control"},
        {"bell\x07", nullptr, "control"},
        {"c1\xC2\x85x", nullptr, "control"},  // NEL inside the name
        {"evil\u202Egnp.exe", nullptr, "direction"},
        {"iso\u2067late", nullptr, "direction"},
        {"mark\u200F", nullptr, "direction"},
        {"line\u2028two", nullptr, "line"},
        {"bad\xFF", nullptr, "UTF-8"},
        {"over\xC0\xAFlong", nullptr, "UTF-8"},  // an overlong "/"
        {"half\xE6\x98", nullptr, "UTF-8"},      // a cut sequence
        {"surrogate\xED\xA0\x80", nullptr, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const DisplayName d = DisplayName::Check(c.Text);
        if (c.Name != nullptr) {
            EXPECT_TRUE(d.Ok()) << d.Reason;
            EXPECT_EQ(d.Name, c.Name);
        } else {
            EXPECT_FALSE(d.Ok());
            // Looks for one word only, so the sentence around it can be reworded without touching
            // the table.
            EXPECT_NE(d.Reason.find(c.Reason), std::string::npos) << d.Reason;
        }
    }
    EXPECT_FALSE(DisplayName::Check(std::string(100000, 'a')).Ok());
}

TEST(PlayerKey, IsLongRandomTextOnly) {
    // CheckKey gives a value when it refuses, so no value means the key is good. 43 characters is
    // what 32 random bytes take in unpadded base64: 256 bits at 6 bits each, rounded up.
    EXPECT_FALSE(CheckKey(std::string(43, 'a')).has_value());
    EXPECT_FALSE(CheckKey("0123456789abcdef0123456789ABCDEF-_").has_value());
    // 31 and 129 characters are refused for their length. The three with a sign at the end are 41
    // long, a length that would pass, so there it is the sign alone that is refused.
    for (const std::string& bad : {std::string(31, 'a'), std::string(129, 'a'), std::string(40, 'a') + "=",
                                   std::string(40, 'a') + " ", std::string(40, 'a') + "/", std::string()}) {
        EXPECT_TRUE(CheckKey(bad).has_value()) << bad;
    }
    // Only the hash is stored: a fixed SHA-256 test vector, and different keys never share one.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(Sha256Hex(std::string(43, 'a')), Sha256Hex(std::string(43, 'b')));
    EXPECT_TRUE(SecretsEqual("token-1", "token-1"));
    EXPECT_FALSE(SecretsEqual("token-1", "token-2"));
    // A secret that is only the beginning of the other one must not count as equal.
    EXPECT_FALSE(SecretsEqual("token", "token-1"));
    EXPECT_FALSE(SecretsEqual("", ""));  // no token set lets nobody in
}

TEST(Base64, RoundTripsAndIsStrict) {
    // Lengths 0 to 9 cover the empty input and each remainder by three, so texts with no, one and
    // two padding signs are all decoded again.
    for (size_t n = 0; n < 10; ++n) {
        std::vector<uint8_t> bytes(n);
        // The values wrap around a byte: 250 for the first, then 287 - 256 = 31, then 68. High and
        // low bytes both occur.
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 250);
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(Base64Decode(text, 100), bytes) << text;
    }
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // Zm9vYh== differs from the right text only in bits that belong to no byte: g ends in four
    // zero bits, h does not. Accepting it would give two texts for the same bytes. The others have
    // a missing or misplaced padding sign, a foreign character, or text after the end.
    for (const char* bad : {"Zm9vYg=", "Zm9vYh==", "Zm9v Yg==", "Zm=vYg==", "Zm9vYg==Zm9v", "Zm9vY$==", "===="}) {
        EXPECT_FALSE(Base64Decode(bad, 100).has_value()) << bad;
    }
    EXPECT_FALSE(Base64Decode("Zm9vYmFy", 5).has_value());  // six bytes over a limit of five
}

TEST(Submission, ParsesTheBodyOrSaysWhatIsWrong) {
    const std::string key(43, 'k');
    const auto parse = [](const std::string& body) { return ParseSubmission(body); };
    const auto ok = parse(R"({"replay":"SFZSSg==","name":" Ada ","key":")" + key +
                          R"(","claimed":{"won":false,"depth":3,"time_ms":101600,"kills":24}})");
    // The message is evaluated only if the check fails, and then the variant does hold an
    // ApiError, so this std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<Submission>(ok)) << std::get<ApiError>(ok).Reason;
    const Submission& s = std::get<Submission>(ok);
    EXPECT_EQ(s.Name, "Ada");
    EXPECT_EQ(s.Replay, (std::vector<uint8_t>{'H', 'V', 'R', 'J'}));
    RunScore score{false, 3, 101600, 24, 1};
    // The claim has four members and the score five values. The last one, 1, is not part of the
    // claim and does not stop the match.
    EXPECT_TRUE(s.Claimed.Matches(score));
    score.Kills = 25;
    EXPECT_FALSE(s.Claimed.Matches(score));
    EXPECT_TRUE(ClaimedScore{}.Matches(score));  // nothing claimed: nothing to compare

    struct Case {
        std::string Body;
        int Status;
        const char* Code;
    };
    const std::vector<Case> cases = {
        {"not json", 400, "bad_request"},
        {"[1,2]", 400, "bad_request"},
        {R"({"replay":"SFZSSg==","name":"Ada"})", 400, "bad_key"},
        {R"({"replay":"SFZSSg==","name":"Ada","key":"short"})", 400, "bad_key"},
        {R"({"replay":"SFZSSg==","key":")" + key + R"("})", 422, "bad_name"},
        {R"({"replay":"SFZSSg==","name":"\u202Eevil","key":")" + key + R"("})", 422, "bad_name"},
        {R"({"replay":"SFZSSg==","name":12,"key":")" + key + R"("})", 422, "bad_name"},
        {R"({"name":"Ada","key":")" + key + R"("})", 400, "bad_request"},
        {R"({"replay":"**","name":"Ada","key":")" + key + R"("})", 400, "bad_request"},
        {R"({"replay":"SFZSSg==","name":"Ada","key":")" + key + R"(","claimed":{"depth":"3"}})", 400, "bad_request"},
        {R"({"replay":"SFZSSg==","name":"Ada","key":")" + key + R"(","claimed":[1]})", 400, "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        const auto r = parse(c.Body);
        ASSERT_TRUE(std::holds_alternative<ApiError>(r));
        EXPECT_EQ(std::get<ApiError>(r).Status, c.Status);
        EXPECT_EQ(std::get<ApiError>(r).Code, c.Code);
        EXPECT_FALSE(std::get<ApiError>(r).Reason.empty());
    }
    // Deep nesting is read without recursion trouble and refused like any other bad body.
    const std::string deep = R"({"replay":"SFZSSg==","name":"Ada","key":")" + key + R"(","x":)" +
                             std::string(100000, '[') + std::string(100000, ']') + "}";
    // The member x is not one the body needs. With 100000 nested arrays inside, it is passed over
    // and the rest still gives a Submission.
    EXPECT_TRUE(std::holds_alternative<Submission>(parse(deep)));
}

TEST(Dates, AreCalendarDatesOpenAroundTheirDay) {
    EXPECT_TRUE(ParseDate("2026-03-02").has_value());
    // Besides days and months that do not exist, these are shapes a loose number parser would
    // take: a one-digit month, text after the date, and a plus sign that keeps the length at ten.
    for (const char* bad : {"2026-02-30", "2026-3-02", "2026-03-02x", "+026-03-02", "2026-13-01", ""}) {
        EXPECT_FALSE(ParseDate(bad).has_value()) << bad;
    }
    const Core::CalendarDate day{2026, 3, 2};
    EXPECT_EQ(DateOfDay(DayNumber(day)), day);
    EXPECT_EQ(DayNumber(Core::CalendarDate{1970, 1, 1}), 0);
    // 2028 is a leap year, so the day after 28 February must be the 29th and not 1 March.
    EXPECT_EQ(DateOfDay(DayNumber(Core::CalendarDate{2028, 2, 28}) + 1), (Core::CalendarDate{2028, 2, 29}));
    const int64_t midnight = DayNumber(day) * 86400;  // 00:00 UTC
    const int64_t hour = 3600;
    // Kiribati (UTC+14) starts the day 14 h before UTC; Baker Island (UTC−12) ends it 36 h after UTC's
    // midnight; three hours more for a run begun just before then.
    EXPECT_FALSE(DateOpen(day, midnight - 14 * hour - 1));
    EXPECT_TRUE(DateOpen(day, midnight - 14 * hour));
    // 36 h + 3 h = 39 h, and this second itself still counts. With the 14 h before midnight the
    // date is open for 53 hours in all.
    EXPECT_TRUE(DateOpen(day, midnight + 39 * hour));
    EXPECT_FALSE(DateOpen(day, midnight + 39 * hour + 1));
}

}  // namespace
}  // namespace Halvane::Server
