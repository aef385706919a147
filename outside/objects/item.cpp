// TItem: a picture. It holds no texts of its own: its directory is an entry of the
// picture-file manager, its file name and caption are texts of the dictionary.

#include "vellumoire/objects/item.h"

#include <cstring>
#include <new>
#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/folding.h"
#include "outside/objects/path_join.h"
#include "outside/objects/picture_block.h"
#include "outside/objects/picture_decode.h"
#include "outside/objects/little_endian.h"
#include "outside/objects/picture_key.h"
#include "outside/objects/picture_record.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/strings.h"

using vellumoire::pictureKeyOfPath;

using platform::ansiUpperChar;

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(TItem) == 40, "a picture is its record's fields, its place and its tab");
#endif

TItem::TItem(unsigned, TStrDict* dict, TBagMngr* bag, TTab* parent) : parent_(parent) {
  // Made alone: the picture's block is its own, and holds what it shares with nobody.
  auto& shared = const_cast<Shared&>(this->shared());
  shared.dict = dict;
  shared.bag = bag;
}

TItem::~TItem() {
  TBagMngr* bag = this->bag();
  if (bag != nullptr && dir_ != NO_DIR) bag->addUse(dir_, -1);
  // A picture destroyed while its tab still refers to it leaves the tab first.
  if (parent_ != nullptr) {
    if (parent_->getSelItem() == this) parent_->setSelItem(nullptr);
    if (CAN* can = parent_->getCan()) can->detach(this);
  }
}

namespace {

// Where the file name begins: after the last '\', '/' or ':'.
std::size_t nameStart(const char* path, std::size_t length) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
  return start;
}

// The directory entry's part of a path whose file name begins at `start`: the separator
// before the name is left out, except where it is all the directory has ("\", "C:\", "C:").
std::size_t directoryLength(const char* path, std::size_t start) {
  if (start == 0) return 0;
  std::size_t length = start - 1;  // without the separator
  if (length == 0 || path[start - 1] == ':' || path[length - 1] == ':') return start;
  return length;
}

}  // namespace

TItem* TItem::fromFile(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                       TBagMngr* bag, TTab* parent) {
  return make(hWnd, path, caption, dict, bag, parent, nullptr);
}

TItem* TItem::fromFile(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                       TBagMngr* bag, TTab* parent, std::uint32_t contentKey) {
  return make(hWnd, path, caption, dict, bag, parent, &contentKey);
}

TItem* TItem::make(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                   TBagMngr* bag, TTab* parent, const std::uint32_t* contentKey) {
  if (path == nullptr || dict == nullptr || bag == nullptr) return nullptr;
  std::size_t length = std::strlen(path);
  if (length == 0 || length > PATH_TEXT_SIZE - 1) return nullptr;
  std::size_t start = nameStart(path, length);
  if (start == length) return nullptr;  // no file name
  std::uint32_t key = 0;
  if (contentKey != nullptr) {
    key = *contentKey;
  } else {
    FileKey found = pictureKeyOfFile(path, &key);
    if (found == FileKey::NoMemory) return nullptr;
    if (found == FileKey::Unreadable) key = pictureKeyOfPath(path);
  }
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
  if (dict == picture.dict()) {
    item->name_ = picture.name_;
    item->caption_ = picture.caption_;
  } else if (dict != nullptr) {
    if (picture.name_ != NO_TEXT) {
      item->name_ = dict->add(picture.dict() == nullptr ? "" : picture.dict()->text(picture.name_));
      if (item->name_ == NO_TEXT) {
        delete item;
        return nullptr;
      }
    }
    if (picture.caption_ != NO_TEXT) {
      item->caption_ = dict->add(picture.dict() == nullptr ? ""
                                                           : picture.dict()->text(picture.caption_));
      if (item->caption_ == NO_TEXT) {
        delete item;
        return nullptr;
      }
    }
  }
  if (bag == picture.bag()) {
    item->dir_ = picture.dir_;
  } else if (bag != nullptr && picture.dir_ != NO_DIR) {
    const char* dir = picture.bag() == nullptr ? "" : picture.bag()->directory(picture.dir_);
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

void TItem::operator delete(TItem* p, std::destroying_delete_t) noexcept {
  // The block is found from the slot while the picture still knows it.
  PictureBlock* block = PictureBlock::of(p, p->place_ & SLOT_MAX);
  p->~TItem();
  block->release();
}

// Only for a picture made alone whose construction did not finish.
void TItem::operator delete(void* p) noexcept {
  if (p != nullptr) PictureBlock::of(p, 0)->release();
}

void TItem::operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

TItem* TItem::read(IStream& stream, unsigned, TStrDict* dict, TBagMngr* bag, TTab* parent) {
  PictureBlock* block = PictureBlock::make(1, dict, bag);
  if (block == nullptr) {
    stream.fail();
    return nullptr;
  }
  unsigned char record[records::PICTURE_RECORD_SIZE];
  stream.read(record, sizeof record);
  TItem* item = stream.bad() ? nullptr
                             : decode(*block, 0, record, parent, bag == nullptr ? 0 : bag->count());
  if (item == nullptr) {
    if (!stream.bad()) stream.fail();  // a record that fails its checks
    block->release();
    return nullptr;
  }
  block->hold(1);
  block->release();  // the picture holds its block alone now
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

namespace {

// A substring test without regard to case over Windows-1252. An empty needle is found.
bool containsFolded(const char* haystack, std::size_t length, const char* needle,
                    std::size_t needleLength) {
  if (needleLength > length) return false;
  if (needleLength == 0) return true;
  if (std::memchr(haystack, '&', length) != nullptr || std::memchr(needle, '&', needleLength) != nullptr) {
    // References: folded whole (their digits change), then compared.
    try {
      std::string h(haystack, length), n(needle, needleLength);
      foldUpper(h.data(), h.data(), length);
      foldUpper(n.data(), n.data(), needleLength);
      return findFolded(h.data(), length, n.data(), needleLength) != nullptr;
    } catch (const std::bad_alloc&) {
      // Without memory the bytes are compared one by one below: the references' own case aside.
    }
  }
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

}  // namespace

int TItem::matches(const char* text) const {
  if (text == nullptr || text[0] == '\0') return 1;
  std::size_t length = std::strlen(text);
  char path[PATH_TEXT_SIZE];
  std::size_t pathLength = static_cast<std::size_t>(getPath(path, sizeof path));
  if (containsFolded(path, pathLength, text, length)) return 1;
  const TStrDict* dict = this->dict();
  if (dict != nullptr && caption_ != NO_TEXT &&
      containsFolded(dict->text(caption_), dict->textLength(caption_), text, length))
    return 1;
  return 0;
}

namespace {

// Copies text (of that length) into buf, cut to size - 1; returns the length copied.
int copyCut(char* buf, int size, const char* text, std::size_t length) {
  if (buf == nullptr || size <= 0) return 0;
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  std::memcpy(buf, text, length);
  buf[length] = '\0';
  return static_cast<int>(length);
}

int copyCut(char* buf, int size, const char* text) {
  return copyCut(buf, size, text, std::strlen(text));
}

}  // namespace

int TItem::getText(char* buf, int size) const { return copyCut(buf, size, nameText()); }

int TItem::getPath(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return 0;
  const TBagMngr* bag = this->bag();
  const char* dir = bag == nullptr ? "" : bag->directory(dir_);
  std::size_t dirLength = std::strlen(dir);
  int length = copyCut(buf, size, dir, dirLength);
  if (separatorAfter(dir, dirLength)) length += copyCut(buf + length, size - length, "\\");
  length += copyCut(buf + length, size - length, nameText());
  return length;
}

int TItem::getCaption(char* buf, int size) const {
  const TStrDict* dict = this->dict();
  return copyCut(buf, size, dict == nullptr ? "" : dict->text(caption_));
}

int TItem::setCaption(const char* caption) {
  if (caption == nullptr || caption[0] == '\0') {
    caption_ = NO_TEXT;
    return 1;
  }
  TStrDict* dict = this->dict();
  if (dict == nullptr) return 0;
  std::uint32_t index = dict->add(caption);
  if (index == NO_TEXT) return 0;
  caption_ = index;
  return 1;
}

std::uint32_t TItem::key() const { return key_; }

int TItem::type() const { return TYPE_PICTURE; }

const char* TItem::nameText() const {
  const TStrDict* dict = this->dict();
  return dict == nullptr ? "" : dict->text(name_);
}
