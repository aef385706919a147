/*
 * Ties the server's life together: construction links the album session to the push hub, bind
 * makes the network side and settles what depends on the port, run serves, and stop or the
 * destructor winds it all down. bind must succeed before url, cookieName or the security header
 * mean anything, since the port is known only then. The print folder and the list of kept PDFs are
 * shared under workFolderLock. answerBytes takes requests through the same refusal, routing and
 * finishing steps without a network side.
 */
#include "web/server.h"

#include <boost/beast/http/write.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>

#include "vellumoire/platform/files.h"
#include "vellumoire/platform/launch.h"
#include "web/picture_batch.h"
#include "web/request_guard.h"
#include "web/server_impl.h"
#include "web/server_net.h"
#include "web/server_reader.h"

namespace web {

namespace {

constexpr std::size_t kKeptPdfs = 4;  // the PDFs of the last prints, which a page may download

// Both the making of the print folder and the clearing at bind ask here, so that old folders are
// looked for where new ones are made.
std::filesystem::path printParentOf(const ServeOptions& options) {
  if (!options.printParent.empty()) return options.printParent;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : base;
}

// The process id of a folder album-serve-PID-N, 0 when the name is not one.
long servingProcessOf(const std::string& name) {
  const std::string prefix = "album-serve-";
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  std::size_t at = prefix.size(), end = name.find('-', at);
  // Nine digits at most keep the number within even a 32-bit long. "album-serve-4711-52" gives
  // 4711, while "album-serve-4711-" has no last number and gives 0.
  if (end == std::string::npos || end == at || end + 1 == name.size() || end - at > 9) return 0;
  long pid = 0;
  for (std::size_t i = at; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  for (std::size_t i = end + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return pid;
}

// Removes the print folders of this user's servers that no longer run (killed ones never
// removed theirs). A folder that is a link, or another user's, is left alone.
void removeFoldersOfEndedServers(const std::filesystem::path& parent) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
    long pid = servingProcessOf(entry.path().filename().string());
    // This process is passed over as well, since another server in it may be using its folder.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    if (!platform::processHasEnded(pid)) continue;  // still runs
    struct stat facts {};
    // lstat looks at the entry itself, so a link to a folder does not count as a folder here.
    if (::lstat(entry.path().c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
        facts.st_uid != ::getuid())
      continue;
    std::error_code removed;
    std::filesystem::remove_all(entry.path(), removed);
  }
}

// A server-owned folder for the PDFs made, readable by the user alone; removed at the end.
std::string makeWorkFolder(const std::filesystem::path& base) {
  std::error_code ec;
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::filesystem::path dir = base / ("album-serve-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(random() % 1000000));
    // create_directory gives false for a name that already exists, so a folder found there is not
    // adopted: the next turn draws another number. After eight failures the caller gets "".
    if (std::filesystem::create_directory(dir, ec) && !ec) {
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      return dir.string();
    }
  }
  return "";
}

}  // namespace

// The members are built in the order the class declares them: options before the token and jobs
// that read it, and hub before jobs, whose callback publishes through it.
WebServer::Impl::Impl(AlbumSession& s, ServeOptions o)
    : session(s),
      options(std::move(o)),
      token(options.token.empty() ? newToken() : options.token),
      jobs([this](const std::string& data) { hub.publish("job", data); }, options.onMeterStep),
      thumbs(makeThumbnailSource(), options.thumbnailWorkers, 96u << 20),
      chooser(options.roots) {}

WebServer::Impl::~Impl() {
  hub.close();
  jobs.cancelAll();
  // net is declared first and so destroyed last. Its workers are stopped here, while the members
  // they use still exist.
  if (net) stopNetWorkers(*net);
  std::error_code ec;
  if (!workFolder.empty()) std::filesystem::remove_all(workFolder, ec);
}

std::string WebServer::Impl::printFolder() {
  // The lock covers the test and the making, so two first prints at once share one folder. If the
  // making fails, workFolder stays empty and the next call tries again.
  std::lock_guard<std::mutex> hold(workFolderLock);
  if (workFolder.empty()) workFolder = makeWorkFolder(printParentOf(options));
  return workFolder;
}

std::string WebServer::Impl::pdfPath(int job) {
  std::lock_guard<std::mutex> hold(workFolderLock);
  return workFolder.empty() ? "" : workFolder + "/print-" + std::to_string(job) + ".pdf";
}

void WebServer::Impl::keepFewPdfs(int newest) {
  std::vector<std::string> gone;
  {
    std::lock_guard<std::mutex> hold(workFolderLock);
    prints.push_back(newest);
    // With prints 1 to 4 kept, adding 5 drops 1. Only the names are gathered under the lock; the
    // files are removed after it is released.
    while (prints.size() > kKeptPdfs) {
      gone.push_back(workFolder + "/print-" + std::to_string(prints.front()) + ".pdf");
      prints.pop_front();
    }
  }
  for (const std::string& file : gone) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
}

WebServer::WebServer(AlbumSession& session, ServeOptions options)
    : impl_(std::make_unique<Impl>(session, std::move(options))) {
  // The session is held by reference and now calls into this object, so it must outlive the
  // server.
  session.setPublisher([this](const std::string& state) { impl_->hub.publish("state", state); });
}

WebServer::~WebServer() {
  stop();
  // The publisher captures this server, so it is taken back before impl_ is destroyed.
  impl_->session.setPublisher(nullptr);
}

bool WebServer::bind(std::string& why) {
  if (impl_->token.empty()) {
    why = "no access token could be made (the system's random source cannot be read)";
    return false;
  }
  // A bind tried again after a failure uses the network side already made.
  if (!impl_->net) impl_->net.reset(makeNet(*impl_));
  int port = bindNet(*impl_->net, impl_->options.port, why);
  if (port <= 0) return false;
  // Clearing waits until the port is bound, so a failed bind removes nothing.
  removeFoldersOfEndedServers(printParentOf(impl_->options));
  impl_->port = port;
  std::string self = "127.0.0.1:" + std::to_string(port);
  // The push channel's address is listed under both names, as the page may be open under either,
  // and with the port really bound, which differs from the option when that is 0.
  impl_->security =
      "default-src 'self'; img-src 'self' data: blob:; style-src 'self'; script-src 'self'; "
      "connect-src 'self' ws://" +
      self + " ws://localhost:" + std::to_string(port) +
      "; frame-ancestors 'none'; base-uri 'none'; form-action 'none'";
  return true;
}

int WebServer::port() const { return impl_->port; }

const std::string& WebServer::token() const { return impl_->token; }

std::string WebServer::url() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

std::string WebServer::cookieName() const { return tokenCookieName(impl_->port); }

std::string WebServer::writeOpeningPage(const std::string& folder) const {
  if (folder.empty()) return "";
  if (!platform::makeHostFolders(folder, 0700)) return "";
  // The port in the name keeps servers running side by side from overwriting each other's page.
  std::string file = folder + "/album-serve-" + std::to_string(impl_->port) + ".html";
  const std::string address = url();
  const std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"refresh\" content=\"0;url=" +
      address + "\"><title>Album</title></head><body><a href=\"" + address +
      "\">Open the album</a></body></html>\n";
  // A new file renamed over the name: a link planted there is replaced, never followed.
  return platform::replaceHostFile(file, page.data(), page.size(), 0600) ? file : "";
}

void WebServer::run() {
  // Returns at once when nothing was bound or stop came first.
  if (impl_->net && !impl_->stopped) runNet(*impl_->net);
}

void WebServer::stop() {
  // The exchange lets one caller alone do the work, so the destructor may call stop again after a
  // signal watcher or another thread has.
  if (impl_->stopped.exchange(true)) return;
  impl_->hub.close();
  impl_->jobs.cancelAll();
  if (impl_->net) stopNet(*impl_->net);
  impl_->thumbs.stop();
}

std::string WebServer::answerBytes(std::string_view bytes) {
  namespace http = boost::beast::http;
  Impl& impl = *impl_;
  std::ostringstream out;
  auto write = [&](HttpAnswer a, bool head) {
    impl.finish(a);
    // Read before the answer is moved away; the result tells the loop whether to end.
    bool close = a.close;
    out << toResponse(std::move(a), head);
    return close;
  };
  RequestReader reader(impl.options.limits);
  for (;;) {
    std::size_t used = 0;
    RequestReader::Step step = reader.feed(bytes.data(), bytes.size(), used);
    bytes.remove_prefix(used);
    // The bytes ran out in the middle of a request; that unfinished rest gets no answer.
    if (step == RequestReader::Step::More) break;
    if (step == RequestReader::Step::Bad) {
      HttpAnswer a = errorAnswer(reader.badStatus(), reader.badWhy());
      a.close = true;
      write(std::move(a), false);
      break;
    }
    HttpRequest request = reader.request();
    if (step == RequestReader::Step::Header) {
      // Judged on the header alone, before the body is admitted. A refusal also closes, because
      // the body's bytes may follow and would otherwise be read as the next request.
      std::optional<HttpAnswer> refused = impl.refusal(request);
      if (!refused && request.upgrade)
        refused = errorAnswer(501, "No push channel without a socket.");
      if (refused) {
        refused->close = true;
        write(std::move(*refused), false);
        break;
      }
      reader.admitBody();
      continue;
    }
    // request is a copy, so the reader can be made ready for the next one before this one is
    // answered.
    reader.reset();
    HttpAnswer a = impl.answer(impl.route(request), request);
    // There is no connection to send parts over, so the whole batch is gathered into the body.
    if (a.pictures) {
      a.body = a.pictures->all();
      a.pictures.reset();
    }
    if (!request.keepAlive) a.close = true;
    if (write(std::move(a), request.method == "HEAD")) break;
  }
  return out.str();
}

}  // namespace web
