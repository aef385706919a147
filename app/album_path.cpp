// An album file's name as the album holds it, whatever the length of its folder's path.

#include <filesystem>
#include <system_error>

#include "app/text.h"
#include "vellumoire/album.h"
#include "vellumoire/platform/files.h"

namespace app {

bool albumFilePath(const std::string& path, std::string& out, std::string& why) {
  if (path.empty()) {
    why = "no album file name given";
    return false;
  }
  std::string text;
  if (!ansi(path, text, why)) return false;
  for (char& c : text)
    if (c == '/') c = '\\';
  // The album's path, and that of the temporary file a save writes beside it, hold 79 bytes.
  // An album in a folder of a longer path is named relative to its folder, through a drive
  // letter mapped to the folder: only its own file name must fit.
  constexpr std::size_t limit = ALBUM_PATH_SIZE - 1;
  constexpr std::size_t temporaryName = 11;  // QKVER10.TMP
  std::size_t cut = text.find_last_of('\\');
  std::size_t folderLength = cut == std::string::npos ? 0 : cut + 1;
  if (text.size() <= limit && folderLength + temporaryName <= limit) {
    out = text;
    return true;
  }
  std::string name = text.substr(folderLength);
  std::error_code ec;
  std::filesystem::path folder =
      std::filesystem::absolute(std::filesystem::path(path).parent_path(), ec).lexically_normal();
  std::string host = folder.string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  char drive = ec ? 0 : platform::driveForFolder(host);
  if (drive == 0 || 3 + name.size() > limit) {
    why = path + ": the album file's name is longer than " + std::to_string(limit - 3) +
          " bytes as the album stores it; use a shorter one";
    return false;
  }
  out = std::string(1, drive) + ":\\" + name;
  return true;
}

}  // namespace app
