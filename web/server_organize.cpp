// The answers of the organizing routes: moving, copying, removing, reordering and sorting
// pictures, and what a photograph is.

#include "vellumoire/metadata/photo_facts.h"
#include "web/server_impl.h"

namespace web {

namespace {

// Fits in an int, so the casts of tab, to and pic below lose nothing.
constexpr long long kMaxIndex = 100000000;
// The largest std::uint32_t, so a key that passes is stored whole: 4294967295 is taken, 4294967296
// refused.
constexpr long long kMaxKey = 0xFFFFFFFFll;
constexpr std::size_t kMaxNamed = 100000;

HttpAnswer replyOf(const Reply& reply) { return jsonAnswer(reply.status, reply.body); }

// Fills out only once both numbers have passed, so a false return leaves it untouched. The members
// are looked for before they are read, because operator[] on a const Json must not be asked for a
// key that is absent. A number written as 3.0 counts as a float and is refused.
bool pictureKey(const Json& j, AlbumSession::PictureKey& out) {
  if (!j.is_object() || !j.contains("pic") || !j.contains("key")) return false;
  const Json& pic = j["pic"];
  const Json& key = j["key"];
  if (!pic.is_number_integer() || !key.is_number_integer()) return false;
  // An unsigned value too large for long long turns negative here, so the test for less than zero
  // refuses it too.
  long long p = pic.get<long long>(), k = key.get<long long>();
  if (p < 0 || p > kMaxIndex || k < 0 || k > kMaxKey) return false;
  out.pic = static_cast<int>(p);
  out.key = static_cast<std::uint32_t>(k);
  return true;
}

// "pictures": [{"pic": 3, "key": 123}, ...]
bool pictureKeys(const Fields& f, std::vector<AlbumSession::PictureKey>& out) {
  const Json* body = f.body();
  if (body == nullptr || !body->contains("pictures")) return false;
  const Json& list = (*body)["pictures"];
  // An empty list is refused just as one of 100001 entries is, so the session is handed at least
  // one picture.
  if (!list.is_array() || list.empty() || list.size() > kMaxNamed) return false;
  out.clear();
  for (const Json& j : list) {
    AlbumSession::PictureKey p;
    // One bad entry refuses the whole list; out then holds the entries before it, which the
    // callers drop by answering 400. Duplicates are kept, in the order given.
    if (!pictureKey(j, p)) return false;
    out.push_back(p);
  }
  return true;
}

constexpr const char* kNamePictures =
    "Name the tab and its pictures: {\"tab\": 0, \"pictures\": [{\"pic\": 0, \"key\": 0}]}.";

}  // namespace

HttpAnswer WebServer::Impl::movePictures(const Fields& f) {
  long long tab = 0, to = 0;
  std::vector<AlbumSession::PictureKey> pictures;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.integer("to", 0, kMaxIndex, to) ||
      !pictureKeys(f, pictures))
    return errorAnswer(400, std::string(kNamePictures) + " and the tab they go to");
  // The last argument is what sets a move apart from a copy, which makes the same checks and
  // passes false.
  return replyOf(session.placePictures(static_cast<int>(tab), pictures, static_cast<int>(to), true));
}

HttpAnswer WebServer::Impl::copyPictures(const Fields& f) {
  long long tab = 0, to = 0;
  std::vector<AlbumSession::PictureKey> pictures;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.integer("to", 0, kMaxIndex, to) ||
      !pictureKeys(f, pictures))
    return errorAnswer(400, std::string(kNamePictures) + " and the tab they go to");
  return replyOf(session.placePictures(static_cast<int>(tab), pictures, static_cast<int>(to), false));
}

HttpAnswer WebServer::Impl::removePictures(const Fields& f) {
  long long tab = 0;
  std::vector<AlbumSession::PictureKey> pictures;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !pictureKeys(f, pictures))
    return errorAnswer(400, kNamePictures);
  return replyOf(session.removePictures(static_cast<int>(tab), pictures));
}

HttpAnswer WebServer::Impl::reorderPictures(const Fields& f) {
  long long tab = 0;
  std::vector<AlbumSession::PictureKey> pictures;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !pictureKeys(f, pictures))
    return errorAnswer(400, kNamePictures);
  AlbumSession::PictureKey before;
  // The body can be dereferenced here because pictureKeys returns true only when there is one, so
  // this must stay after that test. A missing "before" and a null one are treated alike: neither
  // is parsed, and the session gets a null pointer.
  bool hasBefore = f.body()->contains("before") && !(*f.body())["before"].is_null();
  if (hasBefore && !pictureKey((*f.body())["before"], before))
    return errorAnswer(400, "Name the picture they go before by pic and key (null: at the end).");
  return replyOf(session.reorderPictures(static_cast<int>(tab), pictures, hasBefore ? &before : nullptr));
}

HttpAnswer WebServer::Impl::sortPictures(const Fields& f) {
  long long tab = 0;
  std::string by;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.text("by", by))
    return errorAnswer(400, "Name the tab and the order: {\"tab\": 0, \"by\": \"name\" or \"date\"}.");
  // The text of by is handed on as it came; the status sent back is the one in the session's
  // reply.
  return replyOf(session.sortPictures(static_cast<int>(tab), by));
}

// Works in two steps: the session turns tab, pic and key into a path, then the facts are read from
// the file at that path.
HttpAnswer WebServer::Impl::pictureFacts(const Fields& f) {
  std::optional<PictureRef> p = pictureRef(f);
  if (!p) return errorAnswer(400, "A picture is named by tab, pic and key.");
  std::string path;
  if (!session.pictureLibraryPath(p->tab, p->pic, p->key, path))
    return errorAnswer(404, "That picture is no longer there.");
  // The file is read without the album's lock.
  metadata::PhotoFacts facts;
  std::string why;
  // A file that cannot be read is still answered with 200, with readable false and the reason; 404
  // is kept for a picture the session does not find.
  if (!metadata::readPhotoFacts(path.c_str(), facts, why))
    return jsonAnswer(200, Json{{"readable", false}, {"why", why}, {"path", facts.hostPath}});
  return jsonAnswer(200, Json{{"readable", true},
                              {"taken", facts.taken},
                              {"camera", facts.camera},
                              {"lens", facts.lens},
                              {"exposure", facts.exposure},
                              {"aperture", facts.aperture},
                              {"iso", facts.iso},
                              {"focalLength", facts.focalLength},
                              {"width", facts.width},
                              {"height", facts.height},
                              {"format", facts.format},
                              {"size", facts.fileSize},
                              {"modified", facts.modified},
                              {"path", facts.hostPath}});
}

HttpAnswer WebServer::Impl::undo(const Fields&) { return replyOf(session.undo()); }
HttpAnswer WebServer::Impl::redo(const Fields&) { return replyOf(session.redo()); }

}  // namespace web
