/*
 * Events get rising numbers and wait in a bounded ring, from which each reader catches up by its
 * own counter. One mutex guards the ring, the numbering, the listener and the closed flag.
 */
#include "web/events.h"

#include <nlohmann/json.hpp>

namespace web {

std::string pushText(const std::string& name, const std::string& data) {
  return "{\"event\":" + nlohmann::json(name).dump() + ",\"data\":" + data + "}";
}

void EventHub::publish(const std::string& name, const std::string& data) {
  std::string text = pushText(name, data);
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (closed_) return;
    ring_.emplace_back(++last_, std::move(text));
    while (ring_.size() > kKept) ring_.pop_front();
    listener = listener_;
  }
  // Called without mutex_, so the listener may itself call since or latest, which lock it.
  if (listener) listener();
}

std::vector<std::string> EventHub::since(std::uint64_t& seen) {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> hold(mutex_);
  for (const auto& [number, text] : ring_) {
    if (number <= seen) continue;
    out.push_back(text);
  }
  // Moves past dropped events too: with seen 10 and last_ 300, the ring returns 45 to 300.
  seen = last_;
  return out;
}

std::uint64_t EventHub::latest() {
  std::lock_guard<std::mutex> hold(mutex_);
  return last_;
}

void EventHub::setListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> hold(mutex_);
  listener_ = std::move(listener);
}

void EventHub::close() {
  std::lock_guard<std::mutex> hold(mutex_);
  closed_ = true;
  listener_ = nullptr;
}

bool EventHub::closed() {
  std::lock_guard<std::mutex> hold(mutex_);
  return closed_;
}

}  // namespace web
