#pragma once
// What the board's host tests share: the real halvane-server started on a free loopback port, and a
// hostile stand-in server the test scripts connection by connection (slow, garbage, huge, refusing).
// Everything listens on 127.0.0.1 only and is stopped when the object goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace HalvaneTest {

// A port on 127.0.0.1 that nothing listens on: bound, read and closed again.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The real board server on a free port with its own SQLite file; its log is read as it comes, so that
// it never blocks on a full pipe, and its port is taken from its "listening" line.
class BoardServerProcess {
public:
    BoardServerProcess(const std::string& program, const std::string& database, const std::string& today) {
        std::vector<std::string> args = {program,
                                         "--port",
                                         "0",
                                         "--database",
                                         "sqlite:" + database,
                                         "--today",
                                         today,
                                         "--submits-per-minute",
                                         "0",
                                         "--key-submits-per-minute",
                                         "0",
                                         "--reads-per-minute",
                                         "0",
                                         "--workers",
                                         "1"};
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        _out = out[0];
        _reader = std::thread([this] { ReadLog(); });
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _port != 0 || _ended; });
    }
    ~BoardServerProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
        if (_reader.joinable()) _reader.join();
    }
    BoardServerProcess(const BoardServerProcess&) = delete;
    BoardServerProcess& operator=(const BoardServerProcess&) = delete;

    int Port() const { return _port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Log() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _log;
    }

private:
    void ReadLog() {
        static const std::regex listening(R"re("event":"listening".*?"port":([0-9]+))re");
        char buf[4096];
        for (ssize_t n; (n = ::read(_out, buf, sizeof buf)) > 0;) {
            std::lock_guard<std::mutex> lock(_mutex);
            _log.append(buf, static_cast<size_t>(n));
            std::smatch m;
            if (_port == 0 && std::regex_search(_log, m, listening)) _port = std::stoi(m[1].str());
            _changed.notify_all();
        }
        ::close(_out);
        std::lock_guard<std::mutex> lock(_mutex);
        _ended = true;
        _changed.notify_all();
    }

    pid_t _pid = 0;
    int _out = -1;
    std::thread _reader;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _log;
    int _port = 0;
    bool _ended = false;
};

// A stand-in server: every connection gets a thread that reads the request's head (and a body its
// Content-Length names) and hands the path to the script, which writes whatever it likes, or nothing.
// A script that holds a connection waits with Hold, which returns when the client goes away or the
// stub is stopped.
class StubServer {
public:
    struct Connection {
        int Fd = -1;
        std::string Path;
        std::string Head;  // the request line and headers
        std::string Body;
        StubServer* Stub = nullptr;

        void Write(const std::string& bytes) const {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::send(Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        }
        // Counted as answered before a byte goes out, so that a client cannot see the answer before the
        // count does.
        void Answer(int status, const std::string& body, const std::string& headers = "") const {
            {
                std::lock_guard<std::mutex> lock(Stub->_mutex);
                ++Stub->_answered;
            }
            Write("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\nConnection: close\r\n" + headers + "\r\n" + body);
        }
        // Until the client closes the connection or the stub stops; true when the client did.
        bool Hold() const {
            for (;;) {
                pollfd fds[2] = {{Fd, POLLIN, 0}, {Stub->_stopRead, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) return false;
                if (fds[1].revents != 0) return false;
                char c;
                if (fds[0].revents != 0 && ::recv(Fd, &c, 1, 0) <= 0) return true;
            }
        }
    };
    using Script = std::function<void(const Connection&)>;

    explicit StubServer(Script script) : _script(std::move(script)) {
        int stop[2];
        if (::pipe(stop) != 0) return;
        _stopRead = stop[0];
        _stopWrite = stop[1];
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_listen, 16);
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~StubServer() {
        if (_stopWrite >= 0) {
            const char c = 'x';
            [[maybe_unused]] const ssize_t n = ::write(_stopWrite, &c, 1);
        }
        if (_acceptor.joinable()) _acceptor.join();
        for (std::thread& t : _threads) t.join();
        for (int fd : {_listen, _stopRead, _stopWrite}) {
            if (fd >= 0) ::close(fd);
        }
    }
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    // Blocks until `n` connections have been opened in all; WaitForEnded until `n` have ended.
    void WaitForOpened(int n) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _opened >= n; });
    }
    void WaitForEnded(int n) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _ended >= n; });
    }
    int Open() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _open;
    }
    // For each connection, in the order they came: how many answers the stub had begun to send then.
    std::vector<int> AnsweredAtAccept() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _answeredAtAccept;
    }

private:
    void Accept() {
        for (;;) {
            pollfd fds[2] = {{_listen, POLLIN, 0}, {_stopRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                ++_opened;
                ++_open;
                _answeredAtAccept.push_back(_answered);
                _changed.notify_all();
            }
            _threads.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        Connection c;
        c.Fd = fd;
        c.Stub = this;
        char buf[4096];
        size_t headEnd = std::string::npos;
        std::string got;
        while (headEnd == std::string::npos && got.size() < (64u << 10)) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {_stopRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            headEnd = got.find("\r\n\r\n");
        }
        if (headEnd != std::string::npos) {
            c.Head = got.substr(0, headEnd);
            c.Body = got.substr(headEnd + 4);
            const size_t sp1 = c.Head.find(' ');
            const size_t sp2 = c.Head.find(' ', sp1 + 1);
            c.Path = c.Head.substr(sp1 + 1, sp2 - sp1 - 1);
            static const std::regex length(R"((?:^|\r\n)[Cc]ontent-[Ll]ength: *([0-9]+))");
            std::smatch m;
            const size_t want = std::regex_search(c.Head, m, length) ? std::stoul(m[1].str()) : 0;
            while (c.Body.size() < want) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                c.Body.append(buf, static_cast<size_t>(n));
            }
            _script(c);
        }
        ::close(fd);
        std::lock_guard<std::mutex> lock(_mutex);
        --_open;
        ++_ended;
        _changed.notify_all();
    }

    Script _script;
    int _listen = -1;
    int _stopRead = -1;
    int _stopWrite = -1;
    int _port = 0;
    std::thread _acceptor;
    std::vector<std::thread> _threads;  // touched by the acceptor only, joined after it
    std::mutex _mutex;
    std::condition_variable _changed;
    int _opened = 0;
    int _open = 0;
    int _ended = 0;
    int _answered = 0;
    std::vector<int> _answeredAtAccept;
};

}  // namespace HalvaneTest
