// statusqueue_test.cpp - a channel's queue of statuses keeps their order through any mix of
// pushes at either end, pops and clears, across the few it holds in place and the rest it keeps
// on the heap.
#include "host/server/statusqueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

std::string shown(const std::deque<int> &d) {
    std::string s;
    for (int x : d) s += std::to_string(x) + " ";
    return s;
}

std::string shown(const zvhost::StatusQueue &q) {
    std::string s;
    for (int x : q) s += std::to_string(x) + " ";
    return s;
}

TEST(StatusQueue, KeepsTheOrderOfADequeThroughAnyMixOfPushesPopsAndClears) {
    std::mt19937 rng(7);
    for (int run = 0; run < 200; ++run) {
        zvhost::StatusQueue q;
        std::deque<int> want;
        for (int step = 0; step < 300; ++step) {
            int op = static_cast<int>(rng() % 100);
            int code = static_cast<int>(rng() % 1000);
            if (op < 45) {
                q.push_back(code);
                want.push_back(code);
            } else if (op < 60) {
                q.push_front(code);
                want.push_front(code);
            } else if (op < 98) {
                if (want.empty()) continue;
                ASSERT_EQ(q.front(), want.front());
                q.pop_front();
                want.pop_front();
            } else {
                q.clear();
                want.clear();
            }
            ASSERT_EQ(q.size(), want.size());
            ASSERT_EQ(q.empty(), want.empty());
            ASSERT_EQ(shown(q), shown(want)) << "run " << run << " step " << step;
        }
    }
}

} // namespace
