#pragma once
// Thumbnails and large views of the album's pictures, made by a bounded pool of workers and
// kept in memory, in a cache of bounded size, in front of the thumbnail service's own cache on
// disk. A request names the picture by its place in the album; the session gives its path.
// The platform's file door serves one call at a time, so a worker runs the service while it
// holds the album's lock; what the memory cache holds is served at once, without it. Requests
// are served in the order of their priority, the page's count of how far from the top of its
// screen a picture lies, so that what a person sees comes first.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "web/picture_source.h"

namespace web {

class AlbumSession;

class Thumbnails {
 public:
  Thumbnails(AlbumSession& session, std::unique_ptr<PictureSource> source, int workers,
             std::size_t cacheBytes);
  ~Thumbnails();  // stops the workers; waiting requests fail
  Thumbnails(const Thumbnails&) = delete;
  Thumbnails& operator=(const Thumbnails&) = delete;

  enum class Result { Made, Failed, Busy };
  // The picture (ANSI path) scaled to fit size x size: its bytes and their Content-Type.
  // Blocks until a worker made it or the cache had it; Busy when too many requests wait.
  Result get(const std::string& ansiPath, int size, int priority, std::string& bytes,
             std::string& type, std::string& why);
  void stop();

  struct Counts {
    long long made = 0, cached = 0, failed = 0;
    long long waiting = 0;  // pictures waiting for a worker now
    long long asking = 0;   // requests waiting for their picture now (a picture asked twice, twice)
  };
  Counts counts();

 private:
  struct Task;
  void work();
  bool cached(const std::string& key, std::string& bytes, std::string& type);
  void remember(const std::string& key, const std::string& bytes, const std::string& type);

  AlbumSession& session_;
  std::unique_ptr<PictureSource> source_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Order {
    bool operator()(const std::shared_ptr<Task>& a, const std::shared_ptr<Task>& b) const;
  };
  std::priority_queue<std::shared_ptr<Task>, std::vector<std::shared_ptr<Task>>, Order> queue_;
  std::unordered_map<std::string, std::shared_ptr<Task>> pending_;  // by cache key
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  std::uint64_t sequence_ = 0;
  // The cache: most recently used first.
  struct Entry {
    std::string key, bytes, type;
  };
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0, cacheBytes_;
  long long asking_ = 0;  // requests in get, waiting for their picture
  Counts counts_;
};

}  // namespace web
