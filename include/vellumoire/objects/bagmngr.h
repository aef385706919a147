#pragma once
// TBagMngr: the picture-file manager. It keeps the directories that pictures lie in, as a
// table of directory entries; a picture's path is an entry plus its file name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vellumoire/platform/export.h"

class IStream;
class TStrDict;

constexpr std::uint32_t NO_DIR = 0xFFFFFFFFu;

class OUTSIDE_API TBagMngr {
 public:
  // A new empty manager for album's pictures, its texts kept in dict. NULL when it cannot be
  // made.
  static TBagMngr* create(void* album, TStrDict* dict);
  // Reads the manager's section from stream. NULL when it cannot be made; a section that
  // fails its checks fails the stream.
  static TBagMngr* read(IStream& stream, void* album, TStrDict* dict);
  ~TBagMngr();
  TBagMngr(const TBagMngr&) = delete;
  TBagMngr& operator=(const TBagMngr&) = delete;

  bool write(IStream& stream);  // true on success; on failure the stream is failed
  // With a NULL from every entry becomes `to`; otherwise entries that begin with `from`,
  // compared without regard to case, have that beginning replaced by `to`. Returns the number
  // of entries changed. The rewrite is whole or not made: -1, with every entry as it was, when
  // memory runs out or a new text would be longer than a directory text may be (255).
  int resetPaths(const char* from, const char* to);
  // The same for the entries that are the folder `from` as it is spelled, letter case and
  // all, or lie below it (a '\\' follows from in them): on a host that tells letter case
  // apart, Trip and TRIP are two folders. A NULL from changes nothing (0).
  int resetPathsAsSpelled(const char* from, const char* to);
  void setMergeMode(int on);
  int mergeMode() const;

  // directoryIndex: the entry for a directory text (an equal text gets the same entry),
  // NO_DIR when memory ran out. directory: its text, "" for NO_DIR or out of range.
  std::uint32_t directoryIndex(const char* dir, std::size_t length);
  const char* directory(std::uint32_t index) const;
  std::uint32_t count() const;
  // The number of pictures whose directory entry `index` is (kept by the pictures).
  void addUse(std::uint32_t index, int delta);
  int uses(std::uint32_t index) const;
  // The entries folded to upper case for the pictures' match test, count() of them; each is
  // folded once (and again after resetPaths). False when memory ran out.
  bool foldedDirectories(const std::string** out);

 private:
  TBagMngr() = default;
  int rewrite(const char* from, const char* to, bool asSpelled);
  struct Table;
  Table* table_ = nullptr;
  int mergeMode_ = 0;
};
