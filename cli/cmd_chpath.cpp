// album chpath: the picture directories stored in an album rewritten.

#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

namespace cli {

namespace {


// An album read as the rewrite reads it (merge mode, no view).
struct ReadAlbum {
  std::unique_ptr<TAlbum> album;
  int status = ALBUM_NO_GROUP;

  explicit ReadAlbum(const std::string& path) : album(new (std::nothrow) TAlbum(nullptr, path.c_str())) {
    if (album != nullptr) status = album->read(path.c_str(), 0, 0, 1);
  }

  // Every picture's path, in album order.
  std::vector<std::string> paths() const {
    std::vector<std::string> all;
    CAN* tabs = album->getCurrentTabCan();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      CAN* pictures = static_cast<TTab*>(tabs->at(i))->getCan();
      for (int j = 0; pictures != nullptr && j < pictures->count(); ++j) {
        char path[PATH_TEXT_SIZE];
        static_cast<TItem*>(pictures->at(j))->getPath(path, PATH_TEXT_SIZE);
        all.push_back(path);
      }
    }
    return all;
  }
};

bool beginsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (ansiUpperChar(static_cast<unsigned char>(text[i])) != ansiUpperChar(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

class ChpathCommand : public Command {
 public:
  const char* name() const override { return "chpath"; }
  const char* summary() const override { return "Rewrite the picture paths of an album"; }
  const char* example() const override {
    return "album chpath trip.alb /media/photos/trip --from /home/u/trip   (pictures under "
           "/home/u/trip are now looked for under /media/photos/trip)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album");
    arguments.required("NEWPATH", newPath_, "The directory the pictures are in now");
    arguments.optional("--from", from_,
                       "Rewrite only the pictures in this directory and below it (default: every "
                       "picture moves into NEWPATH)");
  }

  int run(Context& context) override {
    std::string album, newPath, from;
    if (!albumPath(context, album_, album)) return EXIT_USAGE;
    if (!directoryPath(context, newPath_, newPath)) return EXIT_USAGE;
    if (!from_.empty() && !directoryPath(context, from_, from)) return EXIT_USAGE;

    // The album read first, for the paths before the rewrite; it is closed again before the
    // rewrite opens the file.
    std::vector<std::string> before;
    {
      ReadAlbum read(album);
      if (read.status != ALBUM_OK) {
        reportError(context, album_ + ": " + app::statusWords(read.status, album));
        return read.status;
      }
      if (!from.empty() && !fromIsADirectory(context, *read.album, from)) return EXIT_USAGE;
      if (!rewriteFits(context, *read.album, from, newPath)) return EXIT_USAGE;
      before = read.paths();
    }

    int status = ALBUM_OK;
    std::string albumText = album;  // upper-cased in place by the rewrite
    CHANGEALBUMPATHS(from.empty() ? nullptr : from.data(), newPath.data(), albumText.data(), 0,
                     &status);
    if (status != ALBUM_OK) {
      reportError(context, album_ + ": " + app::statusWords(status, album));
      return status;
    }

    // The rewritten paths, compared one by one with those before (the rewrite keeps the
    // album's order). The rewrite is saved whatever this read gives: a failure says so.
    ReadAlbum read(album);
    if (read.status == ALBUM_CANNOT_OPEN && platform::refusedForAnotherOpen(album.c_str())) {
      context.out << album_ << ": picture paths rewritten; not counted, because another "
                               "program has the album open\n";
      return ALBUM_OK;
    }
    if (read.status != ALBUM_OK) {
      reportError(context, album_ + ": rewritten and saved, but it cannot be read back to count the "
                           "changes: " + app::statusWords(read.status, album));
      return read.status;
    }
    std::vector<std::string> after = read.paths();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i >= before.size() || before[i] != after[i]) ++changed;
    context.out << album_ << ": " << changed << " of " << after.size()
                << (after.size() == 1 ? " picture path changed\n" : " picture paths changed\n");
    return ALBUM_OK;
  }

 private:
  // The rewrite replaces the beginning of every stored directory that begins with the old
  // path. A directory that only begins with the same letters (/home/u/trip2 for
  // /home/u/trip) would be rewritten wrongly: such an old path is refused.
  static bool fromIsADirectory(Context& context, TAlbum& album, const std::string& from) {
    TBagMngr* bag = album.getPBagMngr();
    for (std::uint32_t i = 0; bag != nullptr && i < bag->count(); ++i) {
      std::string dir = bag->directory(i);
      if (bag->uses(i) == 0 || !beginsWithNoCase(dir, from)) continue;
      if (dir.size() > from.size() && dir[from.size()] != '\\') {
        reportError(context, app::utf8(from) + " would also rewrite " + app::utf8(dir) +
                        ", which is another directory; give the whole directory name");
        return false;
      }
    }
    return true;
  }

  // The rewrite is made whole or not at all; a directory that it would make longer than a
  // directory text may be (255 characters) would fail it, so it is refused here in words.
  static bool rewriteFits(Context& context, TAlbum& album, const std::string& from,
                          const std::string& newPath) {
    constexpr std::size_t DIRECTORY_LIMIT = 255;
    TBagMngr* bag = album.getPBagMngr();
    for (std::uint32_t i = 0; bag != nullptr && i < bag->count(); ++i) {
      std::string dir = bag->directory(i);
      if (!from.empty() && !beginsWithNoCase(dir, from)) continue;
      std::size_t length = newPath.size() + (from.empty() ? 0 : dir.size() - from.size());
      if (length > DIRECTORY_LIMIT) {
        reportError(context, app::utf8(dir) + " would become " + std::to_string(length) +
                        " characters long under " + app::utf8(newPath) +
                        "; a picture directory holds at most 255");
        return false;
      }
    }
    return true;
  }

  std::string album_, newPath_, from_;
};

}  // namespace

std::unique_ptr<Command> makeChpathCommand() { return std::make_unique<ChpathCommand>(); }

}  // namespace cli
