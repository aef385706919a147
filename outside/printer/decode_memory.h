#pragma once
// The memory that large decodes share. Every worker decodes one picture at a time, but a few
// formats (HEIF above all) hold the whole picture, several times over, while they decode it:
// a 10-bit HEIF picture of 64 megapixels takes about 800 MB. On a machine of many cores,
// every worker at such a picture at once would ask for more memory than the machine has. A
// decode whose peak is known to be large takes its share of one budget first, and waits while
// the others' shares leave too little; small decodes never wait. Internal to outside/printer.

#include <condition_variable>
#include <mutex>

namespace imaging {

// Decodes whose peak is at most this many bytes take nothing from the budget (a phone's HEIC
// photograph of 12 megapixels peaks at about 90 MB).
constexpr long long SHARED_ABOVE_BYTES = 128LL << 20;

class DecodeMemory {
 public:
  explicit DecodeMemory(long long capacity);
  DecodeMemory(const DecodeMemory&) = delete;
  DecodeMemory& operator=(const DecodeMemory&) = delete;

  // Waits until `bytes` fit beside what other decodes hold, then holds them; returns what it
  // holds (more than the whole budget is taken as the whole budget, so that such a decode
  // runs alone instead of never). Safe on several threads.
  long long take(long long bytes);
  void give(long long bytes);

  long long capacity() const { return capacity_; }
  long long held() const;

 private:
  const long long capacity_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  long long held_ = 0;
};

// The process's budget: a quarter of the memory this process may use (the machine's, or its
// control group's limit when lower), at least 1 GB and at most 8 GB.
DecodeMemory& decodeMemory();

// A share of the process's budget held for a scope; nothing for `bytes` up to
// SHARED_ABOVE_BYTES.
class DecodeMemoryShare {
 public:
  explicit DecodeMemoryShare(long long bytes, DecodeMemory& budget = decodeMemory());
  ~DecodeMemoryShare();
  DecodeMemoryShare(const DecodeMemoryShare&) = delete;
  DecodeMemoryShare& operator=(const DecodeMemoryShare&) = delete;

 private:
  DecodeMemory& budget_;
  long long held_ = 0;
};

}  // namespace imaging
