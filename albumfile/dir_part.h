#pragma once

// Cuts a path after its last separator ('\' or '/'), in place; "" when it has none.
void dirPart(char* path);

// The file's own name, long as it is: what follows the last '\', '/' or drive colon.
const char* namePart(const char* path);
