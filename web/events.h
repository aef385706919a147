#pragma once
// The updates pushed to every open page (server-sent events). Each event is kept with a
// number in a short ring, so that a page that was busy for a moment gets what it missed; one
// that fell further behind starts again from the oldest kept, which is enough because every
// state event holds the whole state the pages show.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace web {

class EventHub {
 public:
  // One event: its name ("state", "job") and its data (one line of JSON).
  void publish(const std::string& name, const std::string& data);
  // The events after `seen`, as server-sent-event text, waiting up to timeout for one. False
  // when none came (out is empty) or the hub is closed.
  bool next(std::uint64_t& seen, std::string& out, std::chrono::milliseconds timeout);
  std::uint64_t latest();
  void close();  // wakes every waiting page; next() gives false from then on
  bool closed();

 private:
  static constexpr std::size_t kKept = 256;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::pair<std::uint64_t, std::string>> ring_;
  std::uint64_t last_ = 0;
  bool closed_ = false;
};

// One event as server-sent-event text: "event: NAME\ndata: DATA\n\n" (DATA holds no newline).
std::string sseText(const std::string& name, const std::string& data);

}  // namespace web
