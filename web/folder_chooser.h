#pragma once
// The folder chooser of the page: it lists folders and the picture and album files in them,
// and admits a path for adding or merging, but only inside its roots (the user's home and the
// album's folder). A path is judged by where its open reached (links and ".." resolved by the
// system in that open), and a folder is listed from the same open it was judged by, so that
// "..", a symbolic link that leads out, or an absolute path elsewhere is refused. A name
// holding a backslash is refused and never shown: the album's library reads a backslash as a
// separator, so such a name would lead it elsewhere than the host. Names that are not UTF-8
// are shown with U+FFFD in place of their stray bytes (and cannot be chosen).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
struct HeldPlace;
struct HeldEntry;
}  // namespace platform

namespace web {

class FolderChooser {
 public:
  // Roots that do not exist are left out; each is kept resolved.
  explicit FolderChooser(const std::vector<std::string>& roots);
  const std::vector<std::string>& roots() const { return roots_; }

  enum class Kind { Folder, File, Any };
  // The resolved host path of `path` when it lies inside a root and is of that kind; else
  // false with why set.
  bool admit(const std::string& path, Kind kind, std::string& resolved, std::string& why) const;

  // {path, up, folders: [...], pictures: [...], albums: [...]} of an admitted folder; with an
  // empty path, the roots. False with why set when the folder is refused.
  bool list(const std::string& path, nlohmann::json& out, std::string& why) const;

  // What a typed path is, for the page to know whether to add a folder or a file: {path (the
  // resolved one), kind: "folder", "picture" (told by its content), "album" or "file"}. False
  // with why set when the path is refused.
  bool describe(const std::string& path, nlohmann::json& out, std::string& why) const;

  // The picture files of an admitted folder, in name order (resolved host paths), told by
  // their content whatever their names say; a link that leads out of the roots is left out.
  // A picture whose name the album cannot hold (a backslash, or bytes that are not UTF-8) is
  // left out too, and named with the reason in *leftOut when it is given.
  std::vector<std::string> picturesIn(const std::string& resolvedFolder,
                                      std::vector<std::string>* leftOut = nullptr) const;

 private:
  bool inside(const std::string& resolved) const;
  bool admitted(const std::string& path, platform::HeldPlace& place, std::string& why) const;
  bool shownEntry(const platform::HeldEntry& entry) const;
  std::vector<std::string> roots_;
};

// Whether a file name ends as a picture's of a format the album reads (namedAsPicture) or an
// album's (.alb): what a listing shows. What a file holds is checked when it is added.
bool pictureName(const std::string& name);
bool albumName(const std::string& name);
// Whether a host file (its name `name`) holds a picture of a format the album reads, told by
// its first bytes; also true when it cannot be read, or when its name cannot be an album's
// path but ends as a picture's, so that adding it says why it is skipped.
bool pictureContent(const std::string& hostPath, const std::string& name);

}  // namespace web
