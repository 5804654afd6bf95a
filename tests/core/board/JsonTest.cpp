// The board's JSON reader and writer: what it reads, and the hostile bodies it refuses without
// reading outside them, recursing without bound or growing past its limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/board/Json.hpp"
#include "core/foundation/Rng.hpp"

namespace Halvane::Core {
namespace {

using Kind = JsonValue::Kind;

TEST(JsonReader, ReadsTheShapesTheBoardSends) {
    const std::optional<JsonValue> v = ParseJson(
        " {\"date\": \"2026-03-01\", \"total\": 2, \"won\": true, \"you\": null, \"x\": -1.5e3,\r\n"
        "  \"entries\": [{\"id\": 9223372036854775807, \"low\": -9223372036854775808, \"name\": \"Ada "
        "\\u00e9\\ud83d\\ude00\\n\"}]}\t");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->TextAt("date"), "2026-03-01");
    EXPECT_EQ(v->IntAt("total"), 2);
    EXPECT_EQ(v->BoolAt("won"), true);
    ASSERT_NE(v->Find("you"), nullptr);
    EXPECT_TRUE(v->Find("you")->IsNull());
    EXPECT_EQ(v->Find("x")->What, Kind::Number);
    EXPECT_EQ(v->IntAt("x"), std::nullopt);  // a number, but no whole one
    const JsonValue* entries = v->Find("entries");
    ASSERT_TRUE(entries != nullptr && entries->IsArray() && entries->Items.size() == 1);
    const JsonValue& e = entries->Items[0];
    EXPECT_EQ(e.IntAt("id"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(e.IntAt("low"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(e.TextAt("name"), "Ada \xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(v->Find("missing"), nullptr);
    EXPECT_EQ(v->TextAt("total"), std::nullopt);  // there, but no text
}

TEST(JsonReader, KeepsWholeNumbersExactlyOnlyWhenTheyFit) {
    struct Case {
        const char* Text;
        Kind What;
        int64_t Int;
    };
    const Case cases[] = {
        {"0", Kind::Integer, 0},
        {"-0", Kind::Integer, 0},
        {"42", Kind::Integer, 42},
        {"9223372036854775807", Kind::Integer, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", Kind::Number, 0},
        {"-9223372036854775809", Kind::Number, 0},
        {"123456789012345678901234567890", Kind::Number, 0},
        {"1.0", Kind::Number, 0},
        {"1e2", Kind::Number, 0},
        {"1E+2", Kind::Number, 0},
        {"-2.5e-3", Kind::Number, 0},
    };
    for (const Case& c : cases) {
        const std::optional<JsonValue> v = ParseJson(c.Text);
        ASSERT_TRUE(v.has_value()) << c.Text;
        EXPECT_EQ(v->What, c.What) << c.Text;
        if (c.What == Kind::Integer) {
            EXPECT_EQ(v->Int, c.Int) << c.Text;
        }
    }
}

// Bodies a broken or hostile server (or whatever sits between) may send: each is refused whole.
TEST(JsonReader, RefusesEveryHostileBody) {
    const std::string deep17 = std::string(17, '[') + std::string(17, ']');
    std::string wide = "[";
    for (int i = 0; i < 20001; ++i) wide += i == 0 ? "0" : ",0";
    wide += "]";
    const std::string huge = "\"" + std::string((256 << 10), 'a') + "\"";
    const std::string cases[] = {
        "",
        "   ",
        "\xEF\xBB\xBF{}",  // a byte-order mark
        "{",
        "}",
        "[",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{\"a\":}",
        "{a:1}",
        "{'a':1}",
        "{1:1}",
        "[01]",
        "[-]",
        "[-01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[1e+]",
        "[+1]",
        "[0x10]",
        "NaN",
        "[Infinity]",
        "[-Infinity]",
        "tru",
        "nul",
        "True",
        "\"abc",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        "\"\\uD800\"",         // a high surrogate alone
        "\"\\uDC00\"",         // a low one alone
        "\"\\uD800\\u0041\"",  // a high one before no low one
        "\"\\uD800\\\"",
        "\"\\u0000\"",  // no text of the board holds a NUL
        std::string("\"a\0b\"", 5),
        "\"\x01\"",
        "\"\t\"",
        "\"\x7F\x80\"",          // a lone continuation byte
        "\"\xC0\xAF\"",          // an overlong '/'
        "\"\xE0\x80\xAF\"",      // another
        "\"\xED\xA0\x80\"",      // a surrogate written as UTF-8
        "\"\xF4\x90\x80\x80\"",  // past U+10FFFF
        "\"\xF8\x88\x80\x80\x80\"",
        "\"\xE2\x82\"",  // cut short
        "\"\xE2\x82",
        "{\"a\":1,\"a\":2}",  // one name twice
        "[1] x",
        "[1]]",
        "{}{}",
        "/*c*/{}",
        "{}//",
        "[1 2]",
        "{\"a\":1 \"b\":2}",
        deep17,
        wide,
        huge,
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(ParseJson(text).has_value()) << "accepted: " << text.substr(0, 60);
    }
}

TEST(JsonReader, HoldsToItsLimitsAndNoFurther) {
    const std::string deep16 = std::string(16, '[') + std::string(16, ']');
    EXPECT_TRUE(ParseJson(deep16).has_value());
    JsonLimits tight;
    tight.MaxBytes = 8;
    EXPECT_TRUE(ParseJson("[1,2,3]", tight).has_value());
    EXPECT_FALSE(ParseJson("[1,2,3,4]", tight).has_value());
    tight.MaxBytes = 1000;
    tight.MaxValues = 4;
    EXPECT_TRUE(ParseJson("[1,2,3]", tight).has_value());  // the array and its three items
    EXPECT_FALSE(ParseJson("[1,2,3,4]", tight).has_value());
    tight.MaxValues = 100;
    tight.MaxDepth = 2;
    EXPECT_TRUE(ParseJson("{\"a\":[1]}", tight).has_value());
    EXPECT_FALSE(ParseJson("{\"a\":[[1]]}", tight).has_value());
}

// Every cut and many random changes of a real board body: each is read or refused, nothing else (the
// sanitizer build watches every byte read).
TEST(JsonReader, SurvivesCutAndMangledBodies) {
    const std::string body =
        "{\"date\":\"2026-03-01\",\"seed\":330837915,\"order\":\"won, depth, time_ms, kills\",\"total\":2,"
        "\"offset\":0,\"entries\":[{\"id\":17,\"rank\":1,\"date\":\"2026-03-01\",\"name\":\"Ada \\u00e9\","
        "\"won\":true,\"depth\":9,\"time_ms\":538000,\"kills\":120,\"frames\":33499,\"accepted_at\":1772400000,"
        "\"replay\":\"/api/v1/entries/17/replay\"}],\"you\":null}";
    ASSERT_TRUE(ParseJson(body).has_value());
    for (size_t n = 0; n < body.size(); ++n) EXPECT_FALSE(ParseJson(body.substr(0, n)).has_value()) << n;
    static constexpr char Alphabet[] = "{}[]\",:\\0123456789.eE+-tfnul \x01\x80\xC3\xFF";
    Rng rng(20260301);
    for (int round = 0; round < 3000; ++round) {
        std::string mangled = body;
        const int32_t edits = 1 + rng.NextInt(4);
        for (int32_t e = 0; e < edits; ++e) {
            const size_t at = static_cast<size_t>(rng.NextInt(static_cast<int32_t>(mangled.size())));
            const char c = Alphabet[rng.NextInt(static_cast<int32_t>(sizeof Alphabet - 1))];
            switch (rng.NextInt(3)) {
                case 0: mangled[at] = c; break;
                case 1: mangled.insert(mangled.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: mangled.erase(at, 1); break;
            }
        }
        const std::optional<JsonValue> v = ParseJson(mangled);
        // What it reads is what the grammar allows: every text in it valid UTF-8.
        if (v.has_value() && v->Find("order") != nullptr) {
            EXPECT_TRUE(IsValidUtf8(v->Find("order")->Text));
        }
    }
}

TEST(JsonWriter, WritesStringsAnyReaderTakesBack) {
    struct Case {
        std::string In;
        std::string Written;
        std::string ReadBack;
    };
    const Case cases[] = {
        {"Ada", "\"Ada\"", "Ada"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
        {"tab\there\n", "\"tab\\u0009here\\u000a\"", "tab\there\n"},
        {"\xE6\x98\x9F\xE7\x83\xAC", "\"\xE6\x98\x9F\xE7\x83\xAC\"", "\xE6\x98\x9F\xE7\x83\xAC"},
        {"bad\xFFtext\xC3", "\"bad\xEF\xBF\xBDtext\xEF\xBF\xBD\"", "bad\xEF\xBF\xBDtext\xEF\xBF\xBD"},
        {"/</script>", "\"/</script>\"", "/</script>"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendJsonString(out, c.In);
        EXPECT_EQ(out, c.Written);
        const std::optional<JsonValue> v = ParseJson(out);
        ASSERT_TRUE(v.has_value()) << out;
        EXPECT_EQ(v->Text, c.ReadBack);
    }
}

}  // namespace
}  // namespace Halvane::Core
