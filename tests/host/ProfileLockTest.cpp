#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "core/game/Game.hpp"
#include "core/persist/GameSettings.hpp"
#include "host/EngineHost.hpp"
#include "host/EngineSaveStore.hpp"
#include "host/ProfileAccess.hpp"
#include "host/ProfileLock.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::Core::GameSettings;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::EngineSaveStore;
using Halvane::EngineLayer::ProfileAccess;
using Halvane::EngineLayer::ProfileLock;
using HalvaneTest::ChildProcess;
using HalvaneTest::PushKey;
using HalvaneTest::ScratchDir;

namespace {

namespace fs = std::filesystem;

// Every file of a directory with its bytes and modification time: equal snapshots mean nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[e.path().filename().string()] =
            std::to_string(fs::last_write_time(e.path()).time_since_epoch().count()) + ":" + bytes.str();
    }
    return files;
}

}  // namespace

TEST(ProfileLock, OneHolderAtATimeAndFreeAgainWhenItEnds) {
    ScratchDir dir("halvane-lock");
    {
        ProfileLock first(dir.Path.string());
        ASSERT_EQ(first.Status(), ProfileLock::State::Held) << first.Problem();
        EXPECT_EQ(first.Problem(), "");
        // A second lock, even in the same process, is refused and names the holder.
        ProfileLock second(dir.Path.string());
        EXPECT_EQ(second.Status(), ProfileLock::State::Taken);
        EXPECT_EQ(second.HolderPid(), static_cast<long>(::getpid()));
        EXPECT_EQ(second.Problem(), "the profile in " + dir.Path.string() +
                                        " is locked by another copy of the game (process " +
                                        std::to_string(::getpid()) + ")");
    }
    ProfileLock again(dir.Path.string());
    EXPECT_TRUE(again.Held());

    ProfileLock nowhere((dir.Path / "missing").string());
    EXPECT_EQ(nowhere.Status(), ProfileLock::State::Unusable);
    EXPECT_NE(nowhere.Problem().find((dir.Path / "missing" / ProfileLock::FileName).string()), std::string::npos);
}

// A copy that crashes while it holds the profile leaves no lock behind.
TEST(ProfileLock, GoesWithAKilledProcess) {
    ScratchDir dir("halvane-lock-crash");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ProfileLock held(dir.Path.string());
        const char state = held.Held() ? 'H' : 'x';
        if (::write(ready[1], &state, 1) != 1) ::_exit(3);
        ::pause();  // until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'H');
    {
        ProfileLock other(dir.Path.string());
        EXPECT_EQ(other.Status(), ProfileLock::State::Taken);
        EXPECT_EQ(other.HolderPid(), static_cast<long>(child));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ProfileLock after(dir.Path.string());
    EXPECT_TRUE(after.Held());
}

TEST(ProfileAccess, ASecondCopyGetsMemoryOnlyAndTheFirstKeepsThePath) {
    ScratchDir dir("halvane-access");
    const ProfileAccess first = ProfileAccess::Open((dir.Path / "data").string());
    EXPECT_EQ(first.Error, "");
    EXPECT_FALSE(first.SecondCopy);
    EXPECT_EQ(first.Where.Path, (dir.Path / "data" / "profile.sqlite3").string());
    ASSERT_TRUE(first.Lock && first.Lock->Held());

    const ProfileAccess second = ProfileAccess::Open((dir.Path / "data").string());
    EXPECT_EQ(second.Error, "");
    EXPECT_TRUE(second.SecondCopy);
    EXPECT_EQ(second.Where.Path, "");
    EXPECT_EQ(second.Where.Problem, "");  // the store says it in the game's own words
    EXPECT_TRUE(second.Where.SecondCopy);

    std::ofstream(dir.Path / "a-file") << "x";
    const ProfileAccess bad = ProfileAccess::Open((dir.Path / "a-file").string());
    EXPECT_NE(bad.Error, "");
    EXPECT_FALSE(bad.Lock);
}

namespace {

// The first copy's profile as it left it last time: a volume of its own.
void SeedProfile(const std::string& data) {
    fs::create_directories(data);
    EngineSaveStore store(data + "/profile.sqlite3");
    GameSettings settings;
    settings.Volume = 0.3f;
    settings.Save(&store);
}

GameSettings SavedSettings(const std::string& data) {
    EngineSaveStore store(data + "/profile.sqlite3");
    GameSettings settings;
    settings.Load(&store);
    return settings;
}

}  // namespace

// Two copies of the game on one data directory: the first keeps saving, the second plays and writes
// nothing, also when it is the last to quit.
TEST(ProfileLock, ASecondGameOnTheProfileWritesNothing) {
    ScratchDir dir("halvane-two-games");
    const std::string data = (dir.Path / "data").string();
    const std::vector<std::string> args = {HALVANE_GAME, "--data-dir", data};
    SeedProfile(data);
    ChildProcess first(args);
    ASSERT_TRUE(first.WaitForOutput("first frame shown")) << first.Err;
    const auto written = Snapshot(data);
    EXPECT_EQ(written.count("profile.lock"), 1u);

    ChildProcess second(args);
    ASSERT_TRUE(second.WaitForOutput("first frame shown")) << second.Err;
    EXPECT_NE(
        second.Err.find("[ProfileLock] the profile in " + data + " is locked by another copy of the game (process " +
                        std::to_string(first.Pid()) + "); this copy plays without saving\n"),
        std::string::npos)
        << second.Err;
    // The first quits first; the second, quitting last, must not overwrite what the first saved.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish(), 0) << first.Err;
    const auto afterFirst = Snapshot(data);
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Finish(), 0) << second.Err;
    EXPECT_EQ(Snapshot(data), afterFirst);
    EXPECT_FLOAT_EQ(SavedSettings(data).Volume, 0.3f);
}

// The second copy as its player meets it: told on the first frame that nothing is saved, and nothing
// it changes (the volume, fullscreen) or does (quitting) reaches the profile the first copy holds.
TEST(ProfileLock, ASecondCopyIsToldAndWhatItChangesIsNotSaved) {
    ScratchDir dir("halvane-second-copy");
    const std::string data = (dir.Path / "data").string();
    SeedProfile(data);
    ChildProcess first({HALVANE_GAME, "--data-dir", data});
    ASSERT_TRUE(first.WaitForOutput("first frame shown")) << first.Err;
    const auto before = Snapshot(data);
    {
        const ProfileAccess profile = ProfileAccess::Open(data);
        ASSERT_TRUE(profile.SecondCopy);
        EngineHost host(profile.Where);
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.ToastText, "另一个游戏窗口正在使用这份存档：本次进度不会保存");
        EXPECT_FLOAT_EQ(g.Settings.Volume, GameSettings::DefaultVolume);  // a fresh profile, in memory
        PushKey(SDLK_EQUALS);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FLOAT_EQ(g.Settings.Volume, 0.8f);
        PushKey(SDLK_F11);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(host.IsFullscreen());
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        EXPECT_FALSE(host.Step(1.0f / 60.0f));
    }
    EXPECT_EQ(Snapshot(data), before);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish(), 0) << first.Err;
    const GameSettings saved = SavedSettings(data);
    EXPECT_FLOAT_EQ(saved.Volume, 0.3f);
    EXPECT_FALSE(saved.Fullscreen);
}
