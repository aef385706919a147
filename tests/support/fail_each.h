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
//
// A crash walk runs each piece of work in a child that the Nth file call ends (a power cut):
//
//   testing_support::walkEachFailure(testing_support::Failing::crash(), [&](auto& run) {
//     ... prepare the disk ...
//     testing_support::ChildEnd end = run.inChild([&] {
//       ... prepare, unarmed ...
//       auto failing = run.fail();
//       return ... the work's exit status ...;
//     });
//     ... check the disk: run.reached() tells whether the child was stopped ...
//   });

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/alloc_fail.h"
#include "tests/support/child.h"
#include "tests/support/fault_env.h"

namespace testing_support {

// What fails: the Nth allocation, the Nth file call of the kinds in `calls` with `error`, or
// the process at the Nth file call of those kinds (only in a run's child).
struct Failing {
  enum Kind { ALLOCATION, FILE_CALL, CRASH } kind;
  int error = EIO;
  unsigned calls = CALL_ALL;

  static Failing allocation() { return {ALLOCATION}; }
  static Failing fileCall(int error = EIO, unsigned calls = CALL_ALL) {
    return {FILE_CALL, error, calls};
  }
  static Failing crash(unsigned calls = CALL_ALL) { return {CRASH, 0, calls}; }

  const char* what() const {
    return kind == ALLOCATION ? "allocation " : kind == FILE_CALL ? "file call " : "crash at file call ";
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
  // The allocations or file calls counted while it was armed last (not for a crash).
  long counted() const { return counted_; }

  // For work that arms and disarms at points of its own (callbacks) rather than for a scope:
  // each arm() is followed by a disarm().
  void arm() {
    switch (what_.kind) {
      case Failing::ALLOCATION:
        failAllocationAt(nth_);
        break;
      case Failing::FILE_CALL:
        resetFaults();
        failFileCallAt(nth_, what_.error, what_.calls);
        break;
      case Failing::CRASH:
        if (!inChild_) {
          ADD_FAILURE() << "a crash is armed only in the run's child";
          return;
        }
        resetFaults();
        crashAtFileCall(nth_, what_.calls);
        break;
    }
  }
  void disarm() {
    switch (what_.kind) {
      case Failing::ALLOCATION:
        reached_ = reached_ || allocationFailureHit();
        counted_ = allocationCount();
        disarmAllocationFailure();
        break;
      case Failing::FILE_CALL:
        reached_ = reached_ || faultHit();
        counted_ = fileCallCount();
        resetFaults();
        break;
      case Failing::CRASH:
        resetFaults();
        break;
    }
  }

  // Runs work() in a child (runInChild), where fail() arms the crash; the child's exit status
  // is what work() gives. The run has reached its failure when the crash ended the child.
  template <class Work>
  ChildEnd inChild(Work&& work) {
    ChildEnd end = runInChild([&] {
      inChild_ = true;
      return work();
    });
    reached_ = reached_ || end.crashed();
    return end;
  }

 private:
  Failing what_;
  long nth_;
  bool reached_ = false;
  bool inChild_ = false;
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
    SCOPED_TRACE(testing::Message() << what.what() << n << " failing");
    FailureRun one(what, n);
    run(one);
    if (::testing::Test::HasFailure()) return n;
    if (!one.reached()) return n - 1;
  }
  ADD_FAILURE() << "the walk did not end after " << limit << " failures";
  return limit;
}

}  // namespace testing_support
