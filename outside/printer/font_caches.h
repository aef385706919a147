#pragma once
// cairo and fontconfig keep caches of fonts for the life of the process. They are emptied when
// the program ends, once no PDF printer is left, so that a leak checker sees a clean exit.

void fontUserStarted();  // a PDF printer was made
void fontUserEnded();    // one was destroyed
