#pragma once
// A picture made from its record's bytes in a block: inline, for the tab that reads a block
// of them at a time.

#include "vellumoire/objects/item.h"
#include "outside/objects/little_endian.h"
#include "outside/objects/picture_block.h"
#include "vellumoire/objects/bagmngr.h"
#include "outside/objects/strdict.h"

inline TItem* TItem::decode(PictureBlock& block, std::uint32_t slot,
                            const unsigned char* record, TTab* parent, std::uint32_t dirs) {
  std::uint32_t dir = getLE32(record + 4);
  std::uint32_t name = getLE32(record + 8);
  // The directory entries are read before the tabs: an entry must exist. The texts come later
  // with the dictionary, which checks the indexes noted here.
  if ((dir != NO_DIR && dir >= dirs) || name == NO_TEXT) return nullptr;
  void* place = block.slot(slot);
  if (place == nullptr) return nullptr;
  TItem* item = ::new (place) TItem(slot, parent);
  item->id = getLE16(record + 0);
  item->flags = getLE16(record + 2);
  item->dir_ = dir;
  item->name_ = name;
  item->caption_ = getLE32(record + 12);
  item->key_ = getLE32(record + 16);
  return item;
}
