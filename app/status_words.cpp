#include "app/status_words.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "vellumoire/platform/files.h"

using platform::MODE_ALBUM_READ;

namespace app {

namespace {

struct OpenFailure {
  std::mutex mutex;
  std::string path;
  int error = 0;
};

OpenFailure& lastOpenFailure() {
  static OpenFailure failure;
  return failure;
}

int openErrorFor(const std::string& ansiPath) {
  {
    OpenFailure& last = lastOpenFailure();
    std::lock_guard<std::mutex> hold(last.mutex);
    if (!last.path.empty() && last.path == ansiPath) return last.error;
  }
  // Opened by the batch entry points: their album is gone, and with it its stream's error.
  // The door keeps a refusal for another open; any other last error may be another call's.
  if (platform::refusedForAnotherOpen(ansiPath.c_str())) return EBUSY;
  return platform::lastFileError();
}

// The save writes QKVER10.TMP beside the album; its full name.
std::string tempFileOf(const std::string& ansiPath) {
  std::size_t cut = ansiPath.find_last_of("\\/");
  return ansiPath.substr(0, cut == std::string::npos ? 0 : cut + 1) + "QKVER10.TMP";
}

// "another program has the album open", with the holder's process id where the host tells it
// (this process itself left out: its own open is no other program's).
std::string anotherProgram(const std::string& ansiPath) {
  std::string ids;
  std::size_t n = 0;
  for (long pid : platform::processesHolding(ansiPath.c_str())) {
    if (pid == static_cast<long>(::getpid())) continue;
    ids += (n++ == 0 ? "" : ", ") + std::to_string(pid);
  }
  if (n == 0) return ANOTHER_PROGRAM;
  return std::string(ANOTHER_PROGRAM) + (n == 1 ? " (process " : " (processes ") + ids + ")";
}

// What the disk said when a save failed (platform::takeFailureCause), in words; "" when it
// said nothing that tells.
std::string failureCauseWords(int cause) {
  switch (cause) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EACCES:
    case EPERM: return "no permission to list or write in the album's folder";
    case EROFS: return "the file system is read-only";
    case EIO: return "the disk reported an input/output error";
    case ENOTUNIQ:
      return "the folder holds files whose names differ only in letter case, and the save "
             "cannot tell which one is the album's";
    default: return "";
  }
}

// Why a save may have been refused, when another program's open was the cause.
std::string refusalByAnotherProgram(const std::string& ansiPath) {
  if (platform::refusedForAnotherOpen(ansiPath.c_str())) return anotherProgram(ansiPath);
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
  for (const char* signature :
       {"Zenvoll Album v1.02  ", "Zenvoll Album v1.01  ", "Zenvoll Album v1.00  "})
    if (got == static_cast<long>(COMPARED) && std::memcmp(head, signature, COMPARED) == 0)
      return true;
  return false;
}

}  // namespace

std::string saveFailureCause(const std::string& ansiPath) {
  std::string cause = refusalByAnotherProgram(ansiPath);
  int disk = platform::takeFailureCause();
  return cause.empty() ? failureCauseWords(disk) : cause;
}

void noteOpenFailure(const std::string& ansiPath, int error) {
  OpenFailure& last = lastOpenFailure();
  std::lock_guard<std::mutex> hold(last.mutex);
  last.path = ansiPath;
  last.error = error;
}

std::string statusWords(int status, const std::string& ansiPath) {
  switch (status) {
    case ALBUM_OK:
      return "done";
    case ALBUM_NO_GROUP:
      return "the tab group cannot be made (out of memory)";
    case ALBUM_CANNOT_OPEN: {
      int error = openErrorFor(ansiPath);
      if ((error == EBUSY || error == EAGAIN) && platform::fileExists(ansiPath.c_str()))
        return "cannot be opened: " + anotherProgram(ansiPath);
      if (!platform::fileExists(ansiPath.c_str())) return "cannot be opened: no such file";
      return std::string("cannot be opened: ") + std::strerror(error ? error : EIO);
    }
    case ALBUM_READ_ERROR:
      return "cannot be read: the file is damaged or cut short";
    case ALBUM_NOT_SAVED: {
      // The save writes QKVER10.TMP beside the album first; its path holds 79 characters too.
      if (tempFileOf(ansiPath).size() > ALBUM_PATH_SIZE - 1)
        return "was not saved: the folder's path is too long for the save's temporary file "
               "(at most 68 characters before the album's name)";
      std::string cause = saveFailureCause(ansiPath);
      return cause.empty() ? "was not saved" : "was not saved: " + cause;
    }
    case ALBUM_NO_NAME:
      return "no file name";
    case ALBUM_OLD_FORMAT:
      return beginsAsAnAlbum(ansiPath) ? "written by a format level older than 14"
                                       : "not an album file";
    case ALBUM_BAD_SIGNATURE:
      return "not an album file";
    case ALBUM_NO_DICTIONARY:
      return "the string dictionary cannot be made (out of memory)";
    case ALBUM_NO_BAG_MANAGER:
      return "the picture-file manager cannot be made (out of memory)";
    case ALBUM_NOT_SAVEABLE: {
      std::string cause = refusalByAnotherProgram(ansiPath);
      return cause.empty() ? "may not be saved there" : "may not be saved there: " + cause;
    }
    default:
      return "failed with status " + std::to_string(status);
  }
}

std::string readOnlyReason(const TAlbum& album, const std::string& ansiPath) {
  if (album.writable != 0) return "";
  if (album.onAltPath != 0) return "it lies on the drive of the alternate picture path";
  std::string host = platform::hostPath(ansiPath.c_str());
  if (!host.empty() && ::access(host.c_str(), W_OK) != 0) return "the file is read-only";
  return ANOTHER_PROGRAM;
}

}  // namespace app
