#pragma once
// An action of the application run so that no exception leaves it: its strings may find no
// memory, and the faces then hear "out of memory" as they would from the album.

#include <new>
#include <utility>

#include "app/outcome.h"

namespace app {

template <typename Body>
Outcome guarded(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    Outcome outcome;
    outcome.kind = Kind::OutOfMemory;
    try {
      outcome.words = NOT_CHANGED;
    } catch (const std::bad_alloc&) {
      // Said without words: the faces have their own for it.
    }
    return outcome;
  }
}

}  // namespace app
