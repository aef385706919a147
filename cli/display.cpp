#include "cli/display.h"

#include "web/text.h"

namespace cli {

// A drive path (D:\PICS\A.JPG) is shown as the library holds it; the browser shows paths alike.
std::string displayPath(const std::string& ansiPath) { return web::displayPath(ansiPath); }

}  // namespace cli
