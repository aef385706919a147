// The server's routes: one line each, naming its method, its address, where it is answered
// and its handler; then the handlers, each reading what it acts on and answering.

#include <cctype>
#include <filesystem>
#include <string_view>

#include "vellumoire/platform/files.h"
#include "web/page_files.h"
#include "web/picture_batch.h"
#include "web/request_guard.h"
#include "web/server_impl.h"
#include "app/text.h"

namespace web {

namespace {

constexpr int kThumbSize = kLargestThumbnail;
// Asked for when a request carries "large". A GIF that movingGif() accepts does not pass through
// this size: its bytes go out as they are.
constexpr int kLargeSize = 1600;
// The most paths one /api/pictures/add may list. A folder named instead is not measured against
// it.
constexpr std::size_t kMaxPaths = 10000;
constexpr std::size_t kMaxBatch = 200;  // thumbnails asked for in one request, at most
// Bounds tab ids, positions, priorities and job ids. It lies below the largest 32-bit int
// (2147483647), so the casts to int that follow Fields::integer() change no value.
constexpr long long kMaxIndex = 100000000;
// The largest value that 32 unsigned bits hold. A picture's key is read as a long long, checked
// against this and then narrowed to std::uint32_t without loss.
constexpr long long kMaxKey = 0xFFFFFFFFll;
// A GIF's large view is its own file, so that it moves; larger ones are shown still.
constexpr std::size_t kMaxMovingGif = 64u << 20;

// The header of a picture's answer that says what is wrong with a picture shown only in part.
constexpr const char* kDamageHeader = "X-Picture-Damage";

// A text as a header's value: printable ASCII, anything else a space, at most 300 bytes.
std::string headerText(const std::string& text) {
  // The cut counts bytes and may split a UTF-8 character. That leaves no stray half, because the
  // loop turns each byte of such a character into a space: a two-byte letter becomes two spaces. A
  // line break becomes a space too; left in, it would end the header early.
  std::string out = text.substr(0, 300);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
  return out;
}

// The file's own bytes when it is a GIF (told by its signature) no longer than kMaxMovingGif.
bool movingGif(const std::string& hostPath, std::string& bytes) {
  // The name is tested before the disk is touched, so that other pictures cost no read here. When
  // the signature does not match, bytes already holds the file although the result is false: a
  // caller that goes on with the same string must clear it first.
  std::string_view name(hostPath);
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // std::tolower is undefined for negative values, which a plain char can hold for bytes from 0x80
  // up, hence the cast.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".gif") return false;
  if (!platform::readHostFile(hostPath, bytes, kMaxMovingGif)) return false;
  // compare() stops at the end of a file shorter than six bytes and finds it unequal, so an empty
  // file is simply no GIF.
  return bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0;
}

using Handler = HttpAnswer (WebServer::Impl::*)(const Fields&);

}  // namespace

// One row of the table that route() searches. The method also settles where answer() takes the
// fields from: the query for GET, a JSON object in the body for the others. A handler that calls
// f.query() therefore needs a GET row, and one that calls f.body() a POST row.
struct WebServer::Impl::Route {
  const char* method;  // a GET route also answers HEAD
  // Compared whole and exactly: "/api/tab" does not match "/api/tab/" or "/api/tabs/new".
  const char* path;
  // The handlers in Lane::Quick use only page files, the token and the job list, never the
  // session. Keep it so when adding a row: a session call may wait for as long as a job holds the
  // album.
  Lane lane;
  // A pointer to a member of Impl, which answer() calls on its own object.
  Handler handle;
};

namespace {

using I = WebServer::Impl;

// The server's whole face. /api/push, the pages' push channel, is a WebSocket handshake and
// is taken by the network's side; the page's other files are served by their name.
const I::Route kRoutes[] = {
    {"GET", "/", Lane::Quick, &I::index},
    {"GET", "/api/state", Lane::Album, &I::state},
    {"GET", "/api/tab", Lane::Album, &I::tabPage},
    {"GET", "/api/picture", Lane::Pictures, &I::picture},
    {"POST", "/api/pictures", Lane::Pictures, &I::pictures},
    {"GET", "/api/missing", Lane::Album, &I::missing},
    {"GET", "/api/folders", Lane::Album, &I::folders},
    {"GET", "/api/path", Lane::Album, &I::describePath},
    {"GET", "/api/job", Lane::Quick, &I::job},
    {"GET", "/api/pdf", Lane::Album, &I::pdf},
    {"POST", "/api/show", Lane::Album, &I::show},
    {"POST", "/api/current", Lane::Album, &I::current},
    {"POST", "/api/tabs/new", Lane::Album, &I::newTab},
    {"POST", "/api/tabs/rename", Lane::Album, &I::renameTab},
    {"POST", "/api/tabs/remove", Lane::Album, &I::removeTab},
    {"POST", "/api/tabs/sort", Lane::Album, &I::sortTabs},
    {"POST", "/api/tabs/exchange", Lane::Album, &I::exchangeTabs},
    {"POST", "/api/caption", Lane::Album, &I::caption},
    {"POST", "/api/pictures/add", Lane::Album, &I::addPictures},
    {"POST", "/api/pictures/remove", Lane::Album, &I::removePicture},
    {"POST", "/api/pictures/move", Lane::Album, &I::movePictures},
    {"POST", "/api/pictures/copy", Lane::Album, &I::copyPictures},
    {"POST", "/api/pictures/remove-many", Lane::Album, &I::removePictures},
    {"POST", "/api/pictures/reorder", Lane::Album, &I::reorderPictures},
    {"POST", "/api/pictures/sort", Lane::Album, &I::sortPictures},
    {"GET", "/api/facts", Lane::Pictures, &I::pictureFacts},
    {"POST", "/api/undo", Lane::Album, &I::undo},
    {"POST", "/api/redo", Lane::Album, &I::redo},
    {"POST", "/api/find", Lane::Album, &I::findAll},
    {"POST", "/api/next", Lane::Album, &I::findNext},
    {"POST", "/api/rewrite", Lane::Album, &I::rewrite},
    {"POST", "/api/merge", Lane::Album, &I::merge},
    {"POST", "/api/print", Lane::Album, &I::print},
    {"POST", "/api/job/cancel", Lane::Quick, &I::cancelJob},
};
// Kept out of kRoutes because its address is a pattern, not one fixed text; route() hands it out
// after the table has been searched in vain.
const I::Route kPageAsset = {"GET", "", Lane::Quick, &I::pageAsset};

// A name of the page's files: lower-case letters, digits, "_" and "-", then .js, .css or .svg.
bool pageAssetName(const std::string& path) {
  if (path.size() < 2 || path[0] != '/') return false;
  // The last dot parts name and ending. In "/app.js" it stands at 4, so positions 1 to 3 are
  // checked; in "/.js" it stands at 1, which leaves no name, and the path is refused. A second dot
  // or slash fails the loop below, so "/../x.js" never becomes a file name.
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < 2) return false;
  for (std::size_t i = 1; i < dot; ++i) {
    char c = path[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  }
  std::string ending = path.substr(dot + 1);
  return ending == "js" || ending == "css" || ending == "svg";
}

// The status passes through as the session set it, so the choice between 400, 404 and 409 is made
// there and not in the handlers.
HttpAnswer replyAnswer(const Reply& reply) { return jsonAnswer(reply.status, reply.body); }

// The page's bytes are copied into the answer, so a header or cookie added to one answer does not
// reach the next.
HttpAnswer pageFileAnswer(const PageFile& page, const char* cache) {
  HttpAnswer a;
  a.type = page.type;
  a.body.assign(reinterpret_cast<const char*>(page.data), page.size);
  a.headers.emplace_back("Cache-Control", cache);
  return a;
}

}  // namespace

// Nothing made here may be kept by the browser: states go out of date with each change, and
// /api/state carries the token. dump() throws on text that is not UTF-8, which inside a handler
// ends as the 500 of answer().
HttpAnswer jsonAnswer(int status, const Json& body) {
  HttpAnswer a;
  a.status = status;
  a.type = "application/json; charset=utf-8";
  a.body = body.dump();
  a.headers.emplace_back("Cache-Control", "no-store");
  return a;
}

HttpAnswer errorAnswer(int status, const std::string& message) {
  return jsonAnswer(status, Json{{"error", message}});
}

// Reads a whole number from the JSON body if there is one, else from the query. It is false when
// the field is absent, is not a whole number or lies outside low to high, both ends included. Then
// out keeps its value, so a caller's default survives.
bool Fields::integer(const char* name, long long low, long long high, long long& out) const {
  long long value = 0;
  if (body_ != nullptr) {
    auto it = body_->find(name);
    // A JSON number written 3.0 is a floating one, and "3" is a text: both are refused.
    if (it == body_->end() || !it->is_number_integer()) return false;
    value = it->get<long long>();
  } else {
    if (!query_->has(name)) return false;
    const std::string& text = query_->param(name);
    // Twelve characters give at most 999999999999, so the sum below cannot overflow a long long.
    // Leading zeros count towards the twelve.
    if (text.empty() || text.size() > 12) return false;
    // The digits begin after a minus sign; a sign with nothing after it is refused by the next
    // line. For "-12" the loop makes 1, then 1 * 10 + 2 = 12, and the sign is applied at the end.
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// Reads a text from the same source as integer(). An empty text counts as given, so handlers pass
// it on and leave the judgement to the session.
bool Fields::text(const char* name, std::string& out) const {
  if (body_ != nullptr) {
    auto it = body_->find(name);
    if (it == body_->end() || !it->is_string()) return false;
    out = it->get<std::string>();
  } else {
    if (!query_->has(name)) return false;
    out = query_->param(name);
  }
  // The length is counted in bytes and checked after out has been written: on false, out may hold
  // the overlong text. Callers that carry on regardless, such as folders(), clear it.
  return out.size() <= 4096;
}

// A picture is named by tab, position and key together. The position alone could point at a
// neighbour after another window removed or moved pictures; the session compares the key and
// refuses a mismatch.
std::optional<PictureRef> pictureRef(const Fields& f) {
  long long tab = 0, pic = 0, key = 0;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.integer("pic", 0, kMaxIndex, pic) ||
      !f.integer("key", 0, kMaxKey, key))
    return std::nullopt;
  return PictureRef{static_cast<int>(tab), static_cast<int>(pic), static_cast<std::uint32_t>(key)};
}

// HEAD is looked up as GET and finds the same row. A known address asked with the wrong method
// finds none, so answer() replies 404 to it as to an unknown address.
const WebServer::Impl::Route* WebServer::Impl::route(const HttpRequest& request) const {
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  for (const Route& r : kRoutes)
    if (method == r.method && request.path == r.path) return &r;
  if (method == "GET" && pageAssetName(request.path)) return &kPageAsset;
  return nullptr;
}

// A request without a route needs only the fixed 404, so it takes the quick lane.
Lane WebServer::Impl::laneOf(const Route* r) const { return r == nullptr ? Lane::Quick : r->lane; }

// Decides from the header alone whether a request is turned away; an empty result lets it go on.
// The verdict of judge() comes first, so a caller it refuses learns nothing about which addresses
// exist.
std::optional<HttpAnswer> WebServer::Impl::refusal(const HttpRequest& header) const {
  // The token is handed over from each place it may come in: the query, a header and the cookie.
  // Which of them is enough is for judge() to say.
  RequestFacts facts{header.method,      header.host,   header.origin, header.param("token"),
                     header.headerToken, header.cookie, header.upgrade};
  Verdict verdict = judge(facts, token, port);
  std::optional<HttpAnswer> out;
  if (!verdict.allowed) {
    out = errorAnswer(verdict.status, verdict.why);
  } else if (header.framedInChunks) {
    // The page never sends a body in chunks: it is refused before it is read.
    out = errorAnswer(411, "A request's body must come with its length (Content-Length).");
  } else if (header.upgrade && header.path != "/api/push") {
    out = errorAnswer(404, "There is nothing to listen to at that address.");
  }
  return out;
}

// Runs the handler and turns whatever goes wrong into an answer, so that no std::exception leaves
// this method.
HttpAnswer WebServer::Impl::answer(const Route* r, const HttpRequest& request) {
  if (r == nullptr) return errorAnswer(404, "There is nothing at that address.");
  try {
    // The route's method is compared, not the request's: a HEAD request must come this way too, as
    // it has no JSON body to parse.
    if (std::string(r->method) == "GET") return (this->*r->handle)(Fields(request));
    Json body;
    try {
      // An empty body is not JSON either, so even a change without fields, such as /api/tabs/sort,
      // has to send {}.
      body = Json::parse(request.body);
    } catch (const Json::parse_error& e) {
      // Its words quote none of the body: a body that is not UTF-8 cannot be quoted in an answer.
      return errorAnswer(
          400, "The request's body is not JSON in UTF-8 (at byte " + std::to_string(e.byte) + ").");
    }
    // Fields looks names up with find() and compares the result with end(), which suits an object;
    // a bare array or number stops here.
    if (!body.is_object()) return errorAnswer(400, "The request's body is not a JSON object.");
    return (this->*r->handle)(Fields(body));
  } catch (const std::exception&) {
    // Reached, for instance, when memory runs out or when an answer's text is not UTF-8. The
    // exception's own words are kept from the page.
    return errorAnswer(500, "The server could not answer that request.");
  }
}

// Appends to the headers a handler has set and replaces none, so call it once for an answer.
void WebServer::Impl::finish(HttpAnswer& a) const {
  a.headers.emplace_back("X-Content-Type-Options", "nosniff");
  a.headers.emplace_back("Referrer-Policy", "no-referrer");
  a.headers.emplace_back("X-Frame-Options", "DENY");
  a.headers.emplace_back("Content-Security-Policy", security);
}

std::vector<std::string> WebServer::Impl::greeting() {
  // The state comes first, so a page knows the album before it hears of the jobs at work on it.
  // Unlike the answer of state(), this one carries no token.
  std::vector<std::string> out{pushText("state", session.state().dump())};
  for (const std::shared_ptr<Job>& j : jobs.running())
    out.push_back(pushText("job", j->view().dump()));
  return out;
}

// ---- The page ----------------------------------------------------------------------------

HttpAnswer WebServer::Impl::index(const Fields& f) {
  // Browsers do not keep cookies apart by port, which is why the cookie's name is made from it:
  // two servers on one host would otherwise overwrite each other's token.
  HttpAnswer a = pageFileAnswer(*pageFile("index.html"), "no-store");
  // The first page sets the token as a cookie of this server alone, for its pictures and its
  // push channel; changes still carry it in a header.
  if (f.query()->has("token"))
    a.headers.emplace_back(
        "Set-Cookie", tokenCookieName(port) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
  return a;
}

HttpAnswer WebServer::Impl::pageAsset(const Fields& f) {
  // substr(1) drops the leading slash. route() sends only paths that passed pageAssetName() here,
  // so there is always a name behind it; the name may still belong to no file.
  const PageFile* page = pageFile(f.query()->path.substr(1));
  if (page == nullptr) return errorAnswer(404, "There is nothing at that address.");
  // "no-cache" lets the browser keep a copy but makes it ask again before using it.
  return pageFileAnswer(*page, "no-cache");
}

// ---- Reading -----------------------------------------------------------------------------

HttpAnswer WebServer::Impl::state(const Fields&) {
  // The session's state is the same for each listener; the token and the folders to choose from
  // are added for this answer only and are not in the pushed states.
  Json s = session.state();
  s["token"] = token;
  s["roots"] = chooser.roots();
  return jsonAnswer(200, s);
}

HttpAnswer WebServer::Impl::tabPage(const Fields& f) {
  long long tab = 0, from = 0, count = 0;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.integer("from", 0, kMaxIndex, from) ||
      !f.integer("count", 1, 500, count))
    return errorAnswer(400, "A page of a tab is named by tab, from and count (1 to 500).");
  // tab is the lasting id that the state lists, not a position, while from counts pictures within
  // the tab.
  return replyAnswer(
      session.tabPage(static_cast<int>(tab), static_cast<int>(from), static_cast<int>(count)));
}

// Finds the picture's file through the session, then reads or scales it without the album's lock,
// so a slow picture does not hold up changes.
HttpAnswer WebServer::Impl::picture(const Fields& f) {
  std::optional<PictureRef> p = pictureRef(f);
  if (!p) return errorAnswer(400, "A picture is named by tab, pic and key.");
  long long prio = 0;
  // A missing or bad prio falls back to 0 here, whereas pictures() refuses a bad one.
  if (!f.integer("prio", 0, kMaxIndex, prio)) prio = 0;
  bool large = f.query()->has("large");
  std::string path;
  if (!session.picturePath(p->tab, p->pic, p->key, path))
    return errorAnswer(404, "That picture is no longer there.");
  std::string bytes, type, why;
  if (large && movingGif(path, bytes)) {
    HttpAnswer a;
    a.type = "image/gif";
    a.body = std::move(bytes);
    a.headers.emplace_back("Cache-Control", "private, max-age=600");
    return a;
  }
  // movingGif() may have left a file's contents behind, for instance of one named .gif that lacks
  // the signature.
  bytes.clear();
  // A large view goes before the thumbnails: a person asked for it.
  switch (thumbs.get(path, large ? kLargeSize : kThumbSize, large ? -1 : static_cast<int>(prio),
                     bytes, type, why)) {
    case Thumbnails::Result::Made: {
      HttpAnswer a;
      a.type = type;
      a.body = std::move(bytes);
      a.headers.emplace_back("Cache-Control", "private, max-age=600");
      // A picture that shows only in part: the page marks it with what is wrong.
      if (!why.empty()) a.headers.emplace_back(kDamageHeader, headerText(why));
      return a;
    }
    case Thumbnails::Result::Busy:
      // Busy is answered with 503, unlike the 404 below, so the page can tell a picture to ask for
      // again from one that cannot be shown.
      return errorAnswer(503, why);
    default:
      return errorAnswer(404, "The picture cannot be shown: " + why);
  }
}

// The thumbnails of many pictures of one tab, in one answer: each record sent as soon as it
// is made (see picture_batch.h). A place that holds no picture of its key gets a record of
// its own (404), as its single request would.
HttpAnswer WebServer::Impl::pictures(const Fields& f) {
  long long tab = 0;
  auto list = f.body()->find("pictures");
  // The list must hold 1 to 200 entries. The whole request is checked before the first look-up, so
  // one bad entry refuses it all.
  if (!f.integer("tab", 0, kMaxIndex, tab) || list == f.body()->end() || !list->is_array() ||
      list->empty() || list->size() > kMaxBatch)
    return errorAnswer(400, "Name the tab and its pictures (1 to " + std::to_string(kMaxBatch) +
                                " of them, each by pic and key).");
  std::vector<PictureBatch::Item> items;
  items.reserve(list->size());
  for (const Json& each : *list) {
    if (!each.is_object()) return errorAnswer(400, "Each picture is named by pic and key.");
    // Each entry is read by the same rules as a request's body, with the same ranges as a single
    // picture.
    Fields one(each);
    long long pic = 0, key = 0, prio = 0;
    if (!one.integer("pic", 0, kMaxIndex, pic) || !one.integer("key", 0, kMaxKey, key))
      return errorAnswer(400, "Each picture is named by pic and key.");
    // prio may be left out and then stays 0, but one that is there has to be valid.
    if (each.contains("prio") && !one.integer("prio", 0, kMaxIndex, prio))
      return errorAnswer(400, "A picture's prio is a whole number from 0.");
    PictureBatch::Item item;
    item.pic = static_cast<int>(pic);
    item.key = static_cast<std::uint32_t>(key);
    item.priority = static_cast<int>(prio);
    items.push_back(std::move(item));
  }
  // Each name is looked up under the album's lock on its own, so that a change waits for
  // one look-up at most.
  for (PictureBatch::Item& item : items)
    if (!session.picturePath(static_cast<int>(tab), item.pic, item.key, item.path))
      item.path.clear();
  // The answer leaves with its body still to come: a.pictures makes the records while they are
  // sent. An item with an empty path keeps its place in the list, so the others are not shifted.
  HttpAnswer a;
  a.type = "application/octet-stream";
  a.headers.emplace_back("Cache-Control", "no-store");
  a.pictures = std::make_shared<PictureBatch>(thumbs, kThumbSize, std::move(items),
                                              static_cast<std::size_t>(2 * thumbs.workers()));
  return a;
}

HttpAnswer WebServer::Impl::missing(const Fields&) { return replyAnswer(session.missingFolders()); }

HttpAnswer WebServer::Impl::folders(const Fields& f) {
  std::string path;
  // A path that is absent or too long becomes the empty one instead of an error. clear() is needed
  // because text() has already stored an overlong path.
  if (!f.text("path", path)) path.clear();
  Json listing;
  std::string why;
  bool ok = false;
  // The chooser works under the session's lock and fills locals; the answer is built after the
  // lock has been let go.
  session.withLock([&] { ok = chooser.list(path, listing, why); });
  if (!ok) return errorAnswer(403, why);
  return jsonAnswer(200, listing);
}

HttpAnswer WebServer::Impl::describePath(const Fields& f) {
  std::string path;
  // As in folders(), an absent or overlong path is asked about as an empty one.
  if (!f.text("path", path)) path.clear();
  Json answer;
  std::string why;
  bool ok = false;
  session.withLock([&] { ok = chooser.describe(path, answer, why); });
  if (!ok) return errorAnswer(403, why);
  return jsonAnswer(200, answer);
}

HttpAnswer WebServer::Impl::job(const Fields& f) {
  long long id = 0;
  // An id that is missing or out of range ends as the same 404 as one that no job has.
  std::shared_ptr<Job> j =
      f.integer("id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
  if (j == nullptr) return errorAnswer(404, "There is no such job.");
  return jsonAnswer(200, j->view());
}

HttpAnswer WebServer::Impl::pdf(const Fields& f) {
  long long id = 0;
  std::shared_ptr<Job> j =
      f.integer("id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
  // No job is treated as a failed one, so state() is not called on a null pointer and one test
  // below covers both.
  JobState st = j == nullptr ? JobState::Failed : j->state();
  if (j == nullptr || j->kind() != "print" || st == JobState::Running || st == JobState::Failed)
    return errorAnswer(404, "There is no such PDF.");
  std::string bytes;
  bool ok = false;
  std::string file = pdfPath(static_cast<int>(id));
  // At most 512 MiB are read, with the session's lock held for that time; /api/state meanwhile
  // falls back on the state made last.
  session.withLock([&] { ok = !file.empty() && platform::readHostFile(file, bytes, 512u << 20); });
  if (!ok) return errorAnswer(404, "The PDF is gone.");
  // The download is named after the album. "C:\Albums\My trip.x" loses its folder, then its
  // ending, and the space becomes "_": "My_trip.pdf". Quotes and line breaks are replaced as well,
  // since they would break the header. A name with nothing before its dot becomes "album.pdf".
  std::string name = app::utf8(session.path());
  std::size_t cut = name.find_last_of("\\/");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  std::string safe;
  for (char c : name)
    safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  HttpAnswer a;
  a.type = "application/pdf";
  a.body = std::move(bytes);
  a.headers.emplace_back("Content-Disposition",
                         "attachment; filename=\"" + (safe.empty() ? "album" : safe) + ".pdf\"");
  a.headers.emplace_back("Cache-Control", "no-store");
  return a;
}

// ---- Changes -----------------------------------------------------------------------------

HttpAnswer WebServer::Impl::show(const Fields& f) {
  long long tab = 0;
  // The one tab field that may be negative: -1 asks for the list of contents instead of a tab.
  if (!f.integer("tab", -1, kMaxIndex, tab))
    return errorAnswer(400, "Name the tab (-1: the contents).");
  return replyAnswer(session.show(static_cast<int>(tab)));
}

HttpAnswer WebServer::Impl::current(const Fields& f) {
  std::optional<PictureRef> p = pictureRef(f);
  if (!p) return errorAnswer(400, "Name the picture by tab, pic and key.");
  return replyAnswer(session.setCurrent(p->tab, p->pic, p->key));
}

HttpAnswer WebServer::Impl::newTab(const Fields& f) {
  std::string name;
  // Only a missing or overlong name is refused here; an empty one goes on to the session.
  if (!f.text("name", name)) return errorAnswer(400, "Give the new tab's name.");
  return replyAnswer(session.newTab(name));
}

HttpAnswer WebServer::Impl::renameTab(const Fields& f) {
  long long tab = 0;
  std::string name;
  if (!f.integer("tab", 0, kMaxIndex, tab) || !f.text("name", name))
    return errorAnswer(400, "Name the tab and its new name.");
  return replyAnswer(session.renameTab(static_cast<int>(tab), name));
}

HttpAnswer WebServer::Impl::removeTab(const Fields& f) {
  long long tab = 0;
  if (!f.integer("tab", 0, kMaxIndex, tab)) return errorAnswer(400, "Name the tab.");
  return replyAnswer(session.removeTab(static_cast<int>(tab)));
}

HttpAnswer WebServer::Impl::sortTabs(const Fields&) { return replyAnswer(session.sortTabs()); }

HttpAnswer WebServer::Impl::exchangeTabs(const Fields& f) {
  long long a = 0, b = 0;
  if (!f.integer("a", 0, kMaxIndex, a) || !f.integer("b", 0, kMaxIndex, b))
    return errorAnswer(400, "Name the two tabs a and b.");
  return replyAnswer(session.exchangeTabs(static_cast<int>(a), static_cast<int>(b)));
}

HttpAnswer WebServer::Impl::caption(const Fields& f) {
  std::optional<PictureRef> p = pictureRef(f);
  std::string text;
  // The text must be present but may be empty.
  if (!p || !f.text("text", text))
    return errorAnswer(400, "Name the picture by tab, pic and key, and give the text.");
  return replyAnswer(session.setCaption(p->tab, p->pic, p->key, text));
}

// Takes a folder or a list of paths; when both are sent, the folder wins. Each name goes through
// chooser.admit() first, and from then on the resolved path is used, not the one sent.
HttpAnswer WebServer::Impl::addPictures(const Fields& f) {
  long long tab = 0;
  if (!f.integer("tab", 0, kMaxIndex, tab)) return errorAnswer(400, "Name the tab.");
  std::vector<std::string> paths;
  std::string folder, why, resolved;
  if (f.text("folder", folder)) {
    if (!chooser.admit(folder, FolderChooser::Kind::Folder, resolved, why))
      return errorAnswer(403, why);
    std::vector<std::string> leftOut;
    session.withLock([&] { paths = chooser.picturesIn(resolved, &leftOut); });
    // If nothing was found but something was left out, the first note says more than "holds no
    // pictures" would.
    if (paths.empty() && !leftOut.empty()) return errorAnswer(400, leftOut.front() + ".");
    if (paths.empty()) return errorAnswer(400, folder + " holds no pictures.");
    Reply reply = session.addPictures(static_cast<int>(tab), paths);
    // The notes are added only to a success. push_back turns an absent "skipped" into an array, so
    // it works whether or not the session has made one.
    if (reply.status == 200)
      for (const std::string& note : leftOut) reply.body["skipped"].push_back(note);
    return replyAnswer(reply);
  } else {
    auto list = f.body()->find("paths");
    if (list == f.body()->end() || !list->is_array() || list->empty() || list->size() > kMaxPaths)
      return errorAnswer(400, "Give the pictures' paths, or a folder.");
    for (const Json& p : *list) {
      if (!p.is_string()) return errorAnswer(400, "Each path is a text.");
      // One refused path ends the request before any picture is added, so a list is never added in
      // part because of the chooser.
      if (!chooser.admit(p.get<std::string>(), FolderChooser::Kind::File, resolved, why))
        return errorAnswer(403, why);
      paths.push_back(resolved);
    }
  }
  return replyAnswer(session.addPictures(static_cast<int>(tab), paths));
}

HttpAnswer WebServer::Impl::removePicture(const Fields& f) {
  std::optional<PictureRef> p = pictureRef(f);
  if (!p) return errorAnswer(400, "Name the picture by tab, pic and key.");
  return replyAnswer(session.removePicture(p->tab, p->pic, p->key));
}

HttpAnswer WebServer::Impl::findAll(const Fields& f) {
  std::string text;
  if (!f.text("text", text)) return errorAnswer(400, "Give the text to look for.");
  return replyAnswer(session.findAll(text));
}

HttpAnswer WebServer::Impl::findNext(const Fields& f) {
  std::string text;
  if (!f.text("text", text)) return errorAnswer(400, "Give the text to look for.");
  return replyAnswer(session.findNext(text));
}

HttpAnswer WebServer::Impl::rewrite(const Fields& f) {
  std::string from, to, resolved, why;
  // from goes to the session just as it was sent; only the new folder is put before the chooser.
  if (!f.text("from", from) || !f.text("to", to))
    return errorAnswer(400, "Give the old folder (from) and the new one (to).");
  // The pictures are pointed only at a folder the chooser may show.
  if (!chooser.admit(to, FolderChooser::Kind::Folder, resolved, why)) return errorAnswer(403, why);
  return replyAnswer(session.rewritePaths(from, resolved));
}

// ---- Jobs --------------------------------------------------------------------------------

HttpAnswer WebServer::Impl::startJob(const std::string& kind,
                                     std::function<Reply(TMetrDlg&, int)> work) {
  // Hands the work to the job list and answers at once; the page follows the job by the id in the
  // view. No job back means that too many run, which is a 503 and not an error of the request.
  std::shared_ptr<Job> j = jobs.start(kind, std::move(work));
  if (j == nullptr) return errorAnswer(503, "Too much work runs already; try again soon.");
  if (kind == "print") keepFewPdfs(j->id());
  return jsonAnswer(200, Json{{"job", j->view()}});
}

HttpAnswer WebServer::Impl::merge(const Fields& f) {
  std::string path, resolved, why;
  if (!f.text("path", path)) return errorAnswer(400, "Give the album file to merge.");
  // Refused before a job is started, so that the page gets the reason as this request's answer.
  // The job holds its own copy of the resolved path, because this call's variables are gone while
  // it runs.
  if (!chooser.admit(path, FolderChooser::Kind::File, resolved, why)) return errorAnswer(403, why);
  return startJob(
      "merge", [this, resolved](TMetrDlg& meter, int) { return session.merge(resolved, meter); });
}

HttpAnswer WebServer::Impl::print(const Fields&) {
  if (printFolder().empty()) return errorAnswer(500, "There is no folder to print into.");
  // The job's id reaches the work as an argument, since it is not known before the job starts.
  // pdf() builds the file's name from the same id.
  return startJob("print", [this](TMetrDlg& meter, int id) {
    Reply reply = session.print(pdfPath(id), meter);
    if (reply.status != 200) {
      std::error_code ec;
      // The error code keeps remove() from throwing when no file was written, so the reason in
      // reply still reaches the page.
      std::filesystem::remove(pdfPath(id), ec);  // nothing to download
    }
    return reply;
  });
}

HttpAnswer WebServer::Impl::cancelJob(const Fields& f) {
  long long id = 0;
  std::shared_ptr<Job> j =
      f.integer("id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
  if (j == nullptr) return errorAnswer(404, "There is no such job.");
  // The view is taken after this call, so the answer shows the job as cancelling left it.
  j->cancel();
  // As when it was started: the page takes a reply's "state" for the album's.
  return jsonAnswer(200, Json{{"job", j->view()}});
}

}  // namespace web
