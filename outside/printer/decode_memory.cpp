/*
 * Keeps one count of held bytes under a mutex: take sleeps on a condition variable until its
 * request fits, and give lowers the count and wakes the sleepers. DecodeMemoryShare pairs the two
 * over a scope. What goes back must be the amount take returned, since a request above the
 * capacity is cut down to it.
 */
#include "outside/printer/decode_memory.h"

#include <algorithm>

#include "vellumoire/platform/cores.h"

namespace imaging {

DecodeMemory::DecodeMemory(long long capacity) : capacity_(std::max(capacity, 1LL)) {}

long long DecodeMemory::take(long long bytes) {
  bytes = std::clamp(bytes, 0LL, capacity_);
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [&] { return held_ + bytes <= capacity_; });
  held_ += bytes;
  return bytes;
}

void DecodeMemory::give(long long bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= std::min(bytes, held_);
  }
  // Waiters want different amounts, so all must look again; waking one might pick a request that
  // still does not fit.
  freed_.notify_all();
}

long long DecodeMemory::held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

DecodeMemory& decodeMemory() {
  static DecodeMemory budget(std::clamp(platform::usableMemory() / 4, 1LL << 30, 8LL << 30));
  return budget;
}

DecodeMemoryShare::DecodeMemoryShare(long long bytes, DecodeMemory& budget) : budget_(budget) {
  if (bytes > SHARED_ABOVE_BYTES) held_ = budget_.take(bytes);
}

DecodeMemoryShare::~DecodeMemoryShare() {
  if (held_ > 0) budget_.give(held_);
}

}  // namespace imaging
