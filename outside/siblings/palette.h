#pragma once
// The palette library's two calls around a batch merge.

namespace palette {
void open();
int close();  // its result is what the batch merge returns
int openCalls();  // for tests
int closeCalls();
}  // namespace palette
