// Walking a folder tree for `album import`.

#include "app/import_plan.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>

#include "app/organize.h"
#include "app/text.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/image.h"

using vellumoire::ImageFormat;
using vellumoire::PictureCheck;
using vellumoire::checkPictureFile;
using vellumoire::sniffImageFormat;

namespace app {

namespace {

constexpr int MAX_DEPTH = 64;
constexpr std::size_t MAX_SNIFF_FILE = 256u << 20;
// A picture file of at most this many bytes is read whole when it is told to be a picture,
// and keyed from those bytes; a larger one is read again for its key when it is added (a
// folder imported again reads no more than this of each picture it leaves out).
constexpr std::size_t WHOLE_READ = 256u << 10;

// A folder's entries as a person reads a listing (listingLess).
void naturalOrder(std::vector<platform::DirEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const platform::DirEntry& a, const platform::DirEntry& b) { return listingLess(a.name, b.name); });
}

class Walk {
 public:
  explicit Walk(ImportPlan& plan) : plan_(plan) {}

  // The files of `dir` into `tab`, then those of its sub-folders when `deep`. False when the
  // import must stop (`stop` says why).
  bool folder(const std::filesystem::path& dir, ImportTab& tab, bool deep, int depth,
              std::vector<platform::DirEntry>* listing = nullptr) {
    platform::HostFileInfo info;
    if (platform::hostFileInfo(dir.string(), info) &&
        !visited_.insert({info.device, info.inode}).second) {
      leaveOut(dir, "it leads back to a folder already imported");
      return true;
    }
    std::vector<platform::DirEntry> own;
    std::vector<platform::DirEntry>& entries = listing != nullptr ? *listing : own;
    if (listing == nullptr && !platform::listDirectory(dir.string(), entries)) {
      stop =
          Outcome::fail(Kind::BadPicture, dir.string() + ": cannot be read; nothing was imported");
      return false;
    }
    if (listing == nullptr) naturalOrder(entries);
    for (const platform::DirEntry& entry : entries)
      if (!entry.isDirectory && !file(dir / entry.name, tab)) return false;
    if (!deep) return true;
    for (const platform::DirEntry& entry : entries) {
      if (!entry.isDirectory || entry.name.empty() || entry.name[0] == '.') continue;
      if (depth >= MAX_DEPTH) {
        leaveOut(dir / entry.name, "it lies too deep");
        continue;
      }
      if (!folder(dir / entry.name, tab, true, depth + 1)) return false;
    }
    return true;
  }

  void leaveOut(const std::filesystem::path& dir, const std::string& why) {
    plan_.notes.push_back(dir.string() + ": " + why + "; that folder is left out");
    ++plan_.foldersLeftOut;
  }

 private:
  bool file(const std::filesystem::path& host, ImportTab& tab) {
    // What is no plain file is no picture, and no reason to stop: a pipe, device or socket
    // (an open of it would wait or fail), a link that leads nowhere or round in a circle.
    platform::HostFileInfo info;
    if (!platform::hostFileInfo(host.string(), info)) {
      int error = platform::lastFileError();
      if (error == ENOENT || error == ELOOP) {
        plan_.notes.push_back(host.string() + (error == ELOOP ? ": a link that leads round in a circle"
                                                              : ": a link that leads nowhere") +
                              "; skipped");
        ++plan_.notFiles;
        return true;
      }
    } else if (!info.regular) {
      plan_.notes.push_back(host.string() + ": not a plain file (a pipe, device or socket); skipped");
      ++plan_.notFiles;
      return true;
    }
    std::string path, why;
    bool whole = false;
    if (!picturePath(host.string(), path, why)) {
      // Named and counted when it is a picture; the rest of the folder goes on.
      if (hostFileIsPicture(host.string())) {
        plan_.notes.push_back(why + "; that picture is skipped");
        ++plan_.unholdable;
      } else {
        ++plan_.notPictures;
      }
      return true;
    }
    PictureCheck check = checkPictureFile(path, why, WHOLE_READ, content_, whole);
    if (check == PictureCheck::NotPicture) {
      ++plan_.notPictures;
      return true;
    }
    if (check == PictureCheck::Unreadable) {
      // A run that said nothing failed must have imported everything.
      stop = Outcome::fail(Kind::BadPicture, host.string() + ": " + why + "; nothing was imported");
      return false;
    }
    ImportKey key;
    if (whole) key = {true, vellumoire::pictureKeyOfContent(content_.data(), content_.size())};
    tab.pictures.push_back(std::move(path));
    tab.keys.push_back(key);
    return true;
  }

  // By its host name, for a file whose name the library cannot take.
  static bool hostFileIsPicture(const std::string& host) {
    std::string data;
    if (!platform::readHostFile(host, data, MAX_SNIFF_FILE)) return false;
    return sniffImageFormat(reinterpret_cast<const unsigned char*>(data.data()), data.size()) !=
           ImageFormat::Unknown;
  }

  ImportPlan& plan_;
  std::vector<unsigned char> content_;  // the last small picture's bytes, for its key

 public:
  Outcome stop;

 private:
  std::set<std::pair<unsigned long long, unsigned long long>> visited_;
};

// A folder's name as a tab name; false (`why` set) when the album cannot hold it.
bool folderTabName(const std::string& utf8Name, std::string& ansiName, std::string& why) {
  if (!ansi(utf8Name, ansiName, why)) return false;
  ansiName.resize(platform::ansiCutLength(ansiName, TAB_NAME_MAX));
  return true;
}

}  // namespace

std::size_t ImportPlan::pictureCount() const {
  std::size_t n = 0;
  for (const ImportTab& t : tabs) n += t.pictures.size();
  return n;
}

Outcome planImport(const std::string& folder, ImportPlan& plan) {
  platform::FolderListings listings;  // each folder listed once for the walk's look-ups
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(folder, ec).lexically_normal();
  if (ec) return Outcome::fail(Kind::BadInput, folder + ": " + ec.message());
  if (!dir.has_filename()) dir = dir.parent_path();  // "photos/" is "photos"
  std::vector<platform::DirEntry> entries;
  if (!platform::listDirectory(dir.string(), entries))
    return Outcome::fail(Kind::BadPicture, folder + ": not a folder that can be read");
  naturalOrder(entries);
  std::string rootName = dir.filename().string();
  if (rootName.empty()) rootName = "Pictures";
  ImportTab root;
  std::string why;
  if (!folderTabName(rootName, root.tabName, why))
    return Outcome::fail(Kind::BadInput, why + "; that folder is left out");
  Walk walk(plan);
  if (!walk.folder(dir, root, false, 0, &entries)) return walk.stop;
  plan.tabs.push_back(std::move(root));
  for (const platform::DirEntry& entry : entries) {
    if (!entry.isDirectory || entry.name.empty() || entry.name[0] == '.') continue;
    ImportTab sub;
    if (!folderTabName(entry.name, sub.tabName, why)) {
      plan.notes.push_back(why + "; that folder is left out");
      ++plan.foldersLeftOut;
      continue;
    }
    if (!walk.folder(dir / entry.name, sub, true, 1)) return walk.stop;
    plan.tabs.push_back(std::move(sub));
  }
  return Outcome::ok();
}

}  // namespace app
