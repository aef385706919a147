/*
 * Implements a file system held in process memory behind the platform's Env calls. A name, whether
 * ANSI, OEM or a UTF-8 host path, is first turned into one common key, and files are looked up by
 * that key alone. A map ties keys to shared file objects, and a table of open slots holds the same
 * objects, so an open file outlives its place in the map. Share rules are checked against that
 * table before an open, a removal or a rename changes the map. File calls leave their outcome in
 * one error field, and those that allocate turn std::bad_alloc into an error code.
 */
#include "tests/support/memory_env.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/platform/wintypes.h"

using platform::AnsiToOem;
using platform::ansiUpperChar;
using platform::OemToAnsi;
using platform::OF_CREATE;
using platform::OF_READ;
using platform::OF_READWRITE;
using platform::OF_SHARE_DENY_WRITE;
using platform::OF_WRITE;

namespace testing_support {
namespace {

// How each byte of a name spells in a key: upper case, through the OEM form and back, so
// that an ANSI name and the OEM name the library makes of it (AnsiUpper, then AnsiToOem)
// have one key; '/' spells '\\'.
struct KeyBytes {
  unsigned char ofAnsi[256], ofOem[256];
  KeyBytes() {
    // Byte 0 would make an empty string for the conversions, so the loop starts at 1 and entry 0
    // is set by hand below.
    for (int c = 1; c < 256; ++c) {
      char in[2] = {static_cast<char>(ansiUpperChar(static_cast<unsigned char>(c))), '\0'};
      char oem[2], back[2];
      AnsiToOem(in, oem);
      OemToAnsi(oem, back);
      // Upper-cased a second time, because the trip through OEM may give back a different
      // character from the one that went in.
      ofAnsi[c] = ansiUpperChar(static_cast<unsigned char>(back[0]));
      char raw[2] = {static_cast<char>(c), '\0'};
      OemToAnsi(raw, back);
      ofOem[c] = ansiUpperChar(static_cast<unsigned char>(back[0]));
    }
    ofAnsi[0] = ofOem[0] = 0;
    // Set after the loop, which would otherwise write '/' back over these entries.
    ofAnsi[static_cast<unsigned char>('/')] = ofOem[static_cast<unsigned char>('/')] = '\\';
  }
};

const KeyBytes& keyBytes() {
  static const KeyBytes made;  // on first use, after the platform's own tables
  return made;
}

// A name's key: each byte spelled by table, a run of separators one, none at the end.
std::string keyBy(const char* name, const unsigned char (&table)[256]) {
  // A key is never longer than its name, so one allocation is enough; n counts the bytes kept.
  std::string key(std::strlen(name), '\0');
  std::size_t n = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    char c = static_cast<char>(table[static_cast<unsigned char>(*p)]);
    // The table has already turned '/' into '\\', so mixed runs fold too: "a//b\" is kept as
    // "A\B\" here and ends as "A\B".
    if (c == '\\' && n > 0 && key[n - 1] == '\\') continue;
    key[n++] = c;
  }
  // A key that is only a separator keeps it, while "C:\" becomes "C:".
  if (n > 1 && key[n - 1] == '\\') --n;
  key.resize(n);
  return key;
}

std::string keyOfOem(const char* oem) { return keyBy(oem, keyBytes().ofOem); }
std::string keyOf(const char* name) { return keyBy(name, keyBytes().ofAnsi); }

// The library's name with '/' separators and no run of them, for hostPath.
std::string separated(const std::string& name) {
  // Folds separators as keyBy does but keeps the letter case, because the result is a spelling and
  // not a key: "Trip\\Day\" gives "Trip/Day".
  std::string out;
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// The key of a host path (UTF-8) as hostPath gives it; empty when it is no ANSI text.
std::string keyOfHost(const std::string& host) {
  std::string ansi;
  // The empty string stands for a path with no key; most host calls below answer ENOENT to it.
  if (!platform::ansiFromUtf8(host, ansi)) return "";
  return keyOf(ansi.c_str());
}

// What an open may do and what it denies to others; decode lets creates through only together with
// writes.
struct Mode {
  bool reads, writes, deniesWrite, creates;
};

// The OpenFile flags the disk's door knows; false for anything else.
bool decode(unsigned mode, Mode& m) {
  if (mode == (OF_READ | platform::OF_SHARE_DENY_NONE)) {  // a picture's read: denies nothing
    m = {true, false, false, false};
    return true;
  }
  // The low two bits hold the access, and the value 3 names none. A bit outside the mask refuses
  // the whole mode.
  if ((mode & ~(0x3u | OF_SHARE_DENY_WRITE | OF_CREATE)) != 0 || (mode & 0x3u) == 0x3u) return false;
  unsigned access = mode & 0x3u;
  m.reads = access == OF_READ || access == OF_READWRITE;
  m.writes = access == OF_WRITE || access == OF_READWRITE;
  m.deniesWrite = (mode & OF_SHARE_DENY_WRITE) != 0;
  m.creates = (mode & OF_CREATE) != 0;
  // Creating empties the file, so it needs write access.
  return !m.creates || m.writes;
}

// Reads and writes return their byte count as a long, so no call may move more than that type can
// hold.
constexpr std::size_t MOST_PER_CALL = LONG_MAX;

}  // namespace

MemoryEnv::MemoryEnv(platform::Env& beneath) : EnvWrapper(beneath) {}

MemoryEnv::~MemoryEnv() = default;

// Returns its argument so that a caller can record and return an error in one statement; with the
// comma operator it records the code and returns another value. Success stores 0 and so wipes the
// previous error.
int MemoryEnv::done(int error) {
  error_ = error;
  return error;
}

// Inode numbers start at 1 and are not used again. The file is in no map yet; the caller enters
// it.
std::shared_ptr<MemoryEnv::File> MemoryEnv::made() {
  auto file = std::make_shared<File>();
  file->inode = ++lastInode_;
  changed(*file);
  return file;
}

void MemoryEnv::changed(File& file) { file.modified = ++clock_; }

bool MemoryEnv::isFolder(const std::string& key) const {
  if (folders_.count(key) != 0) return true;
  // The closing separator keeps "TRIPS\A" from counting as something below "TRIP".
  std::string prefix = key + '\\';
  for (const auto& entry : files_)
    if (entry.first.compare(0, prefix.size(), prefix) == 0) return true;
  // Making "A\B" stores only that key, and this scan is what makes "A" a folder as well.
  for (const std::string& folder : folders_)
    if (folder.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// Writes into the existing file object, so its inode stays and open handles see the new bytes. No
// share rule is applied and the error field is left alone. A new name advances the clock twice,
// once in made and once here.
void MemoryEnv::put(const std::string& name, const std::string& bytes) {
  std::shared_ptr<File>& file = files_[keyOf(name.c_str())];
  if (!file) file = made();
  file->bytes = bytes;
  changed(*file);
}

bool MemoryEnv::get(const std::string& name, std::string& bytes) const {
  auto found = files_.find(keyOf(name.c_str()));
  if (found == files_.end()) return false;
  bytes = found->second->bytes;
  return true;
}

// The clock and the inode counter run on, so a file put afterwards does not repeat the time or
// inode of an earlier one.
void MemoryEnv::clear() {
  files_.clear();
  folders_.clear();
  refused_.clear();
}

int MemoryEnv::openHandles() const {
  int n = 0;
  for (const Open& o : opens_) n += o.file != nullptr;
  return n;
}

// Compares file objects and not names, so a file newly put under a name is not held by opens of
// the one it replaced.
bool MemoryEnv::heldByAnOpen(const std::shared_ptr<File>& file) const {
  for (const Open& o : opens_)
    if (o.file == file) return true;
  return false;
}

// The pointer goes into opens_ and is good only until fileOpen adds a slot, so callers use it
// within one call and don't keep it.
MemoryEnv::Open* MemoryEnv::handle(platform::FileHandle f) {
  if (f < 0 || static_cast<std::size_t>(f) >= opens_.size() || opens_[f].file == nullptr) {
    done(EBADF);
    return nullptr;
  }
  return &opens_[f];
}

platform::FileHandle MemoryEnv::fileOpen(const char* name, unsigned mode) try {
  Mode m{};
  if (!decode(mode, m)) return done(EINVAL), platform::NO_FILE;
  if (name == nullptr || name[0] == '\0') return done(ENOENT), platform::NO_FILE;
  std::string key = keyOf(name);
  auto found = files_.find(key);
  if (found == files_.end() && !m.creates) return done(ENOENT), platform::NO_FILE;
  if (found != files_.end()) {
    // The rule is checked both ways. Two readers that both deny writing can share a file, as can
    // two writers that deny nothing; a writer and an open that denies writing cannot, whichever
    // came first.
    for (const Open& o : opens_) {
      if (o.file != found->second) continue;
      if ((m.deniesWrite && o.writes) || (m.writes && o.deniesWrite)) {
        // Kept so that refusedForAnotherOpen can later tell this refusal from other errors.
        refused_ = key;
        return done(EBUSY), platform::NO_FILE;
      }
    }
  }
  // The lowest free slot is taken: with 0, 1 and 2 open and 1 closed, the next open gets 1. A
  // closed handle's number may therefore soon mean another file.
  std::size_t slot = 0;
  while (slot < opens_.size() && opens_[slot].file != nullptr) ++slot;
  // The new slot has no file and so counts as free; should a later allocation throw, no handle is
  // left open.
  if (slot == opens_.size()) opens_.emplace_back();
  std::shared_ptr<File> file = found != files_.end() ? found->second : made();
  if (found == files_.end()) files_[key] = file;
  if (m.creates) {  // only once the open is admitted
    // Other opens that the share rule admits look at the same bytes and find the file empty from
    // here on.
    file->bytes.clear();
    changed(*file);
  }
  opens_[slot] = Open{file, 0, m.reads, m.writes, m.deniesWrite};
  // Only an open for writing proves the obstacle gone; a successful read leaves the record
  // standing.
  if (m.writes && refused_ == key) refused_.clear();
  done(0);
  return static_cast<platform::FileHandle>(slot);
} catch (const std::bad_alloc&) {
  done(ENOMEM);
  return platform::NO_FILE;
}

long MemoryEnv::fileRead(platform::FileHandle f, void* buf, std::size_t n) {
  Open* o = handle(f);
  if (o == nullptr) return -1;
  if (!o->reads) return done(EBADF), -1;
  if (n > 0 && buf == nullptr) return done(EFAULT), -1;
  // A read that is too long is cut short, whereas fileWrite refuses one.
  if (n > MOST_PER_CALL) n = MOST_PER_CALL;
  const std::string& bytes = o->file->bytes;
  // The position may lie past the end after a seek or an emptying, and the unsigned subtraction
  // would then wrap. With 10 bytes and the position at 8, a read of 4 gets 2 and the next gets 0.
  std::size_t got = o->at >= bytes.size() ? 0 : std::min(n, bytes.size() - o->at);
  if (got > 0) std::memcpy(buf, bytes.data() + o->at, got);
  o->at += got;
  done(0);
  return static_cast<long>(got);
}

long MemoryEnv::fileWrite(platform::FileHandle f, const void* buf, std::size_t n) try {
  Open* o = handle(f);
  if (o == nullptr) return -1;
  if (!o->writes) return done(EBADF), -1;
  if (n > MOST_PER_CALL) return done(EINVAL), -1;
  if (n > 0 && buf == nullptr) return done(EFAULT), -1;
  std::string& bytes = o->file->bytes;
  // A gap left by a seek is filled with zeros: 3 bytes, position 5 and a write of 2 give 7 bytes,
  // with bytes 3 and 4 zero. Growing comes before the copy, so running out of memory leaves
  // contents and position as they were.
  if (bytes.size() < o->at + n) bytes.resize(o->at + n, '\0');
  if (n > 0) std::memcpy(bytes.data() + o->at, buf, n);
  o->at += n;
  // A write of no bytes counts as a change too.
  changed(*o->file);
  done(0);
  return static_cast<long>(n);
} catch (const std::bad_alloc&) {
  done(ENOSPC);  // the memory "disk" is full
  return -1;
}

// Only the handle is checked, since a write is already in the shared bytes when it returns.
int MemoryEnv::fileSync(platform::FileHandle f) {
  if (handle(f) == nullptr) return -1;
  done(0);
  return 0;
}

// Emptying the slot frees its number and ends its share rule. If the file has left the map and no
// other open holds it, its memory goes here.
int MemoryEnv::fileClose(platform::FileHandle f) {
  Open* o = handle(f);
  if (o == nullptr) return -1;
  *o = Open{};
  done(0);
  return 0;
}

long MemoryEnv::fileSeek(platform::FileHandle f, long offset) {
  Open* o = handle(f);
  if (o == nullptr) return -1;
  // There is no upper bound: a position past the end is allowed, where reads give 0 bytes and a
  // write fills the gap.
  if (offset < 0) return done(EINVAL), -1;
  o->at = static_cast<std::size_t>(offset);
  done(0);
  return offset;
}

long MemoryEnv::fileSize(platform::FileHandle f) {
  Open* o = handle(f);
  if (o == nullptr) return -1;
  done(0);
  return static_cast<long>(o->file->bytes.size());
}

// Returns the error code itself, 0 for success; fileRemove and dosRemove differ only in how they
// make the key and turn that code into 0 or -1.
int MemoryEnv::removeKey(const std::string& key) {
  auto found = files_.find(key);
  if (found == files_.end()) return done(ENOENT);
  if (heldByAnOpen(found->second)) {
    refused_ = key;
    return done(EBUSY);
  }
  files_.erase(found);
  return done(0);
}

int MemoryEnv::renameKeys(const std::string& from, const std::string& to) {
  auto source = files_.find(from);
  if (source == files_.end()) return done(ENOENT);
  if (heldByAnOpen(source->second)) {
    refused_ = from;
    return done(EBUSY);
  }
  // "a.alb" and "A.ALB" have one key, and going on would erase the only entry. The test follows
  // the one for open handles, so an open file renamed to itself gives EBUSY.
  if (from == to) return done(EEXIST);  // two names of one file: nothing is moved
  auto target = files_.find(to);
  if (target != files_.end() && heldByAnOpen(target->second)) {
    refused_ = to;
    return done(EBUSY);
  }
  // Copied out first, because inserting the target may rehash the map and make the source iterator
  // invalid; the erase below goes by key for the same reason. The file keeps its inode and
  // modification time.
  std::shared_ptr<File> file = source->second;
  files_[to] = file;  // an existing target is replaced in one step
  files_.erase(from);
  return done(0);
}

int MemoryEnv::fileRemove(const char* name) try {
  if (name == nullptr || name[0] == '\0') return done(ENOENT), -1;
  return removeKey(keyOf(name)) == 0 ? 0 : -1;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), -1;
}

int MemoryEnv::fileRename(const char* from, const char* to) try {
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') return done(ENOENT), -1;
  return renameKeys(keyOf(from), keyOf(to)) == 0 ? 0 : -1;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), -1;
}

// The name is in OEM bytes, so it takes the OEM table; keyOf would misread its accented letters.
int MemoryEnv::dosRemove(const char* oemName) try {
  if (oemName == nullptr || oemName[0] == '\0') return done(ENOENT), -1;
  return removeKey(keyOfOem(oemName)) == 0 ? 0 : -1;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), -1;
}

int MemoryEnv::dosRename(const char* oemFrom, const char* oemTo) try {
  if (oemFrom == nullptr || oemTo == nullptr || oemFrom[0] == '\0' || oemTo[0] == '\0')
    return done(ENOENT), -1;
  return renameKeys(keyOfOem(oemFrom), keyOfOem(oemTo)) == 0 ? 0 : -1;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), -1;
}

bool MemoryEnv::fileExists(const char* name) try {
  // Only files count here; a folder's name gives false and ENOENT.
  bool there = name != nullptr && name[0] != '\0' && files_.count(keyOf(name)) != 0;
  done(there ? 0 : ENOENT);
  return there;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

// Both names must have a file; two spellings of one key then reach the same object.
bool MemoryEnv::sameFile(const char* a, const char* b) try {
  if (a == nullptr || b == nullptr) return done(ENOENT), false;
  auto fa = files_.find(keyOf(a)), fb = files_.find(keyOf(b));
  if (fa == files_.end() || fb == files_.end()) return done(ENOENT), false;
  done(0);
  return fa->second == fb->second;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

int MemoryEnv::syncDirectoryOf(const char*) { return done(0); }

int MemoryEnv::lastFileError() { return error_; }

// Leaves the error field alone, so the code of the refused call can still be read afterwards. Only
// the latest refusal is remembered.
bool MemoryEnv::refusedForAnotherOpen(const char* name) try {
  return name != nullptr && !refused_.empty() && keyOf(name) == refused_;
} catch (const std::bad_alloc&) {
  return false;
}

// Only respells the name; whether a file is there is not checked.
std::string MemoryEnv::hostPath(const char* name) try {
  if (name == nullptr || name[0] == '\0') return done(ENOENT), std::string();
  done(0);
  return platform::utf8FromAnsi(separated(name));
} catch (const std::bad_alloc&) {
  return done(ENOMEM), std::string();
}

// Names come out in their key's upper-case spelling. A folder that does not exist gives an empty
// list and true, not an error.
bool MemoryEnv::listDirectory(const std::string& hostDir, std::vector<platform::DirEntry>& out) try {
  out.clear();
  std::string prefix = keyOfHost(hostDir);
  if (prefix.empty()) return done(ENOENT), false;
  prefix += '\\';
  auto list = [&](const std::string& key, bool folder) {
    if (key.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = key.substr(prefix.size());
    // The first part below the folder is the entry. Under "TRIP\", the key "TRIP\DAY1\A.PCX" gives
    // the folder "DAY1", and "TRIP\B.ALB", with no further separator, gives the file "B.ALB".
    std::size_t slash = rest.find('\\');
    platform::DirEntry entry{platform::utf8FromAnsi(rest.substr(0, slash)),
                             folder || slash != std::string::npos};
    bool known = false;
    // Many files below one subfolder yield the same name, which is listed once.
    for (const platform::DirEntry& e : out) known = known || e.name == entry.name;
    if (!known) out.push_back(entry);
  };
  for (const auto& entry : files_) list(entry.first, false);
  for (const std::string& folder : folders_) list(folder, true);
  // The file map has no fixed order, so sorting makes the listing repeatable.
  std::sort(out.begin(), out.end(),
            [](const platform::DirEntry& a, const platform::DirEntry& b) { return a.name < b.name; });
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::readHostFile(const std::string& hostPath, std::string& out, std::size_t limit) try {
  out.clear();
  auto found = files_.find(keyOfHost(hostPath));
  if (found == files_.end()) return done(ENOENT), false;
  // A file over the limit is refused whole and out stays empty; one of exactly the limit is read.
  if (found->second->bytes.size() > limit) return done(EFBIG), false;
  out = found->second->bytes;
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::hostFileInfo(const std::string& hostPath, platform::HostFileInfo& out) try {
  out = platform::HostFileInfo();
  std::string key = keyOfHost(hostPath);
  if (key.empty()) return done(ENOENT), false;
  auto found = files_.find(key);
  // A file is looked for before a folder, so a key that is both is reported as a file.
  if (found != files_.end()) {
    out.modified = found->second->modified;
    out.size = static_cast<long long>(found->second->bytes.size());
    out.regular = true;
    out.inode = found->second->inode;
  } else if (isFolder(key)) {
    out.folder = true;
  } else {
    return done(ENOENT), false;
  }
  out.device = 1;  // one memory, one device
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::openedPlace(const std::string& hostPath, platform::HeldPlace& out) try {
  out = platform::HeldPlace();
  platform::HostFileInfo info;
  // hostFileInfo has already recorded the outcome, whether failure or success.
  if (!hostFileInfo(hostPath, info)) return false;
  out.realPath = hostPath;
  out.isDirectory = info.folder;
  out.isRegular = info.regular;
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::readHeldFolder(const std::string& hostDir, platform::HeldFolder& out) try {
  out = platform::HeldFolder();
  platform::HeldPlace folder;
  if (!openedPlace(hostDir, folder)) return false;
  if (!folder.isDirectory) return done(ENOTDIR), false;
  std::vector<platform::DirEntry> entries;
  if (!listDirectory(hostDir, entries)) return false;
  out.realPath = hostDir;
  // A separator is added only where there is none, so "trip" and "trip/" both give "trip/A.ALB".
  const std::string prefix = !hostDir.empty() && hostDir.back() == '/' ? hostDir : hostDir + "/";
  for (const platform::DirEntry& e : entries)
    out.entries.push_back({e.name, {prefix + e.name, e.isDirectory, !e.isDirectory}});
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::makeHostFolders(const std::string& hostPath, unsigned) try {
  std::string key = keyOfHost(hostPath);
  if (key.empty()) return done(ENOENT), false;
  // The folder and each one above it must not be a file.
  for (std::size_t end = key.size(); end != std::string::npos && end > 0;
       end = key.rfind('\\', end - 1)) {
    // For "A\B\C" this tests "A\B\C", then "A\B", then "A".
    if (files_.count(key.substr(0, end)) != 0) return done(ENOTDIR), false;
  }
  // Only the full key is stored, since isFolder finds those above it by prefix. Making a folder
  // again is no error.
  folders_.insert(key);
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

bool MemoryEnv::replaceHostFile(const std::string& hostPath, const void* data, std::size_t size,
                                unsigned) try {
  std::string key = keyOfHost(hostPath);
  if (key.empty()) return done(ENOENT), false;
  if (size > 0 && data == nullptr) return done(EFAULT), false;
  if (isFolder(key)) return done(EISDIR), false;
  // A new file under the name in one step: opens of the old one keep reading the old bytes.
  std::shared_ptr<File> file = made();
  // Filled before it enters the map, so a failed allocation leaves the old file in place. The
  // replacement has its own inode and time, and open handles do not block it.
  file->bytes.assign(static_cast<const char*>(data), size);
  files_[key] = file;
  done(0);
  return true;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), false;
}

namespace {

// The writer of a temporary named "<name>.TMP-<process>-<n>" (a key: upper case); 0 for any
// other name.
long temporaryWriter(const std::string& name) {
  // In "TRIP.ALB.TMP-1234-7" the last mark is at 8 and the dash at 17, so the four digits from 13
  // on give 1234.
  std::size_t mark = name.rfind(".TMP-");
  if (mark == std::string::npos) return 0;
  std::size_t dash = name.find('-', mark + 5);
  if (dash == std::string::npos || dash == mark + 5 || dash + 1 == name.size()) return 0;
  // Both parts must be all digits. At most nine digits for the process keeps std::stol within
  // range even where long has 32 bits.
  if (name.find_first_not_of("0123456789", mark + 5) != dash ||
      name.find_first_not_of("0123456789", dash + 1) != std::string::npos || dash - mark - 5 > 9)
    return 0;
  return std::stol(name.substr(mark + 5, dash - mark - 5));
}

}  // namespace

int MemoryEnv::removeStaleTemporaries(const std::string& hostFolder) try {
  std::string prefix = keyOfHost(hostFolder);
  if (prefix.empty() || !isFolder(prefix)) return done(ENOENT), 0;
  prefix += '\\';
  int removed = 0;
  for (auto it = files_.begin(); it != files_.end();) {
    const std::string& key = it->first;
    // Only files directly in the folder are considered; one in a subfolder gets 0 and is kept.
    long process = key.compare(0, prefix.size(), prefix) == 0 &&
                           key.find('\\', prefix.size()) == std::string::npos
                       ? temporaryWriter(key.substr(prefix.size()))
                       : 0;
    // A process that is there (or that may not be signalled) may still be writing.
    bool gone = process > 0 && process != static_cast<long>(getpid()) &&
                kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
    // Signal 0 sends nothing and only asks whether the process exists, and ESRCH alone means it
    // does not. A number of 0 never reaches kill, where it would mean the caller's own process
    // group.
    if (gone && !heldByAnOpen(it->second)) {
      it = files_.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  done(0);
  return removed;
} catch (const std::bad_alloc&) {
  return done(ENOMEM), 0;
}

int MemoryEnv::holdDirectory(const char*) { return -1; }  // one process, one thread: nothing to hold

void MemoryEnv::releaseDirectory(int) {}

bool MemoryEnv::readProfileFile(const char* profileName, platform::PieceSink& sink) try {
  if (profileName == nullptr || profileName[0] == '\0') return false;
  auto found = files_.find(keyOf(profileName));
  if (found == files_.end()) return false;
  const std::string& bytes = found->second->bytes;
  // The sink gets a pointer to the file's own bytes, all in one piece. An empty file gives no
  // piece but still returns true.
  if (!bytes.empty()) sink.piece(bytes.data(), bytes.size());
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

}  // namespace testing_support
