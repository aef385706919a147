// TTOCItem: a table-of-contents entry. It refers to its tab but owns nothing; destroying an
// entry never touches the tab, so an entry may outlive the tab it stood for.

#include "vellumoire/objects/tocitem.h"

#include <cstring>
#include <new>

TTOCItem::TTOCItem(unsigned hWnd, TTab* t, TStrDict* dict, TBagMngr* bag)
    : TItem(hWnd, dict, bag, nullptr), tab(t) {
  markAsEntry();
}

TTOCItem* TTOCItem::create(unsigned hWnd, const char* name, int count, TTab* tab, TStrDict* dict,
                           TBagMngr* bag) {
  TTOCItem* entry = new (std::nothrow) TTOCItem(hWnd, tab, dict, bag);
  if (entry == nullptr) return nullptr;
  std::size_t length = name == nullptr ? 0 : std::strlen(name);
  if (length > sizeof entry->text_ - 1) length = sizeof entry->text_ - 1;
  if (length > 0) std::memcpy(entry->text_, name, length);
  entry->text_[length] = '\0';
  entry->count_ = count < 0 ? 0 : count;
  return entry;
}

TTOCItem::~TTOCItem() = default;

int TTOCItem::type() const { return TYPE_ENTRY; }

TTab* TTOCItem::owner() const { return tab; }

int TTOCItem::getText(char* buf, int size) const { return getName(buf, size); }

int TTOCItem::matches(const char*) const { return 0; }

const char* TTOCItem::nameText() const { return text_; }
