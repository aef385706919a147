#pragma once
// The palette library's two calls around a batch merge, made through the Env in force.

namespace palette {
void open();
int close();  // its result is what the batch merge returns
}  // namespace palette
