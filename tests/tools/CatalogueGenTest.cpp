// halvane-catgen on small catalogues written by the test: what the .po reader accepts, what the check
// reports, and that a gap in a translation never stops the build while a fault of the template does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* kLanguages = "# test\nzh  Chinese  han\nen  English  latin\n";

// The entry with an empty msgid is the header. In this raw string "\n" stays a backslash and an n,
// as in a file on disk, so the tool has to decode it. The test cases edit this text by exact
// match, so a change of wording or spacing here must be made in them too.
const char* kTemplate = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#. a note
msgctxt "Hello"
msgid "你好"
msgstr ""

#, python-brace-format
msgctxt "Depth"
msgid "第 {depth} 层"
msgstr ""
)";

const char* kChinese = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Language: zh\n"

msgctxt "Hello"
msgid "你好"
msgstr "你好"

#, python-brace-format
msgctxt "Depth"
msgid "第 {depth} 层"
msgstr "第 {depth} 层"
)";

// The Hello text is split over several lines and holds a newline, a tab, quotes and a backslash,
// so one message exercises both the joining and the escapes.
const char* kEnglish = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Language: en\n"

msgctxt "Hello"
msgid "你好"
msgstr ""
"Line one\n"
"tab\there \"quoted\" \\ back"

#, python-brace-format
msgctxt "Depth"
msgid "第 {depth} 层"
msgstr "Depth {depth}"
)";

// Status keeps −1 when no exit code was obtained, which matches neither the 0 nor the 1 the tests
// expect.
struct Result {
    int Status = -1;
    std::string Output;
};

// A file that cannot be opened reads as an empty string, so a table that was not written shows up
// as a failed search in the test, not as an exception.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is flushed before the tool
// is started.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Changes the first occurrence only. A `from` that is not found fails the test, since otherwise
// the case would run on an unedited catalogue and prove nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A catalogue on disk for one test: the public texts are edited first, then Check or Build writes
// them out and runs the tool on them. The directory is named after the process alone, so all
// instances share it; once a second one is made, the files of the first are gone.
class Catalogue {
public:
    Catalogue() : _dir(fs::temp_directory_path() / ("halvane-catgen-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id, or another instance in this one, left
        // behind.
        fs::remove_all(_dir);
        fs::create_directories(_dir / "po");
        fs::create_directories(_dir / "out" / "core" / "text");
        Languages = kLanguages;
        Template = kTemplate;
        Chinese = kChinese;
        English = kEnglish;
    }
    ~Catalogue() {
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    // A copy would remove the directory in its destructor while the other object still needed it.
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    std::string Languages, Template, Chinese, English;
    // When false, en.po is not written although the language list still names it. Set it before
    // the first run, because Run does not delete an en.po that is already there.
    bool WriteEnglish = true;

    // Every call writes the texts afresh, so an edit made between two calls counts in the second.
    Result Run(const std::string& args) const {
        WriteFile(_dir / "po" / "languages.txt", Languages);
        WriteFile(_dir / "po" / "halvane.pot", Template);
        WriteFile(_dir / "po" / "zh.po", Chinese);
        if (WriteEnglish) WriteFile(_dir / "po" / "en.po", English);
        const fs::path out = _dir / "output.txt";
        // The redirection to the file comes before 2>&1, so that the error stream follows standard
        // output into the same file. The quotes keep a path with spaces in one piece.
        const std::string command = std::string("'") + HALVANE_CATGEN + "' --po '" + (_dir / "po").string() + "' " +
                                    args + " >'" + out.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        Result r;
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256. A command the shell cannot find gives 127, so it is not mistaken for the tool's own
        // 1.
        r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.Output = ReadFile(out);
        return r;
    }
    Result Check() const { return Run("--check"); }
    Result Build() const { return Run("--out '" + (_dir / "out").string() + "'"); }
    // Holds the result of the last build; without one the text is empty.
    std::string Tables() const { return ReadFile(_dir / "out" / "core" / "text" / "CatalogueTables.cpp"); }
    std::string Ids() const { return ReadFile(_dir / "out" / "core" / "text" / "MsgId.hpp"); }

private:
    fs::path _dir;
};

}  // namespace

TEST(CatalogueGen, ACleanCatalogueBecomesTables) {
    Catalogue cat;
    const Result check = cat.Check();
    EXPECT_EQ(check.Status, 0) << check.Output;
    const Result build = cat.Build();
    EXPECT_EQ(build.Status, 0) << build.Output;
    // A build without problems prints nothing at all, on either stream.
    EXPECT_EQ(build.Output, "");
    const std::string tables = cat.Tables();
    // Continuation lines joined, escapes read and written back as C++ escapes, UTF-8 kept as it is.
    EXPECT_NE(tables.find(R"("Line one\ntab\there \"quoted\" \\ back")"), std::string::npos) << tables;
    EXPECT_NE(tables.find(R"("第 {depth} 层")"), std::string::npos);
    EXPECT_NE(tables.find(R"("Depth {depth}")"), std::string::npos);
    EXPECT_NE(tables.find(R"({"en", Script::Latin})"), std::string::npos);
    const std::string ids = cat.Ids();
    // The ids keep the template's order, and Count follows the last one. The "key Count" case
    // below checks that a message cannot take that name.
    EXPECT_NE(ids.find("    Hello,  // 你好\n    Depth,  // 第 {depth} 层\n    Count,"), std::string::npos) << ids;
}

// Problems of one translation: reported by the check, shown in Chinese by the build, which goes on.
TEST(CatalogueGen, GapsInATranslationAreReportedNotFatal) {
    // One edit of a good en.po, From replaced by To, and a part of the line the check must print
    // about it.
    struct Case {
        const char* Name;
        std::string From, To;  // in en.po
        const char* Report;
    };
    const Case cases[] = {
        {"untranslated", "msgstr \"Depth {depth}\"", "msgstr \"\"", "Depth: no translation"},
        {"fuzzy", "#, python-brace-format\nmsgctxt \"Depth\"", "#, fuzzy, python-brace-format\nmsgctxt \"Depth\"",
         "Depth: the translation is marked fuzzy"},
        {"placeholder renamed", "Depth {depth}", "Depth {level}",
         "Depth: placeholders {level} where the original has {depth}"},
        {"placeholder dropped", "Depth {depth}", "Depth", "Depth: placeholders none where the original has {depth}"},
        {"stray brace", "Depth {depth}", "Depth {depth} {", "a '{' that opens no placeholder"},
        {"brace flag dropped", "#, python-brace-format\nmsgctxt \"Depth\"", "msgctxt \"Depth\"",
         "Depth: needs '#, python-brace-format'"},
        {"stale original", "msgid \"第 {depth} 层\"", "msgid \"第 {depth} 级\"", "Depth: its msgid differs"},
        {"unknown key", "msgctxt \"Hello\"", "msgctxt \"Goodbye\"", "Goodbye is not in halvane.pot"},
        {"no charset", "charset=UTF-8", "charset=CHARSET", "Content-Type: text/plain; charset=UTF-8"},
        {"wrong language", "Language: en", "Language: fr", "the header must say Language: en"},
        {"bad escape", "\\\\ back", "\\q back", "an unknown escape '\\q'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Catalogue cat;
        cat.English = Replace(cat.English, c.From, c.To);
        const Result check = cat.Check();
        EXPECT_EQ(check.Status, 1);
        EXPECT_NE(check.Output.find(c.Report), std::string::npos) << check.Output;
        EXPECT_NE(check.Output.find("en.po:"), std::string::npos) << check.Output;
        // Builds the same faulty catalogue the check has just refused: the check gives 1, the
        // build 0.
        const Result build = cat.Build();
        EXPECT_EQ(build.Status, 0) << build.Output;
    }
    // An unusable translation is shown in the original.
    Catalogue cat;
    cat.English = Replace(cat.English, "Depth {depth}", "Depth {level}");
    ASSERT_EQ(cat.Build().Status, 0);
    const std::string tables = cat.Tables();
    EXPECT_EQ(tables.find("Depth {level}"), std::string::npos);
    // The English table still opens with its own Hello text, so one bad message does not throw out
    // the whole language.
    EXPECT_NE(tables.find("// en\n        \"Line one"), std::string::npos) << tables;
    // The first and last places differ only if the text occurs at least twice. A single occurrence
    // gives the same position from both searches, and none gives npos from both, so either fails.
    EXPECT_NE(tables.rfind(R"("第 {depth} 层")"), tables.find(R"("第 {depth} 层")")) << "Chinese in both languages";
}

TEST(CatalogueGen, WhatTheReaderLetsPass) {
    struct Case {
        const char* Name;
        std::string From, To;  // in en.po
    };
    // The byte order mark is the three bytes EF BB BF; its last escape ends at the "m" of msgid,
    // which is no hex digit. Doubled braces are literal text, so {depth} stays the only
    // placeholder. In the last case the file holds `\101\x42 back`, which decodes to "AB back".
    const Case cases[] = {
        {"byte order mark", "msgid \"\"\nmsgstr \"\"\n\"Content", "\xEF\xBB\xBFmsgid \"\"\nmsgstr \"\"\n\"Content"},
        {"obsolete entry", "#, python-brace-format",
         "#~ msgctxt \"Old\"\n#~ msgid \"旧\"\n#~ msgstr \"Old\"\n\n#, python-brace-format"},
        {"windows line ends", "msgstr \"Depth {depth}\"\n", "msgstr \"Depth {depth}\"\r\n"},
        {"comments of every kind", "msgctxt \"Hello\"",
         "# translator\n#: src.cpp:1\n#| msgid \"旧\"\nmsgctxt \"Hello\""},
        {"literal braces", "Depth {depth}", "Depth {depth} {{not}} }}"},
        {"octal and hex escapes", "\\\\ back", "\\101\\x42 back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Catalogue cat;
        cat.English = Replace(cat.English, c.From, c.To);
        const Result check = cat.Check();
        EXPECT_EQ(check.Status, 0) << check.Output;
    }
}

// Problems of the template or the language list: the code's names come from them, so nothing is built.
TEST(CatalogueGen, FaultsOfTheTemplateStopTheBuild) {
    struct Case {
        const char* Name;
        // Picks the text to edit from the catalogue of the current round. The lambdas below
        // capture nothing, which lets them convert to this plain function pointer.
        std::string* (*Field)(Catalogue&);
        std::string From, To;
        const char* Report;
    };
    const auto pot = [](Catalogue& c) { return &c.Template; };
    const auto list = [](Catalogue& c) { return &c.Languages; };
    const auto zh = [](Catalogue& c) { return &c.Chinese; };
    const Case cases[] = {
        {"key no identifier", pot, "msgctxt \"Hello\"", "msgctxt \"hello.world\"", "'hello.world' is no key"},
        {"key used twice", pot, "msgctxt \"Depth\"", "msgctxt \"Hello\"", "the key Hello is used twice"},
        {"key Count", pot, "msgctxt \"Hello\"", "msgctxt \"Count\"", "'Count' is no key"},
        {"no key", pot, "msgctxt \"Hello\"\n", "", "a message without msgctxt"},
        {"placeholder without flag", pot, "#, python-brace-format\n", "", "needs '#, python-brace-format'"},
        {"stray brace", pot, "第 {depth} 层\"\nmsgstr", "第 {depth 层\"\nmsgstr", "a '{' that opens no placeholder"},
        {"plural forms", pot, "msgid \"你好\"\nmsgstr \"\"", "msgid \"你好\"\nmsgid_plural \"你好\"\nmsgstr[0] \"\"",
         "plural forms (msgid_plural) are not supported"},
        {"bad language line", list, "en  English  latin", "en  English", "expected: <code> <Name> <han|latin>"},
        {"bad letters", list, "en  English  latin", "en  English  cyrillic", "han or latin"},
        {"code twice", list, "en  English  latin", "zh  English  latin", "repeats line 2"},
        {"source text changed", zh, "msgstr \"你好\"", "msgstr \"您好\"", "the msgstr must repeat the msgid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Catalogue cat;
        std::string* field = c.Field(cat);
        *field = Replace(*field, c.From, c.To);
        const Result check = cat.Check();
        EXPECT_EQ(check.Status, 1);
        EXPECT_NE(check.Output.find(c.Report), std::string::npos) << check.Output;
    }
    // The template's faults (not the Chinese catalogue's, which is only one more translation) stop the build.
    Catalogue cat;
    cat.Template = Replace(cat.Template, "msgctxt \"Hello\"", "msgctxt \"hello.world\"");
    const Result build = cat.Build();
    EXPECT_EQ(build.Status, 1);
    EXPECT_NE(build.Output.find("the catalogue cannot be built"), std::string::npos) << build.Output;
    // Its constructor empties the shared directory, including the en.po written for `cat`, so the
    // file is really absent. `cat` must not be run after this.
    Catalogue missing;
    missing.WriteEnglish = false;
    // A listed language whose file is absent stops the build, unlike a gap inside a file that can
    // be read.
    EXPECT_EQ(missing.Build().Status, 1);
    EXPECT_NE(missing.Check().Output.find("en.po: cannot be read"), std::string::npos);
}
