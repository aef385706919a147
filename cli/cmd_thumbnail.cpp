// album thumbnail: a PNG mosaic of an album's first pictures, as the desktop's file managers
// ask a thumbnailer for one (album thumbnail %i %o --size %s).

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "app/text.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"
#include "vellumoire/printer/thumbnail.h"

using platform::MODE_ALBUM_CREATE;

namespace cli {

namespace {

// Pictures tried, in album order, for the four tiles: a few missing files do not leave the
// mosaic empty, and an album of missing files is not read to its end.
constexpr std::size_t PICTURES_TRIED = 16;

std::vector<std::string> firstPictures(TAlbum& album) {
  std::vector<std::string> paths;
  CAN* tabs = album.getCurrentTabCan();
  for (int i = 0; tabs != nullptr && i < tabs->count() && paths.size() < PICTURES_TRIED; ++i) {
    TTab* tab = dynamic_cast<TTab*>(tabs->at(i));
    CAN* pictures = tab != nullptr ? tab->getCan() : nullptr;
    for (int j = 0; pictures != nullptr && j < pictures->count() && paths.size() < PICTURES_TRIED;
         ++j) {
      TItem* item = dynamic_cast<TItem*>(pictures->at(j));
      if (item == nullptr) continue;
      char path[PATH_TEXT_SIZE];
      item->getPath(path, PATH_TEXT_SIZE);
      paths.emplace_back(path);
    }
  }
  return paths;
}

// The PNG into the file, whole or not at all: written beside it and renamed over it.
bool writeFile(const std::string& ansiPath, const std::string& bytes, std::string& why) {
  std::string temp = ansiPath + ".part";
  platform::FileHandle f = platform::fileOpen(temp.c_str(), MODE_ALBUM_CREATE);
  if (f == platform::NO_FILE) {
    why = std::strerror(platform::lastFileError() != 0 ? platform::lastFileError() : EIO);
    return false;
  }
  bool written = platform::fileWrite(f, bytes.data(), bytes.size()) ==
                 static_cast<long>(bytes.size());
  int error = written ? 0 : platform::lastFileError();
  if (platform::fileClose(f) != 0 && written) {
    written = false;
    error = platform::lastFileError();
  }
  if (written && platform::fileRename(temp.c_str(), ansiPath.c_str()) != 0) {
    written = false;
    error = platform::lastFileError();
  }
  if (!written) {
    platform::fileRemove(temp.c_str());
    why = std::strerror(error != 0 ? error : EIO);
  }
  return written;
}

class ThumbnailCommand : public Command {
 public:
  const char* name() const override { return "thumbnail"; }
  const char* summary() const override {
    return "Write a PNG mosaic of an album's first pictures (for file managers)";
  }
  const char* example() const override {
    return "album thumbnail trip.alb trip.png --size 256\n"
           "  a 256-pixel square of the album's first four pictures";
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("output", output_, "The PNG file to write");
    arguments.optional("--size", size_, thumbnails::MOSAIC_MIN_SIDE, thumbnails::MAX_CACHED_SIDE,
                       "The longest side in pixels (default 256)");
    arguments.footer(
        "The desktop's file managers run it for album files through the installed thumbnailer "
        "entry. The album is only read. Pictures that cannot be found or read are passed over; "
        "when none of the first ones can be shown, nothing is written and the exit code is 1.");
  }
  int run(Context& context) override {
    std::string output, why;
    if (!app::ansi(output_, output, why)) {
      reportError(context, output_ + ": " + why);
      return EXIT_USAGE;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open)) return code;
    std::string png;
    std::vector<std::string> first = firstPictures(*open.album());
    if (!thumbnails::mosaicPng(first, size_, png, why)) {
      // The picture named in the reason, as a person reads its path rather than as the album
      // holds it.
      for (const std::string& path : first) {
        std::size_t at = why.find("(" + path + ": ");
        if (at == std::string::npos) continue;
        why.replace(at + 1, path.size(), app::displayPath(path));
        break;
      }
      reportError(context, album_ + ": " + why);
      return EXIT_FAILED;
    }
    if (!writeFile(output, png, why)) {
      reportError(context, output_ + ": cannot be written: " + why);
      return EXIT_FAILED;
    }
    return 0;
  }

 private:
  std::string album_, output_;
  int size_ = 256;
};

}  // namespace

std::unique_ptr<Command> makeThumbnailCommand() { return std::make_unique<ThumbnailCommand>(); }

}  // namespace cli
