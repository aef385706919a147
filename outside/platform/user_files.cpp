// The user's home and cache folders, and the host side of the file calls of caches
// (files.h: hostFileInfo, makeHostFolders, replaceHostFile, removeStaleTemporaries).

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "outside/platform/env_posix.h"
#include "vellumoire/platform/launch.h"
#include "outside/platform/files_internal.h"
#include "outside/platform/user_files.h"

namespace platform {

namespace {

// A variable that is set but empty counts as unset, so HOME="" falls through to the password
// database. The pointer belongs to the environment; both callers copy it into a std::string at
// once.
const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Records the error and yields false, so that a failing path can be written as a single return
// statement.
bool failed(int error) {
  detail::setFileError(error);
  return false;
}

// write may take fewer bytes than asked, so the loop goes on from where the last call stopped. A
// signal that interrupts the call before anything is written only repeats it. On false, errno is
// left for the caller to read.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The home folder of the account the program runs as.
std::string accountHome() {
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r puts the strings of entry into buf, so pw_dir is valid only while buf lives;
  // returning a std::string copies it in time. An account whose record does not fit gives an error
  // and so the empty string. A result of 0 with found still null means that the account has no
  // record.
  char buf[4096];
  if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0')
    return found->pw_dir;
  return "";
}

}  // namespace

std::string homeDirectory() {
  if (const char* home = nonEmptyEnv("HOME")) return home;
  return accountHome();
}

std::string userCacheFolder() {
  if (const char* xdg = nonEmptyEnv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  // A relative HOME would put the cache under whatever folder the program runs in.
  std::string home = homeDirectory();
  if (home.empty() || home[0] != '/') home = accountHome();
  if (home.empty() || home[0] != '/') return "";
  // "/home/u" gives "/home/u/.cache", and a home of "/" gives "/.cache" without a doubled slash.
  return home + (home.back() == '/' ? ".cache" : "/.cache");
}

namespace posix {

bool hostFileInfo(const std::string& hostPath, HostFileInfo& out) {
  // Reset first, so a failed call leaves default values and nothing from an earlier query. stat
  // follows symbolic links, so the facts are those of the link's target.
  out = HostFileInfo();
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return failed(errno);
  out.modified = static_cast<long long>(st.st_mtime);
  out.size = static_cast<long long>(st.st_size);
  out.regular = S_ISREG(st.st_mode);
  out.folder = S_ISDIR(st.st_mode);
  out.device = static_cast<unsigned long long>(st.st_dev);
  out.inode = static_cast<unsigned long long>(st.st_ino);
  detail::setFileError(0);
  return true;
}

bool makeHostFolders(const std::string& hostPath, unsigned mode) {
  return detail::withoutExceptions(false, [&] {
    struct stat st {};
    if (hostPath.empty()) return failed(ENOENT);
    if (::stat(hostPath.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? true : failed(ENOTDIR);
    // Parents are made first, by recursion: "/a/b/c" asks for "/a/b", which asks for "/a". The
    // slash at position 0 ends the climb, as the root needs no making; a relative name without a
    // slash ends it too.
    std::size_t slash = hostPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeHostFolders(hostPath.substr(0, slash), mode))
      return false;
    // Another process may make the folder between the stat above and this call, so EEXIST is no
    // failure yet. The stat that follows decides whether what is there is a folder.
    if (::mkdir(hostPath.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return failed(errno);
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return failed(ENOTDIR);
    detail::setFileError(0);
    return true;
  });
}

bool replaceHostFile(const std::string& hostPath, const void* data, std::size_t size, unsigned mode) {
  static std::atomic<unsigned long> serial{0};
  return detail::withoutExceptions(false, [&] {
    // A name of its own for each writer, so that two processes or threads never share one.
    std::string temporary = hostPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                            std::to_string(serial.fetch_add(1));
    // O_EXCL makes the open fail if the name is already there, so a file left by an earlier
    // process with the same number is never written into.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0) return failed(errno);
    bool written = writeAll(fd, static_cast<const unsigned char*>(data), size);
    // EIO stands in when errno is 0, so that a failed write cannot pass for success in the tests
    // below.
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    // Some file systems report a failed write only at close, so its result counts too. The first
    // error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    // The temporary lies in the target's own folder, so rename swaps it in as one step: a reader
    // opens either the old file or the complete new one.
    if (error == 0 && ::rename(temporary.c_str(), hostPath.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlink(temporary.c_str());
      return failed(error);
    }
    detail::setFileError(0);
    return true;
  });
}

namespace {

// The process of a temporary's name "...tmp-<process>-<n>"; 0 when the name is none.
long temporaryWriter(const char* name) {
  // The last mark counts, since the target's own name may contain one: "a.tmp-1-2.tmp-77-5" gives
  // 77.
  const char* mark = std::strstr(name, ".tmp-");
  if (mark == nullptr) return 0;
  for (const char* next = std::strstr(mark + 1, ".tmp-"); next != nullptr; next = std::strstr(next + 1, ".tmp-"))
    mark = next;
  const char* at = mark + 5;
  long process = 0;
  const char* digits = at;
  while (*at >= '0' && *at <= '9' && process < 1'000'000'000) process = process * 10 + (*at++ - '0');
  // "x.tmp-12", "x.tmp-12-" and "x.tmp--3" all end here with 0. So does a process number too long
  // for the loop above, which leaves a digit where '-' is expected.
  if (at == digits || *at != '-' || at[1] == '\0') return 0;
  for (++at; *at != '\0'; ++at)
    if (*at < '0' || *at > '9') return 0;
  return process;
}

}  // namespace

int removeStaleTemporaries(const std::string& hostFolder) {
  return detail::withoutExceptions(0, [&] {
    DIR* folder = ::opendir(hostFolder.c_str());
    if (folder == nullptr) {
      detail::setFileError(errno);
      return 0;
    }
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* e = ::readdir(folder)) {
      // Names that are no temporaries give 0 and are passed over. This process's own are kept as
      // well, as another of its threads may be between open and rename.
      long process = temporaryWriter(e->d_name);
      // A process that is there (or that we may not signal) may still be writing.
      if (process <= 0 || process == self || !platform::processHasEnded(process)) continue;
      struct stat st {};
      std::string path = hostFolder + "/" + e->d_name;
      // lstat does not follow links, so a symbolic link with such a name is left alone. Only files
      // really unlinked are counted.
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    detail::setFileError(0);
    return removed;
  });
}

}  // namespace posix

}  // namespace platform
