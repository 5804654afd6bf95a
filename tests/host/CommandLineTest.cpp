/*
 * Checks the command line first as a function and then as a user meets it. Argument lists go
 * straight to the parser, which returns either an action with its settings or the first error it
 * finds. The data directory is then prepared in a scratch folder, covering both creation and
 * refusal. The last test starts the real game as a child process and compares exit status,
 * standard output and standard error, using the usage and version text from the same functions the
 * earlier tests call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/CommandLine.hpp"
#include "host/DataDirectory.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::EngineLayer::CommandLine;
using Halvane::EngineLayer::DataDirectory;
using HalvaneTest::ChildProcess;
using HalvaneTest::ScratchDir;
using Action = CommandLine::Action;

namespace {

namespace fs = std::filesystem;

}  // namespace

// Options take their value either as the next argument or after an equals sign. Only the joined
// form accepts a value that begins with a dash: --data-dir=-odd is a directory, while the next
// test refuses --data-dir --touch. A lone -- ends the options and is not an argument itself.
TEST(CommandLine, ReadsEveryOption) {
    struct Case {
        std::vector<std::string_view> Args;
        Action Do;
        // Empty means that neither option was given, which is different from false for --windowed.
        std::optional<bool> Fullscreen = std::nullopt;
        std::string DataDir = {};
        bool Touch = false;
        std::string Seed = {};
        std::string Replay = {};
        // The number decoded from the seed text. Seed keeps the text as typed, so the lower-case
        // 0xdw-t5e5 stays in lower case there while this holds 123456789.
        std::optional<int32_t> RunSeed = std::nullopt;
    };
    const Case cases[] = {
        {{}, Action::Play},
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
    };
    // Error is expected to be empty throughout, so a case cannot pass by returning the right
    // settings together with a complaint.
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
    }
}

// Problems are reported in the order of the arguments, so a bad seed hides a later unknown option.
// Help outranks --version but not an error, even one that comes after it. Short options cannot be
// joined: -hv is one unknown option. The dash within a seed is not counted towards its 8
// characters, so 0XDW-T5E55 has 9 and is too long.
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
        {{"save.sqlite3"}, "unexpected argument 'save.sqlite3'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        // Labels the failure with the first argument, so each case in this table needs at least
        // one.
        SCOPED_TRACE(c.Args.front());
        const CommandLine got = CommandLine::Parse(c.Args);
        EXPECT_EQ(got.Do, Action::Error);
        EXPECT_EQ(got.Error, c.Error);
    }
}

TEST(CommandLine, UsageNamesEveryOptionWithItsValue) {
    const std::string usage = CommandLine::Usage();
    for (const char* shown : {"-h, --help", "-v, --version", "--windowed", "--fullscreen", "--data-dir DIR", "--touch",
                              "--seed SEED", "--replay FILE", "profile.sqlite3", "Exit status"})
        EXPECT_NE(usage.find(shown), std::string::npos) << shown;
    // Ends the text with a complete line, so whatever is printed next starts on a new one.
    EXPECT_EQ(usage.back(), '\n');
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
        // 0 when the question was answered, 2 for a mistake on the command line, 1 when the
        // arguments were fine but the data directory cannot be used.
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
        {{"--data-dir", file}, 1, "", "halvane: the data directory " + file + " is not a directory\n"},
        // Answered before the data directory is looked at.
        {{"--data-dir", file, "--version"}, 0, version, ""},
    };
    for (const Case& c : cases) {
        // The program's path goes first, as argv[0], followed by the arguments of the case.
        std::vector<std::string> argv = {HALVANE_GAME};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        SCOPED_TRACE(c.Args.front());
        // No display and no sound device: none of these answers may need them.
        ChildProcess game(argv, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        // Fatal, because a game that did not start has no status or output to compare.
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Finish(), c.Status);
        // Both streams are compared whole, so a stray line on the wrong stream fails the case even
        // when the exit status is right.
        EXPECT_EQ(game.Out, c.Out);
        EXPECT_EQ(game.Err, c.Err);
    }
    // The version is the project's, without a display or a sound device.
    EXPECT_EQ(version, std::string("星烬长阶 Halvane: Duskhollow ") + HALVANE_VERSION_TEXT + "\n");
}
