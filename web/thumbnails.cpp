/*
 * Callers and a pool of worker threads meet over one mutex. get and ask look in the memory cache
 * first, then enqueue a task, which stays in queue_ until a worker takes it and in pending_ until
 * its rendering ends, so that requests for the same picture and size share it. A worker renders
 * with the mutex released, then stores the result, wakes blocked calls of get and runs the
 * functions given to ask. Those functions are also called without the mutex, so they may call back
 * into this object.
 */
#include "web/thumbnails.h"
#include "vellumoire/platform/cores.h"

#include <new>

namespace web {

namespace {
constexpr std::size_t kMaxWaiting = 2000;  // requests waiting for a worker, at most
constexpr const char* kTooMany = "too many pictures are waiting to be made";
}  // namespace

// Shared by the queue, the maps, the worker and blocked calls of get, so it outlives its removal
// from any one of them. Its fields change only under the mutex, and the results no more once done
// is set.
struct Thumbnails::Task {
  std::string key, path;
  int size = 0, priority = 0;
  std::uint64_t screen = 0, sequence = 0;
  bool done = false, ok = false;
  std::string bytes, type, why;
  std::condition_variable finished;
  int waiting = 0;                             // calls of get waiting for it
  std::map<std::uint64_t, Thumbnails::Done> callers;  // requests without waiting
};

// The sequence number is unique, so no two tasks compare equal and the set drops none. Screen,
// priority and sequence must not change while a task is in queue_.
bool Thumbnails::Order::operator()(const std::shared_ptr<Task>& a,
                                   const std::shared_ptr<Task>& b) const {
  // First a large view, then the latest screen, the lowest priority number, the oldest request.
  bool largeA = a->priority < 0, largeB = b->priority < 0;
  if (largeA != largeB) return largeA;
  if (!largeA && a->screen != b->screen) return a->screen > b->screen;
  if (a->priority != b->priority) return a->priority < b->priority;
  return a->sequence < b->sequence;
}

Thumbnails::Thumbnails(std::unique_ptr<PictureSource> source, int workers, std::size_t cacheBytes)
    : source_(std::move(source)), cacheBytes_(cacheBytes) {
  if (workers < 1) workers = platform::usableCores();
  // With no worker at all, a call of get would block until stop.
  if (workers < 1) workers = 1;
  // Started in the body, when every member is initialised, because work uses them at once.
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

Thumbnails::~Thumbnails() { stop(); }

void Thumbnails::stop() {
  std::vector<Done> callers;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Lets the destructor call stop again after an explicit stop has finished.
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
    // Waiting requests fail.
    for (const auto& task : queue_) {
      task->done = true;
      task->why = "the server is stopping";
      task->finished.notify_all();
      for (auto& [request, done] : task->callers) {
        asked_.erase(request);
        // Collected here and called after the lock is released: a function that calls forget would
        // otherwise lock the same mutex twice.
        callers.push_back(std::move(done));
      }
      // Takes off only the requests made through ask; a blocked get lowers asking_ itself when it
      // wakes.
      asking_ -= static_cast<long long>(task->callers.size());
      task->callers.clear();
    }
    queue_.clear();
    pending_.clear();
  }
  Answer stopped;
  stopped.why = "the server is stopping";
  for (Done& done : callers) done(stopped);
  wake_.notify_all();
  // A worker in the middle of a picture finishes it and answers its callers before it sees
  // stopping_, so this can take as long as one rendering.
  for (auto& worker : workers_)
    if (worker.joinable()) worker.join();
  workers_.clear();
}

Thumbnails::Counts Thumbnails::counts() {
  std::lock_guard<std::mutex> hold(mutex_);
  Counts now = counts_;
  now.waiting = static_cast<long long>(queue_.size());
  now.asking = asking_;
  now.working = working_;
  return now;
}

bool Thumbnails::cached(const std::string& key, std::string& bytes, std::string& type,
                        std::string& damage) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  // splice moves the node without copying it, so the iterator held in index_ stays valid.
  lru_.splice(lru_.begin(), lru_, it->second);
  bytes = it->second->bytes;
  type = it->second->type;
  damage = it->second->damage;
  return true;
}

void Thumbnails::remember(const std::string& key, const std::string& bytes,
                          const std::string& type, const std::string& damage) {
  // One picture may take at most a quarter of the cache, so that it does not push out many others:
  // with a limit of 400 bytes, 100 are kept and 101 are not.
  if (bytes.size() > cacheBytes_ / 4 || index_.count(key) != 0) return;
  lru_.push_front(Entry{key, bytes, type, damage});
  index_[key] = lru_.begin();
  // The eviction below must subtract the same three sizes, or bytes_ drifts away from what the
  // list holds.
  bytes_ += bytes.size() + key.size() + damage.size();
  while (bytes_ > cacheBytes_ && !lru_.empty()) {
    Entry& last = lru_.back();
    bytes_ -= last.key.size() + last.bytes.size() + last.damage.size();
    // Before pop_back, since last refers into the node that it destroys.
    index_.erase(last.key);
    lru_.pop_back();
  }
}

std::shared_ptr<Thumbnails::Task> Thumbnails::enqueue(const std::string& key,
                                                      const std::string& hostPath, int size,
                                                      int priority) {
  if (priority == 0) {
    auto now = std::chrono::steady_clock::now();
    // Measured from the screen's start, not from its latest request: with requests of priority 0
    // at 0, 100 and 160 ms, the first two share a screen and the third begins a new one.
    if (screen_ == 0 || now - screenBegan_ > kScreenGap) {
      ++screen_;
      screenBegan_ = now;
    }
  }
  auto waiting = pending_.find(key);
  if (waiting != pending_.end()) {
    std::shared_ptr<Task> task = waiting->second;  // the same picture asked for twice is made once
    // Asked again from a later screen, or nearer its top: it moves up (when still waiting).
    auto place = queue_.find(task);
    if (place != queue_.end()) {
      int nowPriority = task->priority;
      std::uint64_t nowScreen = task->screen;
      if (priority < 0) {
        nowPriority = priority;
      } else if (task->priority >= 0) {
        // The later screen wins even with a worse number: a task of screen 1, priority 2, asked
        // for again in screen 3 with priority 7, becomes screen 3, priority 7. A large view keeps
        // its place.
        if (task->screen < screen_) {
          nowScreen = screen_;
          nowPriority = priority;
        } else if (priority < task->priority) {
          nowPriority = priority;
        }
      }
      if (nowPriority != task->priority || nowScreen != task->screen) {
        // Taken out before its fields change, because the set is sorted by them and could no
        // longer find it afterwards.
        queue_.erase(place);
        task->priority = nowPriority;
        task->screen = nowScreen;
        queue_.insert(task);
      }
    }
    return task;
  }
  // Limits new tasks only; a request that joins a pending one was already answered above.
  if (queue_.size() >= kMaxWaiting) return nullptr;
  auto task = std::make_shared<Task>();
  task->key = key;
  task->path = hostPath;
  task->size = size;
  task->priority = priority;
  task->screen = screen_;
  task->sequence = ++sequence_;
  queue_.insert(task);
  pending_[key] = task;
  wake_.notify_one();
  return task;
}

Thumbnails::Result Thumbnails::get(const std::string& hostPath, int size, int priority,
                                   std::string& bytes, std::string& type, std::string& why) {
  std::string key = std::to_string(size) + ":" + hostPath;
  std::unique_lock<std::mutex> hold(mutex_);
  if (stopping_) {
    why = "the server is stopping";
    return Result::Failed;
  }
  why.clear();
  if (cached(key, bytes, type, why)) {
    ++counts_.cached;
    return Result::Made;
  }
  std::shared_ptr<Task> task = enqueue(key, hostPath, size, priority);
  if (task == nullptr) {
    why = kTooMany;
    return Result::Busy;
  }
  ++asking_;
  // Keeps forget from dropping the task while this call still waits for it.
  ++task->waiting;
  // Waiting releases the mutex, so workers can go on; the condition is checked again on each
  // wake-up.
  task->finished.wait(hold, [&] { return task->done; });
  --task->waiting;
  --asking_;
  if (!task->ok) {
    why = task->why;
    return Result::Failed;
  }
  bytes = task->bytes;
  type = task->type;
  why = task->why;  // what is wrong with a picture shown in part
  return Result::Made;
}

std::uint64_t Thumbnails::ask(const std::string& hostPath, int size, int priority, Done done) {
  std::string key = std::to_string(size) + ":" + hostPath;
  Answer answer;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_) {
      answer.why = "the server is stopping";
    } else if (cached(key, answer.bytes, answer.type, answer.why)) {
      ++counts_.cached;
      answer.result = Result::Made;
    } else if (std::shared_ptr<Task> task = enqueue(key, hostPath, size, priority)) {
      // Entered under the same lock as enqueue, so the worker cannot finish the task before this
      // caller is listed.
      std::uint64_t request = ++requests_;
      task->callers.emplace(request, std::move(done));
      asked_.emplace(request, task);
      ++asking_;
      return request;
    } else {
      answer.result = Result::Busy;
      answer.why = kTooMany;
    }
  }
  done(answer);
  return 0;
}

void Thumbnails::forget(std::uint64_t request) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = asked_.find(request);
  // A number already answered, already withdrawn or 0 is not in the map, and nothing happens.
  if (it == asked_.end()) return;
  std::shared_ptr<Task> task = std::move(it->second);
  asked_.erase(it);
  if (task->callers.erase(request) != 0) --asking_;
  if (!task->callers.empty() || task->waiting > 0 || task->done) return;
  auto place = queue_.find(task);
  if (place == queue_.end()) return;  // being made: it goes to the cache
  queue_.erase(place);
  pending_.erase(task->key);
}

void Thumbnails::work() {
  platform::yieldToOtherThreads();  // what a person waits for comes first
  for (;;) {
    std::shared_ptr<Task> task;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      wake_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = *queue_.begin();
      // It stays in pending_, so a request for the same picture during rendering joins this task
      // instead of starting a second one.
      queue_.erase(queue_.begin());
      ++working_;
    }
    // Without any lock: the path was resolved under the album's, and the source reads the
    // file by host calls alone.
    std::string bytes, type, why;
    bool ok = false;
    // Running out of memory fails this one picture; an exception leaving the thread's function
    // would end the process.
    try {
      ok = source_->render(task->path, task->size, bytes, type, why);
    } catch (const std::bad_alloc&) {
      ok = false;
      why = "out of memory";
    }
    std::unique_lock<std::mutex> hold(mutex_);
    --working_;
    task->ok = ok;
    task->why = why;
    task->done = true;
    // Only successes are cached, so a failed picture is tried again at the next request.
    if (ok) {
      task->bytes = std::move(bytes);
      task->type = std::move(type);
      remember(task->key, task->bytes, task->type, task->why);
      ++counts_.made;
    } else {
      ++counts_.failed;
    }
    // Under the same lock as remember, so no request can find the picture in neither place and
    // have it made twice.
    pending_.erase(task->key);
    task->finished.notify_all();
    if (task->callers.empty()) continue;
    std::map<std::uint64_t, Done> callers;
    // Emptied before unlocking, so that each function is taken by this worker alone and a later
    // forget finds nothing to withdraw.
    callers.swap(task->callers);
    for (const auto& caller : callers) asked_.erase(caller.first);
    asking_ -= static_cast<long long>(callers.size());
    hold.unlock();
    // The answer is the task's, which no one changes any more.
    Answer answer;
    answer.result = ok ? Result::Made : Result::Failed;
    if (ok) {
      answer.bytes = task->bytes;
      answer.type = task->type;
    }
    answer.why = task->why;  // a failure's reason; what is wrong with a picture shown in part
    for (auto& caller : callers) caller.second(answer);
  }
}

}  // namespace web
