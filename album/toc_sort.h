#pragma once
// Sorting the table of contents with its tabs in one stable sort.
//
// alphabetize is an exchange sort: it swaps neighbouring entries whose texts are out of
// order, and mirrors every swap on the group's tabs by identity. Equal texts are never swapped,
// so the entries end in the stable sort of their texts. And each mirrored swap keeps one thing
// fixed: the tab of the entry at place j of the contents always lies where the tab of the
// entry first at place j lay. So when every entry names its own tab of the group, the tabs end
// with the tab of sorted entry j in the place of the tab of original entry j; the other tabs
// stay where they are. That is what this computes, with each text read once and turned into its sort key, the keys sorted by their bytes.

class CAN;

// Sorts `toc` and `tabs` as the exchange sort would. Returns false and changes nothing when
// the containers are not in that shape (an element that is no entry, an entry without a tab,
// two entries of one tab, a tab that is not in `tabs`) or when memory runs out; the caller
// then runs the exchange sort itself.
bool sortTableOfContents(CAN* toc, CAN* tabs);
