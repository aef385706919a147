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
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/reliability/operations.h"
#include "tests/support/fail_each.h"

namespace reliability {

using testing_support::Failing;
using testing_support::FailureRun;

using Files = std::map<std::string, std::string>;

inline Files filesOf(const World& w) {
  return {{"A.ALB", slurp(w.a)}, {"B.ALB", slurp(w.b)}, {"C.ALB", slurp(w.c)}};
}

struct Observation {
  Outcome outcome;
  std::string content;
  Files before, after;
  std::map<std::string, int> opens;  // the status each file opens with
};

// One run in this process; the run's failure (when given) is armed around the operation alone.
inline Observation runOnce(const Operation& op, FailureRun* run) {
  Observation o;
  World w(Templates::get().freshCopy());
  EXPECT_TRUE(w.prepare(op.needs)) << op.name << ": the fixture does not open";
  o.before = filesOf(w);
  if (run != nullptr) {
    auto failing = run->fail();
    o.outcome = op.act(w);
  } else {
    o.outcome = op.act(w);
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
inline long walkFailures(const Operation& op, const Failing& failing) {
  SCOPED_TRACE(op.name);
  const Observation reference = runOnce(op, nullptr);
  EXPECT_FALSE(reference.outcome.reported && std::string(reference.outcome.result) == "NULL");
  return testing_support::walkEachFailure(
      failing,
      [&](FailureRun& run) {
        Observation o = runOnce(op, &run);
        expectOldOrNew(o, reference.after, op.steps);
        if (!o.outcome.reported) {
          EXPECT_STREQ(o.outcome.result, reference.outcome.result) << "a failure was not reported";
          EXPECT_EQ(o.content, reference.content) << "the album changed without a report";
          EXPECT_TRUE(o.after == reference.after) << "the files changed without a report";
        }
      },
      1000000);
}

// The crash loop: the process (a child) is killed at its Nth file call of the operation.
// Afterwards each album file is the old or the new one and opens with status 0, and the album
// can be saved again in place (a stale temporary file never stops it). Returns the number of
// crash points walked.
inline long walkCrashes(const Operation& op) {
  SCOPED_TRACE(op.name);
  const Observation reference = runOnce(op, nullptr);
  return testing_support::walkEachFailure(
      Failing::crash(),
      [&](FailureRun& run) {
        std::string dir = Templates::get().freshCopy();
        Files before;
        {
          World probe(dir);
          before = filesOf(probe);
          probe.dir.clear();  // keep the directory
        }
        testing_support::ChildEnd end = run.inChild([&]() -> int {
          World w(dir);
          if (!w.prepare(op.needs)) _exit(3);
          {
            auto failing = run.fail();
            op.act(w);
          }
          _exit(0);  // the operation completed: nothing more to kill (nor to tidy away)
        });
        EXPECT_TRUE(end.exited) << "the run died of signal " << end.signal;
        EXPECT_TRUE(end.code == 0 || end.crashed()) << "the run ended with " << end.code;

        World w(dir);
        Files after = filesOf(w);
        for (const auto& [file, bytes] : after) {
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
        if (!isMissing(after["A.ALB"])) {
          EXPECT_TRUE(w.openA());
          if (w.album != nullptr) {
            EXPECT_EQ(w.album->save(0, w.a.c_str(), 0), ALBUM_OK) << "the next save fails";
          }
          w.closeAlbums();
          EXPECT_EQ(openAndDescribe(w.a).status, ALBUM_OK);
        }
      },
      100000);
}

// One line of figures for docs/reliability.md, in the test's output.
inline void figure(const char* loop, const char* operation, long points) {
  std::printf("FIGURE %s | %s | %ld\n", loop, operation, points);
}

}  // namespace reliability
