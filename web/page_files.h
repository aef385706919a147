#pragma once
// The page's files (HTML, CSS, JavaScript), compiled into the program from web/page/.

#include <cstddef>
#include <string>

namespace web {

struct PageFile {
  const char* name;
  const char* type;  // its Content-Type
  const unsigned char* data;
  std::size_t size;
};

// The file of that name, NULL when there is none.
const PageFile* pageFile(const std::string& name);

}  // namespace web
