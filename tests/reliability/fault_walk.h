#pragma once
// The fault loops: an operation is run with its Nth allocation or Nth file call failing, for N
// from 1 until a run completes without reaching the failure, or with the process killed at its
// Nth file call. Every run starts from a fresh copy of the fixture and is held to the run
// without a fault:
// - it does not crash and leaks nothing (the sanitizer build checks the leaks);
// - it reports a failure, or its result, the album it leaves and the files on disk are those
//   of the run without a fault;
// - every album file on disk is either the old one or the new one, byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/reliability/operations.h"
#include "tests/support/alloc_fail.h"
#include "tests/support/fault_env.h"

namespace reliability {

class Fault {
 public:
  virtual ~Fault() = default;
  virtual void arm(long nth) = 0;
  virtual bool hit() = 0;
  virtual void disarm() = 0;
};

class AllocationFault : public Fault {
 public:
  void arm(long nth) override { testing_support::failAllocationAt(nth); }
  bool hit() override { return testing_support::allocationFailureHit(); }
  void disarm() override { testing_support::disarmAllocationFailure(); }
};

class FileCallFault : public Fault {
 public:
  explicit FileCallFault(int error) : error_(error) {}
  void arm(long nth) override {
    testing_support::resetFaults();
    testing_support::failFileCallAt(nth, error_, testing_support::CALL_ALL);
  }
  bool hit() override { return testing_support::faultHit(); }
  void disarm() override { testing_support::resetFaults(); }

 private:
  int error_;
};

using Files = std::map<std::string, std::string>;

inline Files filesOf(const World& w) {
  return {{"A.ALB", slurp(w.a)}, {"B.ALB", slurp(w.b)}, {"C.ALB", slurp(w.c)}};
}

struct Observation {
  Outcome outcome;
  std::string content;
  Files before, after;
  std::map<std::string, int> opens;  // the status each file opens with
  bool hit = false;
};

// One run in this process; the fault (when given) is armed around the operation alone.
inline Observation runOnce(const Operation& op, Fault* fault, long nth) {
  Observation o;
  World w(Templates::get().freshCopy());
  EXPECT_TRUE(w.prepare(op.needs)) << op.name << ": the fixture does not open";
  o.before = filesOf(w);
  if (fault) fault->arm(nth);
  o.outcome = op.act(w);
  if (fault) {
    o.hit = fault->hit();
    fault->disarm();
  }
  o.content = contentOf(w.album);
  w.closeAlbums();
  o.after = filesOf(w);
  for (const auto& [file, bytes] : o.after)
    o.opens[file] = isMissing(bytes) ? -1 : openAndDescribe(w.dir + "/" + file).status;
  return o;
}

// Each file is as it was before the run or as the run without a fault left it.
inline void expectOldOrNew(const Observation& o, const Files& reference, bool steps) {
  for (const auto& [file, bytes] : o.after) {
    const std::string& old = o.before.at(file);
    const std::string& fresh = reference.at(file);
    // A file that did not exist before may be left empty by a write that failed.
    bool fromNothing = isMissing(old) && bytes.empty() && o.outcome.reported;
    bool step = steps && o.opens.at(file) == ALBUM_OK;
    EXPECT_TRUE(bytes == old || bytes == fresh || fromNothing || step)
        << file << " is neither the old nor the new file (" << bytes.size() << " bytes; old "
        << old.size() << ", new " << fresh.size() << ")";
  }
}

// Walks every failure point of op; returns how many were walked.
inline long walkFailures(const Operation& op, Fault& fault) {
  SCOPED_TRACE(op.name);
  const Observation reference = runOnce(op, nullptr, 0);
  EXPECT_FALSE(reference.outcome.reported && std::string(reference.outcome.result) == "NULL");
  for (long n = 1; n < 1000000; ++n) {
    SCOPED_TRACE(testing::Message() << "failure at " << n);
    Observation o = runOnce(op, &fault, n);
    expectOldOrNew(o, reference.after, op.steps);
    if (!o.outcome.reported) {
      EXPECT_STREQ(o.outcome.result, reference.outcome.result) << "a failure was not reported";
      EXPECT_EQ(o.content, reference.content) << "the album changed without a report";
      EXPECT_TRUE(o.after == reference.after) << "the files changed without a report";
    }
    if (::testing::Test::HasFailure()) return n;  // one broken run tells enough
    if (!o.hit) return n - 1;
  }
  ADD_FAILURE() << "the walk did not end";
  return 0;
}

// The crash loop: the process (a child) is killed at its Nth file call of the operation.
// Afterwards each album file is the old or the new one and opens with status 0, and the album
// can be saved again in place (a stale temporary file never stops it). Returns the number of
// crash points walked.
inline long walkCrashes(const Operation& op) {
  SCOPED_TRACE(op.name);
  const Observation reference = runOnce(op, nullptr, 0);
  for (long n = 1; n < 100000; ++n) {
    SCOPED_TRACE(testing::Message() << "killed at file call " << n);
    std::string dir = Templates::get().freshCopy();
    Files before;
    {
      World probe(dir);
      before = filesOf(probe);
      probe.dir.clear();  // keep the directory
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      World w(dir);
      if (!w.prepare(op.needs)) _exit(3);
      testing_support::resetFaults();
      testing_support::crashAtFileCall(n);
      op.act(w);
      _exit(0);  // the operation completed: nothing more to kill
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus)) << "the run died of signal " << WTERMSIG(wstatus);
    int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    EXPECT_TRUE(code == 0 || code == 77) << "the run ended with " << code;

    World w(dir);
    Observation o;
    o.before = before;
    o.after = filesOf(w);
    for (const auto& [file, bytes] : o.after) {
      const std::string& old = before.at(file);
      const std::string& fresh = reference.after.at(file);
      // A file that did not exist before may also be missing, or empty (not yet written).
      if (isMissing(bytes) || bytes.empty()) {
        EXPECT_TRUE(bytes == old || bytes == fresh || isMissing(old)) << file << " was lost";
        continue;
      }
      Opened opened = openAndDescribe(w.dir + "/" + file);
      EXPECT_EQ(opened.status, ALBUM_OK) << file << " does not open after the crash";
      EXPECT_TRUE(bytes == old || bytes == fresh || op.steps)
          << file << " is neither the old nor the new file";
    }
    // The next save in place succeeds, whatever the crash left in the directory.
    if (!isMissing(o.after["A.ALB"])) {
      EXPECT_TRUE(w.openA());
      if (w.album != nullptr) {
        EXPECT_EQ(w.album->save(0, w.a.c_str(), 0), ALBUM_OK) << "the next save fails";
      }
      w.closeAlbums();
      EXPECT_EQ(openAndDescribe(w.a).status, ALBUM_OK);
    }
    if (::testing::Test::HasFailure() || code == 0) return n - (code == 0);
  }
  ADD_FAILURE() << "the crash walk did not end";
  return 0;
}

// One line of figures for docs/reliability.md, in the test's output.
inline void figure(const char* loop, const char* operation, long points) {
  std::printf("FIGURE %s | %s | %ld\n", loop, operation, points);
}

}  // namespace reliability
