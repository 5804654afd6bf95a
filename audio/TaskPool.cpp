#include "audio/TaskPool.hpp"

#include <algorithm>

#if HALVANE_AUDIO_THREADS && defined(__linux__)
#include <sched.h>
#endif

namespace Halvane::Core::Audio {

#if HALVANE_AUDIO_THREADS

int TaskPool::HardwareThreads() {
#ifdef __linux__
    // The processors this process may run on (taskset, a container's share), which can be far fewer than
    // the machine has; more threads than that only take turns, and the turns cost time and cache.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

TaskPool::TaskPool(int threads) {
    const int wanted = threads <= 0 ? HardwareThreads() : threads;
    _helpers.reserve(static_cast<size_t>(wanted - 1));
    for (int t = 1; t < wanted; ++t) {
        // A thread the system refuses is no failure: the threads already running take its share.
        try {
            _helpers.emplace_back([this] { HelperLoop(); });
        } catch (...) {
            break;
        }
    }
    _threads = 1 + static_cast<int>(_helpers.size());
}

TaskPool::~TaskPool() {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    for (std::thread& helper : _helpers) helper.join();
}

void TaskPool::Run(const std::vector<Task>& tasks) {
    if (_helpers.empty() || tasks.size() < 2) {
        for (const Task& task : tasks) task();
        return;
    }
    Batch batch{&tasks, tasks.size()};
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // In front of whatever waits already, the first of them foremost.
        for (size_t i = tasks.size() - 1; i >= 1; --i) _queue.push_front({&batch, i});
    }
    _changed.notify_all();

    tasks.front()();
    std::unique_lock<std::mutex> lock(_mutex);
    Finished(batch);
    // Helping with any queued task, ours or another Run's, until ours are all done.
    while (batch.Unfinished > 0) {
        if (!RunQueued(lock)) _changed.wait(lock);
    }
}

bool TaskPool::RunQueued(std::unique_lock<std::mutex>& lock) {
    if (_queue.empty()) return false;
    const Queued job = _queue.front();
    _queue.pop_front();
    lock.unlock();
    (*job.Owner->Tasks)[job.Index]();
    lock.lock();
    Finished(*job.Owner);
    return true;
}

void TaskPool::Finished(Batch& batch) {
    // The waiting caller may return (and destroy the batch) as soon as it sees zero, so this is the
    // last touch of the batch.
    if (--batch.Unfinished == 0) _changed.notify_all();
}

void TaskPool::HelperLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (RunQueued(lock)) continue;
        if (_stopping) return;
        _changed.wait(lock);
    }
}

#else

int TaskPool::HardwareThreads() { return 1; }

TaskPool::TaskPool(int /*threads*/) {}

TaskPool::~TaskPool() = default;

void TaskPool::Run(const std::vector<Task>& tasks) {
    for (const Task& task : tasks) task();
}

#endif

}  // namespace Halvane::Core::Audio
