// Replaces the global allocation functions of the test programs so that the Nth allocation
// can be made to fail. Disarmed, they only forward to malloc and free.

#include "tests/support/alloc_fail.h"

#include <atomic>
#include <cstdlib>
#include <new>

// ThreadSanitizer brings allocation functions of its own, which cannot be replaced: its build
// runs only the thread tests, which fail no allocation.
#if defined(__SANITIZE_THREAD__)
#define ALBUM_OWN_ALLOCATION 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ALBUM_OWN_ALLOCATION 0
#endif
#endif
#ifndef ALBUM_OWN_ALLOCATION
// Set to 0, the switch functions below still exist but nothing consults them: the count stays 0
// and no failure is ever reported as hit.
#define ALBUM_OWN_ALLOCATION 1
#endif

namespace {

// The 1-based number of the allocation to fail; zero or less means disarmed. Atomic because any
// thread may allocate while the switch is set.
std::atomic<long> failAt{0};
std::atomic<long> counted{0};
std::atomic<bool> hit{false};

#if ALBUM_OWN_ALLOCATION
bool shouldFail() {
  long target = failAt.load(std::memory_order_relaxed);
  if (target <= 0) return false;
  // fetch_add gives the old value, so + 1 numbers the calls from 1. With target 3 the third call
  // fails and the fourth, numbered 4, succeeds: one arming fails a single allocation.
  long n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == target) {
    hit.store(true, std::memory_order_relaxed);
    return true;
  }
  return false;
}

void* allocate(std::size_t size, bool throwing) {
  if (shouldFail()) {
    if (throwing) throw std::bad_alloc();
    return nullptr;
  }
  // malloc(0) may return NULL, which would look like exhausted memory, so an empty request takes
  // one byte.
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr && throwing) throw std::bad_alloc();
  return p;
}

void* allocateAligned(std::size_t size, std::align_val_t align, bool throwing) {
  if (shouldFail()) {
    if (throwing) throw std::bad_alloc();
    return nullptr;
  }
  std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a multiple of the alignment: 40 bytes at 32 become (40 + 31) / 32 * 32 =
  // 64. Size 0 rounds to 0, hence the fallback to one unit.
  std::size_t rounded = (size + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded ? rounded : a);
  if (p == nullptr && throwing) throw std::bad_alloc();
  return p;
}
#endif

}  // namespace

namespace testing_support {

void failAllocationAt(long nth) {
  // The target is stored last, since a positive one starts the counting; set earlier, another
  // thread's allocation could be counted and then wiped.
  counted.store(0);
  hit.store(false);
  failAt.store(nth);
}

// Leaves the count and the hit flag readable until the next arming.
void disarmAllocationFailure() { failAt.store(0); }

long allocationCount() { return counted.load(); }

bool allocationFailureHit() { return hit.load(); }

}  // namespace testing_support

#if ALBUM_OWN_ALLOCATION
void* operator new(std::size_t size) { return allocate(size, true); }
void* operator new[](std::size_t size) { return allocate(size, true); }
// The nothrow forms must pass false: an exception leaving a noexcept function would terminate the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, false);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align, true);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align, true);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align, false);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align, false);
}
// free takes blocks from both malloc and aligned_alloc, so every form of delete can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
