#pragma once
// The updates pushed to every open page. Each event is kept with a number in a short ring, so
// that a page that was busy for a moment gets what it missed; one that fell further behind
// starts again from the oldest kept, which is enough because every state event holds the
// whole state the pages show. A page that connects again is sent the whole state first.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace web {

class EventHub {
 public:
  // One event: its name ("state", "job") and its data (JSON text). The listener is told.
  void publish(const std::string& name, const std::string& data);
  // The events after seen, as push messages (oldest first); seen moves past them.
  std::vector<std::string> since(std::uint64_t& seen);
  std::uint64_t latest();
  // Runs after each publish, on the publisher's thread, outside the hub's lock.
  void setListener(std::function<void()> listener);
  void close();  // publish does nothing from then on
  bool closed();

 private:
  static constexpr std::size_t kKept = 256;
  std::mutex mutex_;
  std::deque<std::pair<std::uint64_t, std::string>> ring_;
  std::uint64_t last_ = 0;
  bool closed_ = false;
  std::function<void()> listener_;
};

// One event as the message a page gets: {"event": NAME, "data": DATA} (DATA is JSON text).
std::string pushText(const std::string& name, const std::string& data);

}  // namespace web
