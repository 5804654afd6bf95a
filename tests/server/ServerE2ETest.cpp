// halvane-server end to end: the real server program on a free loopback port, over HTTP, against the
// database HALVANE_TEST_DATABASE names (e2e.sh runs this once with SQLite and once with a PostgreSQL
// cluster it started). The headless game (halvane-tool) plays the daily runs that are submitted.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "server/Base64.hpp"
#include "tests/server/DailyFixtures.hpp"

// Starts the real server as a child process, talks to it as a client would, and checks its
// answers, its log and what is left after a restart. ServerProcess owns the child, the pipe with
// its log and the thread that reads it; its constructor returns once the port is known or the
// output has ended. Tests take the bytes of a played run, wrap them with Body, send them with Post
// and read the result with Board. They all use one database, and entries stay in it from test to
// test, so each test makes its own player keys with Key.
extern char** environ;

namespace Halvane::Server {
namespace {

using nlohmann::json;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable reads as empty text, since building a std::string from null is not
    // allowed. SetUp relies on this to notice a run without the script.
    return v != nullptr ? v : "";
}

const std::string Today = "2026-03-02";  // the server's pinned date: the fixture run's day

// Runs a program and gives its standard output (the exit status in status).
std::string RunProgram(const std::vector<std::string>& args, int& status) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The child does not need the
    // read end, so it is closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // The pointers lead into args, so args must stay unchanged until the spawn has returned.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument has to be the path of the program.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. While it stays open the pipe never
    // reports its end, and the read loop below would hang after the child has exited.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Reads to the end before waiting for the child. The other way round, a child that fills the
    // pipe would block on its write while we wait for its exit.
    for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    status = -1;
    // The status is the raw one from waitpid: 0 means a normal exit with code 0. It stays -1 if
    // the program could not be started.
    if (rc == 0) waitpid(pid, &status, 0);
    return text;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which is how a failed autoplay shows up
    // in SetUp.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One server process; its log lines are read as they come, and its port from its "listening" line.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extra = {}, std::vector<std::string> env = {}) {
        // Port 0 lets the system choose a free port, so two servers can run side by side. The
        // three limits are 0 so that the many submissions of the other tests are not held back.
        std::vector<std::string> args = {Env("HALVANE_SERVER_BIN"),
                                         "--port",
                                         "0",
                                         "--database",
                                         Env("HALVANE_TEST_DATABASE"),
                                         "--today",
                                         Today,
                                         "--submits-per-minute",
                                         "0",
                                         "--key-submits-per-minute",
                                         "0",
                                         "--reads-per-minute",
                                         "0",
                                         "--workers",
                                         "2"};
        // The extra options come last, so one given again takes the place of the default:
        // LimitsSubmissionsPerAddress sets its limit of 2 this way.
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
        envText.insert(envText.end(), env.begin(), env.end());
        std::vector<char*> envp;
        // Pointers are taken only now that envText is complete. Adding to the vector later could
        // move its strings and leave the pointers dangling.
        for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // If the start fails, the write end closed below was the last one. The reader then sees
        // the end of the output at once, the wait finishes through _ended and Port() stays 0,
        // which the tests check first.
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        _out = out[0];
        _reader = std::thread([this] { ReadLog(); });
        std::unique_lock<std::mutex> lock(_mutex);
        // There is no time limit here: the wait ends with the "listening" line or with the end of
        // the output. A child that exits early therefore does not hang the test.
        _changed.wait(lock, [this] { return _port != 0 || _ended; });
    }
    ~ServerProcess() {
        // A test that stopped in the middle leaves its server running, so it is killed here. After
        // Wait the pid may belong to another process, hence the check of _waited.
        if (_pid != 0 && !_waited) Signal(SIGKILL);
        Wait();
    }

    // Read without the lock, because the reader sets the port at most once and the constructor has
    // already waited for that.
    int Port() const { return _port; }
    // Needs a started child: with pid 0, kill would send the signal to the test's own process
    // group. The tests check Port() before they call it.
    void Signal(int sig) { kill(_pid, sig); }
    // Collects the child once and keeps its status for later calls. Joining the reader afterwards
    // means the log is complete when this returns, so tests that search the whole log call Wait
    // first. The thread must be joined in any case, since destroying a joinable std::thread ends
    // the program.
    int Wait() {
        if (!_waited && _pid != 0) {
            waitpid(_pid, &_status, 0);
            _waited = true;
        }
        if (_reader.joinable()) _reader.join();
        return _status;
    }
    std::string Log() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _log;
    }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", _port);
        c.set_read_timeout(60, 0);
        return c;
    }

private:
    void ReadLog() {
        std::string pending;
        char buf[4096];
        for (ssize_t n; (n = read(_out, buf, sizeof buf)) > 0;) {
            std::lock_guard<std::mutex> lock(_mutex);
            _log.append(buf, static_cast<size_t>(n));
            std::smatch m;
            static const std::regex listening(R"re("event":"listening".*?"port":([0-9]+))re");
            // Searches the whole log and not just the new piece, because one read may end in the
            // middle of a line. After the first match the port is left alone.
            if (_port == 0 && std::regex_search(_log, m, listening)) _port = std::stoi(m[1].str());
            _changed.notify_all();
        }
        close(_out);
        // The flag is changed under the lock that the constructor's wait uses. Otherwise the
        // change could fall between its check and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(_mutex);
        _ended = true;
        _changed.notify_all();
    }

    // 0 means that no child was started. Signal, Wait and the destructor depend on this value.
    pid_t _pid = 0;
    int _out = -1;
    int _status = -1;
    bool _waited = false;
    std::thread _reader;
    // Guards _log, _port and _ended, which the reader thread writes while the test thread reads or
    // waits.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _log;
    int _port = 0;
    bool _ended = false;
};

// Turns a word into a key the server accepts: other characters become '-', and 40 letters k bring
// even a short word over the minimum length. "liar" gives 44 characters. The same word always
// gives the same key, so a test can come back as the same player.
std::string Key(const std::string& who) {
    std::string k = who;
    for (char& c : k) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) c = '-';
    }
    return k + std::string(40, 'k');
}

// Leaves out "claimed", which is optional. Tests that want the score compared add it themselves.
json Body(const std::vector<uint8_t>& replay, const std::string& name, const std::string& key) {
    return json{{"replay", Base64Encode(replay)}, {"name", name}, {"key", key}};
}

struct Reply {
    int Status = 0;  // 0: no answer (connection failed)
    json Json;
    std::string Text;
    std::string RetryAfter;
};

Reply Post(httplib::Client& c, const std::string& date, const json& body) {
    Reply r;
    const auto res = c.Post(("/api/v1/daily/" + date + "/entries").c_str(), body.dump(), "application/json");
    if (!res) return r;
    r.Status = res->status;
    r.Text = res->body;
    // With exceptions off, a body that is not JSON gives a discarded value. The test can then
    // still print Text instead of ending in a throw.
    r.Json = json::parse(res->body, nullptr, false);
    r.RetryAfter = res->get_header_value("Retry-After");
    return r;
}

// The key travels in a header and not in the URL. Any answer but 200 gives a null value, so
// callers check is_object() where a failure must be told from an empty board.
json Board(httplib::Client& c, const std::string& date, const std::string& key = "") {
    httplib::Headers h;
    if (!key.empty()) h.emplace("Halvane-Player-Key", key);
    const auto res = c.Get(("/api/v1/daily/" + date + "/board?limit=100").c_str(), h);
    if (!res || res->status != 200) return json();
    return json::parse(res->body, nullptr, false);
}

// The played runs, made once for the whole program.
struct Runs {
    std::vector<uint8_t> Daily;  // the tool's daily of Today, as the game recorded it
    bool Won = false;
    int Depth = 0, Kills = 0;
    double Seconds = 0;
    std::vector<uint8_t> Unfinished;  // the same daily after one minute: the game's open journal
    std::vector<uint8_t> Normal;      // a seeded run, not a daily
};

// A local static is filled on the first call and then shared by all tests of the program, as
// playing a daily takes far longer than submitting it. The runs must not be changed; Rewrite makes
// changed copies.
const Runs& Played() {
    static const Runs runs = [] {
        Runs r;
        const std::string dir = Env("HALVANE_TEST_SCRATCH");
        const std::string tool = Env("HALVANE_TOOL_BIN");
        int status = 0;
        const std::string line =
            RunProgram({tool, "autoplay", "--daily", Today, "--save-replay", dir + "/daily.hvr"}, status);
        std::smatch m;
        const std::regex result(R"(: (victory|death) at depth ([0-9]+), ([0-9]+) kills, ([0-9.]+) s)");
        // Daily is read only when the tool succeeded and its result line was understood. So once
        // SetUp finds Daily filled, Won, Depth, Kills and Seconds are valid too.
        if (status == 0 && std::regex_search(line, m, result)) {
            r.Won = m[1].str() == "victory";
            r.Depth = std::stoi(m[2].str());
            r.Kills = std::stoi(m[3].str());
            r.Seconds = std::stod(m[4].str());
            r.Daily = ReadFile(dir + "/daily.hvr");
        }
        RunProgram({tool, "autoplay", "--daily", Today, "--minutes", "1", "--save-replay", dir + "/open.hvr"}, status);
        r.Unfinished = ReadFile(dir + "/open.hvr");
        RunProgram(
            {tool, "autoplay", "--first", "5", "--careless", "--minutes", "2", "--save-replay", dir + "/normal.hvr"},
            status);
        r.Normal = ReadFile(dir + "/normal.hvr");
        return r;
    }();
    return runs;
}

class ServerE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("HALVANE_SERVER_BIN").empty()) << "run by tests/server/e2e.sh";
        // Calls Played(), so the first test to run also waits for the three runs to be played.
        ASSERT_FALSE(Played().Daily.empty()) << "the headless game did not play the daily";
    }
};

TEST_F(ServerE2E, TheGamesDailyGoesOnTheBoardWithItsReplayedScore) {
    const Runs& runs = Played();
    ServerProcess server;
    ASSERT_NE(server.Port(), 0) << server.Log();
    httplib::Client c = server.Client();
    const std::string key = Key("champion");
    json body = Body(runs.Daily, "  Champion ", key);
    // The time is not claimed, because the tool prints it only in rounded seconds while the server
    // compares milliseconds.
    body["claimed"] = {{"won", runs.Won}, {"depth", runs.Depth}, {"kills", runs.Kills}};
    const Reply r = Post(c, Today, body);
    ASSERT_EQ(r.Status, 201) << r.Text;
    const json entry = r.Json["entry"];
    EXPECT_EQ(entry["name"], "Champion");
    EXPECT_EQ(entry["won"], runs.Won);
    EXPECT_EQ(entry["depth"], runs.Depth);
    EXPECT_EQ(entry["kills"], runs.Kills);
    // Seconds rounded to a tenth are off by at most 0.05, and 0.051 leaves a little room for
    // floating point.
    EXPECT_NEAR(entry["time_ms"].get<double>() / 1000.0, runs.Seconds, 0.051);

    // The board shows it, with the player's own entry when the key comes along (in a header).
    const json board = Board(c, Today, key);
    ASSERT_TRUE(board.is_object());
    bool listed = false;
    // Other tests may have put entries on this board, so the entry is looked for by its id and not
    // expected at a fixed place.
    for (const json& e : board["entries"]) listed = listed || e["id"] == entry["id"];
    EXPECT_TRUE(listed) << board.dump();
    EXPECT_EQ(board["you"]["id"], entry["id"]);
    // The place depends on what else is on the board, so only the type is checked: get<int> throws
    // if the rank is not a number, and a fraction would not compare equal.
    EXPECT_EQ(board["you"]["rank"], board["you"]["rank"].get<int>());
    EXPECT_TRUE(Board(c, Today)["you"].is_null() || !Board(c, Today).contains("you"));

    // Its replay is the bytes sent.
    const auto replay = c.Get(entry["replay"].get<std::string>().c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(std::vector<uint8_t>(replay->body.begin(), replay->body.end()), runs.Daily);

    // The player changes the name with the key.
    const auto renamed = c.Put("/api/v1/player/name", json{{"key", key}, {"name", "冠军"}}.dump(), "application/json");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->status, 200) << renamed->body;
    EXPECT_EQ(Board(c, Today, key)["you"]["name"], "冠军");
    const auto stranger =
        c.Put("/api/v1/player/name", json{{"key", Key("stranger")}, {"name", "x"}}.dump(), "application/json");
    ASSERT_TRUE(stranger);
    // A key that never submitted anything has no player to rename, so nothing is created for it.
    EXPECT_EQ(stranger->status, 404);

    // The log has one line per request and never the key.
    server.Signal(SIGTERM);
    // A status of 0 from waitpid is a normal exit with code 0, so SIGTERM must have ended the
    // server in order. Wait has also joined the reader, so the log searched below is whole.
    EXPECT_EQ(server.Wait(), 0);
    const std::string log = server.Log();
    EXPECT_EQ(log.find(key), std::string::npos);
    // These texts depend on the order of the members in a log line: method, ms, path, status. A
    // new member that sorts between them breaks the match.
    EXPECT_NE(log.find(R"("method":"POST","ms":)"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("path":"/api/v1/daily/)" + Today + R"(/entries","status":201)"), std::string::npos) << log;
}

TEST_F(ServerE2E, RefusesForgedForeignAndBrokenRunsWithTheirReasons) {
    const Runs& runs = Played();
    ServerProcess server;
    ASSERT_NE(server.Port(), 0) << server.Log();
    httplib::Client c = server.Client();
    // The one run of the day of a player who then tries again.
    const std::string returning = Key("returning");
    // This entry is needed by the "duplicate" case below, which sends the same run with the same
    // key again.
    ASSERT_EQ(Post(c, Today, Body(runs.Daily, "Again", returning)).Status, 201);

    using Testing::JournalEdit;
    using Testing::Rewrite;
    json claimedHigher = Body(runs.Daily, "Liar", Key("liar"));
    claimedHigher["claimed"] = {{"depth", runs.Depth + 1}};
    // The opposite of the real end, so the edit is a real change whether the played run was won or
    // lost.
    const Core::JournalOutcome otherEnd = runs.Won ? Core::JournalOutcome::Death : Core::JournalOutcome::Victory;
    Tools::RunCall pick;
    // A boon pick that is put before the first call of the run, where the recorded game made none.
    // Replaying the calls then no longer gives the recorded run.
    pick.IsFrame = false;
    pick.Event = Core::JournalEvent::PickBoon;
    struct Case {
        const char* What;
        std::string Date;
        json Body;
        int Status;
        const char* Code;
    };
    // Apart from the duplicate, each row has a key of its own and changes one thing, so the
    // expected code can only come from that change. The version row must stay at index 5, as it is
    // sent once more after the loop.
    const std::vector<Case> cases = {
        {"an edited score", Today, claimedHigher, 422, "score_mismatch"},
        {"an edited end", Today, Body(Rewrite(runs.Daily, {.Outcome = otherEnd}), "End", Key("end")), 422,
         "end_mismatch"},
        {"another date's run", "2026-03-03", Body(runs.Daily, "Date", Key("date")), 422, "other_date"},
        {"another seed", Today,
         Body(Rewrite(runs.Daily, {.Header = [](Core::JournalHeader& h) { h.Seed ^= 0x55; }}), "Seed", Key("seed")),
         422, "other_seed"},
        {"a run that is no daily", Today, Body(runs.Normal, "Normal", Key("normal")), 422, "not_daily"},
        {"another version", Today,
         Body(Rewrite(runs.Daily, {.Header = [](Core::JournalHeader& h) { h.GameVersion = "0.0.9"; }}), "Old",
              Key("old")),
         422, "other_version"},
        {"a diverging journal", Today,
         Body(Rewrite(runs.Daily,
                      {.Calls = [&](std::vector<Tools::RunCall>& calls) { calls.insert(calls.begin(), pick); }}),
              "Diverge", Key("diverge")),
         422, "diverged"},
        {"an unfinished run", Today, Body(runs.Unfinished, "Open", Key("open")), 422, "unfinished"},
        {"a second entry for the same key", Today, Body(runs.Daily, "Again", returning), 409, "duplicate"},
        {"a bad name", Today, Body(runs.Daily, "evil\u202Eeman", Key("name")), 422, "bad_name"},
        {"a day that is not open", "2026-02-20", Body(runs.Daily, "Late", Key("late")), 422, "closed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        const Reply r = Post(c, k.Date, k.Body);
        EXPECT_EQ(r.Status, k.Status) << r.Text;
        // Must stop here if the answer is no JSON object, because the lines below look up members
        // in it.
        ASSERT_TRUE(r.Json.is_object()) << r.Text;
        EXPECT_EQ(r.Json["error"], k.Code) << r.Text;
        EXPECT_FALSE(r.Json["reason"].get<std::string>().empty());
    }
    // The reason should name both the version of the run and the version the server plays, so that
    // a player can see what does not fit.
    const Reply version = Post(c, Today, cases[5].Body);
    EXPECT_NE(version.Text.find("0.0.9"), std::string::npos) << version.Text;
    EXPECT_NE(version.Text.find("0.1.0"), std::string::npos) << version.Text;

    // An oversized body is refused as such (413, JSON), whatever it holds.
    const auto big =
        c.Post(("/api/v1/daily/" + Today + "/entries").c_str(), std::string((2u << 20) + 1, 'x'), "application/json");
    ASSERT_TRUE(big);
    // The body is 2 x 1,048,576 + 1 = 2,097,153 bytes, one more than 2 MiB, and it is not JSON
    // either. The size must therefore be judged before the content.
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(json::parse(big->body, nullptr, false).value("error", ""), "too_large") << big->body;

    // Nothing refused reached the board.
    const json board = Board(c, Today);
    // "Again" is missing from this list on purpose: that name is on the board through the accepted
    // first submission.
    for (const json& e : board["entries"]) {
        for (const char* refused : {"Liar", "End", "Date", "Seed", "Normal", "Old", "Diverge", "Open", "Late"}) {
            EXPECT_NE(e["name"], refused);
        }
    }
}

TEST_F(ServerE2E, TwoServersOnOneDatabaseShowTheSameBoard) {
    ServerProcess a;
    ServerProcess b;
    ASSERT_NE(a.Port(), 0) << a.Log();
    ASSERT_NE(b.Port(), 0) << b.Log();
    httplib::Client ca = a.Client();
    httplib::Client cb = b.Client();
    const std::string key = Key("shared");
    ASSERT_EQ(Post(ca, Today, Body(Testing::ShortDaily().Bytes, "Shared", key)).Status, 201);
    const json onA = Board(ca, Today);
    const json onB = Board(cb, Today);
    ASSERT_TRUE(onA.is_object() && onB.is_object());
    // The entry went in through the first server only, so equal lists mean that the second one
    // reads the database and not a memory of its own.
    EXPECT_EQ(onA["entries"], onB["entries"]);
    EXPECT_EQ(Board(cb, Today, key)["you"]["name"], "Shared");
    // The second server refuses the same player's second run: the database keeps one per day.
    EXPECT_EQ(Post(cb, Today, Body(Testing::ShortDaily().Bytes, "Shared", key)).Status, 409);
}

TEST_F(ServerE2E, AnOperatorRemovesAnEntryWithTheTokenOnly) {
    // The token is given in the environment, where it does not show up among the program's
    // arguments.
    ServerProcess server({}, {"HALVANE_OPERATOR_TOKEN=op-secret-token"});
    ASSERT_NE(server.Port(), 0) << server.Log();
    httplib::Client c = server.Client();
    const Reply added = Post(c, Today, Body(Testing::ShortDaily().Bytes, "Spammer", Key("spam")));
    ASSERT_EQ(added.Status, 201) << added.Text;
    const std::string path = "/api/v1/entries/" + std::to_string(added.Json["entry"]["id"].get<int64_t>());
    // The order matters: the three refused attempts come first, so the 204 after them also shows
    // that none of them removed the entry.
    EXPECT_EQ(c.Delete(path.c_str())->status, 401);
    EXPECT_EQ(c.Delete(path.c_str(), {{"Authorization", "Bearer wrong"}})->status, 401);
    EXPECT_EQ(c.Delete((path + "?token=op-secret-token").c_str())->status, 401);  // never in a URL
    EXPECT_EQ(c.Delete(path.c_str(), {{"Authorization", "Bearer op-secret-token"}})->status, 204);
    // The right token but nothing left to remove: 404 and not 401.
    EXPECT_EQ(c.Delete(path.c_str(), {{"Authorization", "Bearer op-secret-token"}})->status, 404);
    EXPECT_EQ(c.Get((path + "/replay").c_str())->status, 404);
    EXPECT_TRUE(Board(c, Today, Key("spam"))["you"].is_null());
    server.Signal(SIGTERM);
    server.Wait();
    // The token was sent in a query string as well as in headers, so this also covers what the log
    // writes for a URL.
    EXPECT_EQ(server.Log().find("op-secret-token"), std::string::npos);
}

TEST_F(ServerE2E, LimitsSubmissionsPerAddress) {
    ServerProcess server({"--submits-per-minute", "2"});
    ASSERT_NE(server.Port(), 0) << server.Log();
    httplib::Client c = server.Client();
    // Three bytes are no journal, so both submissions are refused with 422. They still use up the
    // limit of 2, which is why the third gets 429 before its content matters.
    const json body = Body({1, 2, 3}, "Flood", Key("flood"));
    EXPECT_EQ(Post(c, Today, body).Status, 422);
    EXPECT_EQ(Post(c, Today, body).Status, 422);
    const Reply third = Post(c, Today, body);
    EXPECT_EQ(third.Status, 429) << third.Text;
    EXPECT_FALSE(third.RetryAfter.empty());
    EXPECT_EQ(third.Json.value("error", ""), "rate_limited");
}

// Sends the start of a request and then nothing; gives what the server answers before it closes.
std::string HalfSent(int port, const std::string& start) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    // MSG_NOSIGNAL makes a send on a closed connection fail with an error. Without it SIGPIPE
    // would end the whole test program.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, start.data(), start.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(start.size())) {
        // A bound for a server that never lets go, far beyond its own read timeout.
        timeval wait{60, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buf[4096];
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
        // A recv that runs into the time limit fails with EAGAIN, and that marks a connection the
        // server kept open. If connecting or sending fails, the reply stays empty and has neither
        // mark, so the test fails as well.
        reply += errno == EAGAIN || errno == EWOULDBLOCK ? "<still open>" : "<closed>";
    }
    close(fd);
    return reply;
}

TEST_F(ServerE2E, EndsHalfSentRequests) {
    // The HTTP side does not depend on the database: once is enough.
    if (Env("HALVANE_TEST_DATABASE").rfind("sqlite:", 0) != 0) GTEST_SKIP() << "checked with SQLite";
    // A read timeout of one second keeps the test short; HalfSent itself would wait for up to 60.
    ServerProcess server({"--read-timeout", "1"});
    ASSERT_NE(server.Port(), 0) << server.Log();
    const std::string head = "POST /api/v1/daily/" + Today + "/entries HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // The body stops short of its length: answered 408 and closed.
    const std::string body =
        HalfSent(server.Port(), head + "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"re");
    // Four of the promised 1000 bytes were sent, so the server must give up by itself and still
    // answer before it closes.
    EXPECT_NE(body.find(" 408 "), std::string::npos) << body;
    EXPECT_NE(body.find("<closed>"), std::string::npos) << body;
    // The headers never end: closed.
    EXPECT_NE(HalfSent(server.Port(), head).find("<closed>"), std::string::npos);
    // The server still serves everyone else.
    httplib::Client c = server.Client();
    EXPECT_EQ(c.Get("/api/v1/health")->status, 200);
}

TEST_F(ServerE2E, ServesTheWebGameAtTheRoot) {
    namespace fs = std::filesystem;
    const fs::path site = fs::path(Env("HALVANE_TEST_SCRATCH")) / "site";
    fs::create_directories(site);
    // Each stream is a temporary and closes at the end of its statement, so the files are complete
    // before the server starts. The "compressed" ones hold plain words, which tell by the body
    // alone which file was served.
    std::ofstream(site / "index.html") << "<!doctype html><title>Halvane</title>";
    std::ofstream(site / "index.html.gz") << "pretend gzip";
    std::ofstream(site / "halvane.0123abcd.wasm") << "wasm";
    std::ofstream(site / "halvane.0123abcd.wasm.br") << "pretend brotli";
    ServerProcess server({"--site", site.string()});
    ASSERT_NE(server.Port(), 0) << server.Log();
    httplib::Client c = server.Client();
    // Otherwise the client would try to unpack "pretend gzip", which is no gzip data.
    c.set_decompress(false);
    // The client accepts br too, but the index has only a .gz beside it, so gzip has to be chosen.
    const auto index = c.Get("/", {{"Accept-Encoding", "gzip, br"}});
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_EQ(index->body, "pretend gzip");
    EXPECT_EQ(index->get_header_value("Content-Encoding"), "gzip");
    // The index keeps its name when the game changes, so browsers must ask again each time. The
    // ETag then makes an unchanged page cost only a 304 without a body.
    EXPECT_EQ(index->get_header_value("Cache-Control"), "no-cache");
    const std::string etag = index->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    const auto again = c.Get("/", {{"Accept-Encoding", "gzip, br"}, {"If-None-Match", etag}});
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    const auto wasm = c.Get("/halvane.0123abcd.wasm", {{"Accept-Encoding", "br"}});
    EXPECT_EQ(wasm->body, "pretend brotli");
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    // A name with a hash in it can be kept for good, as other content would get another name.
    // 31,536,000 seconds are 365 days.
    EXPECT_EQ(wasm->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(c.Get("/halvane.0123abcd.wasm")->body, "wasm");
    // A path that climbs out of the site directory is answered like any file that does not exist.
    EXPECT_EQ(c.Get("/../e2e.sh")->status, 404);
    EXPECT_EQ(c.Get("/api/v1/nothing")->status, 404);
}

// Submissions from several clients; the server is stopped by `sig` once `before` of them were accepted.
// After a restart every accepted entry is on the board with its replay, and every entry on the board is
// whole (its replay downloads, byte for byte).
void StopDuringSubmissions(int sig) {
    const std::vector<uint8_t>& bytes = Testing::ShortDaily().Bytes;
    // Both tests use the same database and day, so their keys must differ. Otherwise the second
    // test would get 409 for every submission.
    const std::string prefix = sig == SIGKILL ? "kill" : "term";
    constexpr int Clients = 4;
    constexpr int PerClient = 12;
    // The 4 clients have 48 runs to send in all, so after 10 accepted ones there are normally
    // others still on their way when the signal comes.
    constexpr int Before = 10;
    // accepted holds the keys answered with 201, tried holds every key that was sent. A key only
    // in tried may be on the board or not: the server can have stored the entry and been stopped
    // before it answered.
    std::set<std::string> accepted;
    std::set<std::string> tried;
    std::mutex mutex;
    std::condition_variable enough;
    {
        ServerProcess server;
        ASSERT_NE(server.Port(), 0) << server.Log();
        std::vector<std::thread> clients;
        int finished = 0;
        for (int t = 0; t < Clients; ++t) {
            clients.emplace_back([&, t] {
                httplib::Client c = server.Client();
                // Counts the client as finished however its function is left, by the early return
                // or after the last run. Without that count the wait below could hang when fewer
                // than 10 runs are accepted.
                struct Done {
                    std::mutex& M;
                    std::condition_variable& C;
                    int& N;
                    ~Done() {
                        std::lock_guard<std::mutex> lock(M);
                        ++N;
                        C.notify_all();
                    }
                } done{mutex, enough, finished};
                for (int i = 0; i < PerClient; ++i) {
                    const std::string key = Key(prefix + "-" + std::to_string(t) + "-" + std::to_string(i));
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        // Noted before sending, so that a submission cut off in the middle is
                        // looked at after the restart too.
                        tried.insert(key);
                    }
                    const Reply r = Post(c, Today, Body(bytes, "Runner", key));
                    std::lock_guard<std::mutex> lock(mutex);
                    if (r.Status == 201) accepted.insert(key);
                    if (r.Status == 201 && static_cast<int>(accepted.size()) >= Before) enough.notify_all();
                    // The lock belongs to the loop body and is released before done is destroyed.
                    // This order is needed, because the destructor of done takes the same mutex.
                    if (r.Status == 0) return;  // the server is gone
                    // 503 is the one refusal allowed: a server that is stopping may turn a run
                    // away, but it must say so.
                    EXPECT_TRUE(r.Status == 201 || r.Status == 503) << r.Text;
                }
            });
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Ends also when all clients have finished, so a server that accepts too little fails
            // the check below instead of blocking the test.
            enough.wait(lock, [&] { return static_cast<int>(accepted.size()) >= Before || finished == Clients; });
            EXPECT_GE(static_cast<int>(accepted.size()), Before);
        }
        server.Signal(sig);
        // The clients use variables of this block and must be joined before it ends. They stop by
        // themselves, after their last run or at the first connection that fails.
        for (std::thread& t : clients) t.join();
        const int status = server.Wait();
        // Only SIGTERM lets the server shut down in order. After SIGKILL there is no exit code to
        // check.
        if (sig == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << server.Log();
        }
    }
    // The first server has ended with its block, so what this one shows can only come from the
    // database.
    ServerProcess again;
    ASSERT_NE(again.Port(), 0) << again.Log();
    httplib::Client c = again.Client();
    for (const std::string& key : tried) {
        const json you = Board(c, Today, key)["you"];
        if (accepted.count(key) != 0) {
            ASSERT_TRUE(you.is_object()) << "an accepted entry was lost";
        }
        // A run that was never accepted may be missing. If it is there, it has to pass the same
        // replay check as the accepted ones.
        if (!you.is_object()) continue;
        const auto replay = c.Get(you["replay"].get<std::string>().c_str());
        ASSERT_TRUE(replay);
        ASSERT_EQ(replay->status, 200) << "an entry without its replay";
        EXPECT_EQ(std::vector<uint8_t>(replay->body.begin(), replay->body.end()), bytes);
    }
}

// SIGKILL cannot be caught, so the server gets no chance to tidy up and only what the database has
// already stored counts.
TEST_F(ServerE2E, KilledDuringSubmissionsItLosesNoAcceptedEntryAndKeepsNoHalfOne) { StopDuringSubmissions(SIGKILL); }

// The same check with a signal the server handles: it must also exit with code 0.
TEST_F(ServerE2E, StoppedDuringSubmissionsItFinishesOrRefusesThem) { StopDuringSubmissions(SIGTERM); }

}  // namespace
}  // namespace Halvane::Server
