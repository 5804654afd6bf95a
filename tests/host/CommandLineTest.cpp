#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "core/persist/SeedCode.hpp"
#include "host/CommandLine.hpp"
#include "host/DataDirectory.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::EngineLayer::CommandLine;
using Halvane::EngineLayer::DataDirectory;
using HalvaneTest::ChildProcess;
using HalvaneTest::ScratchDir;
using Action = CommandLine::Action;
using Halvane::Core::Language;

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    // ctest passes the checkout in; run by hand, the test finds it from its own path.
    if (const char* dir = std::getenv("HALVANE_SOURCE_DIR")) return fs::path(dir);
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    struct Case {
        std::vector<std::string_view> Args;
        Action Do;
        std::optional<bool> Fullscreen = std::nullopt;
        std::string DataDir = {};
        bool Touch = false;
        std::string Seed = {};
        std::string Replay = {};
        std::optional<int32_t> RunSeed = std::nullopt;
        std::optional<Language> Lang = std::nullopt;
        std::string Server = {};
    };
    const Case cases[] = {
        {{}, Action::Play},
        {{"--lang", "en"}, Action::Play, std::nullopt, "", false, "", "", std::nullopt, Language::English},
        {{"--lang=zh"}, Action::Play, std::nullopt, "", false, "", "", std::nullopt, Language::Chinese},
        {{"--lang", "zh", "--lang=en"}, Action::Play, std::nullopt, "", false, "", "", std::nullopt, Language::English},
        {{"--lang", "en", "--touch"}, Action::Play, std::nullopt, "", true, "", "", std::nullopt, Language::English},
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"-v"}, Action::Version},
        {{"--version", "--help"}, Action::Help},  // help wins wherever it stands
        {{"-h", "-v"}, Action::Help},
        {{"--windowed"}, Action::Play, false},
        {{"--fullscreen"}, Action::Play, true},
        {{"--fullscreen", "--windowed"}, Action::Play, false},  // the last one wins
        {{"--data-dir", "/tmp/p q"}, Action::Play, std::nullopt, "/tmp/p q"},
        {{"--data-dir=rel/dir", "--touch"}, Action::Play, std::nullopt, "rel/dir", true},
        {{"--data-dir=-odd"}, Action::Play, std::nullopt, "-odd"},
        {{"--seed", "0xdw-t5e5", "--replay=run.txt"},
         Action::Play,
         std::nullopt,
         "",
         false,
         "0xdw-t5e5",
         "run.txt",
         123456789},  // read as people type seeds
        {{"--seed=G000-001H"}, Action::Play, std::nullopt, "", false, "G000-001H", "", INT32_MIN},
        {{"--touch", "--"}, Action::Play, std::nullopt, "", true},
        {{"--server", " HTTPS://Board.Example.org/halvane/ "},
         Action::Play,
         std::nullopt,
         "",
         false,
         "",
         "",
         std::nullopt,
         std::nullopt,
         "https://board.example.org/halvane"},
        {{"--server=http://127.0.0.1:8080"},
         Action::Play,
         std::nullopt,
         "",
         false,
         "",
         "",
         std::nullopt,
         std::nullopt,
         "http://127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (std::string_view a : c.Args) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        const CommandLine got = CommandLine::Parse(c.Args);
        EXPECT_EQ(got.Do, c.Do);
        EXPECT_EQ(got.Error, "");
        EXPECT_EQ(got.Fullscreen, c.Fullscreen);
        EXPECT_EQ(got.DataDir, c.DataDir);
        EXPECT_EQ(got.Touch, c.Touch);
        EXPECT_EQ(got.Seed, c.Seed);
        EXPECT_EQ(got.ReplayFile, c.Replay);
        EXPECT_EQ(got.RunSeed, c.RunSeed);
        EXPECT_EQ(got.Language, c.Lang);
        EXPECT_EQ(got.Server, c.Server);
    }
}

TEST(CommandLine, NamesTheFirstProblem) {
    struct Case {
        std::vector<std::string_view> Args;
        std::string Error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hv"}, "unknown option '-hv'"},
        {{"--help=me"}, "option '--help' takes no value"},
        {{"--touch=yes"}, "option '--touch' takes no value"},
        {{"--data-dir"}, "option '--data-dir' needs a value: --data-dir DIR"},
        {{"--data-dir="}, "option '--data-dir' needs a value: --data-dir DIR"},
        {{"--data-dir", "--touch"}, "option '--data-dir' needs a value: --data-dir DIR"},  // not a directory name
        {{"--seed"}, "option '--seed' needs a value: --seed SEED"},
        {{"--seed", "7K3M"}, "--seed 7K3M is not a seed: it has fewer than 8 characters"},
        {{"--seed=0XDW-T5E55"}, "--seed 0XDW-T5E55 is not a seed: it has more than 8 characters"},
        {{"--seed", "0XDW-T5EU"}, "--seed 0XDW-T5EU is not a seed: 'U' is not a seed character (0-9, A-Z without U)"},
        {{"--seed", "0XDW-T5E6"}, "--seed 0XDW-T5E6 is not a seed: a character is mistyped (its check does not match)"},
        {{"--seed", "7K3M", "--bogus"}, "--seed 7K3M is not a seed: it has fewer than 8 characters"},
        {{"--replay"}, "option '--replay' needs a value: --replay FILE"},
        {{"--lang"}, "option '--lang' needs a value: --lang LANG"},
        {{"--lang", "fr"}, "--lang fr is no language of the game: zh (中文), en (English)"},
        {{"--lang=EN"}, "--lang EN is no language of the game: zh (中文), en (English)"},  // the code as written
        {{"--lang", "zh_CN"}, "--lang zh_CN is no language of the game: zh (中文), en (English)"},
        {{"--server"}, "option '--server' needs a value: --server URL"},
        {{"--server", "board.example.org"},
         "--server board.example.org is no server address: http:// or https://, a host, an optional port and path, "
         "no user name or password"},
        {{"--server=http://me:secret@board.example.org"},
         "--server http://me:secret@board.example.org is no server address: http:// or https://, a host, an "
         "optional port and path, no user name or password"},
        {{"save.sqlite3"}, "unexpected argument 'save.sqlite3'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front());
        const CommandLine got = CommandLine::Parse(c.Args);
        EXPECT_EQ(got.Do, Action::Error);
        EXPECT_EQ(got.Error, c.Error);
    }
}

TEST(CommandLine, UsageNamesEveryOptionWithItsValue) {
    const std::string usage = CommandLine::Usage();
    for (const char* shown :
         {"-h, --help", "-v, --version", "--windowed", "--fullscreen", "--data-dir DIR", "--touch", "--seed SEED",
          "--replay FILE", "--lang LANG", "zh (中文), en (English)", "--server URL", "profile.sqlite3", "Exit status"})
        EXPECT_NE(usage.find(shown), std::string::npos) << shown;
    EXPECT_EQ(usage.back(), '\n');
}

// halvane(6) describes every option the usage lists, and the exit statuses, so the two cannot drift.
TEST(CommandLine, TheManualPageDescribesEveryOptionOfTheUsage) {
    std::ifstream in(SourceDir() / "packaging" / "halvane.6.in", std::ios::binary);
    ASSERT_TRUE(in) << "packaging/halvane.6.in";
    const std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string usage = CommandLine::Usage();
    static const std::regex option("(^|[ ,])(--?[a-z][a-z-]*)");
    int options = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
        std::string roff;  // as groff source writes it: every hyphen escaped
        for (const char c : (*it)[2].str()) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << (*it)[2].str() << " is not in the manual page";
        ++options;
    }
    EXPECT_GE(options, 10);
    for (const char* section : {".SH OPTIONS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS"})
        EXPECT_NE(manual.find(section), std::string::npos) << section;
}

// A seed code shown to people as an example — in the usage, the README, the manual page, the help
// texts and comments — is one they will type, so each must be a real seed. (The example once shown
// everywhere was refused by the game as mistyped.) The texts are read from the files themselves, so
// an example added later is checked too.
TEST(SeedExamples, EverySeedCodeShownIsARealOne) {
    struct Shown {
        std::string Where;
        std::string Code;
    };
    // XXXX-XXXX shapes of seed-code characters standing alone; the format itself ("XXXX-XXXX") and
    // digits only (year ranges: 2004-2007) are not examples.
    const auto codesIn = [](const std::string& where, const std::string& text, std::vector<Shown>& into) {
        static const std::regex code("(^|[^0-9A-Za-z_-])([0-9A-Z]{4}-[0-9A-Z]{4})(?![0-9A-Za-z_-])");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
            const std::string found = (*it)[2].str();
            if (found == "XXXX-XXXX" || found.find_first_not_of("0123456789-") == std::string::npos) continue;
            into.push_back({where, found});
        }
    };
    const fs::path source = SourceDir();
    std::vector<Shown> shown;
    codesIn("the usage", CommandLine::Usage(), shown);
    const size_t inUsage = shown.size();
    std::vector<fs::path> files = {source / "README.md"};  // and the manual page, packaging/halvane.6.in
    for (const char* dir : {"docs", "core", "render", "audio", "host", "tools", "web", "packaging"}) {
        for (const auto& e : fs::recursive_directory_iterator(source / dir)) {
            const std::string ext = e.path().extension().string();
            if (e.path().string().find("node_modules") != std::string::npos) continue;
            if (ext == ".md" || ext == ".cpp" || ext == ".hpp" || ext == ".js" || ext == ".html" || ext == ".in")
                files.push_back(e.path());
        }
    }
    size_t inReadme = 0;
    for (const fs::path& f : files) {
        ASSERT_TRUE(fs::exists(f)) << f;
        std::ifstream in(f, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t before = shown.size();
        codesIn(fs::relative(f, source).string(), text, shown);
        if (f == source / "README.md") inReadme = shown.size() - before;
    }
    EXPECT_GE(inUsage, 1u) << "the usage shows how a seed is written";
    EXPECT_GE(inReadme, 1u) << "the README shows how a seed is written";
    for (const Shown& s : shown) {
        const Halvane::Core::SeedCode::Result r = Halvane::Core::SeedCode::Parse(s.Code);
        EXPECT_TRUE(r.Ok()) << s.Code << " in " << s.Where << ": " << Halvane::Core::SeedCode::Explain(r);
    }
}

TEST(DataDirectory, IsCreatedWhenMissingAndRefusedWhenUnusable) {
    ScratchDir scratch("halvane-datadir");
    // The temporary stream closes at the end of this statement, so the file is on disk before any
    // directory is prepared.
    std::ofstream(scratch.Path / "a-file") << "x";

    // Two levels are missing here, so the parent has to be created too.
    const DataDirectory made = DataDirectory::Prepare((scratch.Path / "new" / "nested").string());
    EXPECT_EQ(made.Problem, "");
    EXPECT_TRUE(fs::is_directory(scratch.Path / "new" / "nested"));
    EXPECT_EQ(made.ProfilePath(), (scratch.Path / "new" / "nested" / "profile.sqlite3").string());

    const DataDirectory trailing = DataDirectory::Prepare((scratch.Path / "new").string() + "/");
    EXPECT_EQ(trailing.Problem, "");
    EXPECT_EQ(trailing.ProfilePath(), (scratch.Path / "new" / "profile.sqlite3").string());

    // A relative directory is the working directory's, and is shown as a whole path.
    const fs::path here = fs::current_path();
    // The working directory belongs to the whole process. It is put back right after the one call
    // that needs it, before any expectation, so that later relative paths are not affected.
    fs::current_path(scratch.Path);
    const DataDirectory relative = DataDirectory::Prepare("rel/../rel2");
    fs::current_path(here);
    EXPECT_EQ(relative.Problem, "");
    // The folder rel was never created: the path is tidied to rel2 before it is shown.
    EXPECT_EQ(relative.Path, (scratch.Path / "rel2").string());

    const DataDirectory file = DataDirectory::Prepare((scratch.Path / "a-file").string());
    EXPECT_EQ(file.Problem, "the data directory " + (scratch.Path / "a-file").string() + " is not a directory");
    const DataDirectory under = DataDirectory::Prepare((scratch.Path / "a-file" / "sub").string());
    // rfind with position 0 can match only at the start, so 0 means "begins with this text". What
    // follows the colon is left open because it is the reason for the failure and may differ
    // between systems.
    EXPECT_EQ(
        under.Problem.rfind("cannot create the data directory " + (scratch.Path / "a-file" / "sub").string() + ": ", 0),
        0u)
        << under.Problem;
    // Only the presence of a problem is required for an empty path, not its wording.
    EXPECT_FALSE(DataDirectory::Prepare("").Problem.empty());
}

// The game itself answers on its standard streams with the exit status the help promises.
TEST(CommandLine, TheGameAnswersWithTheRightStreamAndExitStatus) {
    ScratchDir scratch("halvane-cli");
    std::ofstream(scratch.Path / "a-file") << "x";
    const std::string file = (scratch.Path / "a-file").string();
    const std::string usage = CommandLine::Usage();
    const std::string version = CommandLine::VersionLine(HALVANE_VERSION_TEXT);
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Out;  // exactly
        std::string Err;  // exactly
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, version, ""},
        {{"-v"}, 0, version, ""},
        {{"--bogus"}, 2, "", "halvane: unknown option '--bogus'\n" + usage},
        {{"--windowed", "stray"}, 2, "", "halvane: unexpected argument 'stray'\n" + usage},
        {{"--data-dir"}, 2, "", "halvane: option '--data-dir' needs a value: --data-dir DIR\n" + usage},
        {{"--fullscreen=1"}, 2, "", "halvane: option '--fullscreen' takes no value\n" + usage},
        // A mistyped seed: one line saying why, without the usage.
        {{"--seed", "0XDW-T5E6"},
         2,
         "",
         "halvane: --seed 0XDW-T5E6 is not a seed: a character is mistyped (its check does not match)\n"},
        // A language the game lacks: the line names those it has, without the usage.
        {{"--lang", "de"}, 2, "", "halvane: --lang de is no language of the game: zh (中文), en (English)\n"},
        {{"--data-dir", file}, 1, "", "halvane: the data directory " + file + " is not a directory\n"},
        // Answered before the data directory is looked at.
        {{"--data-dir", file, "--version"}, 0, version, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HALVANE_GAME};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        SCOPED_TRACE(c.Args.front());
        // No display and no sound device: none of these answers may need them.
        ChildProcess game(argv, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Finish(), c.Status);
        EXPECT_EQ(game.Out, c.Out);
        EXPECT_EQ(game.Err, c.Err);
    }
    // The version is the project's, without a display or a sound device.
    EXPECT_EQ(version, std::string("星烬长阶 Halvane: Duskhollow ") + HALVANE_VERSION_TEXT + "\n");
}
