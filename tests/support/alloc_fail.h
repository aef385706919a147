#pragma once
// The allocation-failure switch (test builds only): the Nth allocation after arming fails.
// `new (std::nothrow)` then gives NULL and a throwing new throws std::bad_alloc.

namespace testing_support {

void failAllocationAt(long nth);  // 0 disarms
void disarmAllocationFailure();
long allocationCount();           // allocations counted since the switch was armed
bool allocationFailureHit();      // the Nth allocation was reached (and failed)

// Arms the switch for the life of the object.
class AllocationFailure {
 public:
  explicit AllocationFailure(long nth) { failAllocationAt(nth); }
  ~AllocationFailure() { disarmAllocationFailure(); }
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
};

}  // namespace testing_support
