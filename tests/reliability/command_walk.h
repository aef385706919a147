#pragma once
// The fault loops over the album program's commands. Each run starts from fresh copies of the
// two albums and is held to the run without a fault:
// - no exception leaves the program, nothing leaks (the sanitizer build checks the leaks);
// - it exits 0 with exactly the output and files of the run without a fault, or it exits
//   non-zero and says why in a line on standard error ("album COMMAND: ...");
// - every album file on disk is the old or the new one, byte for byte, and opens with status 0;
//   the PDF of print is there only when it is complete.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "cli/session.h"
#include "tests/reliability/command_lines.h"
#include "vellumoire/objects/item.h"
#include "tests/reliability/fault_walk.h"
#include "tests/support/fail_each.h"

namespace reliability {

struct CommandObservation {
  ProgramRun run;
  Files before, after;
  std::map<std::string, int> opens;  // the status each album file opens with (-1: missing)
  std::string pdf;
};

inline Files commandFiles() {
  const CommandTemplates& t = CommandTemplates::get();
  Files files;
  for (const std::string& name : albumFiles()) files[name] = slurp(t.run(name.c_str()));
  return files;
}

inline void observeFiles(CommandObservation& o) {
  o.after = commandFiles();
  for (const auto& [file, bytes] : o.after)
    o.opens[file] =
        isMissing(bytes) ? -1 : openAndDescribe(CommandTemplates::get().run(file.c_str())).status;
  o.pdf = slurp(CommandTemplates::get().run("A.PDF"));
}

// The run's failure (when given) is armed around the program alone.
inline CommandObservation runCommandOnce(const CommandLine& line, FailureRun* run) {
  CommandObservation o;
  CommandTemplates::get().refresh();
  o.before = commandFiles();
  o.run = runProgramBetween(
      line.args, [&] { if (run != nullptr) run->arm(); },
      [&] { if (run != nullptr) run->disarm(); });
  observeFiles(o);
  return o;
}

// A picture whose file could not be read as it was added is keyed by its path: an album that
// differs from the expected one only in such keys is the correct result of that run.
inline bool sameButPathKeys(const std::string& got, const std::string& expected) {
  std::istringstream a(got), b(expected);
  std::string x, y;
  while (true) {
    bool moreA = static_cast<bool>(std::getline(a, x)), moreB = static_cast<bool>(std::getline(b, y));
    if (moreA != moreB) return false;
    if (!moreA) return true;
    if (x == y) continue;
    std::size_t cutX = x.rfind(" | "), cutY = y.rfind(" | ");
    if (cutX == std::string::npos || cutX != cutY || x.compare(0, cutX, y, 0, cutY) != 0)
      return false;
    std::string path = x.substr(2, x.find(" | ") - 2);
    if (x.substr(cutX + 3) != std::to_string(vellumoire::pictureKeyOfPath(path.c_str()))) return false;
  }
}

// The file as the run without a fault left it, or the same album with path keys.
inline bool expectedFile(const std::string& file, const std::string& bytes,
                         const std::string& reference) {
  if (bytes == reference) return true;
  if (isMissing(bytes) || isMissing(reference)) return false;
  const std::string path = CommandTemplates::get().run(file.c_str());
  Opened got = openAndDescribe(path);
  spit(path, reference);
  Opened expected = openAndDescribe(path);
  spit(path, bytes);
  return got.status == ALBUM_OK && sameButPathKeys(got.content, expected.content);
}

inline bool completePdf(const std::string& bytes) {
  return bytes.size() > 5 && bytes.compare(0, 5, "%PDF-") == 0 &&
         bytes.find("%%EOF", bytes.size() > 32 ? bytes.size() - 32 : 0) != std::string::npos;
}

// Every album file is the old or the new one and opens; the PDF is complete or absent.
inline void expectSoundFiles(const CommandLine& line, const CommandObservation& o,
                             const Files& reference) {
  for (const auto& [file, bytes] : o.after) {
    const std::string& old = o.before.at(file);
    bool step = line.steps && o.opens.at(file) == ALBUM_OK;
    EXPECT_TRUE(bytes == old || expectedFile(file, bytes, reference.at(file)) || step)
        << file << " is neither the old nor the new file (" << bytes.size() << " bytes; old "
        << old.size() << ", new " << reference.at(file).size() << ")";
    if (!isMissing(bytes)) {
      EXPECT_EQ(o.opens.at(file), ALBUM_OK) << file << " does not open";
    }
  }
  EXPECT_TRUE(isMissing(o.pdf) || completePdf(o.pdf)) << "A.PDF is there but incomplete";
}

// A failure is said on standard error, as one line that names the command.
inline void expectReportedFailure(const CommandLine& line, const ProgramRun& run) {
  const std::string who = "album " + line.args[0] + ": ";
  EXPECT_FALSE(run.err.empty()) << "exit " << run.code << " without a word";
  EXPECT_TRUE(run.err.find(who) != std::string::npos || run.err.rfind("album: ", 0) == 0)
      << "the failure is not said as 'album " << line.args[0] << ": ...': " << run.err;
  EXPECT_TRUE(!run.err.empty() && run.err.back() == '\n') << "unfinished line: " << run.err;
}

// The messages without the note that a save was made but could not hold its file open
// again: a command that says so has done its work, and exits 0.
inline std::string withoutHoldNotes(const std::string& err) {
  std::istringstream lines(err);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.find(cli::SAVED_BUT_NOT_HELD) == std::string::npos) kept += line + "\n";
  return kept;
}

// Walks every failure point of the command; returns how many were walked.
inline long walkCommandFailures(const CommandLine& line, const Failing& failing) {
  SCOPED_TRACE(line.name);
  const CommandObservation reference = runCommandOnce(line, nullptr);
  EXPECT_EQ(reference.run.code, 0) << reference.run.err;
  return testing_support::walkEachFailure(
      failing,
      [&](FailureRun& run) {
        CommandObservation o = runCommandOnce(line, &run);
        EXPECT_FALSE(o.run.threw) << "an exception left the program";
        expectSoundFiles(line, o, reference.after);
        if (o.run.code == 0) {
          EXPECT_EQ(o.run.out, reference.run.out) << "exit 0 with another output";
          EXPECT_EQ(withoutHoldNotes(o.run.err), reference.run.err) << "exit 0 with other messages";
          for (const auto& [file, bytes] : o.after)
            EXPECT_TRUE(expectedFile(file, bytes, reference.after.at(file)))
                << "exit 0 with another " << file << " (" << bytes.size() << " bytes, not "
                << reference.after.at(file).size()
                << ", the old one: " << (bytes == o.before.at(file)) << ")";
          EXPECT_EQ(isMissing(o.pdf), isMissing(reference.pdf)) << "exit 0 without the PDF";
        } else {
          expectReportedFailure(line, o.run);
          EXPECT_TRUE(isMissing(o.pdf)) << "a failed print left a PDF";
        }
        if (::testing::Test::HasFailure())
          std::printf("exit %d\nout: %s\nerr: %s\nexpected out: %s\n", o.run.code,
                      o.run.out.c_str(), o.run.err.c_str(), reference.run.out.c_str());
      },
      10000000);
}

// The crash loop: a child runs the command and is killed at its Nth file call. Afterwards
// every album file opens with status 0 and holds the old or the new album, and each saves
// again (the next command's save is not stopped by what the crash left, QKVER10.TMP included).
inline long walkCommandCrashes(const CommandLine& line) {
  SCOPED_TRACE(line.name);
  const CommandTemplates& t = CommandTemplates::get();
  const CommandObservation reference = runCommandOnce(line, nullptr);
  EXPECT_EQ(reference.run.code, 0) << reference.run.err;
  return testing_support::walkEachFailure(
      Failing::crash(),
      [&](FailureRun& run) {
        CommandObservation o;
        t.refresh();
        o.before = commandFiles();
        Arguments arguments(line.args);
        testing_support::ChildEnd end = run.inChild([&] {
          FixedOutput out, err;
          auto failing = run.fail();
          int code = cli::runProgram(arguments.argc(), arguments.argv(), out.stream(), err.stream());
          return code == 0 ? 0 : 1;  // the command completed: nothing more to kill
        });
        EXPECT_TRUE(end.exited) << "the run died of signal " << end.signal;
        EXPECT_TRUE(end.code == 0 || end.crashed()) << "the run ended with " << end.code;
        observeFiles(o);
        for (const auto& [file, bytes] : o.after) {
          const std::string& old = o.before.at(file);
          if (isMissing(bytes)) {
            EXPECT_TRUE(isMissing(old)) << file << " was lost";
            continue;
          }
          // The save under a new name makes its target, empty, before it writes the album (as
          // the library's own crash loop allows): a crash in between leaves that empty file.
          if (bytes.empty() && isMissing(old)) continue;
          EXPECT_EQ(o.opens.at(file), ALBUM_OK) << file << " does not open after the crash";
          EXPECT_TRUE(bytes == old || bytes == reference.after.at(file) || line.steps)
              << file << " is neither the old nor the new file";
          ProgramRun next = runProgramPlain({"sort", t.run(file.c_str())});
          EXPECT_EQ(next.code, 0) << file << ": the next save fails: " << next.err;
          EXPECT_EQ(openAndDescribe(t.run(file.c_str())).status, ALBUM_OK);
        }
      },
      100000);
}

}  // namespace reliability
