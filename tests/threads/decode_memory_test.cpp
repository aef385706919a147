// The budget that large decodes share: never more held than it has, a share larger than the
// whole runs alone instead of never, and small decodes do not wait behind large ones.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "outside/printer/decode_memory.h"

using imaging::DecodeMemory;
using imaging::DecodeMemoryShare;
using imaging::SHARED_ABOVE_BYTES;

namespace {

constexpr long long MB = 1LL << 20;

TEST(DecodeMemory, WorkersTogetherNeverHoldMoreThanTheBudget) {
  DecodeMemory budget(1000 * MB);
  std::atomic<long long> most{0};
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  // Shares of 300 MB to 1,200 MB (the last more than the whole): at most three of the
  // smallest fit at once, and the largest runs alone.
  for (int i = 0; i < 12; ++i) {
    workers.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        DecodeMemoryShare share((300 + 100 * ((i + round) % 10)) * MB, budget);
        long long now = budget.held();
        long long seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
      }
      ++done;
    });
  }
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(done.load(), 12);
  EXPECT_LE(most.load(), budget.capacity());
  EXPECT_GT(most.load(), 0);
  EXPECT_EQ(budget.held(), 0);
}

TEST(DecodeMemory, SmallDecodesDoNotWaitBehindAFullBudget) {
  DecodeMemory budget(1000 * MB);
  std::optional<DecodeMemoryShare> whole;
  whole.emplace(5000 * MB, budget);  // more than the budget: takes all of it
  EXPECT_EQ(budget.held(), budget.capacity());
  auto small = std::async(std::launch::async, [&] { DecodeMemoryShare share(SHARED_ABOVE_BYTES, budget); });
  EXPECT_EQ(small.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // A large one waits until the whole is given back, then goes on.
  std::atomic<bool> started{false};
  auto large = std::async(std::launch::async, [&] {
    DecodeMemoryShare share(SHARED_ABOVE_BYTES + 1, budget);
    started = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(started.load());
  whole.reset();
  EXPECT_EQ(large.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(started.load());
}

}  // namespace
