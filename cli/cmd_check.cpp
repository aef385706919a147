// album check: list the pictures whose files cannot be found, grouped by directory, and where
// a folder beside the album or below it holds files of those names, the chpath lines that
// point the directories there without changing a picture that is found.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "vellumoire/printer/image.h"
#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "app/text.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"
#include "app/folder_search.h"
#include "app/moved_folders.h"
#include "app/picture_folders.h"

using vellumoire::Image;
using vellumoire::PictureCheck;
using vellumoire::checkPictureFile;
using vellumoire::ImageFormat;
using vellumoire::decodeImage;
using vellumoire::decodeImageFile;
using vellumoire::readPictureFile;
using vellumoire::sniffImageFormat;

using platform::AnsiUpper;

namespace cli {

namespace {

using app::PathRewrite;

constexpr int DECODE_SIZE = 64;  // the box a picture is decoded into to tell it decodes
using app::PictureFolder;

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
    return "List the pictures whose files cannot be found, are no pictures or cannot be decoded";
  }
  const char* example() const override {
    return "album check trip.alb     # missing pictures by folder, and the chpath lines that "
           "point moved folders at their new place";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album file");
    arguments.optional("--search", search_,
                       "Look for moved folders below this folder too (repeatable); the album's "
                       "folder, the nearest existing folder above each missing one and the home "
                       "folder are always looked in");
  }
  int run(Context& context) override {
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open, false, true)) return code;
    if (open.heldByAnother()) reportHeldByAnother(context, album_);
    const std::string& path = open.path();
    TAlbum* album = open.album();
    std::vector<std::string> notPictures;  // files found whose content is no picture
    // Pictures found whose content cannot be decoded, or only in part, with the reason.
    std::vector<std::pair<std::string, std::string>> undecodable;
    std::unordered_set<std::string> listedUndecodable, listedNotPictures;
    int failed = 0;  // the exit code when a found picture stopped the check
    // Each file is read once: its bytes tell whether it is there, whether it is a picture by
    // its first bytes, and whether the rest decodes.
    std::vector<unsigned char> content;
    auto lookAt = [&](const std::string& path, bool& there) {
      std::string why;
      bool read = readPictureFile(path.c_str(), content, why);
      if (!read && why == "out of memory") {
        failed = EXIT_OUT_OF_MEMORY;
        return app::Outcome::fail(app::Kind::OutOfMemory, "out of memory while decoding the pictures");
      }
      int error = read ? 0 : platform::lastFileError();
      // Missing: no such name (the error stays the open's). An open refused for another cause
      // (a folder on the way that may not be searched, a link round in a circle) is asked
      // whether the file is there.
      there = read || (error != ENOENT && error != ENOTDIR && error != ENOMEM &&
                       (error == 0 || platform::fileExists(path.c_str())));
      if (!there) return app::Outcome::ok();
      // Found: still a picture by its content? (One that cannot be read is not known to be
      // anything else; one opened but not read whole, too large, is told by its first bytes.)
      PictureCheck check = PictureCheck::Unreadable;
      if (read)
        check = sniffImageFormat(content.data(), content.size()) != ImageFormat::Unknown
                    ? PictureCheck::Picture
                    : PictureCheck::NotPicture;
      else if (error == 0)
        check = checkPictureFile(path.c_str(), why);
      if (check == PictureCheck::NotPicture && listedNotPictures.insert(path).second) notPictures.push_back(path);
      // A picture by its first bytes: does the rest decode? (Small: the decoders scale down
      // as they read.)
      Image image;
      if (check != PictureCheck::Picture || listedUndecodable.count(path) != 0) return app::Outcome::ok();
      bool decoded = read ? decodeImage(content.data(), content.size(), DECODE_SIZE, DECODE_SIZE, image, why)
                          : decodeImageFile(path.c_str(), DECODE_SIZE, DECODE_SIZE, image, why);
      if (!decoded) {
        if (why.find("out of memory") != std::string::npos) {
          failed = EXIT_OUT_OF_MEMORY;
          return app::Outcome::fail(app::Kind::OutOfMemory, "out of memory while decoding the pictures");
        }
        // A file that cannot be read is not known to be damaged: the check cannot tell.
        if (why.rfind("the picture file ", 0) == 0) {
          failed = EXIT_FAILED;
          return app::Outcome::fail(app::Kind::BadPicture,
                                    app::displayPath(path) + ": " + why + "; the check could not finish");
        }
        listedUndecodable.insert(path);
        undecodable.push_back({path, why});
      } else if (!image.damage.empty()) {
        listedUndecodable.insert(path);
        undecodable.push_back({path, image.damage});
      }
      return app::Outcome::ok();
    };
    app::PicturePlaces places;
    app::FolderCensus census;
    app::Outcome taken = app::placesOf(*album, places);
    if (taken.done()) taken = app::takeCensusByLooking(places, census, lookAt);
    if (!taken.done()) {
      if (failed == EXIT_FAILED) {
        reportError(context, taken.words);
        return EXIT_FAILED;
      }
      reportError(context, album_ + ": " + taken.words);
      return EXIT_OUT_OF_MEMORY;
    }
    std::vector<PictureFolder>& folders = census.folders;
    const std::vector<std::vector<std::string>>& missing = census.missing;
    const std::vector<std::size_t>& order = census.withMissing;
    const int total = census.total, missingPictures = census.missingPictures;
    if (order.empty() && notPictures.empty() && undecodable.empty()) {
      if (total == 0)
        context.out << album_ << " holds no pictures.\n";
      else if (total == 1)
        context.out << "The one picture of " << album_ << " was found.\n";
      else
        context.out << "All " << total << " pictures of " << album_ << " were found.\n";
      return 0;
    }
    if (!notPictures.empty()) {
      context.out << "Not pictures any more (by their content):\n";
      for (const auto& p : notPictures) context.out << "  " << app::displayPath(p) << "\n";
    }
    if (!undecodable.empty()) {
      context.out << "Damaged (found, but they cannot be decoded whole):\n";
      for (const auto& [p, why] : undecodable)
        context.out << "  " << app::displayPath(p) << ": " << why << "\n";
    }
    auto damagedNote = [&] {
      if (undecodable.empty()) return std::string();
      return "; " + std::to_string(undecodable.size()) +
             (undecodable.size() == 1 ? " picture is damaged" : " pictures are damaged");
    };
    if (order.empty()) {
      if (!notPictures.empty())
        context.out << notPictures.size() << " of " << total << " picture files are no pictures"
                    << damagedNote() << ".\n";
      else
        context.out << undecodable.size() << " of " << total
                    << (undecodable.size() == 1 ? " pictures is damaged.\n" : " pictures are damaged.\n");
      return EXIT_FAILED;
    }
    std::vector<std::string> roots, looked;
    for (const std::string& s : search_) {
      std::error_code ec;
      std::string absolute = std::filesystem::absolute(s, ec).lexically_normal().string();
      roots.push_back(ec ? s : absolute);
    }
    std::vector<PathRewrite> rewrites =
        app::locateMovedFolders(platform::hostPath(path.c_str()), folders, roots, &looked);
    for (std::size_t at : order) {
      const PictureFolder& f = folders[at];
      context.out << f.path << " (" << missing[at].size() << " missing)\n";
      for (const auto& p : missing[at]) context.out << "  " << app::displayPath(p) << "\n";
      if (f.foundIn.empty()) continue;
      context.out << "  their files are in " << f.foundIn << "\n";
      if (f.rewrite < 0)
        context.out << "  no chpath line for it: a rewrite of this folder would also change the "
                       "paths of other pictures\n";
    }
    // Where was looked, when some folder's files were not found there.
    bool unfound = std::any_of(order.begin(), order.end(), [&](std::size_t at) { return folders[at].foundIn.empty(); });
    if (!looked.empty() && unfound) context.out << app::lookedBelowWords(looked) << "\n";
    if (!rewrites.empty()) {
      context.out << "To point the album there:\n";
      for (const auto& [from, to] : rewrites)
        context.out << "  album chpath " << shellQuoted(album_) << " " << shellQuoted(to)
                    << " --from " << shellQuoted(from) << "\n";
    }
    context.out << missingPictures << " of " << total << " pictures cannot be found";
    if (!notPictures.empty()) context.out << "; " << notPictures.size() << " files are no pictures";
    context.out << damagedNote() << ".\n";
    return EXIT_FAILED;
  }

 private:
  std::string album_;
  std::vector<std::string> search_;
};

}  // namespace

std::unique_ptr<Command> makeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace cli
