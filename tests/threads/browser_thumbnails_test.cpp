// The browser's thumbnails: made by the pool's workers in the order of the page's priority (a
// large view first, a later screen before an earlier one), the same picture asked for twice
// made once, and then served from memory; several made at once, without the album's lock.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "web/session.h"
#include "web/thumbnails.h"

namespace {

using namespace std::chrono_literals;

// Makes each picture as its own name; the one named "first" waits until it is let go.
class GatedSource : public web::PictureSource {
 public:
  bool render(const std::string& path, int, std::string& bytes, std::string& type,
              std::string&) override {
    std::unique_lock<std::mutex> hold(mutex_);
    made_.push_back(path);
    changed_.notify_all();
    changed_.wait_for(hold, 10s, [&] { return open_ || path != "first"; });
    bytes = path;
    type = "image/png";
    return true;
  }
  bool waitForFirst() {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, 10s, [&] { return !made_.empty(); });
  }
  void open() {
    std::lock_guard<std::mutex> hold(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> made() {
    std::lock_guard<std::mutex> hold(mutex_);
    return made_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::vector<std::string> made_;
};

TEST(BrowserThumbnails, MadeMostVisibleFirstOnceEachThenFromMemory) {
  auto owned = std::make_unique<GatedSource>();
  GatedSource* source = owned.get();
  web::Thumbnails thumbs(std::move(owned), 1, 1u << 20);
  std::vector<std::thread> asking;
  std::vector<std::string> answers(6);
  auto ask = [&](int slot, const char* path, int priority) {
    asking.emplace_back([&, slot, path, priority] {
      std::string type, why;
      thumbs.get(path, 128, priority, answers[slot], type, why);
    });
  };
  ask(0, "first", 0);  // keeps the one worker busy while the others wait
  ASSERT_TRUE(source->waitForFirst());
  ask(1, "far", 40);
  ask(2, "near", 2);
  ask(3, "large", -1);
  ask(4, "middle", 12);
  ask(5, "near", 2);  // the same picture again
  // Every request is in (the second "near" joins the first), before the worker goes on.
  for (int i = 0; i < 1000 && thumbs.counts().asking < 6; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(thumbs.counts().asking, 6);
  ASSERT_EQ(thumbs.counts().waiting, 4);
  source->open();
  for (auto& t : asking) t.join();
  EXPECT_EQ(source->made(), (std::vector<std::string>{"first", "large", "near", "middle", "far"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"first", "far", "near", "large", "middle", "near"}));

  std::string bytes, type, why;
  EXPECT_EQ(thumbs.get("far", 128, 0, bytes, type, why), web::Thumbnails::Result::Made);
  EXPECT_EQ(bytes, "far");
  EXPECT_EQ(source->made().size(), 5u);  // from memory
  EXPECT_EQ(thumbs.counts().cached, 1);
}

// The page scrolled: what the screen shown now asks for is made before what the screen before
// asked for, and a picture of the earlier screen asked for again joins the later one.
TEST(BrowserThumbnails, ALaterScreenGoesFirst) {
  auto owned = std::make_unique<GatedSource>();
  GatedSource* source = owned.get();
  web::Thumbnails thumbs(std::move(owned), 1, 1u << 20);
  std::vector<std::thread> asking;
  std::vector<std::string> answers(7);
  auto ask = [&](int slot, const char* path, int priority, long long inQueue) {
    asking.emplace_back([&, slot, path, priority] {
      std::string type, why;
      thumbs.get(path, 128, priority, answers[slot], type, why);
    });
    for (int i = 0; i < 1000 && thumbs.counts().asking < inQueue; ++i) std::this_thread::sleep_for(2ms);
  };
  ask(0, "first", 0, 1);  // the worker is busy with it
  ASSERT_TRUE(source->waitForFirst());
  ask(1, "old top", 0, 2);
  ask(2, "old below", 6, 3);
  ask(3, "old again", 9, 4);
  std::this_thread::sleep_for(web::Thumbnails::kScreenGap + 50ms);
  ask(4, "new top", 0, 5);
  ask(5, "new below", 4, 6);
  ask(6, "old again", 8, 7);  // on the new screen too
  ASSERT_EQ(thumbs.counts().asking, 7);
  source->open();
  for (auto& t : asking) t.join();
  EXPECT_EQ(source->made(), (std::vector<std::string>{"first", "new top", "new below", "old again",
                                                      "old top", "old below"}));
}

// Makes each picture only once `together` of them are being made at the same time.
class MeetingSource : public web::PictureSource {
 public:
  explicit MeetingSource(int together) : together_(together) {}
  bool render(const std::string& path, int, std::string& bytes, std::string& type,
              std::string& why) override {
    std::unique_lock<std::mutex> hold(mutex_);
    ++inside_;
    met_.notify_all();
    bool together = met_.wait_for(hold, 10s, [&] { return inside_ >= together_; });
    if (!together) {
      why = "made alone";
      return false;
    }
    bytes = path;
    type = "image/png";
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable met_;
  int together_, inside_ = 0;
};

// Three workers make three pictures at once, and none needs the album's lock: the session is
// held the whole time (as a long edit would hold it).
TEST(BrowserThumbnails, WorkersMakePicturesAtOnceWithoutTheAlbumsLock) {
  web::AlbumSession session;
  web::Thumbnails thumbs(std::make_unique<MeetingSource>(3), 3, 1u << 20);
  ASSERT_EQ(thumbs.workers(), 3);
  std::vector<web::Thumbnails::Result> results(3);
  session.withLock([&] {
    std::vector<std::thread> asking;
    for (int i = 0; i < 3; ++i)
      asking.emplace_back([&, i] {
        std::string bytes, type, why;
        results[static_cast<std::size_t>(i)] =
            thumbs.get("picture " + std::to_string(i), 128, i, bytes, type, why);
      });
    for (auto& t : asking) t.join();
  });
  for (auto r : results) EXPECT_EQ(r, web::Thumbnails::Result::Made);
  EXPECT_GE(web::Thumbnails(std::make_unique<MeetingSource>(1), 0, 1u << 20).workers(), 1);
}

}  // namespace
