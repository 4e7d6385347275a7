// The host's spreading of work over the cores: every piece runs once, the firsts are all taken
// before any then and each then follows its own first, and what is thrown again afterwards is the
// lowest index's exception, a first's before a then's.
#include "korvex/host/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// What the pieces did, in the order they did it.
class Events {
 public:
  void Add(char what, std::size_t i) {
    const std::lock_guard lock(mutex_);
    events_.emplace_back(what, i);
  }
  std::optional<std::size_t> Position(char what, std::size_t i) const {
    const auto it = std::find(events_.begin(), events_.end(), std::make_pair(what, i));
    if (it == events_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - events_.begin());
  }
  std::size_t Count(char what) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [what](const auto& e) { return e.first == what; }));
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<char, std::size_t>> events_;
};

// Runs `count` uneven firsts, each then after them, and logs both.
void RunLogged(std::size_t count, Events& events) {
  ParallelForThen(
      count,
      [&](std::size_t i) {
        events.Add('b', i);
        // Uneven pieces, so that some firsts end while others are still under way.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 3)));
        events.Add('e', i);
      },
      [&](std::size_t i) { events.Add('t', i); });
}

// The calling thread limited to the core it is on, and so ParallelForThen to that thread alone.
class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

TEST(ParallelForThen, RunsEveryPieceOnceAndEachThenAfterItsOwnFirst) {
  for (const std::size_t count : {0u, 1u, 2u, 7u, 40u}) {
    SCOPED_TRACE("count " + std::to_string(count));
    Events events;
    RunLogged(count, events);
    ASSERT_EQ(events.Count('b'), count);
    ASSERT_EQ(events.Count('t'), count);
    for (std::size_t i = 0; i < count; ++i)
      EXPECT_LT(*events.Position('e', i), *events.Position('t', i)) << "then " << i;
  }
}

// On one thread the order is exact: the thens wait until no first is left, rather than each
// following its own first at once.
TEST(ParallelForThen, TakesEveryFirstBeforeAnyThen) {
  const OneCore oneCore;
  ASSERT_EQ(UsableCores(), 1u);
  Events events;
  RunLogged(5, events);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(events.Position('b', i), 2 * i);
    EXPECT_EQ(events.Position('t', i), 10 + i);
  }
}

TEST(ParallelForThen, ThrowsTheLowestFirstsExceptionElseTheLowestThensAndSkipsAFailedFirstsThen) {
  constexpr std::size_t kCount = 6;
  struct Case {
    const char* what;
    std::set<std::size_t> firstThrows, thenThrows;
    const char* thrown;  // null: nothing
  } cases[] = {
      {"nothing throws", {}, {}, nullptr},
      {"one first", {3}, {}, "first 3"},
      {"two firsts and a lower then", {4, 2}, {0}, "first 2"},
      {"thens only", {}, {5, 1}, "then 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Events events;
    std::string thrown;
    try {
      ParallelForThen(
          kCount,
          [&](std::size_t i) {
            events.Add('b', i);
            if (c.firstThrows.count(i) != 0) throw std::runtime_error("first " + std::to_string(i));
          },
          [&](std::size_t i) {
            events.Add('t', i);
            if (c.thenThrows.count(i) != 0) throw std::runtime_error("then " + std::to_string(i));
          });
    } catch (const std::runtime_error& e) {
      thrown = e.what();
    }
    EXPECT_EQ(thrown, c.thrown ? c.thrown : "");
    for (std::size_t i = 0; i < kCount; ++i) {
      EXPECT_TRUE(events.Position('b', i).has_value()) << "first " << i << " ran";
      EXPECT_EQ(events.Position('t', i).has_value(), c.firstThrows.count(i) == 0) << "then " << i;
    }
  }
}

TEST(ParallelFor, RunsEveryPieceAndThrowsTheLowestIndexsException) {
  Events events;
  std::string thrown;
  try {
    ParallelFor(9, [&](std::size_t i) {
      events.Add('b', i);
      if (i == 7 || i == 4) throw std::runtime_error("piece " + std::to_string(i));
    });
  } catch (const std::runtime_error& e) {
    thrown = e.what();
  }
  EXPECT_EQ(thrown, "piece 4");
  EXPECT_EQ(events.Count('b'), 9u);
}

}  // namespace
}  // namespace korvex
