// TBagMngr: the table of directory entries. Entries are interned by exact text; each keeps the
// number of pictures that lie in it.

#include "vellumoire/objects/bagmngr.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "outside/objects/folding.h"
#include "outside/objects/path_epoch.h"
#include "outside/objects/records.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

struct TBagMngr::Table {
  // Looked up by string_view, so that asking for a directory allocates nothing.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Index = std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>>;

  std::vector<std::string> dirs;
  std::vector<int> uses;
  Index index;
  std::vector<std::string> folded;  // the first folded.size() entries, folded

  // The index of a list of entries; of equal texts the first is found. Throws std::bad_alloc.
  static Index indexOf(const std::vector<std::string>& entries) {
    Index fresh;
    fresh.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) fresh.emplace(entries[i], i);
    return fresh;
  }
};

TBagMngr* TBagMngr::create(void*, TStrDict*) {
  TBagMngr* bag = new (std::nothrow) TBagMngr();
  if (bag == nullptr) return nullptr;
  bag->table_ = new (std::nothrow) Table();
  if (bag->table_ == nullptr) {
    delete bag;
    return nullptr;
  }
  return bag;
}

TBagMngr* TBagMngr::read(IStream& stream, void* album, TStrDict* dict) {
  TBagMngr* bag = create(album, dict);
  if (bag == nullptr) {
    stream.fail();
    return nullptr;
  }
  std::uint32_t count = stream.getU32();
  if (stream.bad()) return bag;
  // Each entry takes at least its 2-byte length.
  if (count > records::COUNT_MAX || 2LL * count > stream.remaining()) {
    stream.fail();
    return bag;
  }
  Table* t = bag->table_;
  try {
    t->dirs.reserve(count);
    t->uses.reserve(count);
    char text[records::DIRECTORY_MAX];
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint16_t length = stream.getU16();
      if (stream.bad()) break;
      if (length > records::DIRECTORY_MAX) {
        stream.fail();
        break;
      }
      stream.read(text, length);
      if (stream.bad()) break;
      if (std::memchr(text, '\0', length) != nullptr) {
        stream.fail();
        break;
      }
      t->dirs.emplace_back(text, length);
      t->uses.push_back(0);
    }
    t->index = Table::indexOf(t->dirs);
  } catch (const std::bad_alloc&) {
    stream.fail();
  }
  return bag;
}

TBagMngr::~TBagMngr() { delete table_; }

bool TBagMngr::write(IStream& stream) {
  if (stream.bad()) return false;
  stream.putU32(static_cast<std::uint32_t>(table_->dirs.size()));
  for (const std::string& dir : table_->dirs) {
    if (stream.bad()) break;
    stream.putU16(static_cast<std::uint16_t>(dir.size()));
    stream.write(dir.data(), dir.size());
  }
  return !stream.bad();
}

namespace {

// True when text begins with prefix, compared without regard to case over Windows-1252.
bool beginsWith(const std::string& text, const char* prefix, std::size_t length) {
  if (text.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (ansiUpperChar(static_cast<unsigned char>(text[i])) !=
        ansiUpperChar(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// Whether dir is the folder `from` (byte for byte) or lies below it.
bool isOrUnder(const std::string& dir, const char* from, std::size_t length) {
  if (dir.size() < length || dir.compare(0, length, from, length) != 0) return false;
  return dir.size() == length || dir[length] == '\\' || (length > 0 && from[length - 1] == '\\');
}

}  // namespace

int TBagMngr::resetPaths(const char* from, const char* to) { return rewrite(from, to, false); }

int TBagMngr::resetPathsAsSpelled(const char* from, const char* to) {
  if (from == nullptr) return 0;
  return rewrite(from, to, true);
}

int TBagMngr::rewrite(const char* from, const char* to, bool asSpelled) {
  if (to == nullptr) return 0;
  std::size_t toLength = std::strlen(to);
  std::size_t fromLength = from == nullptr ? 0 : std::strlen(from);
  try {
    // Every new text and the index for them are made first; the entries are switched only
    // then, with nothing left that can fail, so that a rewrite is whole or not made.
    std::vector<std::string> rewritten(table_->dirs);
    int changed = 0;
    for (std::string& dir : rewritten) {
      std::string text;
      if (from == nullptr) {
        text.assign(to, toLength);
      } else {
        if (asSpelled ? !isOrUnder(dir, from, fromLength) : !beginsWith(dir, from, fromLength))
          continue;
        text.assign(to, toLength);
        text.append(dir, fromLength, std::string::npos);
      }
      if (text.size() > records::DIRECTORY_MAX) return -1;
      if (text != dir) ++changed;
      dir.swap(text);
    }
    Table::Index index = Table::indexOf(rewritten);
    table_->dirs.swap(rewritten);
    table_->index.swap(index);
    table_->folded.clear();  // folded again from the new texts when asked
    if (changed > 0) pathTextsChanged();
    return changed;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void TBagMngr::setMergeMode(int on) { mergeMode_ = on != 0 ? 1 : 0; }

int TBagMngr::mergeMode() const { return mergeMode_; }

std::uint32_t TBagMngr::directoryIndex(const char* dir, std::size_t length) {
  if (dir == nullptr) length = 0;
  if (dir != nullptr) {
    const void* nul = std::memchr(dir, '\0', length);
    if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - dir);
  }
  if (length > records::DIRECTORY_MAX) return NO_DIR;
  Table* t = table_;
  if (t->dirs.size() >= records::COUNT_MAX) return NO_DIR;
  try {
    std::string_view wanted(dir == nullptr ? "" : dir, length);
    auto found = t->index.find(wanted);
    if (found != t->index.end()) return found->second;
    std::string key(wanted);
    std::uint32_t index = static_cast<std::uint32_t>(t->dirs.size());
    t->dirs.push_back(key);
    try {
      t->uses.push_back(0);
      t->index.emplace(std::move(key), index);
    } catch (const std::bad_alloc&) {
      t->dirs.pop_back();
      if (t->uses.size() > t->dirs.size()) t->uses.pop_back();
      throw;
    }
    return index;
  } catch (const std::bad_alloc&) {
    return NO_DIR;
  }
}

const char* TBagMngr::directory(std::uint32_t index) const {
  if (index >= table_->dirs.size()) return "";
  return table_->dirs[index].c_str();
}

std::uint32_t TBagMngr::count() const { return static_cast<std::uint32_t>(table_->dirs.size()); }

void TBagMngr::addUse(std::uint32_t index, int delta) {
  if (index >= table_->uses.size()) return;
  table_->uses[index] += delta;
  if (table_->uses[index] < 0) table_->uses[index] = 0;
}

int TBagMngr::uses(std::uint32_t index) const {
  if (index >= table_->uses.size()) return 0;
  return table_->uses[index];
}

bool TBagMngr::foldedDirectories(const std::string** out) {
  *out = nullptr;
  Table* t = table_;
  try {
    while (t->folded.size() < t->dirs.size()) {
      const std::string& dir = t->dirs[t->folded.size()];
      std::string up(dir.size(), '\0');
      foldUpper(up.data(), dir.data(), dir.size());
      t->folded.push_back(std::move(up));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  *out = t->folded.data();
  return true;
}
