#pragma once
// The batch merge's progress meter, made silent: the benchmarks measure the merge, not the
// drawing of a terminal meter.

namespace bench {

void useQuietMeter();

}  // namespace bench
