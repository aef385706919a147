// Library names to host paths: separators, drive letters, and the lookup of each component
// in its directory (outside/platform/names.h).

#include "outside/platform/names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "outside/platform/drives.h"
#include "outside/platform/folder_listings.h"
#include "outside/platform/names_text.h"

namespace platform::detail {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct SplitName {
  std::string root;                // "", "/", or a drive's host directory ending in '/'
  std::vector<std::string> parts;  // the components, as written
};

int split(const char* name, SplitName& out) {
  if (name == nullptr || *name == '\0') return ENOENT;
  const char* p = name;
  if (isDriveLetter(p[0]) && p[1] == ':') {
    char letter = p[0];
    if (letter >= 'a') letter = static_cast<char>(letter - 'a' + 'A');
    if (!driveFolder(letter, out.root)) return ENOENT;
    if (out.root.back() != '/') out.root += '/';
    p += 2;
  } else if (isSeparator(p[0])) {
    out.root.assign(1, '/');
  }
  while (*p != '\0') {
    while (isSeparator(*p)) p++;
    const char* start = p;
    while (*p != '\0' && !isSeparator(*p)) p++;
    if (p > start) out.parts.emplace_back(start, p);
  }
  return 0;
}

std::string joined(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  if (dir.back() == '/') return dir + entry;
  return dir + '/' + entry;
}

bool exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

// Calls visit(hostName) for each entry of dir but "." and "..". False when dir cannot be read.
template <class Visit>
bool forEachEntry(const std::string& dir, Visit&& visit) {
  errno = 0;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  try {
    while (struct dirent* e = readdir(d)) {
      std::string entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      visit(entry);
    }
  } catch (...) {
    closedir(d);
    throw;
  }
  closedir(d);
  return true;
}

// The entry of dir that the ANSI component means; false when there is none.
bool findAnsi(const std::string& dir, const std::string& part, std::string& found) {
  // A name that really holds "&#" is found by its literal spelling first; then the name with
  // its references read back as the characters they stand for.
  std::string literal = literalSpelling(part);
  if (exists(joined(dir, literal))) {
    found = literal;
    return true;
  }
  std::string asWritten = hostSpelling(part);
  if (asWritten != literal && exists(joined(dir, asWritten))) {
    found = asWritten;
    return true;
  }
  std::string wanted = upperAnsi(part);
  bool any = false, exact = false;
  auto consider = [&](const std::string& ansi, const std::string& entry) {
    bool isExact = ansi == part;
    if (!any || (isExact && !exact) || (isExact == exact && entry < found)) found = entry;
    any = true;
    exact = exact || isExact;
  };
  if (const CaseBlindMatches* matches = keptMatches(dir, wanted)) {
    for (const auto& [ansi, entry] : *matches) consider(ansi, entry);
    return any;
  }
  forEachEntry(dir, [&](const std::string& entry) {
    std::string ansi;
    if (!ansiSpelling(entry, ansi) || upperAnsi(ansi) != wanted) return;
    consider(ansi, entry);
  });
  return any;
}

// The entry of dir that the OEM component means: 0 and found set, 0 and found empty when no
// entry matches, or ENOTUNIQ.
int findOem(const std::string& dir, const std::string& part, std::string& found) {
  found.clear();
  if (part == "." || part == "..") {
    found = part;
    return 0;
  }
  int matches = 0;
  bool listed = forEachEntry(dir, [&](const std::string& entry) {
    std::string ansi;
    if (!ansiSpelling(entry, ansi) || oemFromAnsi(upperAnsi(ansi)) != part) return;
    if (matches++ == 0) found = entry;
  });
  // A folder that cannot be listed (entered but not read, an I/O error) cannot tell which of
  // its files the upper-cased name means: the name used as it stands would reach another file
  // (A.ALB beside a.alb), so the call is refused with the listing's error.
  if (!listed) {
    int error = errno != 0 ? errno : EIO;
    found.clear();
    return error;
  }
  if (matches > 1) {
    found.clear();
    return ENOTUNIQ;
  }
  return 0;
}

}  // namespace

namespace {

// The name with every component spelled literally: what the lookup gives when each of them
// exists as written.
std::string literalPath(const SplitName& name) {
  std::string host = name.root;
  for (const std::string& part : name.parts) host = joined(host, literalSpelling(part));
  return host;
}

}  // namespace

int literalAnsiName(const char* name, std::string& host) {
  SplitName split_;
  int error = split(name, split_);
  if (error != 0) return error;
  host = literalPath(split_);
  return 0;
}

int resolveAnsiName(const char* name, std::string& host, bool literalTried) {
  SplitName split_;
  int error = split(name, split_);
  if (error != 0) return error;
  // A name spelled as the disk spells it (the common case) is settled by one look: when the
  // whole literal path exists, so does each of its beginnings, and each component is taken as
  // written, as the walk below would take it.
  if (!split_.parts.empty() && !literalTried) {
    host = literalPath(split_);
    if (exists(host)) return 0;
  }
  host = split_.root;
  bool lookingUp = true;
  std::size_t first = 0;
  // The folder the name lies in, as a walk of this thread reached it before (FolderListings).
  std::string folder;
  const std::size_t folderParts = split_.parts.size() > 1 ? split_.parts.size() - 1 : 0;
  if (folderParts > 0 && !split_.root.empty() && keepingListings()) {  // not by the current folder
    folder = split_.root;
    for (std::size_t i = 0; i < folderParts; ++i) folder += '\\' + split_.parts[i];
    if (const std::string* reached = keptFolder(folder)) {
      host = *reached;
      first = folderParts;
    }
  }
  for (std::size_t i = first; i < split_.parts.size(); ++i) {
    const std::string& part = split_.parts[i];
    std::string entry;
    if (lookingUp && !findAnsi(host, part, entry)) lookingUp = false;
    host = joined(host, lookingUp ? entry : hostSpelling(part));
    if (i + 1 == folderParts && lookingUp && !folder.empty()) keepFolder(folder, host);
  }
  return 0;
}

namespace {

// Walks the first `count` components of a split OEM name from `host` on; lookingUp tells
// whether the walk still matches entries (it stops at the first component that matches none).
int walkOem(const SplitName& name, std::size_t count, std::string& host, bool& lookingUp) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& part = name.parts[i];
    std::string entry;
    if (lookingUp) {
      int error = findOem(host, part, entry);
      if (error != 0) return error;
      if (entry.empty()) lookingUp = false;
    }
    host = joined(host, lookingUp ? entry : hostSpelling(ansiFromOem(part)));
  }
  return 0;
}

}  // namespace

int resolveOemName(const char* oemName, std::string& host) {
  SplitName split_;
  int error = split(oemName, split_);
  if (error != 0) return error;
  host = split_.root;
  bool lookingUp = true;
  return walkOem(split_, split_.parts.size(), host, lookingUp);
}

int resolveOemNames(const char* oemA, const char* oemB, std::string& hostA, std::string& hostB) {
  SplitName a, b;
  int error = split(oemA, a);
  if (error == 0) error = split(oemB, b);
  if (error != 0) return error;
  bool sameDirectory = a.root == b.root && !a.parts.empty() &&
                       a.parts.size() == b.parts.size() &&
                       std::equal(a.parts.begin(), a.parts.end() - 1, b.parts.begin());
  if (!sameDirectory) {
    error = resolveOemName(oemA, hostA);
    return error != 0 ? error : resolveOemName(oemB, hostB);
  }
  std::string dir = a.root;
  bool lookingUp = true;
  error = walkOem(a, a.parts.size() - 1, dir, lookingUp);
  if (error != 0) return error;
  // The last components, each from the directory reached.
  SplitName lastA{dir, {a.parts.back()}}, lastB{dir, {b.parts.back()}};
  bool lookingUpB = lookingUp;
  hostA = dir;
  error = walkOem(lastA, 1, hostA, lookingUp);
  if (error != 0) return error;
  hostB = dir;
  return walkOem(lastB, 1, hostB, lookingUpB);
}

}  // namespace platform::detail
