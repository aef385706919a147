/*
 * Keeps the registered cases in one list, created on first use, in registration order.
 */
#include "bench/case_registry.h"

namespace bench {

std::string Case::name() const { return op + "/" + side + "/" + std::to_string(size); }

std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

void addCase(Case c) { cases().push_back(std::move(c)); }

}  // namespace bench
