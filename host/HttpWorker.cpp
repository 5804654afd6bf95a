/*
 * Carries board requests over HTTP on one worker thread, so that callers only touch two queues
 * behind a mutex. Send fills the incoming queue and wakes the thread; Loop turns each request into
 * a Job with its own curl handle and drives them all through one curl multi handle. Finish turns a
 * curl result into a BoardAnswer, which waits in the second queue until Take. Answers appear in
 * the order the transfers end, so the Id copied from the request is what ties the two together.
 * The destructor has to stop and join the thread before the multi handle goes.
 */
#include "host/HttpWorker.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace Halvane::EngineLayer {

namespace {

constexpr size_t MaxRetryAfterBytes = 64;

// Global set-up happens once per process however many workers are made; a second caller waits in
// call_once until the first has finished.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `word` must be given in lower case: "HTTP/1.1 200" matches "http/",
// but nothing would match "HTTP/".
bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[i]) != word[i]) return false;
    }
    return true;
}

// The proxies the user set, with loopback added: the board's server on this machine is reached
// directly whatever the environment says (and a test's server on 127.0.0.1 too).
std::string NoProxy() {
    // CURLOPT_NOPROXY replaces what curl would read from the environment, so the user's own list
    // has to be appended here or it would be lost. The lower-case variable wins; the other is read
    // only when the first is unset or empty.
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            list += ",";
            list += v;
            break;
        }
    }
    return list;
}

// Failures to reach or to trust the server count as Offline. Whatever is not listed, a failed
// handle or a refused write included, is Broken until Finish knows better.
Core::BoardFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return Core::BoardFailure::None;
        case CURLE_OPERATION_TIMEDOUT: return Core::BoardFailure::Timeout;
        case CURLE_FILESIZE_EXCEEDED: return Core::BoardFailure::TooLarge;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_USE_SSL_FAILED: return Core::BoardFailure::Offline;
        default: return Core::BoardFailure::Broken;
    }
}

}  // namespace

// One request under way, owned by the worker thread.
struct HttpWorker::Job {
    // Curl holds pointers into this object (the body, the header list, the callbacks' `self`), so
    // a Job stays at one heap address until its transfer is over.
    Core::BoardRequest Request;
    Core::BoardAnswer Answer;
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    bool TooLarge = false;

    // A handle that was added to the multi must be removed from it before this runs; Loop does so
    // both when a transfer ends and when quitting.
    ~Job() {
        if (Headers != nullptr) curl_slist_free_all(Headers);
        if (Easy != nullptr) curl_easy_cleanup(Easy);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        Job& job = *static_cast<Job*>(self);
        const size_t n = size * count;
        // The inner min keeps the unsigned subtraction from wrapping. With MaxBody 1000 and 900
        // bytes held, a piece of 100 fits and one of 101 is refused; with MaxBody 0 the first byte
        // is refused.
        if (n > job.Request.MaxBody - std::min(job.Request.MaxBody, job.Answer.Body.size())) {
            job.TooLarge = true;
            return 0;  // past the limit: curl stops reading the answer
        }
        job.Answer.Body.append(data, n);
        return n;
    }

    // Curl passes one header line at a time, without a terminating zero, and aborts the transfer
    // unless the full length is returned, even for lines nobody wants.
    static size_t Header(char* data, size_t size, size_t count, void* self) {
        Job& job = *static_cast<Job*>(self);
        const std::string_view line(data, size * count);
        if (StartsWithNoCase(line, "http/")) {
            job.Answer.RetryAfter.clear();  // a new answer's headers (after a 100 Continue, say)
        } else if (StartsWithNoCase(line, "retry-after:")) {
            // 12 is the length of "retry-after:".
            std::string_view value = line.substr(12);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
            job.Answer.RetryAfter = std::string(value.substr(0, MaxRetryAfterBytes));
        }
        return size * count;
    }
};

Core::BoardSetup BoardSetupFromSystem(std::string server) {
    Core::BoardSetup setup;
    // The kernel's generator; on failure the bytes stay zero and the client makes no key.
    if (getentropy(setup.Entropy.data(), setup.Entropy.size()) != 0) setup.Entropy.fill(0);
    setup.Server = std::move(server);
    return setup;
}

HttpWorker::HttpWorker(std::string userAgent) : _userAgent(std::move(userAgent)) {
    InitialiseCurl();
    _multi = curl_multi_init();
    // Without a multi handle no thread starts, and Send answers every request Offline itself.
    if (_multi == nullptr) return;
    curl_multi_setopt(_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(MaxInFlight));
    _thread = std::thread([this] { Loop(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so the
    // stop is not missed between its check and its sleep.
    if (_multi != nullptr) curl_multi_wakeup(_multi);
    if (_thread.joinable()) _thread.join();
    if (_multi != nullptr) curl_multi_cleanup(_multi);
}

void HttpWorker::Send(const Core::BoardRequests& requests) {
    if (requests.Send.empty()) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Core::BoardRequest& r : requests.Send) {
            _incoming.push_back(r);
            // The new request is queued first and the front then dropped: with 32 waiting, a 33rd
            // pushes out the oldest. Without a multi handle the queue holds just the new one,
            // which is answered straight away.
            if (_incoming.size() > MaxWaiting || _multi == nullptr) {
                Core::BoardAnswer dropped;
                dropped.Id = _incoming.front().Id;
                dropped.Failure = Core::BoardFailure::Offline;
                _answers.push_back(std::move(dropped));
                _incoming.pop_front();
                _answered.notify_all();
            }
        }
    }
    if (_multi != nullptr) curl_multi_wakeup(_multi);
}

Core::BoardAnswers HttpWorker::Take() {
    Core::BoardAnswers out;
    std::lock_guard<std::mutex> lock(_mutex);
    out.Answers.swap(_answers);
    return out;
}

bool HttpWorker::WaitForAnswer(double seconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    // The predicate covers answers that came before the call as well as spurious wake-ups. The
    // answers stay queued for Take.
    return _answered.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !_answers.empty(); });
}

void HttpWorker::Loop() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    const std::string noProxy = NoProxy();
    std::vector<std::unique_ptr<Job>> running;
    for (;;) {
        // Only as many as there is room for leave the queue, so that its bound holds.
        std::vector<Core::BoardRequest> starting;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) break;
            // Counts both lists: with one transfer running and three requests waiting, one starts.
            // The curl set-up comes after the lock is released, so Send is not held up by it.
            while (running.size() + starting.size() < MaxInFlight && !_incoming.empty()) {
                starting.push_back(std::move(_incoming.front()));
                _incoming.pop_front();
            }
        }
        for (Core::BoardRequest& request : starting) {
            auto job = std::make_unique<Job>();
            job->Request = std::move(request);
            job->Answer.Id = job->Request.Id;
            CURL* e = curl_easy_init();
            if (e == nullptr) {
                Finish(*job, CURLE_FAILED_INIT);
                continue;
            }
            job->Easy = e;
            const Core::BoardRequest& r = job->Request;
            curl_easy_setopt(e, CURLOPT_URL, r.Url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);  // never wait for a name lookup at quit
            curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
            curl_easy_setopt(e, CURLOPT_USERAGENT, _userAgent.c_str());
            // The lower bound matters: curl reads a timeout of 0 as its default here and as no
            // limit at all for the total time. A request asking for 0 gets 100 ms.
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(std::clamp(r.ConnectSeconds, 0.1f, 60.0f) * 1000.0f));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(std::clamp(r.TotalSeconds, 0.1f, 600.0f) * 1000.0f));
            // Zero would mean no limit to curl, so it is not passed on; Job::Write still enforces
            // it.
            if (r.MaxBody > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.MaxBody));
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Job::Write);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Job::Header);
            curl_easy_setopt(e, CURLOPT_HEADERDATA, job.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
            // A body goes at once: no "Expect: 100-continue" round trip before it.
            job->Headers = curl_slist_append(job->Headers, "Expect:");
            for (const Core::BoardHeader& h : r.Headers) {
                // A header that fails the test is left out whole and the request goes without it:
                // a value of "1\r\nOther: 2" would otherwise become two lines.
                const bool plain =
                    std::none_of(h.Name.begin(), h.Name.end(), [](char c) { return c == ':' || c < 0x21; }) &&
                    std::none_of(h.Value.begin(), h.Value.end(), [](char c) { return c == '\r' || c == '\n'; });
                if (!plain || h.Name.empty()) continue;  // a header cannot smuggle another one in
                job->Headers = curl_slist_append(job->Headers, (h.Name + ": " + h.Value).c_str());
            }
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->Headers);
            if (r.Method == "POST" || r.Method == "PUT") {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // Curl does not copy this body; it reads it from job->Request during the transfer.
                // The explicit size lets it contain zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.Body.data());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
                // PUT is sent as a POST under another method name, which lets the body come from
                // memory without a read callback.
                if (r.Method == "PUT") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            } else if (r.Method != "GET") {
                // Ends as Broken for an http or https URL, by the exception in Finish.
                Finish(*job, CURLE_UNSUPPORTED_PROTOCOL);
                continue;
            }
            if (curl_multi_add_handle(multi, e) != CURLM_OK) {
                Finish(*job, CURLE_FAILED_INIT);
                continue;
            }
            running.push_back(std::move(job));
        }

        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* e = m->easy_handle;
            // The result is copied out first because removing the handle invalidates the message
            // `m` points to.
            const CURLcode code = m->data.result;
            curl_multi_remove_handle(multi, e);
            const auto it = std::find_if(running.begin(), running.end(),
                                         [&](const std::unique_ptr<Job>& j) { return j->Easy == e; });
            if (it == running.end()) continue;
            std::unique_ptr<Job> job = std::move(*it);
            running.erase(it);
            Finish(*job, code);
        }
        // Sleeps until a socket has something, a timeout of curl's is due, or Send or the destructor
        // wakes it; not at all when a place came free for a request that waits.
        bool waiting = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // If both transfers just ended while requests wait, sleeping now could leave them idle
            // for up to the poll's 1000 ms.
            waiting = !_incoming.empty() && running.size() < MaxInFlight;
        }
        if (!waiting) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Quitting: whatever is under way is abandoned as it stands.
    for (const std::unique_ptr<Job>& job : running) curl_multi_remove_handle(multi, job->Easy);
    running.clear();
}

// Runs on the worker thread. Later checks override earlier ones, so the size limit has the last
// word on the failure.
void HttpWorker::Finish(Job& job, int code) {
    Core::BoardAnswer& a = job.Answer;
    a.Failure = FailureOf(static_cast<CURLcode>(code));
    // An http URL that curl calls unsupported got an answer that is no HTTP (HTTP/0.9, garbage).
    if (code == CURLE_UNSUPPORTED_PROTOCOL && job.Request.Url.starts_with("http"))
        a.Failure = Core::BoardFailure::Broken;
    // A write refused by Job::Write reaches here as a general write error, which FailureOf calls
    // Broken; the flag restores the real cause.
    if (job.TooLarge) a.Failure = Core::BoardFailure::TooLarge;
    // An HTTP error such as 404 is still a completed transfer: Failure stays None and the caller
    // has to look at Status.
    if (a.Failure == Core::BoardFailure::None && job.Easy != nullptr) {
        long status = 0;
        curl_easy_getinfo(job.Easy, CURLINFO_RESPONSE_CODE, &status);
        a.Status = static_cast<int32_t>(status);
    }
    // A transfer that timed out halfway may have left part of a body, which must not pass for an
    // answer.
    if (a.Failure != Core::BoardFailure::None) {
        a.Status = 0;
        a.Body.clear();
        a.RetryAfter.clear();
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _answers.push_back(std::move(a));
    _answered.notify_all();
}

}  // namespace Halvane::EngineLayer
