#pragma once
// The worker threads that play submitted runs, off the request threads. The queue of waiting runs is
// bounded: a submission that finds it full is turned away at once (429) instead of waiting.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/Verifier.hpp"

namespace Halvane::Server {

class VerifyPool {
public:
    using Job = std::function<Verdict(const std::atomic<bool>& cancel)>;

    VerifyPool(int32_t workers, int32_t queueCapacity);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // The job's verdict to come; nothing when the queue is full or the pool is stopping.
    std::optional<std::future<Verdict>> Submit(Job job);
    // Runs waiting in the queue (not those being played).
    int32_t Waiting();
    int32_t Capacity() const { return _capacity; }
    int32_t Workers() const { return static_cast<int32_t>(_threads.size()); }
    // No new jobs; jobs still waiting are refused as shutting down, jobs being played are told to stop at
    // their next check. Returns once every worker has ended.
    void Stop();

private:
    struct Task {
        Job Run;
        std::promise<Verdict> Result;
    };
    void Work();

    int32_t _capacity;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Task> _queue;
    bool _stopping = false;
    std::atomic<bool> _cancel{false};
    std::vector<std::thread> _threads;
};

}  // namespace Halvane::Server
