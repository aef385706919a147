#pragma once
// TTOCItem: a table-of-contents entry. It stands for one tab: `tab` is read directly, and
// owner() returns the same tab. Its text is the tab's name.

#include "vellumoire/platform/export.h"
#include "vellumoire/objects/item.h"

class OUTSIDE_API TTOCItem : public TItem {
 public:
  // An entry for tab whose text is name (cut to 79 characters) and that counts count
  // pictures. NULL when it cannot be made.
  static TTOCItem* create(unsigned hWnd, const char* name, int count, TTab* tab, TStrDict* dict,
                          TBagMngr* bag);
  ~TTOCItem() override;

  int type() const override;  // 6
  TTab* owner() const override;
  int getText(char* buf, int size) const override;
  int matches(const char* text) const override;  // 0: entries are not pictures
  int pictureCount() const { return count_; }

  TTab* tab;

 protected:
  const char* nameText() const override;

 private:
  TTOCItem(unsigned hWnd, TTab* tab, TStrDict* dict, TBagMngr* bag);
  char text_[80] = {};
  int count_ = 0;
};
