#include "cli/display.h"

#include "cli/session.h"

namespace cli {

std::string displayPath(const std::string& ansiPath) {
  std::string text = toUtf8(ansiPath);
  // A drive path (D:\PICS\A.JPG) is shown as the library holds it.
  bool drive = text.size() >= 2 && text[1] == ':';
  if (!drive)
    for (char& c : text)
      if (c == '\\') c = '/';
  return text;
}

}  // namespace cli
