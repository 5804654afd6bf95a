#include "audio/TaskPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

#include "audio/AudioSynth.hpp"

#ifdef __linux__
#include <sched.h>
#include <unistd.h>
#endif

#if defined(__linux__) && defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <csignal>
#ifdef __NR_clone3
#define HALVANE_CAN_FORBID_THREADS 1
#endif
#endif

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::TaskPool;

TEST(TaskPoolTest, OneThreadRunsEveryTaskInOrderOnTheCaller) {
    TaskPool pool(1);
    EXPECT_EQ(pool.Threads(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<TaskPool::Task> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.emplace_back([&, i] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
            // A nested run on one thread is just as sequential.
            pool.Run({[&] { order.push_back(10 * i); }, [&] { order.push_back(10 * i + 1); }});
        });
    }
    pool.Run(tasks);
    EXPECT_EQ(order, (std::vector<int>{0, 0, 1, 1, 10, 11, 2, 20, 21, 3, 30, 31, 4, 40, 41}));
}

TEST(TaskPoolTest, PoolSizes) {
    EXPECT_GE(TaskPool::HardwareThreads(), 1);
    if (!TaskPool::ThreadsAvailable) {
        // Without threads every pool is the calling thread alone.
        for (int threads : {0, 1, 4}) EXPECT_EQ(TaskPool(threads).Threads(), 1) << threads;
        EXPECT_EQ(TaskPool::HardwareThreads(), 1);
        return;
    }
    EXPECT_EQ(TaskPool(0).Threads(), TaskPool::HardwareThreads());
    EXPECT_EQ(TaskPool(-3).Threads(), TaskPool::HardwareThreads());
    EXPECT_EQ(TaskPool(1).Threads(), 1);
    EXPECT_EQ(TaskPool(4).Threads(), 4);
}

#ifdef __linux__
// "One per hardware thread" counts the processors the process may use: pinned to one (taskset -c 3), a
// pool of 0 is the calling thread alone instead of many threads taking turns on it.
TEST(TaskPoolTest, AllThreadsMeansTheProcessorsThisProcessMayUse) {
    if (!TaskPool::ThreadsAvailable) GTEST_SKIP() << "built without threads";
    GTEST_FLAG_SET(death_test_style, "fast");
    auto pinned = [] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) _exit(2);
        int first = 0;
        while (!CPU_ISSET(first, &allowed)) ++first;
        CPU_ZERO(&allowed);
        CPU_SET(first, &allowed);
        if (sched_setaffinity(0, sizeof(allowed), &allowed) != 0) _exit(2);
        _exit(TaskPool::HardwareThreads() == 1 && TaskPool(0).Threads() == 1 ? 0 : 1);
    };
    EXPECT_EXIT(pinned(), testing::ExitedWithCode(0), "");
}
#endif

TEST(TaskPoolTest, TasksRunSideBySide) {
    if (!TaskPool::ThreadsAvailable) GTEST_SKIP() << "built without threads";
    // Four tasks that each wait for all four to have started finish only if four threads run them.
    constexpr int Threads = 4;
    TaskPool pool(Threads);
    ASSERT_EQ(pool.Threads(), Threads);
    std::latch allStarted(Threads);
    std::vector<TaskPool::Task> tasks(Threads, [&] { allStarted.arrive_and_wait(); });
    pool.Run(tasks);
}

TEST(TaskPoolTest, NestedRunsRunEachTaskOnce) {
    // Jobs that split into parts that split again, as a music loop does inside a catalogue build; more
    // tasks than threads at every level.
    for (int threads : {1, 2, 3, 8}) {
        TaskPool pool(threads);
        std::vector<std::atomic<int>> runs(6 * 5 * 4);
        std::vector<TaskPool::Task> jobs;
        for (size_t a = 0; a < 6; ++a) {
            jobs.emplace_back([&, a] {
                std::vector<TaskPool::Task> parts;
                for (size_t b = 0; b < 5; ++b) {
                    parts.emplace_back([&, a, b] {
                        std::vector<TaskPool::Task> pieces;
                        for (size_t c = 0; c < 4; ++c)
                            pieces.emplace_back([&, a, b, c] { ++runs[(a * 5 + b) * 4 + c]; });
                        pool.Run(pieces);
                    });
                }
                pool.Run(parts);
            });
        }
        pool.Run(jobs);
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << threads << " threads, task " << i;
        pool.Run({});  // nothing to do is fine too
    }
}

#ifdef HALVANE_CAN_FORBID_THREADS

// From here on, this process may not start a thread: the system call that would (clone or clone3)
// kills it with SIGSYS instead (and leaves no core file). Only for a child process.
void ForbidNewThreads() {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(1);
}

// The one-thread build: the title set, each later loop and the whole bank with threads = 1 start no
// thread at all (the child would be killed), and still give the finished sounds.
TEST(TaskPoolTest, OneThreadSynthesisStartsNoThread) {
    GTEST_FLAG_SET(death_test_style, "fast");
    auto build = [](int threads) {
        ForbidNewThreads();
        const auto title = AudioSynth::CreateTitleSet(threads);
        size_t filled = title.Music[AudioSynth::MoodMenu].empty() ? 0 : 1;
        for (int mood : AudioSynth::LaterMoods) filled += AudioSynth::CreateMusicLoop(mood, threads).empty() ? 0 : 1;
        for (const auto& sfx : title.Sfx) filled += sfx.empty() ? 0 : 1;
        filled += AudioSynth::CreateAll(threads).Sfx.size() == AudioSynth::SfxCount ? 1 : 0;
        _exit(filled == AudioSynth::MoodCount + AudioSynth::SfxCount + 1 ? 0 : 2);
    };
    EXPECT_EXIT(build(1), testing::ExitedWithCode(0), "");
    if (TaskPool::ThreadsAvailable) {
        // The guard itself works: asking for threads does start one.
        EXPECT_EXIT(build(2), testing::KilledBySignal(SIGSYS), "");
    } else {
        // Without thread support no thread count starts one.
        EXPECT_EXIT(build(0), testing::ExitedWithCode(0), "");
        EXPECT_EXIT(build(8), testing::ExitedWithCode(0), "");
    }
}

#endif

}  // namespace
