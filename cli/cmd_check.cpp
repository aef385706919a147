// album check: list the pictures whose files cannot be found, grouped by directory, and where
// a folder beside the album or below it holds files of those names, the chpath line that
// would point the directory there.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/display.h"
#include "cli/open_argument.h"
#include "cli/picture_file.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "web/folder_search.h"

using platform::AnsiUpper;

namespace cli {

namespace {

using web::folderHolding;
using web::foldersBelow;
using web::movedPrefix;

struct Missing {
  std::vector<std::string> names;  // file names, ANSI
  std::vector<std::string> paths;  // whole paths, ANSI
};

std::string shellQuoted(const std::string& text) {
  bool plain = !text.empty() && text.find_first_of(" \t'\"\\$`!*?()[]{};&|<>~#") ==
                                    std::string::npos;
  if (plain) return text;
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class CheckCommand : public Command {
 public:
  const char* name() const override { return "check"; }
  const char* summary() const override {
    return "List the pictures whose files cannot be found or are no pictures";
  }
  const char* example() const override {
    return "album check trip.alb     # missing pictures by folder, and the chpath line to mend "
           "them";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album file");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, "check", album_, open)) return code;
    const std::string& path = open.path();
    TAlbum* album = open.album();
    std::map<std::string, Missing> byDir;  // directory (ANSI) -> missing pictures
    std::vector<std::string> order;
    int total = 0;
    int missingPictures = 0;  // every picture whose file is missing, also one path twice
    std::vector<std::string> notPictures;  // files found whose content is no picture
    CAN* tabs = album->getCurrentTabCan();
    for (int t = 0; tabs != nullptr && t < tabs->count(); ++t) {
      auto* tab = static_cast<TTab*>(tabs->at(t));
      CAN* pictures = tab->getCan();
      for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
        auto* picture = static_cast<TItem*>(pictures->at(i));
        char buf[PATH_TEXT_SIZE];
        picture->getPath(buf, sizeof buf);
        ++total;
        if (platform::fileExists(buf)) {
          // Found: still a picture by its content? (One that cannot be read is not known to
          // be anything else.)
          std::string why;
          if (checkPictureFile(buf, why) == PictureCheck::NotPicture &&
              std::find(notPictures.begin(), notPictures.end(), buf) == notPictures.end())
            notPictures.push_back(buf);
          continue;
        }
        // A picture that could not be looked at for want of memory is not known to be
        // missing.
        if (platform::lastFileError() == ENOMEM) {
          reportError(context, "check",
                      album_ + ": out of memory while looking for the picture files");
          return EXIT_OUT_OF_MEMORY;
        }
        ++missingPictures;
        std::string dir = album->getPBagMngr()->directory(picture->dirIndex());
        char name[PATH_TEXT_SIZE];
        picture->getText(name, sizeof name);
        auto [it, fresh] = byDir.try_emplace(dir);
        if (fresh) order.push_back(dir);
        if (std::find(it->second.paths.begin(), it->second.paths.end(), buf) ==
            it->second.paths.end()) {
          it->second.paths.push_back(buf);
          it->second.names.push_back(name);
        }
      }
    }
    if (order.empty() && notPictures.empty()) {
      context.out << "All " << total << " pictures of " << album_ << " were found.\n";
      return 0;
    }
    if (!notPictures.empty()) {
      context.out << "Not pictures any more (by their content):\n";
      for (const auto& p : notPictures) context.out << "  " << displayPath(p) << "\n";
    }
    if (order.empty()) {
      context.out << notPictures.size() << " of " << total << " picture files are no pictures.\n";
      return 1;
    }
    std::error_code ec;
    std::string albumDir =
        std::filesystem::absolute(platform::hostPath(path.c_str()), ec).lexically_normal().string();
    std::size_t slash = albumDir.rfind('/');
    albumDir = slash == std::string::npos ? "." : (slash == 0 ? "/" : albumDir.substr(0, slash));
    std::vector<std::string> folders = foldersBelow(albumDir);
    std::vector<std::pair<std::string, std::string>> moves;  // (from, to), display paths
    for (const auto& dir : order) {
      const Missing& m = byDir[dir];
      context.out << displayPath(dir) << " (" << m.paths.size() << " missing)\n";
      for (const auto& p : m.paths) context.out << "  " << displayPath(p) << "\n";
      std::string folder = folderHolding(folders, m.names);
      if (folder.empty()) continue;
      context.out << "  their files are in " << folder << "\n";
      auto move = movedPrefix(displayPath(dir), folder);
      if (std::find(moves.begin(), moves.end(), move) == moves.end()) moves.push_back(move);
    }
    if (!moves.empty()) {
      context.out << "To point the album there:\n";
      for (const auto& [from, to] : moves)
        context.out << "  album chpath " << shellQuoted(album_) << " " << shellQuoted(to)
                    << " --from " << shellQuoted(from) << "\n";
    }
    context.out << missingPictures << " of " << total << " pictures cannot be found";
    if (!notPictures.empty()) context.out << "; " << notPictures.size() << " files are no pictures";
    context.out << ".\n";
    return 1;
  }

 private:
  std::string album_;
};

}  // namespace

std::unique_ptr<Command> makeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace cli
