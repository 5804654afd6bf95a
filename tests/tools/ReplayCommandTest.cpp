// halvane-tool replay: a replay file played headless writes the chosen frames, prints the final state
// line and the run's fingerprint, and --verify finds both plays ending alike; a file that is no replay,
// or one from another build, is refused naming why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/tools/NotReplayFiles.hpp"
#include "tools/Commands.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

namespace fs = std::filesystem;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;

// The process id keeps test processes running side by side apart. Within one process the path is
// the same on every call and is emptied each time, so a test must be done with its files before
// another calls this.
fs::path Scratch() {
    const fs::path dir = fs::temp_directory_path() / ("halvane-replay-tool-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path WriteFile(const fs::path& dir, const char* name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir / name;
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before its path is handed on.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

// Plays seed 3 to its end or to 60 × 60 × 4 = 14400 frames and returns the journal's bytes. The
// version is a parameter so that a test can record a run that claims another build.
std::vector<uint8_t> CapturedRun(std::string_view version) {
    JournalCaptureOptions o;
    o.Play.Seed = 3;
    o.Play.Careless = true;
    o.Play.MaxFrames = 60 * 60 * 4;
    o.GameVersion = std::string(version);
    JournalCapture capture(o);
    capture.PlayOut();
    return capture.Journal().Bytes();
}

TEST(ReplayCommand, PlaysTheFileWritesItsShotsAndPrintsItsEnd) {
    const fs::path dir = Scratch();
    const std::vector<uint8_t> bytes = CapturedRun(Halvane::Core::BuildInfo::GameVersion());
    Halvane::Core::JournalInfo info;
    // Supplies the recorded frame count, which the final state line must name further down.
    ASSERT_TRUE(Halvane::Core::InspectJournal(bytes, info).IsOk());
    const fs::path file = WriteFile(dir, "run.hvr", bytes);

    testing::internal::CaptureStdout();
    const int status =
        Halvane::Tools::RunReplay({file.string(), "--out", dir.string(), "--shot", "0", "--shot", "120", "--verify"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(fs::exists(dir / "replay-0.png"));
    EXPECT_TRUE(fs::exists(dir / "replay-120.png"));
    EXPECT_NE(out.find("frame=120 screen=Replay depth="), std::string::npos) << out;
    EXPECT_NE(out.find("frame=" + std::to_string(info.Frames) + " screen=Replay"), std::string::npos) << out;
    EXPECT_NE(out.find("outcome=death"), std::string::npos) << out;
    // A pinned value for this one run: --verify only compares two plays by the same build, whereas
    // this also notices when both have changed alike.
    EXPECT_NE(out.find("fingerprint=0x22836b1a37ebb025"), std::string::npos) << out;
    EXPECT_NE(out.find("verify=same"), std::string::npos) << out;
    fs::remove_all(dir);
}

TEST(ReplayCommand, RefusesWhatItCannotPlayNamingWhy) {
    const fs::path dir = Scratch();
    const std::vector<uint8_t> other = CapturedRun("0.0.9");
    // The first file is a whole journal refused for its version, so the message must name 0.0.9.
    // The second keeps only nine bytes of it, the third was never a journal, and the last is not
    // written at all.
    const struct {
        fs::path File;
        std::string Says;
    } cases[] = {
        {WriteFile(dir, "other.hvr", other), "0.0.9"},
        {WriteFile(dir, "cut.hvr", std::vector<uint8_t>(other.begin(), other.begin() + 9)), "对局记录"},
        {WriteFile(dir, "text.hvr", {'h', 'e', 'l', 'l', 'o'}), "不是对局记录"},
        {dir / "missing.hvr", "cannot open"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int status = Halvane::Tools::RunReplay({c.File.string()});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.File;
        EXPECT_NE(err.find(c.Says), std::string::npos) << err;
    }
    // A call without a file gives 2, apart from the 1 of a file that was refused.
    EXPECT_EQ(Halvane::Tools::RunReplay({}), 2);
    fs::remove_all(dir);
}

// Only a regular file is read, and what is not one is named for what it is in one line, with exit
// status 1: a named pipe is not waited on (it once blocked the tool for ever) and a directory is not
// taken for an empty file.
TEST(ReplayCommand, ReadsOnlyARegularFileAndNamesWhatElseItWasGiven) {
    const fs::path dir = Scratch();
    int socketFd = -1;
    for (const HalvaneTest::NotAReplay& c :
         HalvaneTest::NotReplayFiles(dir, Halvane::Core::RunJournal::MaxBytes, socketFd)) {
        SCOPED_TRACE(c.File);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Halvane::Tools::RunReplay({c.File.string()});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(err.starts_with("replay: ")) << err;
        EXPECT_NE(err.find(c.Says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    if (socketFd >= 0) ::close(socketFd);
    fs::remove_all(dir);
}

}  // namespace
