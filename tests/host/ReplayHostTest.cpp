// The desktop's side of suspended runs and replays: the whole host killed outright in the middle of a
// run comes back offering 继续 and restores the run as it was at its last flush; replay files land in
// the replays folder beside the profile (ten automatic ones at most, the player's own for good) and read
// back byte for byte; `halvane --replay` refuses a file it cannot play with one line and exit status 2.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "host/EngineHost.hpp"
#include "host/ReplayFiles.hpp"
#include "tests/host/HostTesting.hpp"
#include "tests/tools/NotReplayFiles.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace {

namespace fs = std::filesystem;
using Halvane::Core::Game;
using Halvane::Core::JournalInfo;
using Halvane::Core::ReplaySave;
using Halvane::Core::RunJournal;
using Halvane::Core::ScreenId;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::EngineSaveStore;
using Halvane::EngineLayer::ReplayFiles;
using HalvaneTest::PushKey;
using HalvaneTest::ScratchDir;

constexpr float Dt = 1.0f / 60.0f;

int64_t StoredFrames(const Halvane::Core::ISaveStore& store) {
    std::vector<uint8_t> bytes;
    if (!RunJournal::ReadStored(store, Halvane::Core::JournalKeeper::Key(), bytes).IsOk()) return -1;
    JournalInfo info;
    return Halvane::Core::InspectJournal(bytes, info).IsOk() ? info.Frames : -1;
}

// Only the press is queued, with no release after it. A which of 0 marks a real mouse, since SDL
// gives clicks made from touches SDL_TOUCH_MOUSEID instead.
void PushClick() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    SDL_PushEvent(&e);
}

// A file that can't be opened gives an empty vector, so a comparison with the expected bytes fails
// instead of throwing.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A missing folder gives an empty list, because the error_code overload doesn't throw. The sort is
// needed because directory iteration has no defined order.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What the child reports once its run's journal has reached the profile after the run began.
struct Flushed {
    uint64_t Hash = 0;  // the run's state hash right after the flushed frame
    int64_t Frames = 0;
};

// The child: the real desktop host on the profile, a run started from the title with Return, the hero
// swinging at the pointer; once the first timed flush is on disk it says so, plays on (less than the
// next flush's worth) and waits to be killed.
[[noreturn]] void PlayUntilKilled(const std::string& db, int report) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    EngineHost host(EngineSaveStore::Location{db, std::string()});
    if (!host.Ok()) _exit(3);
    Game& g = *host.GameState();
    host.Step(Dt);
    PushKey(SDLK_RETURN);
    host.Step(Dt);
    if (g.Screen != ScreenId::Run) _exit(4);
    bool told = false;
    int after = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (frame % 9 == 0) PushClick();
        host.Step(Dt);
        if (!told && g.Run != nullptr && StoredFrames(*g.Save) > 0) {
            // The flush is in the store; its commit is on the writer thread until Settle returns.
            static_cast<Halvane::Core::CachedStore*>(g.Save)->Settle();
            const Flushed f{Halvane::Tools::StateHash(*g.Run), g.Keeper.Journal.FrameCount()};
            if (write(report, &f, sizeof(f)) != static_cast<ssize_t>(sizeof(f))) _exit(5);
            told = true;
        }
        if (told && ++after >= 120) {
            for (;;) pause();
        }
    }
    _exit(6);
}

TEST(ReplayHost, KilledMidRunTheHostComesBackOfferingContinueAtTheLastFlush) {
    ScratchDir dir("halvane-killed-run");
    const std::string db = (dir / "profile.sqlite3").string();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        PlayUntilKilled(db, report[1]);
    }
    close(report[1]);
    Flushed flushed;
    pollfd p{report[0], POLLIN, 0};
    const bool said = poll(&p, 1, HalvaneTest::ChildProcess::HangGuardMs) == 1 &&
                      read(report[0], &flushed, sizeof(flushed)) == static_cast<ssize_t>(sizeof(flushed));
    close(report[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(said) << "the child ended before its first flush, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_GE(flushed.Frames, 300);  // the timed flush: 5 s of play

    EngineHost host(EngineSaveStore::Location{db, std::string()});
    ASSERT_TRUE(host.Ok());
    Game& g = *host.GameState();
    host.Step(Dt);
    ASSERT_TRUE(g.Keeper.Suspended.has_value());
    ASSERT_FALSE(g.Buttons.empty());
    EXPECT_EQ(g.Buttons.front().Id, "continue");
    EXPECT_EQ(g.Meta.Runs, 1);
    PushKey(SDLK_RETURN);
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::Pause);
    ASSERT_NE(g.Run, nullptr);
    EXPECT_EQ(g.Keeper.Journal.FrameCount(), flushed.Frames);
    EXPECT_EQ(Halvane::Tools::StateHash(*g.Run), flushed.Hash);
    EXPECT_EQ(g.Meta.Runs, 1) << "continuing counts no new run";
}

TEST(ReplayHost, TheHostWritesTheReplaysTheGameAsksForBesideTheProfile) {
    ScratchDir dir("halvane-replays");
    const std::string db = (dir / "profile.sqlite3").string();
    EngineHost host(EngineSaveStore::Location{db, std::string()});
    ASSERT_TRUE(host.Ok());
    Game& g = *host.GameState();
    host.Step(Dt);
    PushKey(SDLK_RETURN);
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::Run);
    for (int i = 0; i < 30; ++i) host.Step(Dt);
    g.Run->Hero.Dead = true;
    g.Run->Hero.DeathTimer = 2.0f;
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::Death);
    const std::vector<fs::path> kept = FilesIn(dir.Path / "replays");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("auto-", 0), 0u) << kept[0];
    EXPECT_EQ(ReadAll(kept[0]), g.Keeper.LastReplay);

    g.Activate("save_replay");
    host.Step(Dt);
    const std::vector<fs::path> both = FilesIn(dir.Path / "replays");
    ASSERT_EQ(both.size(), 2u);
    const fs::path own = both[0] == kept[0] ? both[1] : both[0];
    EXPECT_EQ(ReadAll(own), g.Keeper.LastReplay);
    host.Step(Dt);  // the game hears how it went with the next frame
    EXPECT_EQ(g.ToastText, "回放已保存：replays/" + own.filename().string());
}

TEST(ReplayHost, ReplayFilesRoundTripAndOnlyTheNewestTenAutomaticOnesStay) {
    ScratchDir dir("halvane-replay-files");
    const std::string folder = ReplayFiles::FolderFor((dir / "profile.sqlite3").string());
    EXPECT_EQ(fs::path(folder), dir.Path / "replays");
    EXPECT_EQ(ReplayFiles::FolderFor(""), "");

    const auto save = [&](ReplaySave::Kind kind, uint8_t fill, std::time_t when) {
        ReplaySave r;
        r.What = kind;
        r.FileName = "d3-death.hvr";
        // Length and content both depend on fill: 1 gives 101 bytes of value 1, so files can be
        // told apart by what they hold.
        r.Bytes.assign(100 + fill, fill);
        return ReplayFiles::Write(folder, r, when);
    };
    const std::time_t t0 = 1750000000;
    const ReplayFiles::Written own = save(ReplaySave::Kind::Own, 1, t0);
    ASSERT_TRUE(own.Ok) << own.Error;
    EXPECT_EQ(own.Shown, "replays/" + fs::path(own.Path).filename().string());
    ASSERT_TRUE(save(ReplaySave::Kind::Refused, 2, t0).Ok);
    std::vector<ReplayFiles::Written> automatic;
    // Twelve files one second apart, t0 to t0 + 11, so their age order is definite and numbers 0
    // and 1 are the ones to go.
    for (int i = 0; i < 12; ++i)
        automatic.push_back(save(ReplaySave::Kind::Automatic, static_cast<uint8_t>(10 + i), t0 + i));
    // Same second, same name: a second file, not an overwrite.
    const ReplayFiles::Written again = save(ReplaySave::Kind::Own, 3, t0);
    ASSERT_TRUE(again.Ok);
    EXPECT_NE(again.Path, own.Path);

    size_t autoCount = 0;
    for (const fs::path& p : FilesIn(folder)) autoCount += p.filename().string().rfind("auto-", 0) == 0;
    EXPECT_EQ(autoCount, ReplayFiles::MaxAutomatic);
    EXPECT_FALSE(fs::exists(automatic[0].Path));
    EXPECT_FALSE(fs::exists(automatic[1].Path));
    EXPECT_TRUE(fs::exists(automatic[2].Path));
    EXPECT_TRUE(fs::exists(own.Path));
    // The three beyond the automatic ones are own, the refused one and again.
    EXPECT_EQ(FilesIn(folder).size(), ReplayFiles::MaxAutomatic + 3);

    std::vector<uint8_t> back;
    std::string error;
    ASSERT_TRUE(ReplayFiles::Read(own.Path, back, error)) << error;
    EXPECT_EQ(back, std::vector<uint8_t>(101, 1));
    EXPECT_FALSE(ReplayFiles::Read((dir / "missing.hvr").string(), back, error));
    EXPECT_NE(error.find("missing.hvr"), std::string::npos);
    const fs::path huge = dir / "huge.hvr";
    // resize_file needs an existing file, so an empty one is made first and then stretched to one
    // byte over the limit.
    std::ofstream(huge).close();
    fs::resize_file(huge, ReplayFiles::MaxFileBytes + 1);
    EXPECT_FALSE(ReplayFiles::Read(huge.string(), back, error));
    EXPECT_NE(error.find("MiB"), std::string::npos);
}

TEST(ReplayHost, TheHistoryWatchesARunsReplayFromTheReplaysFolder) {
    ScratchDir dir("halvane-history-watch");
    const std::string db = (dir / "profile.sqlite3").string();
    std::vector<uint8_t> played;
    int32_t seed = 0;
    {
        EngineHost host(EngineSaveStore::Location{db, std::string()});
        ASSERT_TRUE(host.Ok());
        Game& g = *host.GameState();
        host.Step(Dt);
        PushKey(SDLK_RETURN);
        host.Step(Dt);
        ASSERT_EQ(g.Screen, ScreenId::Run);
        seed = g.Run->Seed;
        for (int i = 0; i < 30; ++i) host.Step(Dt);
        g.Run->Hero.Dead = true;
        g.Run->Hero.DeathTimer = 2.0f;
        host.Step(Dt);
        ASSERT_EQ(g.Screen, ScreenId::Death);
        played = g.Keeper.LastReplay;
        host.Step(Dt);  // the game hears which file the host wrote
        ASSERT_EQ(g.History.Entries.size(), 1u);
        const std::vector<fs::path> kept = FilesIn(dir.Path / "replays");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(dir.Path / "replays" / g.History.Entries[0].AutoFile, kept[0]);
        EXPECT_EQ(ReadAll(kept[0]), played);
    }
    ASSERT_FALSE(played.empty());

    // The next start: the history names the file, the host says it is there and reads it for 观看.
    EngineHost host(EngineSaveStore::Location{db, std::string()});
    ASSERT_TRUE(host.Ok());
    Game& g = *host.GameState();
    host.Step(Dt);
    g.Activate("history");
    host.Step(Dt);
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::History);
    const Halvane::Core::UiButton* watch = nullptr;
    for (const Halvane::Core::UiButton& b : g.Buttons) {
        if (b.Id == "history_watch1") watch = &b;
    }
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->Enabled);
    g.Activate("history_watch1");
    host.Step(Dt);
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::Replay);
    ASSERT_NE(g.Viewer, nullptr);
    ASSERT_NE(g.Viewer->Run(), nullptr);
    EXPECT_EQ(g.Viewer->Run()->Seed, seed) << "the run of the history's entry";
    Halvane::Core::JournalInfo info;
    ASSERT_TRUE(Halvane::Core::InspectJournal(played, info).IsOk());
    EXPECT_EQ(g.Viewer->FrameCount(), info.Frames);
    PushKey(SDLK_ESCAPE);
    host.Step(Dt);
    EXPECT_EQ(g.Screen, ScreenId::History);

    // Gone from the folder, the replay is no longer offered once the page asks again.
    for (const fs::path& p : FilesIn(dir.Path / "replays")) fs::remove(p);
    g.Activate("history_back");
    g.Activate("history");
    host.Step(Dt);
    host.Step(Dt);
    ASSERT_EQ(g.Screen, ScreenId::History);
    bool offered = true;
    bool shown = false;
    for (const Halvane::Core::UiButton& b : g.Buttons) {
        if (b.Id != "history_watch1") continue;
        shown = true;
        offered = b.Enabled;
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(offered);
}

TEST(ReplayHost, OnlyPlainFileNamesOfTheReplaysFolderAreListedAndRead) {
    ScratchDir dir("halvane-replay-names");
    const fs::path folder = dir / "replays";
    fs::create_directories(folder / "sub.hvr");
    std::ofstream(folder / "b.hvr") << "B";
    std::ofstream(folder / "a.hvr") << "A";
    std::ofstream(folder / "notes.txt") << "not a replay";
    std::ofstream(dir / "outside.hvr") << "outside";
    EXPECT_EQ(ReplayFiles::List(folder.string()), (std::vector<std::string>{"a.hvr", "b.hvr"}));
    EXPECT_TRUE(ReplayFiles::List((dir / "missing").string()).empty());
    EXPECT_TRUE(ReplayFiles::List("").empty());

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReplayFiles::ReadKept(folder.string(), "a.hvr", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{'A'});
    // A name from the profile that would reach outside the folder, or is no file, is never read.
    for (const char* name : {"../outside.hvr", "sub.hvr", "", "..", "/etc/passwd", "a.hvr/", "missing.hvr"}) {
        EXPECT_FALSE(ReplayFiles::ReadKept(folder.string(), name, bytes)) << name;
    }
}

TEST(ReplayHost, TheGameRefusesAReplayFileItCannotPlayWithOneLineAndStatusTwo) {
    ScratchDir dir("halvane-replay-cli");
    const fs::path bad = dir / "bad.hvr";
    std::ofstream(bad) << "HVRJ not really a journal";
    // Besides a file that is no replay, names of what is no file at all: a named pipe must not block
    // the game (it once waited for a writer for ever, with no output).
    int socketFd = -1;
    std::vector<HalvaneTest::NotAReplay> cases =
        HalvaneTest::NotReplayFiles(dir.Path, ReplayFiles::MaxFileBytes, socketFd);
    cases.push_back({bad, "bad.hvr"});
    for (const HalvaneTest::NotAReplay& c : cases) {
        SCOPED_TRACE(c.File);
        HalvaneTest::ChildProcess game(
            {HALVANE_GAME, "--data-dir", (dir / "data").string(), "--replay", c.File.string()},
            {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "null"}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Finish(), 2);
        EXPECT_NE(game.Err.find(c.Says), std::string::npos) << game.Err;
        EXPECT_EQ(std::count(game.Err.begin(), game.Err.end(), '\n'), 1) << game.Err;
        EXPECT_EQ(game.Out.find("first frame"), std::string::npos) << "no window for a file it cannot play";
        EXPECT_TRUE(game.Err.starts_with("halvane: ")) << game.Err;
    }
    if (socketFd >= 0) ::close(socketFd);
}

}  // namespace
