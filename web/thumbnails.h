#pragma once
// Thumbnails and large views of the album's pictures, made by a pool of workers (one per core
// by default, each making one picture at a time, so that memory stays bounded) and kept in
// memory, in a cache of bounded size, in front of the thumbnail service's own cache on disk.
// A request names the picture's file by the host path the session resolved under the album's
// lock; the workers decode without that lock, so edits are answered while they work. What the
// memory cache holds is served at once.
//
// Requests are served in the order of their priority, the page's count of how far from the top
// of its screen a picture lies, so that what a person sees comes first; and the requests of an
// earlier screen go behind those of the screen shown since (a picture asked for again joins
// the later screen). A screen begins with a request of priority 0 (the top of the screen)
// that comes more than kScreenGap after the screen before it began; a large view (priority
// below 0) goes before all.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "web/picture_source.h"

namespace web {

class Thumbnails {
 public:
  // workers 0: one per core of the machine.
  Thumbnails(std::unique_ptr<PictureSource> source, int workers, std::size_t cacheBytes);
  ~Thumbnails();  // stops the workers; waiting requests fail
  Thumbnails(const Thumbnails&) = delete;
  Thumbnails& operator=(const Thumbnails&) = delete;

  // Requests of priority 0 within this time of a screen's first belong to that screen.
  static constexpr std::chrono::milliseconds kScreenGap{150};

  enum class Result { Made, Failed, Busy };
  // The picture (host path) scaled to fit size x size: its bytes and their Content-Type.
  // Blocks until a worker made it or the cache had it; Busy when too many requests wait.
  // Made: `why` says what is wrong with a picture that shows only in part (damaged data the
  // decoder filled grey), empty when nothing is.
  Result get(const std::string& hostPath, int size, int priority, std::string& bytes,
             std::string& type, std::string& why);

  // The same without waiting: done is called once with the answer, on the worker that made
  // it, or on this thread before ask returns (the cache had it, too many requests wait, the
  // server is stopping). The number names the request for forget; 0 when done was called.
  struct Answer {
    Result result = Result::Failed;
    std::string bytes, type, why;  // why, when Made: as get's
  };
  using Done = std::function<void(const Answer&)>;
  std::uint64_t ask(const std::string& hostPath, int size, int priority, Done done);
  // Withdraws a request asked for without waiting: a picture no one waits for any more is not
  // made (one being made is still made, for the cache). A done being called at that moment
  // may still run once.
  void forget(std::uint64_t request);
  void stop();

  struct Counts {
    long long made = 0, cached = 0, failed = 0;
    long long waiting = 0;  // pictures waiting for a worker now
    long long asking = 0;   // requests waiting for their picture now (a picture asked twice, twice)
    long long working = 0;  // pictures being made now
  };
  Counts counts();
  int workers() const { return static_cast<int>(workers_.size()); }

 private:
  struct Task;
  void work();
  // Under the lock: the picture's task, new or the one already waiting (moved up to the
  // request's screen and priority); null when too many wait.
  std::shared_ptr<Task> enqueue(const std::string& key, const std::string& hostPath, int size,
                                int priority);
  bool cached(const std::string& key, std::string& bytes, std::string& type, std::string& damage);
  void remember(const std::string& key, const std::string& bytes, const std::string& type,
                const std::string& damage);

  std::unique_ptr<PictureSource> source_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Order {
    bool operator()(const std::shared_ptr<Task>& a, const std::shared_ptr<Task>& b) const;
  };
  std::set<std::shared_ptr<Task>, Order> queue_;  // the first is made next
  std::unordered_map<std::string, std::shared_ptr<Task>> pending_;  // by cache key
  std::unordered_map<std::uint64_t, std::shared_ptr<Task>> asked_;  // requests without waiting
  std::uint64_t requests_ = 0;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  std::uint64_t sequence_ = 0;
  std::uint64_t screen_ = 0;  // the screen of the latest requests
  std::chrono::steady_clock::time_point screenBegan_{};
  // The cache: most recently used first.
  struct Entry {
    std::string key, bytes, type, damage;
  };
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0, cacheBytes_;
  long long asking_ = 0;  // requests in get, waiting for their picture
  long long working_ = 0;
  Counts counts_;
};

}  // namespace web
