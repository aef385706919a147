#include "web/folder_chooser.h"

#include <filesystem>
#include <system_error>

#include "vellumoire/objects/item.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/image.h"
#include "app/text.h"

namespace web {

namespace {

std::string lowerEnding(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ending = name.substr(dot);
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ending;
}

// The path with every "..", "." and symbolic link resolved; false when it does not exist.
bool resolve(const std::string& path, std::string& out) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec) return false;
  out = resolved.string();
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
    if (root.empty() || !resolve(root, resolved)) continue;
    bool known = false;
    for (const std::string& r : roots_) known = known || r == resolved;
    if (!known) roots_.push_back(resolved);
  }
}

bool FolderChooser::inside(const std::string& resolved) const {
  for (const std::string& root : roots_) {
    if (resolved == root) return true;
    std::string prefix = root == "/" ? "/" : root + "/";
    if (resolved.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool FolderChooser::admit(const std::string& path, Kind kind, std::string& resolved,
                          std::string& why) const {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
      path.size() > 4096) {
    why = "Give an absolute path inside your home or the album's folder.";
    return false;
  }
  std::string real;
  if (!resolve(path, real)) {
    why = path + " is not there.";
    return false;
  }
  if (!inside(real)) {
    why = path + " lies outside your home and the album's folder.";
    return false;
  }
  std::error_code ec;
  bool folder = std::filesystem::is_directory(real, ec);
  if (kind == Kind::Folder && !folder) {
    why = path + " is not a folder.";
    return false;
  }
  if (kind == Kind::File && (folder || !std::filesystem::is_regular_file(real, ec))) {
    why = path + " is not a file.";
    return false;
  }
  resolved = real;
  return true;
}

bool FolderChooser::list(const std::string& path, nlohmann::json& out, std::string& why) const {
  if (path.empty()) {
    out = nlohmann::json{{"path", ""}, {"up", nullptr}, {"folders", roots_},
                         {"pictures", nlohmann::json::array()},
                         {"albums", nlohmann::json::array()}};
    return true;
  }
  std::string folder;
  if (!admit(path, Kind::Folder, folder, why)) return false;
  std::vector<platform::DirEntry> entries;
  if (!platform::listDirectory(folder, entries)) {
    why = path + " cannot be read.";
    return false;
  }
  nlohmann::json folders = nlohmann::json::array(), pictures = nlohmann::json::array(),
                 albums = nlohmann::json::array();
  for (const auto& e : entries) {
    if (e.name.empty() || e.name[0] == '.') continue;
    std::string full = joined(folder, e.name), real;
    // What is shown can be chosen: a link that leads out of the roots is not shown.
    if (!resolve(full, real) || !inside(real)) continue;
    if (e.isDirectory) folders.push_back(full);
    else if (pictureName(e.name)) pictures.push_back(full);
    else if (albumName(e.name)) albums.push_back(full);
  }
  nlohmann::json up = nullptr;
  std::size_t slash = folder.rfind('/');
  std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
  if (slash != std::string::npos && parent != folder && inside(parent)) up = parent;
  out = nlohmann::json{{"path", folder}, {"up", up}, {"folders", folders},
                       {"pictures", pictures}, {"albums", albums}};
  return true;
}

bool FolderChooser::describe(const std::string& path, nlohmann::json& out, std::string& why) const {
  std::string real;
  if (!admit(path, Kind::Any, real, why)) return false;
  std::error_code ec;
  std::string name = real.substr(real.rfind('/') + 1);
  const char* kind = "file";
  if (std::filesystem::is_directory(real, ec)) kind = "folder";
  else if (albumName(name)) kind = "album";
  else if (std::filesystem::is_regular_file(real, ec) && pictureContent(real, name)) kind = "picture";
  out = nlohmann::json{{"path", real}, {"kind", kind}};
  return true;
}

std::vector<std::string> FolderChooser::picturesIn(const std::string& resolvedFolder) const {
  std::vector<std::string> out;
  std::vector<platform::DirEntry> entries;
  if (!platform::listDirectory(resolvedFolder, entries)) return out;
  for (const auto& e : entries) {
    if (e.isDirectory || e.name.empty() || e.name[0] == '.') continue;
    // A link that leads out of the roots is left out, as when it is chosen alone.
    std::string real;
    std::error_code ec;
    if (resolve(joined(resolvedFolder, e.name), real) && inside(real) &&
        std::filesystem::is_regular_file(real, ec) && pictureContent(real, e.name))
      out.push_back(real);
  }
  return out;
}

}  // namespace web
