// Two windows on one album: window A saw the tabs, window B changes them, then A's request
// arrives naming the tab A saw. The request acts on that tab wherever it moved, or is refused
// with 409 and the state to draw when that tab is gone; it never lands on another tab.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "vellumoire/status.h"
#include "web/session.h"
#include "app/text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runAlbum;

// The identity of the tab of that name in a state (-1 when none).
int idOf(const web::Json& state, const std::string& name) {
  for (const auto& t : state["tabs"])
    if (t["name"] == name) return t["id"].get<int>();
  return -1;
}

std::vector<std::string> namesOf(const web::Json& state) {
  std::vector<std::string> names;
  for (const auto& t : state["tabs"]) names.push_back(t["name"]);
  return names;
}

int countOf(const web::Json& state, const std::string& name) {
  for (const auto& t : state["tabs"])
    if (t["name"] == name) return t["count"].get<int>();
  return -1;
}

class TwoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/albtabXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir / "summer",
             fs::copy_options::recursive);
    fs::copy_file(dir / "summer/Beach/IMG_0101.JPG", dir / "new.jpg");
    album = (dir / "trip.alb").string();
    ASSERT_EQ(runAlbum({"new", album}).code, 0);
    ASSERT_EQ(runAlbum({"import", album, (dir / "summer").string()}).code, 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A session on a fresh copy of the album, named for the case.
  void openCopy(web::AlbumSession& session, const std::string& name) {
    fs::path copy = dir / (name + ".alb");
    fs::copy_file(album, copy, fs::copy_options::overwrite_existing);
    std::string path, why;
    ASSERT_TRUE(app::libraryPath(copy.string(), 79, path, why)) << why;
    ASSERT_EQ(session.open(path), ALBUM_OK);
  }

  fs::path dir;
  std::string album;
};

struct Case {
  const char* what;
  // Window B's change, made after A saw the state `seen`.
  std::function<void(web::AlbumSession&, const web::Json& seen)> other;
  // Window A's request, naming what it saw in `seen`.
  std::function<web::Reply(web::AlbumSession&, const web::Json& seen)> mine;
  int status;
  std::vector<std::string> tabsAfter;
};

TEST_F(TwoWindows, AChangeActsOnTheTabItSawOrIsRefused) {
  const std::string newPicture = (dir / "new.jpg").string();
  const Case cases[] = {
      {"a removal asked before another window removed a tab before it",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "summer")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.removeTab(idOf(seen, "Beach")); },
       200, {"Travel"}},
      {"a rename asked before the tabs were sorted",
       [](web::AlbumSession& s, const web::Json&) { s.newTab("Album"); s.sortTabs(); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.renameTab(idOf(seen, "Travel"), "Trips"); },
       200, {"Album", "Beach", "summer", "Trips"}},
      {"an exchange asked before another one",
       [](web::AlbumSession& s, const web::Json& seen) { s.exchangeTabs(idOf(seen, "summer"), idOf(seen, "Travel")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.exchangeTabs(idOf(seen, "summer"), idOf(seen, "Beach")); },
       200, {"Travel", "summer", "Beach"}},
      {"a removal of a tab another window removed first",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Beach")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.removeTab(idOf(seen, "Beach")); },
       409, {"summer", "Travel"}},
      {"a rename of a removed tab, when a new tab took its place",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Travel")); s.newTab("Other"); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.renameTab(idOf(seen, "Travel"), "Trips"); },
       409, {"summer", "Beach", "Other"}},
      {"an exchange with a removed tab",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Travel")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.exchangeTabs(idOf(seen, "summer"), idOf(seen, "Travel")); },
       409, {"summer", "Beach"}},
      {"an add to a removed tab",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Travel")); },
       [&newPicture](web::AlbumSession& s, const web::Json& seen) { return s.addPictures(idOf(seen, "Travel"), {newPicture}); },
       409, {"summer", "Beach"}},
      {"showing a removed tab",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Beach")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.show(idOf(seen, "Beach")); },
       409, {"summer", "Travel"}},
      {"a page of a removed tab",
       [](web::AlbumSession& s, const web::Json& seen) { s.removeTab(idOf(seen, "Beach")); },
       [](web::AlbumSession& s, const web::Json& seen) { return s.tabPage(idOf(seen, "Beach"), 0, 10); },
       409, {"summer", "Travel"}},
      {"a tab never given",
       [](web::AlbumSession&, const web::Json&) {},
       [](web::AlbumSession& s, const web::Json&) { return s.removeTab(77); },
       404, {"summer", "Beach", "Travel"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    web::AlbumSession session;
    openCopy(session, "case" + std::to_string(n++));
    const web::Json seen = session.state();
    ASSERT_EQ(namesOf(seen), (std::vector<std::string>{"summer", "Beach", "Travel"}));
    c.other(session, seen);
    const web::Json before = session.state();
    web::Reply reply = c.mine(session, seen);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    const web::Json after = session.state();
    EXPECT_EQ(namesOf(after), c.tabsAfter);
    if (reply.status == 409) {
      // Refused whole, with the state the page draws instead.
      EXPECT_EQ(after["version"], before["version"]);
      EXPECT_EQ(reply.body["state"]["tabs"], after["tabs"]);
    }
    // A tab keeps its identity through every change it survives.
    for (const auto& t : after["tabs"]) {
      int was = idOf(seen, t["name"]);
      if (was >= 0) {
        EXPECT_EQ(t["id"], was) << t["name"];
      }
    }
  }
}

// Before the mend the picture went to "Extra", the tab at Travel's old place.
TEST_F(TwoWindows, AnAddAimedAtATabLandsThere) {
  web::AlbumSession session;
  openCopy(session, "add");
  const web::Json seen = session.state();
  session.removeTab(idOf(seen, "summer"));
  session.newTab("Extra");
  web::Reply reply = session.addPictures(idOf(seen, "Travel"), {(dir / "new.jpg").string()});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.body["added"], 1);
  const web::Json after = session.state();
  EXPECT_EQ(countOf(after, "Travel"), countOf(seen, "Travel") + 1);
  EXPECT_EQ(countOf(after, "Extra"), 0);
}

}  // namespace
