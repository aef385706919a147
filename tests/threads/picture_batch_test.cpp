// A batch of thumbnails asked for in one request: its records come in the order the workers
// make them; it asks for no more than its window of pictures that were not taken, so that a
// client that stops reading holds neither workers nor memory beyond it; cancelled, it
// withdraws what waits, which is then never made, while a picture someone else waits for is.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "web/picture_batch.h"
#include "web/session.h"
#include "web/thumbnails.h"

namespace {

using namespace std::chrono_literals;

// Makes each picture as its own name once it is let go (all, or by name); "bad" fails.
class HeldSource : public web::PictureSource {
 public:
  bool render(const std::string& path, int, std::string& bytes, std::string& type,
              std::string& why) override {
    std::unique_lock<std::mutex> hold(mutex_);
    started_.push_back(path);
    changed_.notify_all();
    changed_.wait_for(hold, 10s, [&] { return all_ || let_.count(path) != 0; });
    if (path == "bad") {
      why = "it is damaged";
      return false;
    }
    bytes = path;
    type = "image/png";
    return true;
  }
  void let(const std::string& path) {
    std::lock_guard<std::mutex> hold(mutex_);
    let_.insert(path);
    changed_.notify_all();
  }
  void letAll() {
    std::lock_guard<std::mutex> hold(mutex_);
    all_ = true;
    changed_.notify_all();
  }
  bool waitForStarted(std::size_t n) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, 10s, [&] { return started_.size() >= n; });
  }
  std::vector<std::string> started() {
    std::lock_guard<std::mutex> hold(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> let_;
  bool all_ = false;
  std::vector<std::string> started_;
};

struct Record {
  web::Json head;
  std::string bytes;
};

// The records of a batch's bytes; fails the test on bytes that are no whole records.
std::vector<Record> records(const std::string& bytes) {
  std::vector<Record> out;
  auto length = [&](std::size_t at) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
    return n;
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_GE(bytes.size() - at, 8u);
    if (bytes.size() - at < 8) break;
    std::size_t head = length(at);
    EXPECT_GE(bytes.size() - at, 8 + head);
    if (bytes.size() - at < 8 + head) break;
    std::size_t body = length(at + 4 + head);
    EXPECT_GE(bytes.size() - at, 8 + head + body);
    if (bytes.size() - at < 8 + head + body) break;
    out.push_back({web::Json::parse(bytes.substr(at + 4, head)), bytes.substr(at + 8 + head, body)});
    at += 8 + head + body;
  }
  return out;
}

std::vector<web::PictureBatch::Item> itemsOf(const std::vector<std::string>& paths) {
  std::vector<web::PictureBatch::Item> items;
  for (std::size_t i = 0; i < paths.size(); ++i)
    items.push_back({static_cast<int>(i), static_cast<std::uint32_t>(100 + i), static_cast<int>(i), paths[i]});
  return items;
}

// Waits until a record can be taken and takes what there is.
std::string takeWhenReady(web::PictureBatch& batch, bool& ended) {
  for (int i = 0; i < 1000; ++i) {
    std::string part = batch.take(1u << 20, ended);
    if (!part.empty() || ended) return part;
    std::this_thread::sleep_for(5ms);
  }
  return "";
}

TEST(PictureBatch, SendsEachRecordAsItIsMadeAndAsksNoMoreThanItsWindow) {
  auto owned = std::make_unique<HeldSource>();
  HeldSource* source = owned.get();
  web::Thumbnails thumbs(std::move(owned), 4, 1u << 20);
  // A place without a picture (no path) is answered without a worker, in its turn.
  auto batch = std::make_shared<web::PictureBatch>(
      thumbs, 128, itemsOf({"a", "b", "bad", "", "c", "d"}), 3);
  batch->start([] {});
  ASSERT_TRUE(source->waitForStarted(3));
  std::this_thread::sleep_for(50ms);
  // The window: three pictures asked for and not taken; with a worker to spare, nothing more
  // is asked for until a record is taken.
  // (Three workers start them at once, in any order.)
  std::vector<std::string> started = source->started();
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "bad"}));
  EXPECT_EQ(thumbs.counts().waiting, 0);
  source->let("b");
  bool ended = false;
  std::vector<Record> got;
  for (const Record& r : records(takeWhenReady(*batch, ended))) got.push_back(r);
  // Taking "b" let the empty place in; taking that lets "c" in.
  for (const Record& r : records(takeWhenReady(*batch, ended))) got.push_back(r);
  ASSERT_TRUE(source->waitForStarted(4));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(source->started().size(), 4u);
  source->letAll();
  while (!ended) {
    std::string part = takeWhenReady(*batch, ended);
    ASSERT_FALSE(part.empty() && !ended) << "no record came";
    for (const Record& r : records(part)) got.push_back(r);
  }
  ASSERT_GE(got.size(), 2u);
  // The first taken were "b", then the empty place, in the order they were answered.
  EXPECT_EQ(got[0].head["pic"], 1);
  EXPECT_EQ(got[1].head["pic"], 3);
  EXPECT_EQ(got[1].head["status"], 404);
  ASSERT_EQ(got.size(), 6u);
  std::set<int> pics;
  for (const Record& r : got) {
    int pic = r.head["pic"];
    pics.insert(pic);
    EXPECT_EQ(r.head["key"], 100 + pic);
    if (pic == 2) {
      EXPECT_EQ(r.head["status"], 404);
      EXPECT_EQ(r.head["error"], "The picture cannot be shown: it is damaged");
    } else if (pic != 3) {
      EXPECT_EQ(r.head["status"], 200) << r.head;
      EXPECT_EQ(r.head["type"], "image/png");
      EXPECT_EQ(r.bytes, std::vector<std::string>({"a", "b", "bad", "", "c", "d"})[static_cast<std::size_t>(pic)]);
    }
  }
  EXPECT_EQ(pics.size(), 6u);
}

TEST(PictureBatch, ACancelledBatchWithdrawsWhatWaitsButNotWhatOthersWaitFor) {
  auto owned = std::make_unique<HeldSource>();
  HeldSource* source = owned.get();
  web::Thumbnails thumbs(std::move(owned), 1, 1u << 20);
  auto batch = std::make_shared<web::PictureBatch>(thumbs, 128, itemsOf({"busy", "shared", "alone"}), 8);
  int calls = 0;
  std::mutex callsLock;
  batch->start([&] {
    std::lock_guard<std::mutex> hold(callsLock);
    ++calls;
  });
  ASSERT_TRUE(source->waitForStarted(1));  // the one worker makes "busy"; the others wait
  std::string sharedBytes;
  std::thread other([&] {
    std::string type, why;
    thumbs.get("shared", 128, 5, sharedBytes, type, why);
  });
  for (int i = 0; i < 1000 && thumbs.counts().asking < 4; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_EQ(thumbs.counts().asking, 4);
  batch->cancel();
  EXPECT_EQ(thumbs.counts().asking, 1);  // the other request for "shared"
  EXPECT_EQ(thumbs.counts().waiting, 1);
  source->letAll();
  other.join();
  EXPECT_EQ(sharedBytes, "shared");
  // "alone" was never made; "busy", being made, was finished for the cache.
  EXPECT_EQ(source->started(), (std::vector<std::string>{"busy", "shared"}));
  std::string bytes, type, why;
  EXPECT_EQ(thumbs.get("busy", 128, 0, bytes, type, why), web::Thumbnails::Result::Made);
  EXPECT_EQ(source->started().size(), 2u);
  bool ended = true;
  EXPECT_EQ(batch->take(1u << 20, ended), "");
  EXPECT_FALSE(ended);
  std::lock_guard<std::mutex> hold(callsLock);
  EXPECT_EQ(calls, 0);  // nothing was sent on after the cancel
}

// The batch answered whole (a server without a socket): every record, whatever the order.
TEST(PictureBatch, AllWaitsForEveryRecord) {
  auto source = std::make_unique<HeldSource>();
  source->letAll();
  web::Thumbnails thumbs(std::move(source), 3, 1u << 20);
  auto batch = std::make_shared<web::PictureBatch>(thumbs, 128, itemsOf({"x", "y", "z", "x"}), 2);
  std::vector<Record> got = records(batch->all());
  ASSERT_EQ(got.size(), 4u);
  std::set<int> pics;
  for (const Record& r : got) pics.insert(r.head["pic"].get<int>());
  EXPECT_EQ(pics, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
