// TItem: a picture. It holds no texts of its own: its directory is an entry of the
// picture-file manager, its file name and caption are texts of the dictionary.

#include "vellumoire/objects/item.h"

#include <cstring>
#include <new>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/folding.h"
#include "outside/objects/path_join.h"
#include "outside/objects/picture_block.h"
#include "outside/objects/little_endian.h"
#include "outside/objects/picture_key.h"
#include "outside/objects/picture_record.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

TItem::TItem(unsigned, TStrDict* dict, TBagMngr* bag, TTab* parent)
    : parent_(parent), dict_(dict), bag_(bag) {}

TItem::~TItem() {
  if (bag_ != nullptr && dir_ != NO_DIR) bag_->addUse(dir_, -1);
  // A picture destroyed while its tab still refers to it leaves the tab first.
  if (parent_ != nullptr) {
    if (parent_->getSelItem() == this) parent_->setSelItem(nullptr);
    if (CAN* can = parent_->getCan()) can->detach(this);
  }
}

// Where the file name begins: after the last '\', '/' or ':'.
static std::size_t nameStart(const char* path, std::size_t length) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
  return start;
}

// The directory entry's part of a path whose file name begins at `start`: the separator
// before the name is left out, except where it is all the directory has ("\", "C:\", "C:").
static std::size_t directoryLength(const char* path, std::size_t start) {
  if (start == 0) return 0;
  std::size_t length = start - 1;  // without the separator
  if (length == 0 || path[start - 1] == ':' || path[length - 1] == ':') return start;
  return length;
}

TItem* TItem::fromFile(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                       TBagMngr* bag, TTab* parent) {
  if (path == nullptr || dict == nullptr || bag == nullptr) return nullptr;
  std::size_t length = std::strlen(path);
  if (length == 0 || length > PATH_TEXT_SIZE - 1) return nullptr;
  std::size_t start = nameStart(path, length);
  if (start == length) return nullptr;  // no file name
  std::uint32_t key = 0;
  FileKey found = pictureKeyOfFile(path, &key);
  if (found == FileKey::NoMemory) return nullptr;
  if (found == FileKey::Unreadable) key = pictureKeyOfPath(path);
  TItem* item = new (std::nothrow) TItem(hWnd, dict, bag, nullptr);
  if (item == nullptr) return nullptr;
  item->key_ = key;
  item->dir_ = bag->directoryIndex(path, directoryLength(path, start));
  item->name_ = dict->add(path + start, length - start);
  if (item->dir_ == NO_DIR || item->name_ == NO_TEXT) {
    delete item;
    return nullptr;
  }
  bag->addUse(item->dir_, 1);
  if (caption != nullptr && caption[0] != '\0' && !item->setCaption(caption)) {
    delete item;
    return nullptr;
  }
  item->parent_ = parent;
  return item;
}

TItem* TItem::copy(unsigned hWnd, const TItem& picture, TStrDict* dict, TBagMngr* bag,
                   TTab* parent) {
  TItem* item = new (std::nothrow) TItem(hWnd, dict, bag, nullptr);
  if (item == nullptr) return nullptr;
  item->id = picture.id;
  item->flags = picture.flags;
  item->key_ = picture.key_;
  if (dict == picture.dict_) {
    item->name_ = picture.name_;
    item->caption_ = picture.caption_;
  } else if (dict != nullptr) {
    if (picture.name_ != NO_TEXT) {
      item->name_ = dict->add(picture.dict_ == nullptr ? "" : picture.dict_->text(picture.name_));
      if (item->name_ == NO_TEXT) {
        delete item;
        return nullptr;
      }
    }
    if (picture.caption_ != NO_TEXT) {
      item->caption_ = dict->add(picture.dict_ == nullptr ? ""
                                                          : picture.dict_->text(picture.caption_));
      if (item->caption_ == NO_TEXT) {
        delete item;
        return nullptr;
      }
    }
  }
  if (bag == picture.bag_) {
    item->dir_ = picture.dir_;
  } else if (bag != nullptr && picture.dir_ != NO_DIR) {
    const char* dir = picture.bag_ == nullptr ? "" : picture.bag_->directory(picture.dir_);
    item->dir_ = bag->directoryIndex(dir, std::strlen(dir));
    if (item->dir_ == NO_DIR) {
      delete item;
      return nullptr;
    }
  }
  if (bag != nullptr && item->dir_ != NO_DIR) bag->addUse(item->dir_, 1);
  else item->dir_ = NO_DIR;
  item->parent_ = parent;
  return item;
}

void* TItem::operator new(std::size_t size) { return PictureBlock::allocateAlone(size, true); }

void* TItem::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return PictureBlock::allocateAlone(size, false);
  } catch (...) {
    return nullptr;
  }
}

void* TItem::operator new(std::size_t, void* place) noexcept { return place; }

void TItem::operator delete(void* p) noexcept { PictureBlock::free(p); }

void TItem::operator delete(void* p, const std::nothrow_t&) noexcept { PictureBlock::free(p); }

void TItem::operator delete(void*, void*) noexcept {}

TItem* TItem::decode(void* place, const unsigned char* record, unsigned hWnd, TStrDict* dict,
                     TBagMngr* bag, TTab* parent, std::uint32_t dirs) {
  std::uint32_t dir = getLE32(record + 4);
  std::uint32_t name = getLE32(record + 8);
  // The directory entries are read before the tabs: an entry must exist. The texts come later
  // with the dictionary, which checks the indexes noted here.
  if ((dir != NO_DIR && dir >= dirs) || name == NO_TEXT) return nullptr;
  TItem* item = new (place) TItem(hWnd, dict, bag, nullptr);
  item->id = getLE16(record + 0);
  item->flags = getLE16(record + 2);
  item->dir_ = dir;
  item->name_ = name;
  item->caption_ = getLE32(record + 12);
  item->key_ = getLE32(record + 16);
  item->parent_ = parent;
  return item;
}

TItem* TItem::read(IStream& stream, unsigned hWnd, TStrDict* dict, TBagMngr* bag,
                   TTab* parent) {
  void* place = PictureBlock::allocateAlone(sizeof(TItem), false);
  if (place == nullptr) {
    stream.fail();
    return nullptr;
  }
  unsigned char record[records::PICTURE_RECORD_SIZE];
  stream.read(record, sizeof record);
  TItem* item = stream.bad() ? nullptr
                             : decode(place, record, hWnd, dict, bag, parent,
                                      bag == nullptr ? 0 : bag->count());
  if (item == nullptr) {
    if (!stream.bad()) stream.fail();  // a record that fails its checks
    PictureBlock::free(place);
    return nullptr;
  }
  if (bag != nullptr && item->dir_ != NO_DIR) bag->addUse(item->dir_, 1);
  if (dict != nullptr) {
    dict->expectIndex(item->name_);
    dict->expectIndex(item->caption_);
  }
  return item;
}

int TItem::write(IStream& stream) const {
  if (stream.bad()) return stream.bad();
  unsigned char record[records::PICTURE_RECORD_SIZE];
  encodePictureRecord(*this, record);
  stream.write(record, sizeof record);
  return stream.bad();
}

TTab* TItem::owner() const { return parent_; }

void TItem::setOwner(TTab* tab) { parent_ = tab; }

// A substring test without regard to case over Windows-1252. An empty needle is found.
static bool containsFolded(const char* haystack, std::size_t length, const char* needle,
                           std::size_t needleLength) {
  if (needleLength > length) return false;
  if (needleLength == 0) return true;
  const unsigned char* up = ansiUpperTable();
  const auto* h = reinterpret_cast<const unsigned char*>(haystack);
  const auto* n = reinterpret_cast<const unsigned char*>(needle);
  const unsigned char first = up[n[0]];
  for (std::size_t i = 0, last = length - needleLength; i <= last; ++i) {
    if (up[h[i]] != first) continue;
    std::size_t j = 1;
    while (j < needleLength && up[h[i + j]] == up[n[j]]) ++j;
    if (j == needleLength) return true;
  }
  return false;
}

int TItem::matches(const char* text) const {
  if (text == nullptr || text[0] == '\0') return 1;
  std::size_t length = std::strlen(text);
  char path[PATH_TEXT_SIZE];
  std::size_t pathLength = static_cast<std::size_t>(getPath(path, sizeof path));
  if (containsFolded(path, pathLength, text, length)) return 1;
  if (dict_ != nullptr && caption_ != NO_TEXT &&
      containsFolded(dict_->text(caption_), dict_->textLength(caption_), text, length))
    return 1;
  return 0;
}

// Copies text (of that length) into buf, cut to size - 1; returns the length copied.
static int copyCut(char* buf, int size, const char* text, std::size_t length) {
  if (buf == nullptr || size <= 0) return 0;
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  std::memcpy(buf, text, length);
  buf[length] = '\0';
  return static_cast<int>(length);
}

static int copyCut(char* buf, int size, const char* text) {
  return copyCut(buf, size, text, std::strlen(text));
}

int TItem::getText(char* buf, int size) const { return copyCut(buf, size, nameText()); }

int TItem::getPath(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return 0;
  const char* dir = bag_ == nullptr ? "" : bag_->directory(dir_);
  std::size_t dirLength = std::strlen(dir);
  int length = copyCut(buf, size, dir, dirLength);
  if (separatorAfter(dir, dirLength)) length += copyCut(buf + length, size - length, "\\");
  length += copyCut(buf + length, size - length, nameText());
  return length;
}

int TItem::getCaption(char* buf, int size) const {
  return copyCut(buf, size, dict_ == nullptr ? "" : dict_->text(caption_));
}

int TItem::setCaption(const char* caption) {
  if (caption == nullptr || caption[0] == '\0') {
    caption_ = NO_TEXT;
    return 1;
  }
  if (dict_ == nullptr) return 0;
  std::uint32_t index = dict_->add(caption);
  if (index == NO_TEXT) return 0;
  caption_ = index;
  return 1;
}

std::uint32_t TItem::key() const { return key_; }

int TItem::type() const { return TYPE_PICTURE; }

const char* TItem::nameText() const { return dict_ == nullptr ? "" : dict_->text(name_); }
