#pragma once
// The walk over the failures of one piece of work: it runs the work again and again, the 1st,
// then the 2nd, ... allocation (or file call) failing, until a run no longer reaches the
// failure: that run went through as if nothing failed, and every failure point before it was
// walked.
//
//   testing_support::walkEachFailure(testing_support::Failing::allocation(), [&](auto& run) {
//     ... prepare, unarmed ...
//     { auto failing = run.fail(); ... the work ... }
//     ... check: run.reached() tells whether the failure happened ...
//   });

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/alloc_fail.h"
#include "tests/support/fault_env.h"

namespace testing_support {

// What fails: the Nth allocation, or the Nth file call of the kinds in `calls` with `error`.
struct Failing {
  enum Kind { ALLOCATION, FILE_CALL } kind;
  int error = EIO;
  unsigned calls = CALL_ALL;

  static Failing allocation() { return {ALLOCATION}; }
  static Failing fileCall(int error = EIO, unsigned calls = CALL_ALL) {
    return {FILE_CALL, error, calls};
  }
};

class FailureRun;

// The run's failure armed for the life of the object.
class Armed {
 public:
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
  ~Armed();

 private:
  friend class FailureRun;
  explicit Armed(FailureRun& run);
  FailureRun& run_;
};

// One run of a walk: its number, the arming of its failure, and whether it was reached.
class FailureRun {
 public:
  FailureRun(const Failing& what, long nth) : what_(what), nth_(nth) {}
  long nth() const { return nth_; }
  // Arms the Nth failure until the returned object ends. Counting starts anew at each arming.
  Armed fail() { return Armed(*this); }
  bool reached() const { return reached_; }
  // The allocations or file calls counted while it was armed last.
  long counted() const { return counted_; }

 private:
  friend class Armed;
  void arm() {
    if (what_.kind == Failing::ALLOCATION) {
      failAllocationAt(nth_);
    } else {
      resetFaults();
      failFileCallAt(nth_, what_.error, what_.calls);
    }
  }
  void disarm() {
    if (what_.kind == Failing::ALLOCATION) {
      reached_ = reached_ || allocationFailureHit();
      counted_ = allocationCount();
      disarmAllocationFailure();
    } else {
      reached_ = reached_ || faultHit();
      counted_ = fileCallCount();
      resetFaults();
    }
  }

  Failing what_;
  long nth_;
  bool reached_ = false;
  long counted_ = 0;
};

inline Armed::Armed(FailureRun& run) : run_(run) { run_.arm(); }
inline Armed::~Armed() { run_.disarm(); }

// Runs run(FailureRun&) for N = 1, 2, ... until a run does not reach its failure, a run makes
// the test fail (one broken run tells enough), or `limit` runs (the walk did not end: a test
// failure). Returns the number of failure points walked.
template <class Run>
long walkEachFailure(const Failing& what, Run&& run, long limit = 100000) {
  for (long n = 1; n <= limit; ++n) {
    SCOPED_TRACE(testing::Message() << (what.kind == Failing::ALLOCATION ? "allocation " : "file call ")
                                    << n << " failing");
    FailureRun one(what, n);
    run(one);
    if (::testing::Test::HasFailure()) return n;
    if (!one.reached()) return n - 1;
  }
  ADD_FAILURE() << "the walk did not end after " << limit << " failures";
  return limit;
}

}  // namespace testing_support
