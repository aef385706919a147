// Printing an album of pictures with its contents page.

#include "bench/case_registry.h"

namespace bench {

void addPrintCases(const Config&) {}

}  // namespace bench
