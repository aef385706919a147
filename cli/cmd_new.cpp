// album new: make a new empty album file.
//
// The new album (its group "Arrangements", no tabs) is saved under FILE through the library's
// save under a new name, so that the admission test and the temporary file do their part. An
// existing FILE is never replaced: the command refuses before anything is touched. Only an
// empty file (it holds no byte, so nothing is lost) takes the new album.

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/platform/files.h"

namespace cli {

namespace {

class NewCommand : public Command {
 public:
  const char* name() const override { return "new"; }
  const char* summary() const override { return "Make a new empty album file"; }
  const char* example() const override {
    return "album new trip.alb    (makes trip.alb, an empty album; refuses a file that exists and "
           "is not empty)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("FILE", file_, "The album file to make");
  }
  int run(Context& context) override {
    std::string path;
    if (!albumPath(context, file_, path)) return ALBUM_NO_NAME;
    if (platform::fileExists(path.c_str()) && !emptyFile(path)) {
      reportError(context, file_ + ": already exists; album new never replaces a file");
      return ALBUM_NOT_SAVEABLE;
    }
    // An album without a file name: initialize builds the new empty album (status 6, no
    // name), and the save under FILE is a save under a new name.
    NOTEBOOK view;
    TAlbum* album = new (std::nothrow) TAlbum(&view, nullptr);
    if (album == nullptr) {
      reportError(context, file_ + ": out of memory");
      return ALBUM_NO_GROUP;
    }
    view.setDocument(album);
    int status = album->initialize(1, 0, 0);
    if (status == ALBUM_NO_NAME) status = album->save(0, path.c_str(), 1);
    if (status != ALBUM_OK) {
      std::string words = app::statusWords(status, path);
      if (status == ALBUM_NOT_SAVEABLE) {
        int error = platform::lastFileError();
        words = "cannot be created there";
        if (error != 0) words += std::string(": ") + std::strerror(error);
      }
      reportError(context, file_ + ": " + words);
    } else {
      context.out << "made the new album " << file_ << "\n";
    }
    view.setDocument(nullptr);
    delete album;
    return status;
  }

 private:
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> makeNewCommand() { return std::make_unique<NewCommand>(); }

}  // namespace cli
