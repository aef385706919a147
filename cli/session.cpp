#include "cli/session.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <ostream>
#include <unistd.h>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/stream.h"
#include "vellumoire/platform/files.h"

namespace cli {

namespace {

// Why the last OpenAlbum::open could not open its file: the error of the album's stream. The
// platform's last error cannot tell, since the album makes other file calls after the open
// (the profile, the new empty album).
struct OpenFailure {
  std::string path;
  int error = 0;
};
OpenFailure lastOpenFailure;

int openErrorFor(const std::string& ansiPath) {
  if (!lastOpenFailure.path.empty() && lastOpenFailure.path == ansiPath)
    return lastOpenFailure.error;
  // Opened by the batch entry points: their album is gone, and with it its stream's error.
  // The door keeps a refusal for another open; any other last error may be another call's.
  if (platform::refusedForAnotherOpen(ansiPath.c_str())) return EBUSY;
  return platform::lastFileError();
}

constexpr const char* ANOTHER_PROGRAM = "another program has the album open";

// The save writes QKVER10.TMP beside the album; its full name.
std::string tempFileOf(const std::string& ansiPath) {
  std::size_t cut = ansiPath.find_last_of("\\/");
  return ansiPath.substr(0, cut == std::string::npos ? 0 : cut + 1) + "QKVER10.TMP";
}

// Why a save may have been refused, when another program's open was the cause.
std::string refusalByAnotherProgram(const std::string& ansiPath) {
  if (platform::refusedForAnotherOpen(ansiPath.c_str())) return ANOTHER_PROGRAM;
  if (platform::refusedForAnotherOpen(tempFileOf(ansiPath).c_str()))
    return "another program is saving an album in the same folder (QKVER10.TMP is in use)";
  return "";
}

// Whether the file begins with one of the album signatures the library reads (their first 21
// characters; docs/album-file.md). The library puts a format level below 14 before a wrong
// signature, so a file of any bytes can come back as "too old": such a file is no album at
// all. A file that cannot be looked at is taken at the status's word.
bool beginsAsAnAlbum(const std::string& ansiPath) {
  constexpr std::size_t COMPARED = 21;
  platform::FileHandle f = platform::fileOpen(ansiPath.c_str(), MODE_ALBUM_READ);
  if (f == platform::NO_FILE) return true;
  char head[COMPARED];
  long got = platform::fileRead(f, head, sizeof head);
  platform::fileClose(f);
  if (got < 0) return true;
  for (const char* signature : {"Zenvoll Album v1.02  ", "Zenvoll Album v1.01  ",
                                "Zenvoll Album v1.00  "})
    if (got == static_cast<long>(COMPARED) && std::memcmp(head, signature, COMPARED) == 0)
      return true;
  return false;
}

bool tableOfContentsComplete(TAlbum& album) {
  CAN* tabs = album.getCurrentTabCan();
  CAN* toc = album.getTOCCan();
  return toc != nullptr && (tabs == nullptr ? 0 : tabs->count()) == toc->count();
}

}  // namespace

bool toAnsi(const std::string& utf8, std::string& ansi, std::string& why) {
  if (platform::ansiFromUtf8(utf8, ansi)) return true;
  why = "'" + utf8 + "' is not valid UTF-8";
  return false;
}

std::string toUtf8(const std::string& ansi) { return platform::utf8FromAnsi(ansi); }

static std::string backslashed(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

bool albumPath(Context& context, const char* command, const std::string& arg, std::string& path) {
  std::string ansi, why;
  if (arg.empty()) {
    reportError(context, command, "no album file name given");
    return false;
  }
  if (!toAnsi(arg, ansi, why)) {
    reportError(context, command, why);
    return false;
  }
  ansi = backslashed(ansi);
  if (ansi.size() > ALBUM_PATH_SIZE - 1) {
    reportError(context, command,
                arg + ": the album file's path is longer than 79 characters; use a shorter one");
    return false;
  }
  path = ansi;
  return true;
}

bool libraryPicturePath(const std::string& arg, std::string& path, std::string& why) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(arg, ec);
  if (ec) {
    why = arg + ": " + ec.message();
    return false;
  }
  std::string ansi, host = absolute.lexically_normal().string();
  if (host.find('\\') != std::string::npos) {
    why = arg + ": its name holds a backslash, which an album's picture path cannot hold";
    return false;
  }
  if (!toAnsi(host, ansi, why)) return false;
  ansi = backslashed(ansi);
  if (ansi.size() > 255) {
    why = arg + ": the picture's path takes " + std::to_string(ansi.size()) +
          " bytes as the album stores it (a character beyond Windows-1252 takes several), more "
          "than 255";
    return false;
  }
  path = ansi;
  return true;
}

bool picturePath(Context& context, const char* command, const std::string& arg,
                 std::string& path) {
  std::string why;
  if (libraryPicturePath(arg, path, why)) return true;
  reportError(context, command, why);
  return false;
}

bool directoryPath(Context& context, const char* command, const std::string& arg,
                   std::string& path) {
  if (!picturePath(context, command, arg, path)) return false;
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  return true;
}

std::string statusWords(int status, const std::string& ansiPath) {
  switch (status) {
    case ALBUM_OK: return "done";
    case ALBUM_NO_GROUP: return "the tab group cannot be made (out of memory)";
    case ALBUM_CANNOT_OPEN: {
      int error = openErrorFor(ansiPath);
      if ((error == EBUSY || error == EAGAIN) && platform::fileExists(ansiPath.c_str()))
        return std::string("cannot be opened: ") + ANOTHER_PROGRAM;
      if (!platform::fileExists(ansiPath.c_str())) return "cannot be opened: no such file";
      return std::string("cannot be opened: ") + std::strerror(error ? error : EIO);
    }
    case ALBUM_READ_ERROR: return "cannot be read: the file is damaged or cut short";
    case ALBUM_NOT_SAVED: {
      // The save writes QKVER10.TMP beside the album first; its path holds 79 characters too.
      if (tempFileOf(ansiPath).size() > ALBUM_PATH_SIZE - 1)
        return "was not saved: the folder's path is too long for the save's temporary file "
               "(at most 68 characters before the album's name)";
      std::string cause = refusalByAnotherProgram(ansiPath);
      return cause.empty() ? "was not saved" : "was not saved: " + cause;
    }
    case ALBUM_NO_NAME: return "no file name";
    case ALBUM_OLD_FORMAT:
      return beginsAsAnAlbum(ansiPath) ? "written by a format level older than 14"
                                       : "not an album file";
    case ALBUM_BAD_SIGNATURE: return "not an album file";
    case ALBUM_NO_DICTIONARY: return "the string dictionary cannot be made (out of memory)";
    case ALBUM_NO_BAG_MANAGER: return "the picture-file manager cannot be made (out of memory)";
    case ALBUM_NOT_SAVEABLE: {
      std::string cause = refusalByAnotherProgram(ansiPath);
      return cause.empty() ? "may not be saved there" : "may not be saved there: " + cause;
    }
    default: return "failed with status " + std::to_string(status);
  }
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

void reportError(Context& context, const char* command, const std::string& what) {
  context.err << "album " << command << ": " << what << "\n";
}

std::string jsonText(const std::string& utf8) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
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

void reportStatus(Context& context, const char* command, const std::string& ansiPath,
                  int status) {
  reportError(context, command, toUtf8(ansiPath) + ": " + statusWords(status, ansiPath));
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
  if (status_ == ALBUM_OK && !tableOfContentsComplete(*album_)) status_ = ALBUM_NO_GROUP;
  // A file judged too old may be no album at all: its words look at its first bytes, which
  // the album's own open (denying others write access) would keep them from. Nothing is
  // saved over a file that could not be read, so the album lets go of it.
  if (status_ == ALBUM_OLD_FORMAT) album_->closeFile();
  if (status_ == ALBUM_CANNOT_OPEN) {
    lastOpenFailure.path = ansiPath;
    lastOpenFailure.error = album_->stream != nullptr ? album_->stream->error() : 0;
  } else if (status_ == ALBUM_OK && album_->writable == 0) {
    if (album_->onAltPath != 0) {
      readOnlyReason_ = "it lies on the drive of the alternate picture path";
    } else {
      std::string host = platform::hostPath(ansiPath.c_str());
      if (!host.empty() && ::access(host.c_str(), W_OK) != 0)
        readOnlyReason_ = "the file is read-only";
      else
        readOnlyReason_ = ANOTHER_PROGRAM;
    }
  }
  return status_;
}

int OpenAlbum::save(Context& context, const char* command) {
  if (album_ == nullptr || status_ != ALBUM_OK) {
    reportError(context, command,
                toUtf8(path_) + ": not saved, because the album could not be read");
    return ALBUM_NOT_SAVED;
  }
  int status = album_->save(0, path_.c_str(), 0);
  if (status == ALBUM_OK && album_->writable == 0) {
    // The file holds the album; only the hold on it afterwards failed.
    reportError(context, command, toUtf8(path_) + ": " + SAVED_BUT_NOT_HELD);
  } else if (status != ALBUM_OK) {
    std::string words = statusWords(status, path_);
    if (status == ALBUM_NOT_SAVEABLE && !readOnlyReason_.empty())
      words = "may not be saved there: " + readOnlyReason_;
    reportError(context, command, toUtf8(path_) + ": " + words);
  }
  return status;
}

}  // namespace cli
