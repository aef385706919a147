#pragma once
// The album's sorting of its table of contents as the plain exchange sort: n - 1 passes of
// adjacent comparisons with each text read afresh, every exchange of two entries mirrored by
// an exchange of their tabs by identity. The reference that the fast sort is measured and
// tested against.

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/strings.h"

namespace bench {

inline void literalAlphabetize(TAlbum& album, unsigned hwnd) {
  CAN* toc = album.tocCan;
  CAN* tabs = album.group ? album.group->getCan() : nullptr;
  if (!toc || !tabs) return;
  int n = toc->count();
  char a[80], b[80];
  for (int last = n - 1; last >= 1; --last)
    for (int i = 0; i <= last - 1; ++i) {
      auto* x = static_cast<TTOCItem*>(toc->at(i));
      auto* y = static_cast<TTOCItem*>(toc->at(i + 1));
      x->getText(a, 80);
      y->getText(b, 80);
      if (platform::lstrcmp(a, b) > 0) {
        toc->exchange(hwnd, x, y, 0);
        tabs->exchange(hwnd, x->tab, y->tab, 0);
      }
    }
}

}  // namespace bench
