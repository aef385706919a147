#pragma once

// Cuts a path after its last separator ('\' or '/'), in place; "" when it has none.
void dirPart(char* path);
