#pragma once
// The peer: the same album kept in SQLite the way a careful developer would keep it. A table
// of tabs and a table of pictures with an index on (tab, key); the whole album is loaded into
// memory objects and saved back in one transaction; searches are case-insensitive LIKE
// queries; merging is INSERT ... WHERE NOT EXISTS on tab and key. Every commit is durable
// (synchronous=FULL).
//
// Its best search: a database may also carry an FTS5 trigram index on path and caption (what
// a careful user adds for substring search). The album then keeps it in step itself, in the
// same transaction as each change: a whole save rebuilds it, a merge indexes the pictures it
// added, a one-row change replaces that row's entry. Searches use it for texts of three
// characters or more (shorter ones cannot be found through trigrams and use LIKE).

#include <cstdint>
#include <string>
#include <vector>

#include "bench/album_model.h"

struct sqlite3;

namespace bench {

struct PeerPicture {
  std::int64_t id = 0;
  std::string dir, name, caption;
  std::uint32_t key = 0;
};

struct PeerTab {
  std::int64_t id = 0;
  std::string name;
  std::vector<PeerPicture> pictures;
};

// An open album: the connection stays open as long as the album is, like an album file.
class PeerAlbum {
 public:
  PeerAlbum() = default;
  ~PeerAlbum();
  PeerAlbum(const PeerAlbum&) = delete;
  PeerAlbum& operator=(const PeerAlbum&) = delete;

  // Writes a new database holding the model (replacing any file of that name).
  static bool create(const std::string& path, const AlbumModel& model);
  // Adds the trigram index to an existing database and fills it.
  static bool addTextIndex(const std::string& path);

  // Connects and, with load, reads every tab and picture into memory.
  bool open(const std::string& path, bool load = true);
  bool save();                         // writes every tab and picture back, one transaction
  // The pictures matching text (path or caption, without regard to case), each path once,
  // in album order. The number found.
  int findAll(const char* text, std::vector<PeerPicture>& found);
  // The first matching picture in album order, or 0 when none matches.
  std::int64_t findNext(const char* text);
  // Brings the other database's tabs and pictures in: tabs matched by name without regard
  // to case, a picture only when its tab does not hold its key yet; unmatched tabs are added.
  bool merge(const std::string& otherPath);
  // Replaces the directory beginning `from` (without regard to case) by `to`.
  bool changePaths(const char* from, const char* to);
  // One picture's caption changed, durably: one UPDATE in its own transaction.
  bool setCaption(std::int64_t pictureId, const std::string& caption);
  // One picture added at the end of a tab, durably: one INSERT in its own transaction.
  bool addPicture(std::int64_t tabId, const PeerPicture& picture);
  bool hasTextIndex() const { return textIndex_; }
  void close();

  const std::vector<PeerTab>& tabs() const { return tabs_; }

 private:
  bool exec(const char* sql);
  bool connect(const std::string& path, bool fresh);
  bool useIndexFor(const char* text) const;
  sqlite3* db_ = nullptr;
  bool textIndex_ = false;
  std::vector<PeerTab> tabs_;
};

}  // namespace bench
