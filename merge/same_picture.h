#pragma once
// Whether a picture that comes into a tab is one the tab already holds. Keys are 32-bit
// checksums of the content, so two different pictures can share one (in a tab pair of
// 100,000 pictures each, about two do): equal keys decide alone only where the files cannot
// tell. A picture of equal key and equal path (letter case aside) is the same one; with
// another path it is the same only when both files can be read and hold the same bytes, and
// when one of them cannot be read, the key rule holds.

class TItem;
class TStrDict;

// held and incoming have equal keys. When memory runs out while the files are compared, the
// failure is recorded in dict and the pictures count as the same (the merge then stops).
bool samePicture(const TItem& held, const TItem& incoming, TStrDict* dict);
