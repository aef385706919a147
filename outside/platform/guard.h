#pragma once
// No exception crosses the exported API: a std::bad_alloc from a standard container becomes
// the operation's failure result.

#include <new>
#include <utility>

template <class Result, class Body>
Result guarded(Result onFailure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return onFailure;
  }
}

template <class Body>
void guardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
  }
}
