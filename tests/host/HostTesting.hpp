#pragma once
// What the host's tests share: scratch directories, programs run as child processes, key presses.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace HalvaneTest {

// A fresh directory for one test, removed again however the test ends (a skip included).
struct ScratchDir {
    std::filesystem::path Path;
    explicit ScratchDir(const char* name)
        : Path(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path operator/(const char* file) const { return Path / file; }
};

// A key going down, as the window system reports it, for the host's next frame.
inline void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// A program run by a test: its arguments and environment, its stdout and stderr read through pipes, its
// exit status. Tests wait on what the child prints, never on the clock.
class ChildProcess {
public:
    // Environment changes on top of the test's own: a value sets the variable, nullopt removes it.
    using EnvChanges = std::map<std::string, std::optional<std::string>>;
    // ms a test waits for output before it gives up on the child as hung; a guard, not a pace.
    static constexpr int HangGuardMs = 120000;

    ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env = {}) {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view kv(*e);
            const size_t eq = kv.find('=');
            if (eq != std::string_view::npos) vars[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
        }
        for (const auto& [name, value] : env) {
            if (value)
                vars[name] = *value;
            else
                vars.erase(name);
        }
        std::vector<std::string> envText;
        for (const auto& [name, value] : vars) envText.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& s : envText) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& s : args) argp.push_back(s.data());
        argp.push_back(nullptr);

        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        if (posix_spawn(&_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        _out = out[0];
        _err = err[0];
    }
    ~ChildProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Finish();
        }
        CloseFd(_out);
        CloseFd(_err);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }

    // Reads until stdout holds `text` (true) or both pipes closed or the guard ran out (false).
    bool WaitForOutput(std::string_view text) {
        while (Out.find(text) == std::string::npos) {
            if (!ReadSome()) return false;
        }
        return true;
    }
    void Signal(int sig) {
        if (_pid > 0) ::kill(_pid, sig);
    }
    // Reads everything left, reaps the child and returns its exit status: 128 + the signal when a
    // signal ended it (SIGKILL when it hung), -1 when it never started.
    int Finish() {
        while (ReadSome()) {
        }
        if (_pid <= 0) return _status;
        int st = 0;
        if (::waitpid(_pid, &st, 0) == _pid) _status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        _pid = -1;
        return _status;
    }

    std::string Out;
    std::string Err;

private:
    static void CloseFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // One round of whatever either pipe has; false once both are closed or nothing came within the guard.
    bool ReadSome() {
        pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
        if (_out < 0 && _err < 0) return false;
        const int n = ::poll(fds, 2, HangGuardMs);
        if (n <= 0) {
            CloseFd(_out);
            CloseFd(_err);
            if (_pid > 0) ::kill(_pid, SIGKILL);
            return false;
        }
        char buf[4096];
        const auto drain = [&](pollfd& p, int& fd, std::string& into) {
            if (fd < 0 || p.revents == 0) return;
            const ssize_t got = ::read(fd, buf, sizeof(buf));
            if (got > 0)
                into.append(buf, static_cast<size_t>(got));
            else
                CloseFd(fd);
        };
        drain(fds[0], _out, Out);
        drain(fds[1], _err, Err);
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
    int _status = -1;
};

}  // namespace HalvaneTest
