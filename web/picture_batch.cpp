/*
 * Turns a list of pictures into a stream of records while keeping a bounded number in flight.
 * askMore requests thumbnails up to the window, answered turns each reply into a record and rings
 * ready, and take hands records out, which frees room and asks for more. mutex_ guards the shared
 * counters and queues, but is released before calling the thumbnail workers or ready. A batch must
 * be owned by a shared_ptr, since its requests keep it alive through shared_from_this.
 */
#include "web/picture_batch.h"

#include <condition_variable>

#include "web/session.h"

namespace web {

namespace {

void putLength(std::string& out, std::size_t length) {
  // A length of 300 becomes the bytes 0, 0, 1, 44.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

}  // namespace

PictureBatch::PictureBatch(Thumbnails& thumbs, int size, std::vector<Item> items,
                           std::size_t window)
    : thumbs_(thumbs),
      size_(size),
      items_(std::move(items)),
      window_(window < 1 ? 1 : window),
      done_(items_.size(), 0) {}

std::string PictureBatch::record(const std::string& head, const std::string& bytes) {
  std::string out;
  out.reserve(8 + head.size() + bytes.size());
  putLength(out, head.size());
  out += head;
  putLength(out, bytes.size());
  out += bytes;
  return out;
}

void PictureBatch::start(std::function<void()> ready) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ready_ = std::move(ready);
  }
  askMore();
}

void PictureBatch::askMore() {
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      // outstanding_ falls in take, not when a record is made: with a window of 4 and four records
      // waiting, nothing more is asked for.
      if (cancelled_ || next_ >= items_.size() || outstanding_ >= window_) return;
      index = next_++;
      ++outstanding_;
    }
    const Item& item = items_[index];
    if (item.path.empty()) {
      Thumbnails::Answer gone;
      gone.why = "That picture is no longer there.";
      // Answered on this thread, so ready can run before start has returned, or inside take.
      answered(index, gone);
      continue;
    }
    auto self = shared_from_this();
    std::uint64_t request = thumbs_.ask(
        item.path, size_, item.priority,
        [self, index](const Thumbnails::Answer& answer) { self->answered(index, answer); });
    if (request == 0) continue;  // answered already
    bool withdraw = false;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (cancelled_)
        withdraw = true;  // cancel came meanwhile, and could not know this request
      else if (!done_[index])
        requests_[index] = request;
    }
    if (withdraw) thumbs_.forget(request);
  }
}

void PictureBatch::answered(std::size_t index, const Thumbnails::Answer& answer) {
  const Item& item = items_[index];
  Json head{{"pic", item.pic}, {"key", item.key}};
  std::string bytes;
  switch (answer.result) {
    case Thumbnails::Result::Made:
      head["status"] = 200;
      head["type"] = answer.type;
      if (!answer.why.empty()) head["damage"] = answer.why;  // shown only in part
      bytes = answer.bytes;
      break;
    case Thumbnails::Result::Busy:
      head["status"] = 503;
      head["error"] = answer.why;
      break;
    default:
      head["status"] = 404;
      head["error"] = item.path.empty() ? answer.why : "The picture cannot be shown: " + answer.why;
  }
  std::string made = record(head.dump(), bytes);
  std::function<void()> ready;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (cancelled_) return;
    done_[index] = 1;
    requests_.erase(index);
    made_.push_back(std::move(made));
    ready = ready_;
  }
  // This copy may still run once after cancel has returned.
  ready();
}

std::string PictureBatch::take(std::size_t most, bool& ended) {
  std::string out;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The first record goes out whatever its size. With most 100 and records of 60, 30 and 20
    // bytes, the first two are taken and the third waits.
    while (!made_.empty() && (out.empty() || out.size() + made_.front().size() <= most)) {
      out += made_.front();
      made_.pop_front();
      --outstanding_;
      ++taken_;
    }
    // True at once for a batch without items, for which ready is never called.
    ended = taken_ == items_.size();
  }
  if (!out.empty()) askMore();
  return out;
}

void PictureBatch::cancel() {
  std::map<std::size_t, std::uint64_t> requests;
  std::function<void()> ready;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    cancelled_ = true;
    requests.swap(requests_);
    made_.clear();
    ready.swap(ready_);  // let go of what it holds (the connection), outside the lock
  }
  for (const auto& request : requests) thumbs_.forget(request.second);
}

std::string PictureBatch::all() {
  struct Signal {
    std::mutex mutex;
    std::condition_variable rang;
    bool ready = false;
  };
  // Shared with the callback, because a worker may still be ringing after the last record was
  // taken and this function has returned.
  auto signal = std::make_shared<Signal>();
  start([signal] {
    std::lock_guard<std::mutex> hold(signal->mutex);
    signal->ready = true;
    signal->rang.notify_one();
  });
  std::string out;
  for (bool ended = false;;) {
    out += take(SIZE_MAX, ended);
    if (ended) return out;
    std::unique_lock<std::mutex> hold(signal->mutex);
    // The flag keeps a ring that came between take and this wait, so it is not missed.
    signal->rang.wait(hold, [&] { return signal->ready; });
    signal->ready = false;
  }
}

}  // namespace web
