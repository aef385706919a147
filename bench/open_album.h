#pragma once
// An album opened through the library as the application opens one: a headless view, the
// album, initialize. Or, for the batch side, read in merge mode without a view.

#include <string>

class TAlbum;
class NOTEBOOK;

namespace bench {

// The library's spelling of a host path: '\' separators.
std::string libraryName(const std::string& hostPath);

class OpenAlbum {
 public:
  OpenAlbum() = default;
  ~OpenAlbum();
  OpenAlbum(const OpenAlbum&) = delete;
  OpenAlbum& operator=(const OpenAlbum&) = delete;

  bool open(const std::string& hostPath);       // with a view; true when status 0
  bool openMerge(const std::string& hostPath);  // without a view, merge mode
  void close();

  TAlbum* album = nullptr;
  NOTEBOOK* view = nullptr;
};

}  // namespace bench
