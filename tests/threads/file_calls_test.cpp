// The file door on several threads at once: each thread's last error is its own, the table of
// open handles stays whole while threads open and close, the share locks hold between threads
// as between programs, and case-blind look-ups find their files while the directory changes.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/support/temp_folder.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

using platform::MODE_ALBUM_READWRITE;
using platform::OF_CREATE;
using platform::OF_READ;

namespace {

using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

class FileCallsOnThreads : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetFaults(); }
  void TearDown() override { testing_support::resetFaults(); }

  // Runs each body on a thread of its own, all at once, and waits for them.
  static void together(const std::vector<std::function<void()>>& bodies) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (const auto& body : bodies)
      threads.emplace_back([&, body] {
        ready.fetch_add(1);
        while (ready.load() < static_cast<int>(bodies.size())) std::this_thread::yield();
        body();
      });
    for (std::thread& t : threads) t.join();
  }

  TempFolder folder{"album-thr-"};
  ScopedEnvironment driveC{"ALBUM_DRIVE_C", folder.host()};
};

constexpr int ROUNDS = 400;

// prefix, n and suffix in one text (built by appending: GCC 12 warns wrongly about `+`).
std::string numbered(const std::string& prefix, int n, const char* suffix = "") {
  std::string out = prefix;
  out += std::to_string(n);
  out += suffix;
  return out;
}

// One thread's failures keep their error while another thread's calls succeed.
TEST_F(FileCallsOnThreads, EachThreadTellsItsOwnLastError) {
  folder.put("there.alb", "album");
  std::atomic<int> wrongErrors{0}, wrongReads{0};
  together({
      [&] {
        for (int i = 0; i < ROUNDS; ++i) {
          if (platform::fileOpen("C:\\missing.alb", OF_READ) != platform::NO_FILE) wrongErrors++;
          if (platform::lastFileError() != ENOENT) wrongErrors++;
          if (platform::fileRead(12345, nullptr, 0) != -1 || platform::lastFileError() != EBADF)
            wrongErrors++;
        }
      },
      [&] {
        for (int i = 0; i < ROUNDS; ++i) {
          platform::FileHandle f = platform::fileOpen("C:\\THERE.ALB", OF_READ);
          char buf[8] = {};
          if (f == platform::NO_FILE || platform::fileRead(f, buf, sizeof buf) != 5 ||
              platform::lastFileError() != 0 || std::string(buf) != "album")
            wrongReads++;
          platform::fileClose(f);
        }
      },
  });
  EXPECT_EQ(wrongErrors.load(), 0) << "a failure told another thread's error";
  EXPECT_EQ(wrongReads.load(), 0);
}

// Threads opening many files at once (the table grows meanwhile) each read their own file
// through their own handles, and a closed handle is no longer usable.
TEST_F(FileCallsOnThreads, HandlesStayTheirThreadsWhileTheTableGrows) {
  constexpr int THREADS = 4, FILES_EACH = 40;
  for (int t = 0; t < THREADS; ++t)
    for (int i = 0; i < FILES_EACH; ++i)
      folder.put(numbered(numbered("t", t, "-"), i), std::to_string(t * 1000 + i));
  std::atomic<int> wrong{0};
  std::vector<std::function<void()>> bodies;
  for (int t = 0; t < THREADS; ++t)
    bodies.push_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        std::vector<platform::FileHandle> open;
        for (int i = 0; i < FILES_EACH; ++i)
          open.push_back(platform::fileOpen(numbered(numbered("C:\\T", t, "-"), i).c_str(), OF_READ));
        for (int i = 0; i < FILES_EACH; ++i) {
          char buf[16] = {};
          long n = platform::fileRead(open[i], buf, sizeof buf - 1);
          if (n <= 0 || std::string(buf) != std::to_string(t * 1000 + i)) wrong++;
        }
        for (platform::FileHandle f : open)
          if (platform::fileClose(f) != 0) wrong++;
      }
    });
  together(bodies);
  EXPECT_EQ(wrong.load(), 0);
}

// Two threads that open one album to write it, denying writing to others, never hold it at
// the same time; each finds what it wrote.
TEST_F(FileCallsOnThreads, ShareLocksHoldBetweenThreads) {
  folder.put("trip.alb", "0");
  std::atomic<int> holders{0}, overlaps{0}, wins{0};
  // Two opens at the same moment may both back out, so a writer refused waits a moment of its
  // own before it tries again, as a program that retries does; in lockstep neither would win.
  auto writer = [&](char mark) {
    return [&, mark] {
      std::minstd_rand pause(static_cast<unsigned>(mark));
      for (int i = 0; i < ROUNDS / 4; ++i) {
        platform::FileHandle f = platform::fileOpen("C:\\Trip.alb", MODE_ALBUM_READWRITE);
        if (f == platform::NO_FILE) {
          if (platform::lastFileError() != EBUSY) overlaps++;  // refused for the other, only
          std::this_thread::sleep_for(std::chrono::microseconds(pause() % 200));
          continue;
        }
        if (holders.fetch_add(1) != 0) overlaps++;
        char back = 0;
        if (platform::fileSeek(f, 0) != 0 || platform::fileWrite(f, &mark, 1) != 1 ||
            platform::fileSeek(f, 0) != 0 || platform::fileRead(f, &back, 1) != 1 || back != mark)
          overlaps++;
        holders.fetch_sub(1);
        platform::fileClose(f);
        wins++;
      }
    };
  };
  together({writer('a'), writer('b')});
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(wins.load(), 0);
}

// Names spelt in another case find their files while other threads add and remove files of
// the same directory.
TEST_F(FileCallsOnThreads, CaseBlindLookUpsFindTheirFilesWhileTheDirectoryChanges) {
  folder.put("Albums/Trip.alb", "trip");
  folder.put("Albums/Été.alb", "summer");
  std::atomic<bool> stop{false};
  std::atomic<int> lost{0};
  std::thread churn([&] {
    for (int i = 0; !stop.load(); i = (i + 1) % 50) {
      std::string name = numbered("C:\\albums\\other", i, ".alb");
      platform::FileHandle f = platform::fileOpen(name.c_str(), MODE_ALBUM_READWRITE | OF_CREATE);
      platform::fileClose(f);
      platform::fileRemove(name.c_str());
    }
  });
  together({
      [&] {
        for (int i = 0; i < ROUNDS; ++i)
          if (!platform::fileExists("C:\\ALBUMS\\TRIP.ALB")) lost++;
      },
      [&] {
        for (int i = 0; i < ROUNDS; ++i)
          if (!platform::sameFile("c:\\albums\\\xc9t\xe9.alb", "C:/Albums/\xe9T\xc9.ALB")) lost++;
      },
  });
  stop = true;
  churn.join();
  EXPECT_EQ(lost.load(), 0);
}

}  // namespace
