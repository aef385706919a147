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
#include "app/rewrite_plan.h"
#include "app/status_words.h"
#include "app/text.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"

namespace cli {

namespace {


// An album read as the rewrite reads it (merge mode, no view).
struct ReadAlbum {
  std::unique_ptr<TAlbum> album;
  int status = ALBUM_NO_GROUP;

  // The nothrow new leaves album null when memory runs out; read is then not called and status
  // keeps ALBUM_NO_GROUP, so run tests album before it looks at status.
  explicit ReadAlbum(const std::string& path) : album(new (std::nothrow) TAlbum(nullptr, path.c_str())) {
    if (album != nullptr) status = album->read(path.c_str(), 0, 0, 1);
  }
};

// Works in stages: read the album, plan the moves, apply them, save. The arguments and the file's
// read-only state are checked ahead of the plan, and a dry run stops right after it, so stored
// paths are touched only once those checks have passed.
class ChpathCommand : public Command {
 public:
  const char* name() const override { return "chpath"; }
  const char* summary() const override { return "Rewrite the picture paths of an album"; }
  const char* example() const override {
    return "album chpath trip.alb /media/photos   (the pictures' common folder, say "
           "/home/u/photos, moved with its whole tree to /media/photos)\n"
           "  album chpath trip.alb /media/photos/trip --from /home/u/trip   (only the "
           "pictures in /home/u/trip and below it)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album");
    arguments.required("NEWPATH", newPath_, "The directory the pictures are in now");
    arguments.optional("--from", from_,
                       "Rewrite only the pictures in this directory and below it, as the disk "
                       "spells it (default: the album's common folder, the longest one every "
                       "picture lies in)");
    arguments.flag("--flatten", flatten_,
                   "Put every picture straight into NEWPATH, whatever folder it was in");
    arguments.flag("--dry-run", dryRun_, "Print each folder and what it would become; change nothing");
  }

  int run(Context& context) override {
    std::string album, newPath, from;
    // The arguments are converted and checked before the album is read. from stays empty when
    // --from was not given, which tells planRewrite to use the default folder and switches off the
    // test for a folder that matches nothing.
    if (!albumPath(context, album_, album)) return EXIT_USAGE;
    if (!directoryPath(context, newPath_, newPath)) return EXIT_USAGE;
    if (!from_.empty() && !directoryPath(context, from_, from)) return EXIT_USAGE;
    if (flatten_ && !from_.empty()) {
      reportError(context, "--flatten puts every picture into NEWPATH; it takes no --from");
      return EXIT_USAGE;
    }

    ReadAlbum read(album);
    if (read.album == nullptr) return finish(context, app::Outcome::fail(app::Kind::OutOfMemory, app::NOT_CHANGED));
    if (read.status != ALBUM_OK) {
      reportError(context, album_ + ": " + app::statusWords(read.status, album));
      return refusalCode(read.status, album);
    }
    // Tested before the rewrite is planned, so the refusal comes early; a dry run writes nothing
    // and is therefore allowed on a read-only album.
    if (!dryRun_ && readOnlyFile(album)) {
      reportError(context,
                  album_ + ": may not be saved there: the file is read-only; nothing was changed");
      return ALBUM_NOT_SAVEABLE;
    }
    app::RewritePlan plan;
    // The plan also carries the from and to folders, which the next test compares: when they are
    // equal, zero changed paths are a normal result and not an error.
    if (int code = finish(context, app::planRewrite(*read.album, from, newPath, flatten_, plan)))
      return code;
    // A --from that names no folder of the album (mistyped, or already moved) is said, not
    // passed over as "0 of N changed".
    if (!from.empty() && plan.changed == 0 && plan.pictures > 0 && plan.from != plan.to) {
      reportError(context, "no picture of " + album_ + " lies in " + from_ + "; nothing was changed");
      return EXIT_USAGE;
    }
    // Returns before applyRewrite, so the moves are printed from the plan alone. With 3 of 5 paths
    // affected, the last line ends "3 of 5 picture paths would change; nothing was changed".
    if (dryRun_) {
      for (const app::FolderMove& m : plan.moves)
        context.out << app::displayPath(m.from) << " -> " << app::displayPath(m.to) << "\n";
      context.out << album_ << ": " << plan.changed << " of " << plan.pictures
                  << (plan.pictures == 1 ? " picture path" : " picture paths")
                  << " would change; nothing was changed\n";
      return ALBUM_OK;
    }
    // This changes the album in memory; the file keeps its old paths until saveMerge below, so the
    // returns in between leave the file as it was.
    if (int code = finish(context, app::applyRewrite(*read.album, plan))) return code;
    // Counted while the album's texts can still be read from its file (the last save closes it).
    int found = app::picturesFound(*read.album);
    if (found < 0) return finish(context, app::Outcome::fail(app::Kind::OutOfMemory, app::NOT_CHANGED));
    // A plan without moves skips the save and leaves the file alone, yet the counts are still
    // printed.
    if (!plan.moves.empty()) {
      // Drops a cause recorded by earlier file work, so that the words for a failed save tell why
      // this save failed.
      platform::takeFailureCause();
      int status = read.album->saveMerge(album.c_str(), 0, 1);
      if (status != ALBUM_OK) {
        reportError(context, album_ + ": " + app::statusWords(status, album));
        return refusalCode(status, album);
      }
    }
    // The noun follows the number of pictures, not the number changed: 1 of 5 gives "1 of 5
    // picture paths changed", 1 of 1 gives "1 of 1 picture path changed". found was counted after
    // the rewrite, so it speaks of the new paths.
    context.out << album_ << ": " << plan.changed << " of " << plan.pictures
                << (plan.pictures == 1 ? " picture path changed" : " picture paths changed") << "; "
                << found << " of " << plan.pictures << " found on disk\n";
    return ALBUM_OK;
  }

 private:
  std::string album_, newPath_, from_;
  bool flatten_ = false, dryRun_ = false;
};

}  // namespace

std::unique_ptr<Command> makeChpathCommand() { return std::make_unique<ChpathCommand>(); }

}  // namespace cli
