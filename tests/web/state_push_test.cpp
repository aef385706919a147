// What a change sends to the pages: the state without the list of tabs when the change left
// that list as it was (with thousands of tabs the list is most of the state), and with it,
// under a new tabsVersion, when the change made it other.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/text.h"
#include "tests/support/run_program.h"
#include "vellumoire/status.h"
#include "web/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runAlbum;

class PushedState : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/albpushXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir / "summer",
             fs::copy_options::recursive);
    fs::copy_file(dir / "summer/Beach/IMG_0101.JPG", dir / "new.jpg");
    const std::string album = (dir / "trip.alb").string();
    ASSERT_EQ(runAlbum({"new", album}).code, 0);
    ASSERT_EQ(runAlbum({"import", album, (dir / "summer").string()}).code, 0);
    std::string path, why;
    ASSERT_TRUE(app::libraryPath(album, 79, path, why)) << why;
    ASSERT_EQ(session.open(path), ALBUM_OK);
    session.setPublisher([this](const std::string& event) { pushed = web::Json::parse(event); });
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int tab(const std::string& name) {
    const web::Json state = session.state();
    for (const auto& t : state["tabs"])
      if (t["name"] == name) return t["id"];
    return -1;
  }
  std::uint32_t firstKey(int id) {
    return session.tabPage(id, 0, 1).body["pictures"][0]["key"].get<std::uint32_t>();
  }

  fs::path dir;
  web::AlbumSession session;
  web::Json pushed;
};

TEST_F(PushedState, CarriesTheTabsOnlyWhenTheyChanged) {
  struct Case {
    const char* what;
    std::function<web::Reply()> change;
    bool tabsSent;
  } cases[] = {
      {"showing a tab", [&] { return session.show(tab("Beach")); }, false},
      {"a caption", [&] { return session.setCaption(tab("Beach"), 0, firstKey(tab("Beach")), "Dunes"); }, false},
      {"the current picture", [&] { return session.setCurrent(tab("Travel"), 0, firstKey(tab("Travel"))); }, false},
      {"a rename", [&] { return session.renameTab(tab("Beach"), "Sea"); }, true},
      {"a picture added", [&] { return session.addPictures(tab("Travel"), {(dir / "new.jpg").string()}); }, true},
      {"a new tab", [&] { return session.newTab("Later"); }, true},
      {"an exchange", [&] { return session.exchangeTabs(tab("Sea"), tab("Later")); }, true},
      {"the contents shown", [&] { return session.show(-1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const web::Json before = session.state();
    pushed = nullptr;
    web::Reply reply = c.change();
    ASSERT_EQ(reply.status, 200) << reply.body;
    const web::Json after = session.state();
    ASSERT_TRUE(pushed.is_object());
    for (const web::Json* sent : {&pushed, &reply.body["state"]}) {
      EXPECT_EQ(sent->contains("tabs"), c.tabsSent) << *sent;
      EXPECT_EQ((*sent)["tabsVersion"], after["tabsVersion"]);
      if (c.tabsSent) {
        EXPECT_EQ((*sent)["tabs"], after["tabs"]);
      }
    }
    // The version of the list moves exactly when the list is sent; the whole state always
    // holds it.
    EXPECT_EQ(after["tabsVersion"] != before["tabsVersion"], c.tabsSent);
    EXPECT_TRUE(after.contains("tabs"));
  }
}

// A page opened while a long job holds the album (a print of thousands of pictures) is not
// kept waiting for the job's end: it gets the state made last, the whole of it.
TEST_F(PushedState, IsAnsweredWhileAJobHoldsTheAlbum) {
  const int beach = tab("Beach");
  ASSERT_GE(beach, 0);
  ASSERT_EQ(session.renameTab(beach, "Shore").status, 200);
  web::Json whileHeld;
  session.withLock([&] { whileHeld = session.state(); });
  ASSERT_TRUE(whileHeld.contains("tabs")) << whileHeld.dump();
  bool shore = false;
  for (const auto& t : whileHeld["tabs"]) shore = shore || t["name"] == "Shore";
  EXPECT_TRUE(shore) << whileHeld.dump();
  EXPECT_EQ(whileHeld["version"], session.state()["version"]);
}

}  // namespace
