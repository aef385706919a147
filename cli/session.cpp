#include "cli/session.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>
#include <unistd.h>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/platform/files.h"
#include "cli/tab_lookup.h"

namespace cli {

bool albumPath(Context& context, const std::string& arg, std::string& path) {
  std::string why;
  if (app::albumFilePath(arg, path, why)) return true;
  reportError(context, why);
  return false;
}

bool picturePath(Context& context, const std::string& arg, std::string& path) {
  std::string why;
  if (app::picturePath(arg, path, why)) return true;
  reportError(context, why);
  return false;
}

bool directoryPath(Context& context, const std::string& arg, std::string& path) {
  if (!picturePath(context, arg, path)) return false;
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  return true;
}

bool emptyFile(const std::string& ansiPath) noexcept {
  // Looked at without an open, so that no other program's open is disturbed. Without memory
  // for the look-up the file counts as holding something.
  try {
    platform::HostFileInfo info;
    return platform::hostFileInfo(platform::hostPath(ansiPath.c_str()), info) && info.regular &&
           info.size == 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void reportHeldByAnother(Context& context, const std::string& albumArg) {
  reportError(context, albumArg + ": another program holds the album (read here as its file "
                                  "holds it now; that program may change it)");
}

void reportError(Context& context, const std::string& what) {
  context.err << PROGRAM_NAME << " " << context.command << ": " << what << "\n";
}

std::string jsonText(const std::string& utf8) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

int refusalCode(int status, const std::string& ansiPath) {
  if (status != ALBUM_CANNOT_OPEN && status != ALBUM_NOT_SAVED && status != ALBUM_NOT_SAVEABLE)
    return status;
  if (platform::refusedForAnotherOpen(ansiPath.c_str())) return ALBUM_NOT_SAVEABLE;
  // A file that can be read but not written: the album stays as it is, whatever the call.
  return readOnlyFile(ansiPath) ? ALBUM_NOT_SAVEABLE : status;
}

bool readOnlyFile(const std::string& ansiPath) {
  std::string host = platform::hostPath(ansiPath.c_str());
  return !host.empty() && ::access(host.c_str(), R_OK) == 0 && ::access(host.c_str(), W_OK) != 0;
}

int exitCode(const app::Outcome& outcome) {
  switch (outcome.kind) {
    case app::Kind::Done:
      return 0;
    case app::Kind::BadInput:
    case app::Kind::Conflict:
      return EXIT_USAGE;
    case app::Kind::NotFound:
      return EXIT_NOT_FOUND;
    case app::Kind::BadPicture:
      return EXIT_BAD_PICTURE;
    case app::Kind::OutOfMemory:
      return EXIT_OUT_OF_MEMORY;
    case app::Kind::AlbumStatus:
      return outcome.status;
  }
  return EXIT_OUT_OF_MEMORY;
}

int finish(Context& context, const app::Outcome& outcome, const std::string& subject) {
  if (!outcome.done()) {
    std::string words = outcome.words.empty() ? "failed (out of memory)" : outcome.words;
    reportError(context, subject.empty() ? words : subject + ": " + words);
  }
  return exitCode(outcome);
}

void reportStatus(Context& context, const std::string& ansiPath, int status) {
  reportError(context, app::displayPath(ansiPath) + ": " + app::statusWords(status, ansiPath));
}

OpenAlbum::OpenAlbum() = default;

OpenAlbum::~OpenAlbum() {
  // The view lets go of the album first: what it kept (an object it could not place) refers to
  // the album's dictionary and picture-file manager.
  view_.setDocument(nullptr);
  delete album_;
}

int OpenAlbum::open(const std::string& ansiPath) {
  path_ = ansiPath;
  album_ = new (std::nothrow) TAlbum(&view_, ansiPath.c_str());
  if (album_ == nullptr) return status_ = ALBUM_NO_GROUP;
  view_.setDocument(album_);
  status_ = album_->initialize(1, 0, 0);
  readOnlyReason_.clear();
  // The read leaves out a table-of-contents entry it had no memory for; the commands that
  // order or find tabs by the contents would then work on a part of the album.
  if (status_ == ALBUM_OK && !app::contentsComplete(*album_)) status_ = ALBUM_NO_GROUP;
  // A file judged too old may be no album at all: its words look at its first bytes, which
  // the album's own open (denying others write access) would keep them from. Nothing is
  // saved over a file that could not be read, so the album lets go of it.
  if (status_ == ALBUM_OLD_FORMAT) album_->closeFile();
  if (status_ == ALBUM_CANNOT_OPEN)
    app::noteOpenFailure(ansiPath, album_->stream != nullptr ? album_->stream->error() : 0);
  else if (status_ == ALBUM_OK)
    readOnlyReason_ = app::readOnlyReason(*album_, ansiPath);
  return status_;
}

namespace {

// While an album that another program holds is opened to be read: the album's own opens of
// its file (for writing, else for reading with writing denied to others) become one open for
// reading that denies nothing, which the holder's denial of writing lets through. The open for
// writing goes to the file as ever: the holder refuses it, so the album knows it may not write.
class ReadWithoutClaim final : public platform::EnvWrapper {
 public:
  explicit ReadWithoutClaim(const std::string& ansiPath)
      : EnvWrapper(platform::env()), path_(ansiPath), previous_(platform::setEnv(this)) {}
  ~ReadWithoutClaim() override { platform::setEnv(previous_); }
  ReadWithoutClaim(const ReadWithoutClaim&) = delete;
  ReadWithoutClaim& operator=(const ReadWithoutClaim&) = delete;

  platform::FileHandle fileOpen(const char* name, unsigned mode) override {
    if (name != nullptr && path_ == name && mode == platform::MODE_ALBUM_READ)
      return target().fileOpen(name, platform::OF_READ);
    return target().fileOpen(name, mode);
  }

 private:
  std::string path_;
  platform::Env* previous_;
};

}  // namespace

int OpenAlbum::openToRead(const std::string& ansiPath) {
  heldByAnother_ = false;
  int status = open(ansiPath);
  if (status != ALBUM_CANNOT_OPEN || !platform::refusedForAnotherOpen(ansiPath.c_str())) return status;
  view_.setDocument(nullptr);
  delete album_;
  album_ = nullptr;
  {
    ReadWithoutClaim reading(ansiPath);
    status = open(ansiPath);
  }
  if (status == ALBUM_OK) {
    heldByAnother_ = true;
    album_->writable = 0;
    readOnlyReason_ = app::ANOTHER_PROGRAM;
  }
  return status;
}

int OpenAlbum::save(Context& context) {
  if (album_ == nullptr || status_ != ALBUM_OK) {
    reportError(context, app::displayPath(path_) + ": not saved, because the album could not be read");
    return ALBUM_NOT_SAVED;
  }
  platform::takeFailureCause();  // what the disk says from here on tells why a save failed
  int status = album_->save(0, path_.c_str(), 0);
  if (status == ALBUM_OK && album_->writable == 0) {
    // The file holds the album; only the hold on it afterwards failed.
    reportError(context, app::displayPath(path_) + ": " + SAVED_BUT_NOT_HELD);
  } else if (status != ALBUM_OK) {
    std::string words = app::statusWords(status, path_);
    if (status == ALBUM_NOT_SAVEABLE && !readOnlyReason_.empty())
      words = "may not be saved there: " + readOnlyReason_;
    reportError(context, app::displayPath(path_) + ": " + words);
  }
  return refusalCode(status, path_);
}

}  // namespace cli
