#include "web/folder_chooser.h"

#include <algorithm>

#include "vellumoire/objects/item.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/held_folder.h"
#include "vellumoire/printer/image.h"
#include "app/organize.h"
#include "app/text.h"

using vellumoire::PictureCheck;
using vellumoire::checkPictureFile;
using vellumoire::namedAsPicture;

namespace web {

namespace {

std::string lowerEnding(const std::string& name) {
  // Only the last dot counts: "trip.old.JPG" gives ".jpg", and a name without a dot gives "",
  // which matches no ending.
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ending = name.substr(dot);
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ending;
}

// A name the album's library would read otherwise than the host: it takes a backslash for a
// separator, so "..\..\elsewhere\x.jpg" inside a root would lead out of it.
bool holdsBackslash(const std::string& path) { return path.find('\\') != std::string::npos; }

// A folder's entries as a person reads a listing (natural order), as import takes them.
void inListingOrder(platform::HeldFolder& held) {
  std::sort(held.entries.begin(), held.entries.end(),
            [](const platform::HeldEntry& a, const platform::HeldEntry& b) { return app::listingLess(a.name, b.name); });
}

// The path with every "..", "." and symbolic link resolved, as its open reached it; false
// when it cannot be opened.
bool resolve(const std::string& path, std::string& out) {
  platform::HeldPlace place;
  if (!platform::openedPlace(path, place)) return false;
  out = place.realPath;
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

bool pictureName(const std::string& name) { return namedAsPicture(name); }

bool pictureContent(const std::string& hostPath, const std::string& name) {
  std::string path, why;
  // A name the album cannot hold cannot be read through its door: it is offered when it is
  // named as a picture, and adding it says why it cannot be held.
  if (!app::libraryPath(hostPath, PATH_TEXT_SIZE - 1, path, why)) return pictureName(name);
  // One that cannot be read is offered too, so that adding it says why.
  return checkPictureFile(path, why) != PictureCheck::NotPicture;
}

bool albumName(const std::string& name) { return lowerEnding(name) == ".alb"; }

FolderChooser::FolderChooser(const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    std::string resolved;
    if (root.empty() || !resolve(root, resolved) || holdsBackslash(resolved)) continue;
    bool known = false;
    for (const std::string& r : roots_) known = known || r == resolved;
    if (!known) roots_.push_back(resolved);
  }
}

bool FolderChooser::inside(const std::string& resolved) const {
  for (const std::string& root : roots_) {
    if (resolved == root) return true;
    // The closing slash keeps the match to whole names: root "/home/ann" takes "/home/ann/x" but
    // not "/home/anna". For "/" another slash would give "//", which no resolved path starts with.
    std::string prefix = root == "/" ? "/" : root + "/";
    if (resolved.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool FolderChooser::admit(const std::string& path, Kind kind, std::string& resolved,
                          std::string& why) const {
  platform::HeldPlace place;
  if (!admitted(path, place, why)) return false;
  if (kind == Kind::Folder && !place.isDirectory) {
    why = path + " is not a folder.";
    return false;
  }
  if (kind == Kind::File && !place.isRegular) {
    why = path + " is not a file.";
    return false;
  }
  resolved = place.realPath;
  return true;
}

bool FolderChooser::admitted(const std::string& path, platform::HeldPlace& place,
                             std::string& why) const {
  if (path.find('\0') != std::string::npos) {
    why = "A path cannot hold a NUL character.";
    return false;
  }
  if (path.empty() || path[0] != '/' || path.size() > 4096) {
    why = "Give an absolute path inside your home or the album's folder.";
    return false;
  }
  if (holdsBackslash(path)) {
    why = path + " holds a backslash, which the album would read as a folder's end.";
    return false;
  }
  if (!platform::openedPlace(path, place)) {
    why = path + " is not there.";
    return false;
  }
  // Judged by where the open reached, links and ".." resolved by the system at once.
  if (!inside(place.realPath)) {
    why = path + " lies outside your home and the album's folder.";
    return false;
  }
  if (holdsBackslash(place.realPath)) {
    why = path + " leads to " + app::shownText(place.realPath) +
          ", which holds a backslash, which the album would read as a folder's end.";
    return false;
  }
  return true;
}

bool FolderChooser::list(const std::string& path, nlohmann::json& out, std::string& why) const {
  if (path.empty()) {
    out = nlohmann::json{{"path", ""}, {"up", nullptr}, {"folders", roots_},
                         {"pictures", nlohmann::json::array()},
                         {"albums", nlohmann::json::array()}};
    return true;
  }
  std::string admittedFolder;
  if (!admit(path, Kind::Folder, admittedFolder, why)) return false;
  // What is listed is the folder as this open reached it, judged again by where it lies.
  platform::HeldFolder held;
  if (!platform::readHeldFolder(admittedFolder, held)) {
    why = path + " cannot be read.";
    return false;
  }
  if (!inside(held.realPath)) {
    why = path + " lies outside your home and the album's folder.";
    return false;
  }
  inListingOrder(held);
  const std::string& folder = held.realPath;
  nlohmann::json folders = nlohmann::json::array(), pictures = nlohmann::json::array(),
                 albums = nlohmann::json::array();
  for (const platform::HeldEntry& e : held.entries) {
    if (!shownEntry(e)) continue;
    std::string full = app::shownText(joined(folder, e.name));
    if (e.place.isDirectory) folders.push_back(full);
    else if (pictureName(e.name)) pictures.push_back(full);
    else if (albumName(e.name)) albums.push_back(full);
  }
  nlohmann::json up = nullptr;
  std::size_t slash = folder.rfind('/');
  std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
  if (slash != std::string::npos && parent != folder && inside(parent)) up = parent;
  out = nlohmann::json{{"path", app::shownText(folder)}, {"up", up.is_null() ? up : nlohmann::json(app::shownText(up))}, {"folders", folders},
                       {"pictures", pictures}, {"albums", albums}};
  return true;
}

bool FolderChooser::describe(const std::string& path, nlohmann::json& out, std::string& why) const {
  platform::HeldPlace place;
  if (!admitted(path, place, why)) return false;
  const std::string& real = place.realPath;
  std::string name = real.substr(real.rfind('/') + 1);
  const char* kind = "file";
  if (place.isDirectory) kind = "folder";
  else if (albumName(name)) kind = "album";
  else if (place.isRegular && pictureContent(real, name)) kind = "picture";
  out = nlohmann::json{{"path", app::shownText(real)}, {"kind", kind}};
  return true;
}

std::vector<std::string> FolderChooser::picturesIn(const std::string& resolvedFolder,
                                                   std::vector<std::string>* leftOut) const {
  std::vector<std::string> out;
  // The folder is judged again as this open reached it, and its pictures are its entries.
  platform::HeldFolder held;
  if (!platform::readHeldFolder(resolvedFolder, held) || !inside(held.realPath)) return out;
  inListingOrder(held);
  for (const platform::HeldEntry& e : held.entries) {
    // A link that leads out of the roots is left out, as when it is chosen alone.
    bool plain = !e.name.empty() && e.name[0] != '.' && !e.place.realPath.empty() &&
                 e.place.isRegular && inside(e.place.realPath);
    if (!plain) continue;
    // So is a name the album would read otherwise (a backslash, or bytes that are not UTF-8),
    // but it is told, so that no picture of the folder is left out unsaid.
    bool backslash = holdsBackslash(e.name) || holdsBackslash(e.place.realPath);
    if (backslash || app::shownText(e.name) != e.name) {
      if (leftOut != nullptr && pictureContent(e.place.realPath, e.name))
        leftOut->push_back(app::shownText(joined(held.realPath, e.name)) +
                           (backslash ? ": its name holds a backslash" : ": its name is not UTF-8 text") +
                           ", which an album's picture path cannot hold");
      continue;
    }
    if (pictureContent(e.place.realPath, e.name)) out.push_back(e.place.realPath);
  }
  return out;
}

bool FolderChooser::shownEntry(const platform::HeldEntry& e) const {
  if (e.name.empty() || e.name[0] == '.' || e.place.realPath.empty()) return false;
  // What is shown can be chosen: a link that leads out of the roots is not shown, nor a name
  // the album would read otherwise than the host.
  return inside(e.place.realPath) && !holdsBackslash(e.name) && !holdsBackslash(e.place.realPath);
}

}  // namespace web
