#pragma once
#include <functional>
#include <vector>

// Threads exist unless the platform has none (a browser build without -pthread) or the build turned
// them off (HALVANE_THREADS=OFF defines HALVANE_NO_THREADS).
#if defined(HALVANE_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
#define HALVANE_AUDIO_THREADS 0
#else
#define HALVANE_AUDIO_THREADS 1
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

namespace Halvane::Core::Audio {

// The threads one synthesis call spreads its work over: the calling thread plus Threads() - 1 helpers
// that live as long as the pool. A pool of one thread starts none and runs every task on the calling
// thread, in order; so does every pool in a build without threads.
//
// Run may be called again from inside a task (a music loop splitting its layers while effects are
// built beside it): the caller of Run works on queued tasks until its own have finished, so nesting
// never waits on an idle thread. Each pool belongs to one synthesis call; nothing is shared between pools.
class TaskPool {
public:
    using Task = std::function<void()>;

    static constexpr bool ThreadsAvailable = HALVANE_AUDIO_THREADS != 0;

    // `threads` counts the calling thread; 0 or less means HardwareThreads(). Without thread support,
    // or when the system refuses to start more, the pool has fewer.
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // The number of threads that run tasks, the calling one included: at least 1.
    int Threads() const { return _threads; }
    // Threads a pool of "0" gets: one per processor this process may run on, or 1 without thread support.
    static int HardwareThreads();

    // Runs every task once and returns when all have finished. Tasks of one call must not depend on
    // each other's order (each writes its own samples); with one thread they run in the order given.
    void Run(const std::vector<Task>& tasks);

private:
    int _threads = 1;

#if HALVANE_AUDIO_THREADS
    struct Batch {
        const std::vector<Task>* Tasks;
        size_t Unfinished;
    };
    struct Queued {
        Batch* Owner;
        size_t Index;
    };

    void HelperLoop();
    // Runs one queued task with the lock released around it; false when nothing is queued.
    bool RunQueued(std::unique_lock<std::mutex>& lock);
    void Finished(Batch& batch);

    std::mutex _mutex;
    // Signalled when tasks are queued, a batch finishes or the pool stops.
    std::condition_variable _changed;
    // Newest batches first, so a nested Run's tasks go ahead of the ones queued before it.
    std::deque<Queued> _queue;
    std::vector<std::thread> _helpers;
    bool _stopping = false;
#endif
};

}  // namespace Halvane::Core::Audio
