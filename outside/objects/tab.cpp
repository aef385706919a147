// TTab: a category tab with its pictures. The tab owns its pictures; its record carries them.

#include "vellumoire/objects/tab.h"

#include <cstring>
#include <new>
#include <string_view>

#include "vellumoire/platform/codepage.h"

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/picture_block.h"
#include "outside/objects/picture_decode.h"
#include "vellumoire/objects/bagmngr.h"
#include "outside/objects/picture_record.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"
#include "outside/objects/strdict.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/meter/meter.h"

using platform::lstrcmp;

TTab::TTab(unsigned hWnd, TStrDict* dict, TBagMngr* bag) : hWnd_(hWnd), dict_(dict), bag_(bag) {}

namespace {

void copyName(char* field, const char* name) {
  std::size_t length = name == nullptr ? 0 : std::strlen(name);
  if (length > static_cast<std::size_t>(TAB_NAME_MAX))
    length = platform::ansiCutLength(std::string_view(name, length), TAB_NAME_MAX);
  if (length > 0) std::memcpy(field, name, length);
  field[length] = '\0';
}

}  // namespace

TTab* TTab::create(unsigned hWnd, const char* name, TStrDict* dict, TBagMngr* bag) {
  TTab* tab = new (std::nothrow) TTab(hWnd, dict, bag);
  if (tab == nullptr) return nullptr;
  tab->pictures_ = CAN::create(48);
  if (tab->pictures_ == nullptr) {
    delete tab;
    return nullptr;
  }
  copyName(tab->name_, name);
  return tab;
}

TTab* TTab::read(IStream& stream, unsigned hWnd, unsigned, TStrDict* dict, TBagMngr* bag) {
  if (stream.bad()) return nullptr;
  TTab* tab = new (std::nothrow) TTab(hWnd, dict, bag);
  if (tab == nullptr) {
    // Its record cannot be skipped: the stream stops here.
    stream.fail();
    return nullptr;
  }
  tab->id = stream.getU16();
  tab->flags = stream.getU16();
  std::uint16_t nameLength = stream.getU16();
  if (!stream.bad() && nameLength > TAB_NAME_MAX) stream.fail();
  stream.read(tab->name_, stream.bad() ? 0 : nameLength);
  tab->name_[stream.bad() ? 0 : nameLength] = '\0';
  if (!stream.bad() && std::strlen(tab->name_) != nameLength) stream.fail();
  std::uint32_t selected = stream.getU32();
  if (stream.bad()) {
    delete tab;
    return nullptr;
  }
  tab->pictures_ = CAN::read(stream, 48);
  if (tab->pictures_ == nullptr) {
    stream.fail();
    delete tab;
    return nullptr;
  }
  if (stream.bad()) return tab;
  std::uint32_t count = static_cast<std::uint32_t>(tab->pictures_->recordedCount());
  tab->pictures_->setRecordedCount(0);
  if (static_cast<long long>(count) * records::PICTURE_RECORD_SIZE > stream.remaining() ||
      (selected != records::NO_PICTURE && selected >= count)) {
    stream.fail();
    return tab;
  }
  if (count == 0) return tab;
  // All the tab's pictures in one block, their records decoded a chunk at a time. The block
  // and the container's room are one allocation each: when either fails, the rest of the
  // album cannot be kept.
  PictureBlock* block = PictureBlock::make(count, dict, bag);
  if (block == nullptr || !tab->pictures_->reserve(static_cast<int>(count))) {
    if (block != nullptr) block->release();
    stream.fail();
    return tab;
  }
  constexpr std::uint32_t PER_CHUNK = 512;
  unsigned char chunk[PER_CHUNK * records::PICTURE_RECORD_SIZE];
  WNDTHING* made[PER_CHUNK];
  std::uint32_t dirs = bag == nullptr ? 0 : bag->count();
  std::uint32_t highest = NO_TEXT;  // the highest text index the pictures refer to
  auto note = [&highest](std::uint32_t index) {
    if (index != NO_TEXT && (highest == NO_TEXT || index > highest)) highest = index;
  };
  // The pictures' uses of their directory entries, tallied for the few entries a tab's
  // pictures share and given to the manager when an entry gives way to another, and at the end.
  constexpr std::uint32_t TALLIES = 16;
  std::uint32_t tallyDir[TALLIES];
  int tally[TALLIES] = {};
  for (std::uint32_t& d : tallyDir) d = NO_DIR;
  auto use = [&](std::uint32_t dir) {
    std::uint32_t k = dir % TALLIES;
    if (tallyDir[k] == dir) {
      ++tally[k];
      return;
    }
    if (bag != nullptr && tallyDir[k] != NO_DIR) bag->addUse(tallyDir[k], tally[k]);
    tallyDir[k] = dir;
    tally[k] = 1;
  };
  for (std::uint32_t i = 0; i < count && !stream.bad();) {
    std::uint32_t n = count - i < PER_CHUNK ? count - i : PER_CHUNK;
    stream.read(chunk, static_cast<std::size_t>(n) * records::PICTURE_RECORD_SIZE);
    if (stream.bad()) break;
    std::uint32_t good = 0;
    for (; good < n; ++good) {
      TItem* item = TItem::decode(*block, i + good, chunk + good * records::PICTURE_RECORD_SIZE,
                                  tab, dirs);
      if (item == nullptr) break;
      made[good] = item;
      use(item->dirIndex());
      note(item->nameIndex());
      note(item->captionIndex());
      if (i + good == selected) tab->selItem_ = item;
    }
    block->hold(good);
    // Room was reserved for every picture, so the chunk joins the tab whole.
    if (!tab->pictures_->appendAll(made, static_cast<int>(good))) {
      for (std::uint32_t k = 0; k < good; ++k) delete made[k];
      stream.fail();
      break;
    }
    i += good;
    if (good < n) stream.fail();  // a record that fails its checks: the file is damaged
  }
  block->release();
  for (std::uint32_t k = 0; k < TALLIES; ++k)
    if (bag != nullptr && tallyDir[k] != NO_DIR) bag->addUse(tallyDir[k], tally[k]);
  if (dict != nullptr) dict->expectIndex(highest);
  return tab;
}

TTab* TTab::copy(const TTab& tab, unsigned hWnd, TStrDict* dict, TBagMngr* bag, TMetrDlg* meter) {
  TTab* copy = create(hWnd, tab.name_, dict, bag);
  if (copy == nullptr) {
    if (dict != nullptr) dict->markFailed();  // memory ran out
    return nullptr;
  }
  copy->id = tab.id;
  copy->flags = tab.flags;
  CAN* source = tab.pictures_;
  int count = source == nullptr ? 0 : source->count();
  for (int i = 0; i < count; ++i) {
    TItem* picture = static_cast<TItem*>(source->at(i));
    TItem* duplicate = TItem::copy(hWnd, *picture, dict, bag, nullptr);
    if (duplicate != nullptr && !copy->pictures_->append(duplicate)) {
      delete duplicate;
      duplicate = nullptr;
    }
    if (duplicate == nullptr) {
      // A picture left out of the copy: the dictionary's failure state tells the caller.
      if (dict != nullptr) dict->markFailed();
    } else {
      duplicate->setOwner(copy);
      if (picture == tab.selItem_) copy->selItem_ = duplicate;
    }
    if (meter != nullptr) meter->step(1);
  }
  return copy;
}

TTab::~TTab() {
  selItem_ = nullptr;
  if (pictures_ != nullptr) {
    CAN* pictures = pictures_;
    pictures_ = nullptr;
    pictures->flush();
    delete pictures;
  }
}

int TTab::isNamed(const char* text) const {
  return lstrcmp(name_, text == nullptr ? "" : text) == 0;
}

int TTab::write(IStream& stream) const {
  if (stream.bad()) return stream.bad();
  stream.putU16(id);
  stream.putU16(flags);
  std::size_t length = std::strlen(name_);
  stream.putU16(static_cast<std::uint16_t>(length));
  stream.write(name_, length);
  int selected = pictures_ == nullptr ? -1 : pictures_->indexOf(selItem_);
  stream.putU32(selected < 0 ? records::NO_PICTURE : static_cast<std::uint32_t>(selected));
  if (pictures_ == nullptr) {
    stream.putU32(0);
    return stream.bad();
  }
  pictures_->write(stream);
  // The pictures' records go to the stream in chunks of many records.
  constexpr int PER_CHUNK = 512;
  unsigned char chunk[PER_CHUNK * records::PICTURE_RECORD_SIZE];
  int count = pictures_->count();
  for (int i = 0; i < count && !stream.bad();) {
    int n = count - i < PER_CHUNK ? count - i : PER_CHUNK;
    for (int k = 0; k < n; ++k)
      encodePictureRecord(*static_cast<TItem*>(pictures_->at(i + k)),
                          chunk + k * records::PICTURE_RECORD_SIZE);
    stream.write(chunk, static_cast<std::size_t>(n) * records::PICTURE_RECORD_SIZE);
    i += n;
  }
  return stream.bad();
}

int TTab::rename(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > static_cast<std::size_t>(TAB_NAME_MAX))
    return 0;
  copyName(name_, name);
  return 1;
}

int TTab::type() const { return TYPE_TAB; }

void TTab::freeResources() {
  if (pictures_ != nullptr) pictures_->freeResources();
}

void TTab::onRemove(int) {}

const char* TTab::nameText() const { return name_; }
