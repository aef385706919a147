#pragma once
// The one failure state that merging reports: the target album's dictionary. An album
// without a dictionary counts as failed, so that nothing is ever bound to a missing one.
// Memory that runs out elsewhere in a merge (a picture copy, a place in a container) is
// recorded there too, so that a merge never reports success for work it could not do.

#include "outside/objects/strdict.h"

inline bool dictionaryFailed(const TStrDict* dict) { return dict == nullptr || dict->failed() != 0; }

inline void recordOutOfMemory(TStrDict* dict) {
  if (dict != nullptr) dict->markFailed();
}
