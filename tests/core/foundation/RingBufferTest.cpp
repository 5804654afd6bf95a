/*
 * Checks a fixed-capacity ring that drops its oldest element when a push finds it full, first
 * against literal lists and then against a capped std::deque. Contents copies the ring through its
 * iterators, oldest first, so the comparisons concern logical order and not where the elements sit
 * in the array.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "core/foundation/RingBuffer.hpp"

namespace {

using Halvane::Core::RingBuffer;

template <typename Ring>
std::vector<int> Contents(const Ring& ring) {
    return std::vector<int>(ring.begin(), ring.end());
}

TEST(RingBuffer, FullRingDropsItsOldestAndKeepsTheOrder) {
    RingBuffer<int, 4> ring;
    EXPECT_TRUE(ring.empty());
    // Eleven pushes into four slots drop 0 to 6, so the oldest element no longer sits where the
    // first push went. Indexing counts from the oldest: ring[2] is 9.
    for (int i = 0; i < 11; ++i) ring.push_back(i);
    EXPECT_TRUE(ring.Full());
    EXPECT_EQ(Contents(ring), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(ring.front(), 7);
    EXPECT_EQ(ring.back(), 10);
    EXPECT_EQ(ring[2], 9);
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    ring.push_back(42);
    EXPECT_EQ(Contents(ring), (std::vector<int>{42}));
}

// Every mix of adding and removing against a std::deque doing the same with the same cap, so that
// removals straddling the wrap-around of the array are covered.
TEST(RingBuffer, BehavesAsACappedDequeUnderRandomUse) {
    // The fixed seed repeats the same steps on each run, so the step number in a failure message
    // is enough to reproduce it.
    std::mt19937 rng(5);
    RingBuffer<int, 7> ring;
    std::deque<int> model;
    for (int step = 0; step < 4000; ++step) {
        // About four steps in five push, which refills the seven slots between removals and keeps
        // the wrap-around in play.
        if (rng() % 5 != 0) {
            const int v = static_cast<int>(rng() % 100);
            ring.push_back(v);
            model.push_back(v);
            if (model.size() > 7) model.pop_front();
        } else {
            // Values run from 0 to 99, so a limit of 0 removes nothing and a high one can empty
            // the ring.
            const int limit = static_cast<int>(rng() % 100);
            ring.RemoveIf([limit](int v) { return v < limit; });
            std::erase_if(model, [limit](int v) { return v < limit; });
        }
        ASSERT_EQ(Contents(ring), std::vector<int>(model.begin(), model.end())) << "step " << step;
    }
}

TEST(RingBuffer, ElementsCanBeChangedInPlaceThroughIndexAndIteration) {
    RingBuffer<int, 3> ring;
    for (int i = 0; i < 5; ++i) ring.push_back(i);  // wrapped: 2, 3, 4
    for (int& v : ring) v *= 10;
    ring[0] += 1;
    EXPECT_EQ(Contents(ring), (std::vector<int>{21, 30, 40}));
    std::vector<int> visited;  // ForEach: oldest first across the wrap, in place
    // The value is recorded before the increment, so visited holds 21 while the ring ends with 22.
    ring.ForEach([&](int& v) {
        visited.push_back(v);
        ++v;
    });
    EXPECT_EQ(visited, (std::vector<int>{21, 30, 40}));
    EXPECT_EQ(Contents(ring), (std::vector<int>{22, 31, 41}));
    // Iterator distance counts elements in logical order, even though the storage has wrapped.
    EXPECT_EQ(ring.end() - ring.begin(), 3);
}

}  // namespace
