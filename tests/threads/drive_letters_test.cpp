// Drive letters mapped on several threads at once while other threads look names up through
// the letters mapped already: each folder gets one letter, a letter stands for one folder, and
// every file is reached through its letter. Before, a mapping was a setenv while the other
// threads' look-ups read the environment.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

namespace {

using testing_support::TempFolder;

TEST(DriveLettersOnThreads, EachFolderGetsOneLetterAndEveryLookUpReachesIt) {
  constexpr int kFolders = 6, kRounds = 200;
  std::vector<std::unique_ptr<TempFolder>> folders;
  for (int i = 0; i < kFolders; ++i) {
    folders.push_back(std::make_unique<TempFolder>("album-drv-"));
    folders.back()->put("a.alb", std::to_string(i));
  }
  // One folder mapped before the threads start, read through while the others are mapped.
  const char first = platform::driveForFolder(folders[0]->host());
  ASSERT_NE(first, 0);
  std::vector<char> letters(kFolders * 2, 0);
  std::atomic<int> ready{0}, wrongReads{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kFolders * 2; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kFolders * 2) std::this_thread::yield();
      // Two threads map each folder (one with a trailing '/').
      const std::string& host = folders[static_cast<std::size_t>(t % kFolders)]->host();
      letters[static_cast<std::size_t>(t)] = platform::driveForFolder(t < kFolders ? host : host + "/");
      for (int r = 0; r < kRounds; ++r) {
        std::string name = std::string(1, first) + ":\\A.ALB";
        platform::FileHandle f = platform::fileOpen(name.c_str(), platform::OF_READ);
        char byte = 0;
        if (f == platform::NO_FILE || platform::fileRead(f, &byte, 1) != 1 || byte != '0') wrongReads++;
        if (f != platform::NO_FILE) platform::fileClose(f);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrongReads.load(), 0);
  for (int i = 0; i < kFolders; ++i) {
    SCOPED_TRACE(folders[static_cast<std::size_t>(i)]->host());
    char letter = letters[static_cast<std::size_t>(i)];
    ASSERT_NE(letter, 0);
    EXPECT_EQ(letters[static_cast<std::size_t>(i + kFolders)], letter);
    for (int j = 0; j < i; ++j) EXPECT_NE(letters[static_cast<std::size_t>(j)], letter);
    // The letter reaches its folder's file.
    std::string name = std::string(1, letter) + ":\\a.alb";
    platform::FileHandle f = platform::fileOpen(name.c_str(), platform::OF_READ);
    ASSERT_NE(f, platform::NO_FILE);
    char byte = 0;
    EXPECT_EQ(platform::fileRead(f, &byte, 1), 1);
    EXPECT_EQ(byte, static_cast<char>('0' + i));
    platform::fileClose(f);
  }
  EXPECT_EQ(letters[0], first);
}

}  // namespace
