/*
 * Publishers append numbered, ready-formatted events to a bounded ring under one mutex. A reader
 * brings the last number it saw and takes all newer text at once, so the hub keeps no state per
 * reader.
 */
#include "web/events.h"

namespace web {

std::string sseText(const std::string& name, const std::string& data) {
  std::string out = "event: " + name + "\ndata: ";
  // A raw line break would end the data field early, so each one becomes a space.
  for (char c : data) out += (c == '\n' || c == '\r') ? ' ' : c;
  out += "\n\n";
  return out;
}

void EventHub::publish(const std::string& name, const std::string& data) {
  std::string text = sseText(name, data);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (closed_) return;
    ring_.emplace_back(++last_, std::move(text));
    while (ring_.size() > kKept) ring_.pop_front();
  }
  arrived_.notify_all();
}

bool EventHub::next(std::uint64_t& seen, std::string& out, std::chrono::milliseconds timeout) {
  out.clear();
  std::unique_lock<std::mutex> hold(mutex_);
  // The condition is tested before sleeping, so a reader at 5 when last_ is 7 gets 6 and 7 at
  // once.
  arrived_.wait_for(hold, timeout, [&] { return closed_ || last_ > seen; });
  if (closed_) return false;
  for (const auto& [number, text] : ring_) {
    if (number <= seen) continue;
    out += text;
    seen = number;
  }
  if (last_ > seen) seen = last_;
  return !out.empty();
}

std::uint64_t EventHub::latest() {
  std::lock_guard<std::mutex> hold(mutex_);
  return last_;
}

void EventHub::close() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
  }
  arrived_.notify_all();
}

bool EventHub::closed() {
  std::lock_guard<std::mutex> hold(mutex_);
  return closed_;
}

}  // namespace web
