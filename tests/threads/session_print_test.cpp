// The browser's print on a thread of its own while the page's edits go on: the print works
// from a copy of the album, so that neither waits for the other and they share nothing (the
// ThreadSanitizer build runs this); every edit is answered and saved, and the PDF is whole.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/printer/pdf_test_util.h"
#include "tests/support/temp_folder.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/status.h"
#include "web/session.h"

namespace {

using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// prefix, n and suffix in one text (built by appending: GCC 12 warns wrongly about `+`).
std::string numbered(const char* prefix, int n, const char* suffix) {
  std::string out = prefix;
  out += std::to_string(n);
  out += suffix;
  return out;
}

TEST(SessionPrint, EditsAreAnsweredWhileAPrintRuns) {
  TempFolder folder{"album-spr-"}, cache{"album-spc-"};
  ScopedEnvironment cacheHome{"XDG_CACHE_HOME", cache.host()};
  std::ifstream in(std::string(ALBUM_SOURCE_DIR) + "/samples/pictures/summer/IMG_0001.JPG",
                   std::ios::binary);
  const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(jpeg.empty());
  constexpr int PICTURES = 20;  // two pages of pictures
  std::vector<std::string> paths;
  for (int i = 0; i < PICTURES; ++i) {
    std::string name = numbered("p", i, ".jpg");
    folder.put(name, jpeg);
    paths.push_back(folder.host(name));
  }
  web::AlbumSession session;
  session.open(folder.lib("trip.alb"));  // a new album
  web::Reply made = session.newTab("Beach");
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const int tab = made.body["tab"];
  ASSERT_EQ(session.addPictures(tab, paths).status, 200);
  const web::Json page = session.tabPage(tab, 0, PICTURES).body;
  ASSERT_EQ(page["pictures"].size(), static_cast<std::size_t>(PICTURES));
  // A search names its "Found" tab by the library's texts, as the print its headings: it is
  // searched again while the print runs (one picture: one page).
  ASSERT_EQ(session.findAll("p1.jpg").status, 200);

  std::atomic<bool> printing{true};
  web::Reply printed;
  std::thread printer([&] {
    TMetrDlg meter(nullptr, 0, "", "", 0);
    printed = session.print(folder.host("trip.pdf"), meter);
    printing = false;
  });
  int edits = 0;
  for (; printing || edits < 10; ++edits) {
    const int pic = edits % PICTURES;
    const std::uint32_t key = page["pictures"][pic]["key"];
    web::Reply r = session.setCaption(tab, pic, key, numbered("Edit ", edits, ""));
    EXPECT_EQ(r.status, 200) << r.body.dump();
    if (edits % 4 == 0) {
      EXPECT_EQ(session.findAll("p1.jpg").status, 200);
    }
    if (r.status != 200) break;  // the print is waited for all the same
  }
  printer.join();
  ASSERT_EQ(printed.status, 200) << printed.body.dump();
  EXPECT_EQ(printed.body["pages"], 4);  // the contents, two pages of Beach, one of Found
  EXPECT_EQ(pdftest::pdfPages(folder.host("trip.pdf")), 4);
  const web::Json after = session.tabPage(tab, (edits - 1) % PICTURES, 1).body;
  EXPECT_EQ(after["pictures"][0]["caption"], numbered("Edit ", edits - 1, ""));
}

}  // namespace
