#pragma once

// Reduces a path, in place, to its file name and extension.
void fileTitle(char* path);
