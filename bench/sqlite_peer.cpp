#include "bench/sqlite_peer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace bench {
namespace {

// The integer primary keys are SQLite's row ids: a row inserted without an id gets one above the
// largest in use. merge() and addPicture() rely on this to put new pictures last. The index on
// (tab, key) serves merge()'s test for a key that a tab already holds.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS tabs(id INTEGER PRIMARY KEY, pos INTEGER NOT NULL,"
    " name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pictures(id INTEGER PRIMARY KEY,"
    " tab INTEGER NOT NULL REFERENCES tabs(id), dir TEXT NOT NULL, name TEXT NOT NULL,"
    " caption TEXT NOT NULL, key INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS pictures_tab_key ON pictures(tab, key);";

// The match of both searches: the path or the caption holds the text, ASCII letters folded.
const char* const kMatch =
    "(p.dir || p.name) LIKE '%' || ?1 || '%' OR p.caption LIKE '%' || ?1 || '%'";

// The trigram index: an external-content FTS5 table over a view of the pictures' paths and
// captions, so that the texts are not stored twice.
const char* const kTextIndex =
    "CREATE VIEW IF NOT EXISTS picture_texts AS"
    " SELECT id, dir || name AS path, caption FROM pictures;"
    "CREATE VIRTUAL TABLE IF NOT EXISTS pictures_fts USING fts5(path, caption,"
    " content='picture_texts', content_rowid='id', tokenize='trigram');";

// The same match through the index: the text as one phrase (a substring, without regard to
// case), quotes doubled.
const char* const kIndexedMatch = "p.id IN (SELECT rowid FROM pictures_fts WHERE pictures_fts MATCH ?2)";

// Inside the quotes FTS5 takes words such as AND, and signs such as *, as plain text. The input
// say "hi" becomes "say ""hi""".
std::string phrase(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"') out += '"';
    out += *c;
  }
  return out + "\"";
}

// Owns one prepared statement and finalizes it at the end of its scope, which has to come before
// the connection is closed. A failed prepare is printed and leaves the object false, so callers
// test it before they trust a result.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
      s_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the string must live
  // unchanged until the statement has been stepped.
  void text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  void text(int i, const char* v) { sqlite3_bind_text(s_, i, v, -1, SQLITE_STATIC); }
  void integer(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  std::string column(int i) const {
    // The text is fetched before its length, because the fetch may convert the value and so change
    // its byte count. A NULL column becomes an empty string.
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
             : std::string();
  }
  std::int64_t number(int i) const { return sqlite3_column_int64(s_, i); }
  int step() { return sqlite3_step(s_); }
  bool run() {
    int rc = sqlite3_step(s_);
    // The reset lets save() bind and run the same statement for the next row, and it ends the
    // statement before the commit. A statement that yields a row counts as failed here, so run()
    // is for changes, not for queries.
    sqlite3_reset(s_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

}  // namespace

PeerAlbum::~PeerAlbum() { close(); }

void PeerAlbum::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  tabs_.clear();
}

// Runs the statements of `sql` in turn and stops at the first that fails. What the earlier ones
// did stays in effect, so callers with an open transaction must roll it back.
bool PeerAlbum::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s\n", message ? message : "error");
  sqlite3_free(message);
  return false;
}

bool PeerAlbum::connect(const std::string& path, bool fresh) {
  close();
  // A journal or WAL file left by an earlier database of this name could otherwise be taken as
  // belonging to the new one.
  if (fresh) {
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
    ::unlink((path + "-wal").c_str());
  }
  // Without `fresh` a missing file is an error and no empty database appears in its place. When
  // opening fails, SQLite can still hand back a handle; it stays in db_ until close() releases it.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | (fresh ? SQLITE_OPEN_CREATE : 0),
                      nullptr) != SQLITE_OK)
    return false;
  // WAL by default (the faster of the two durable modes here); BENCH_SQLITE_JOURNAL=DELETE
  // gives the classic rollback journal.
  const char* journal = std::getenv("BENCH_SQLITE_JOURNAL");
  std::string pragmas = std::string("PRAGMA synchronous=FULL; PRAGMA journal_mode=") +
                        (journal && *journal ? journal : "WAL") + ";";
  if (!exec(pragmas.c_str()) || (fresh && !exec(kSchema))) return false;
  // The database itself tells whether it is indexed, so an album opened after addTextIndex() keeps
  // the index in step without being told.
  Statement index(db_, "SELECT 1 FROM sqlite_master WHERE name = 'pictures_fts'");
  textIndex_ = index && index.step() == SQLITE_ROW;
  return true;
}

bool PeerAlbum::addTextIndex(const std::string& path) {
  PeerAlbum album;
  if (!album.connect(path, false)) return false;
  // 'rebuild' is a command to FTS5, not a row: it empties the index and fills it again from the
  // view. If a step fails, closing the connection undoes the open transaction. The checkpoint
  // moves the WAL's contents into the main file and cuts the WAL to nothing.
  return album.exec("BEGIN") && album.exec(kTextIndex) &&
         album.exec("INSERT INTO pictures_fts(pictures_fts) VALUES('rebuild'); COMMIT;") &&
         album.exec("PRAGMA wal_checkpoint(TRUNCATE);");
}

bool PeerAlbum::useIndexFor(const char* text) const {
  return textIndex_ && std::strlen(text) >= 3;
}

bool PeerAlbum::create(const std::string& path, const AlbumModel& model) {
  PeerAlbum album;
  if (!album.connect(path, true)) return false;
  std::int64_t id = 0;
  for (const auto& tab : model.tabs) {
    PeerTab t;
    t.name = tab.name;
    for (const auto& p : tab.pictures) {
      PeerPicture q;
      // Ids count on across the tabs, just as save() numbers them again below.
      q.id = ++id;
      q.dir = p.dir;
      q.name = p.name;
      q.caption = p.caption;
      q.key = p.key;
      t.pictures.push_back(std::move(q));
    }
    album.tabs_.push_back(std::move(t));
  }
  return album.save() && album.exec("PRAGMA wal_checkpoint(TRUNCATE);");
}

bool PeerAlbum::open(const std::string& path, bool load) {
  if (!connect(path, false)) return false;
  // tabs_ is empty here. save() would then store an album without tabs, so it needs an open with
  // load.
  if (!load) return true;
  Statement tabs(db_, "SELECT id, name FROM tabs ORDER BY pos");
  if (!tabs) return false;
  // Maps a tab's id to its position in tabs_; a position stays valid when the vector grows, where
  // a pointer would not.
  std::unordered_map<std::int64_t, std::size_t> where;
  while (tabs.step() == SQLITE_ROW) {
    PeerTab t;
    t.id = tabs.number(0);
    t.name = tabs.column(1);
    where.emplace(t.id, tabs_.size());
    tabs_.push_back(std::move(t));
  }
  // Pictures were written in album order, so the row order is each tab's order.
  Statement pictures(db_, "SELECT id, tab, dir, name, caption, key FROM pictures ORDER BY id");
  if (!pictures) return false;
  while (pictures.step() == SQLITE_ROW) {
    auto it = where.find(pictures.number(1));
    // A picture whose tab is not in the table is left out of the loaded album.
    if (it == where.end()) continue;
    PeerPicture p;
    p.id = pictures.number(0);
    p.dir = pictures.column(2);
    p.name = pictures.column(3);
    p.caption = pictures.column(4);
    p.key = static_cast<std::uint32_t>(pictures.number(5));
    tabs_[it->second].pictures.push_back(std::move(p));
  }
  return true;
}

// Empties both tables and writes tabs_ back with new ids from 1: two tabs with 2 and 3 pictures
// get tab ids 1 and 2 and picture ids 1 to 5. An id obtained before a save may therefore name
// another picture afterwards.
bool PeerAlbum::save() {
  if (!exec("BEGIN; DELETE FROM pictures; DELETE FROM tabs;")) return false;
  Statement tab(db_, "INSERT INTO tabs(id, pos, name) VALUES(?1, ?2, ?3)");
  Statement picture(db_,
                    "INSERT INTO pictures(id, tab, dir, name, caption, key)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  bool ok = tab && picture;
  std::int64_t tabId = 0, pictureId = 0;
  for (auto& t : tabs_) {
    if (!ok) break;
    t.id = ++tabId;
    tab.integer(1, t.id);
    // The position equals the new id, so ordering by pos gives the order of tabs_.
    tab.integer(2, t.id);
    tab.text(3, t.name);
    ok = tab.run();
    for (auto& p : t.pictures) {
      if (!ok) break;
      p.id = ++pictureId;
      picture.integer(1, p.id);
      picture.integer(2, t.id);
      picture.text(3, p.dir);
      picture.text(4, p.name);
      picture.text(5, p.caption);
      picture.integer(6, p.key);
      ok = picture.run();
    }
  }
  if (ok && textIndex_) ok = exec("INSERT INTO pictures_fts(pictures_fts) VALUES('rebuild')");
  // A rollback that succeeds must still report failure, hence the `&& ok`. The other changes end
  // in the same way.
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

int PeerAlbum::findAll(const char* text, std::vector<PeerPicture>& found) {
  found.clear();
  Statement query(db_, std::string("SELECT p.id, p.dir, p.name, p.caption, p.key FROM pictures p"
                                   " JOIN tabs t ON t.id = p.tab WHERE ") +
                           (useIndexFor(text) ? kIndexedMatch : kMatch) + " ORDER BY t.pos, p.id");
  if (!query) return 0;
  std::string words = phrase(text);
  // This choice must match the one made for the SQL above: the LIKE match reads ?1 and the index
  // match reads ?2.
  if (useIndexFor(text)) query.text(2, words);
  else query.text(1, text);
  std::unordered_set<std::string> seen;
  while (query.step() == SQLITE_ROW) {
    PeerPicture p;
    p.id = query.number(0);
    p.dir = query.column(1);
    p.name = query.column(2);
    // Rows come in album order, so of several pictures with the same path the first one is kept,
    // with its own caption and key.
    if (!seen.insert(p.dir + p.name).second) continue;
    p.caption = query.column(3);
    p.key = static_cast<std::uint32_t>(query.number(4));
    found.push_back(std::move(p));
  }
  return static_cast<int>(found.size());
}

std::int64_t PeerAlbum::findNext(const char* text) {
  Statement query(db_, std::string("SELECT p.id FROM pictures p JOIN tabs t ON t.id = p.tab"
                                   " WHERE ") +
                           (useIndexFor(text) ? kIndexedMatch : kMatch) +
                           " ORDER BY t.pos, p.id LIMIT 1");
  if (!query) return 0;
  std::string words = phrase(text);
  if (useIndexFor(text)) query.text(2, words);
  else query.text(1, text);
  // Stored ids begin at 1, so 0 is free to mean no match; it also stands for a failed query.
  return query.step() == SQLITE_ROW ? query.number(0) : 0;
}

// Joins the other database to this connection and merges with set-wide statements. SQLite refuses
// to attach or detach inside a transaction, so ATTACH comes before BEGIN, and DETACH after COMMIT
// or ROLLBACK. tabs_ does not show the result until the album is opened again.
bool PeerAlbum::merge(const std::string& otherPath) {
  Statement attach(db_, "ATTACH DATABASE ?1 AS other");
  attach.text(1, otherPath);
  if (!attach.run()) return false;
  std::int64_t before = 0;
  {
    // The block finalizes this SELECT, and so ends its read, before the merge begins its own
    // transaction.
    Statement last(db_, "SELECT coalesce(max(id), 0) FROM pictures");
    if (last && last.step() == SQLITE_ROW) before = last.number(0);
  }
  // With 3 as the highest position here, unmatched tabs at 2 and 4 in the other album land at 5
  // and 7; gaps do no harm, since positions serve only for ordering. If several tabs here share a
  // name, the primary key of `pairs` and OR IGNORE keep the first by position.
  bool ok = exec(
      "BEGIN;"
      // Tabs without a match come after the album's own, in the other album's order.
      "INSERT INTO main.tabs(pos, name)"
      " SELECT (SELECT coalesce(max(pos), 0) FROM main.tabs) + o.pos, o.name FROM other.tabs o"
      " WHERE NOT EXISTS (SELECT 1 FROM main.tabs t WHERE upper(t.name) = upper(o.name))"
      " ORDER BY o.pos;"
      // Which tab of this album each tab of the other goes into.
      "CREATE TEMP TABLE pairs(other INTEGER PRIMARY KEY, mine INTEGER NOT NULL, pos INTEGER);"
      "INSERT OR IGNORE INTO temp.pairs SELECT o.id, t.id, o.pos FROM other.tabs o"
      " JOIN main.tabs t ON upper(t.name) = upper(o.name) ORDER BY t.pos;"
      // A picture joins its tab unless the tab held its key before the merge.
      "INSERT INTO main.pictures(tab, dir, name, caption, key)"
      " SELECT r.mine, p.dir, p.name, p.caption, p.key"
      " FROM other.pictures p JOIN temp.pairs r ON r.other = p.tab"
      " WHERE NOT EXISTS (SELECT 1 FROM main.pictures q WHERE q.tab = r.mine AND q.key = p.key)"
      " ORDER BY r.pos, p.id;"
      "DROP TABLE temp.pairs;");
  // New rows have ids above `before`: with 500 before and 20 pictures added, rows 501 to 520 are
  // indexed and the old entries stay untouched.
  if (ok && textIndex_) {
    Statement index(db_, "INSERT INTO pictures_fts(rowid, path, caption)"
                         " SELECT id, dir || name, caption FROM pictures WHERE id > ?1");
    index.integer(1, before);
    ok = index && index.run();
  }
  ok = ok && exec("COMMIT");
  // The rollback also removes the temporary table, which was created inside the transaction.
  if (!ok) exec("ROLLBACK");
  return exec("DETACH DATABASE other") && ok;
}

bool PeerAlbum::changePaths(const char* from, const char* to) {
  if (!exec("BEGIN")) return false;
  // From "/old/" to "/new/", the directory "/OLD/trip/" matches on its first 5 characters; the
  // rest from character 6, "trip/", is kept, giving "/new/trip/". An empty `from` matches each row
  // and puts `to` in front.
  Statement update(db_,
                   "UPDATE pictures SET dir = ?2 || substr(dir, length(?1) + 1)"
                   " WHERE upper(substr(dir, 1, length(?1))) = upper(?1)");
  update.text(1, from);
  update.text(2, to);
  bool ok = update && update.run();
  // One call may change many rows, so the index is rebuilt whole instead of entry by entry.
  if (ok && textIndex_) ok = exec("INSERT INTO pictures_fts(pictures_fts) VALUES('rebuild')");
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool PeerAlbum::setCaption(std::int64_t pictureId, const std::string& caption) {
  if (!exec("BEGIN")) return false;
  bool ok = true;
  if (textIndex_) {
    // The old entry leaves the index with the texts it was made from.
    Statement forget(db_, "INSERT INTO pictures_fts(pictures_fts, rowid, path, caption)"
                          " SELECT 'delete', id, dir || name, caption FROM pictures WHERE id = ?1");
    forget.integer(1, pictureId);
    ok = forget && forget.run();
  }
  // This has to follow the removal above: once the row has changed, the old caption can no longer
  // be read from it, and its trigrams would stay in the index.
  Statement update(db_, "UPDATE pictures SET caption = ?2 WHERE id = ?1");
  update.integer(1, pictureId);
  update.text(2, caption);
  // An unknown id updates no row, which SQLite does not count as an error; the row count turns it
  // into a failure.
  ok = ok && update && update.run() && sqlite3_changes(db_) == 1;
  if (ok && textIndex_) {
    Statement index(db_, "INSERT INTO pictures_fts(rowid, path, caption)"
                         " SELECT id, dir || name, caption FROM pictures WHERE id = ?1");
    index.integer(1, pictureId);
    ok = index && index.run();
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// The id in `picture` is not used. SQLite gives the row the next id, and since pictures are read
// in id order it comes last in its tab.
bool PeerAlbum::addPicture(std::int64_t tabId, const PeerPicture& picture) {
  if (!exec("BEGIN")) return false;
  Statement insert(db_, "INSERT INTO pictures(tab, dir, name, caption, key)"
                        " VALUES(?1, ?2, ?3, ?4, ?5)");
  insert.integer(1, tabId);
  insert.text(2, picture.dir);
  insert.text(3, picture.name);
  insert.text(4, picture.caption);
  insert.integer(5, picture.key);
  bool ok = insert && insert.run();
  if (ok && textIndex_) {
    // last_insert_rowid() is still the picture's id, because nothing else has been inserted on
    // this connection in between.
    Statement index(db_, "INSERT INTO pictures_fts(rowid, path, caption)"
                         " VALUES(last_insert_rowid(), ?1 || ?2, ?3)");
    index.text(1, picture.dir);
    index.text(2, picture.name);
    index.text(3, picture.caption);
    ok = index && index.run();
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

}  // namespace bench
