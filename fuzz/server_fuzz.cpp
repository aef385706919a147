// The server's request reader and routes from arbitrary bytes, as one connection would send
// them, over an album in memory: no socket, every request answered at once (the page's
// routes, the refusals of the guard, the bounds of the header and body, the framing). The
// album starts from the same two tabs and picture for every input.
//
// Promises: the answers are HTTP/1.1 answers, one after the other; nothing is answered to
// bytes that do not make a whole request; an answer that is not a refusal or a reading's
// answer comes only to a request that carried the token.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/library.h"
#include "outside/platform/module.h"
#include "testkit/pictures.h"
#include "fuzz/quiet_memory.h"
#include "tests/support/memory_env.h"
#include "vellumoire/album.h"
#include "vellumoire/platform/env.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"

using platform::GetModuleHandle;
using platform::IDOK;

namespace {

constexpr char kAlbum[] = "C:\\FUZZ\\SERVED.ALB";
constexpr char kPicture[] = "C:\\FUZZ\\P1.JPG";
// The token and port of the inputs: the seeds' requests carry them (fuzz/seed_requests.cpp).
const std::string kToken(64, 'f');

void check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "server fuzz: broken promise: %s\n", what);
  std::abort();
}

testing_support::MemoryEnv& memory() { return fuzzing::quietMemory(); }

std::string jpeg() {
  std::vector<pictures::Rgb> p(16 * 16, pictures::Rgb{200, 120, 40});
  std::vector<unsigned char> bytes = pictures::jpegOf(p, 16, 16, pictures::JpegOptions{});
  return std::string(bytes.begin(), bytes.end());
}

// The album every input starts from, made once: "Beach" with a picture, and "Snow".
const std::string& pristine() {
  static const std::string bytes = [] {
    memory();
    if (libModule == nullptr) LIBMAIN(GetModuleHandle(ALBUM_MODULE_NAME), 0, 4096, nullptr);
    memory().put(kPicture, jpeg());
    {
      TAlbum* album = new TAlbum(nullptr, nullptr);
      int status = album->initialize(1, 0, 0);
      if (status == ALBUM_NO_NAME) status = album->save(0, kAlbum, 1);
      check(status == ALBUM_OK, "the album in memory is made");
      delete album;
    }
    {
      web::AlbumSession session;
      check(session.open(kAlbum) == ALBUM_OK, "the album in memory opens");
      session.newTab("Beach");
      session.newTab("Snow");
      int beach = session.state()["tabs"][0]["id"];
      session.addPictures(beach, {platform::hostPath(kPicture)});
    }
    std::string made;
    check(memory().get(kAlbum, made), "the album in memory is saved");
    return made;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& start = pristine();
  memory().put(kAlbum, start);
  web::AlbumSession session;
  check(session.open(kAlbum) == ALBUM_OK, "the album opens again");
  web::ServeOptions options;
  options.token = kToken;
  options.thumbnailWorkers = 1;
  options.limits.header = 4096;  // small bounds, so that the fuzzer reaches them
  options.limits.body = 8192;
  std::string answers;
  {
    web::WebServer server(session, options);
    answers = server.answerBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  check(answers.empty() || answers.compare(0, 9, "HTTP/1.1 ") == 0, "answers are HTTP/1.1 answers");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find(kToken) == std::string_view::npos)
    check(answers.find("\"saved\"") == std::string::npos, "no change without the token");
  return 0;
}
