/*
 * Runs verification jobs on a fixed set of threads and hands each accepted caller a future for the
 * verdict. Submit, Work and Stop share the queue and the stopping flag under one mutex. Whoever
 * takes a task off the queue, a worker or Stop, fulfils its promise.
 */
#include "server/VerifyPool.hpp"

namespace Halvane::Server {

namespace {
Verdict ShuttingDown() {
    Verdict v;
    v.Code = "shutting_down";
    v.Reason = "The server is shutting down; send the run again later.";
    v.ServerSide = true;
    return v;
}
}  // namespace

VerifyPool::VerifyPool(int32_t workers, int32_t queueCapacity) : _capacity(queueCapacity) {
    for (int32_t i = 0; i < workers; ++i) _threads.emplace_back([this] { Work(); });
}

VerifyPool::~VerifyPool() { Stop(); }

std::optional<std::future<Verdict>> VerifyPool::Submit(Job job) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Jobs being played do not count: with capacity 2, a third waiting job is refused.
    if (_stopping || static_cast<int32_t>(_queue.size()) >= _capacity) return std::nullopt;
    Task t;
    t.Run = std::move(job);
    std::future<Verdict> f = t.Result.get_future();
    _queue.push_back(std::move(t));
    _wake.notify_one();
    return f;
}

int32_t VerifyPool::Waiting() {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int32_t>(_queue.size());
}

void VerifyPool::Work() {
    for (;;) {
        Task t;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Awake with nothing queued means the pool is stopping.
            if (_queue.empty()) return;
            t = std::move(_queue.front());
            _queue.pop_front();
        }
        // Runs unlocked, so Submit and the other workers can go on meanwhile.
        t.Result.set_value(t.Run(_cancel));
    }
}

void VerifyPool::Stop() {
    std::deque<Task> refused;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Lets the destructor follow an explicit Stop.
        if (_stopping && _threads.empty()) return;
        _stopping = true;
        // Emptied under the lock, so no worker can also answer a refused task.
        refused.swap(_queue);
    }
    _cancel = true;
    _wake.notify_all();
    for (Task& t : refused) t.Result.set_value(ShuttingDown());
    for (std::thread& th : _threads) th.join();
    _threads.clear();
}

}  // namespace Halvane::Server
