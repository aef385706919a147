// Undo and redo of the page's changes, on a session as the server holds it: each step taken
// back by the album's own operations and saved, at least 50 of them, a removed picture back
// with its caption at its place, and a step whose pictures are gone refused with nothing
// changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/text.h"
#include "tests/support/run_program.h"
#include "vellumoire/status.h"
#include "web/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runAlbum;

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/albundoXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir / "summer",
             fs::copy_options::recursive);
    album = (dir / "trip.alb").string();
    ASSERT_EQ(runAlbum({"new", album}).code, 0);
    ASSERT_EQ(runAlbum({"import", album, (dir / "summer").string()}).code, 0);
    ASSERT_EQ(runAlbum({"caption", album, "Beach", "2", "Dunes"}).code, 0);
    std::string path, why;
    ASSERT_TRUE(app::libraryPath(album, 79, path, why)) << why;
    session = std::make_unique<web::AlbumSession>();
    ASSERT_EQ(session->open(path), ALBUM_OK);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  int tab(const std::string& name) {
    web::Json state = session->state();
    for (const auto& t : state["tabs"])
      if (t["name"] == name) return t["id"].get<int>();
    return -1;
  }
  // "name|caption" of each picture of the tab, as the session answers for the page.
  std::vector<std::string> pictures(const std::string& name) {
    web::Reply page = session->tabPage(tab(name), 0, 100);
    std::vector<std::string> out;
    for (const auto& p : page.body["pictures"])
      out.push_back(p["name"].get<std::string>() + "|" + p["caption"].get<std::string>());
    return out;
  }
  web::AlbumSession::PictureKey at(const std::string& name, int i) {
    web::Reply page = session->tabPage(tab(name), i, 1);
    return {i, page.body["pictures"][0]["key"].get<std::uint32_t>()};
  }
  // What the album file holds: `album show --json`'s captions of a tab, once the session has
  // let go of the album.
  std::vector<std::string> saved(const std::string& name) {
    session.reset();
    testing_support::ProgramRun r = runAlbum({"show", "--json", album});
    std::vector<std::string> out;
    auto shown = web::Json::parse(r.out);
    for (const auto& t : shown["tabs"])
      if (t["name"] == name)
        for (const auto& p : t["pictures"])
          out.push_back(fs::path(p["path"].get<std::string>()).filename().string() + "|" +
                        p["caption"].get<std::string>());
    return out;
  }

  fs::path dir;
  std::string album;
  std::unique_ptr<web::AlbumSession> session;
};

}  // namespace

TEST_F(Undo, ARemovedPictureComesBackWithItsCaptionAtItsPlace) {
  const std::vector<std::string> before = {"IMG_0101.JPG|", "IMG_0102.JPG|Dunes", "IMG_0103.PNG|"};
  ASSERT_EQ(pictures("Beach"), before);
  ASSERT_EQ(session->removePictures(tab("Beach"), {at("Beach", 1)}).status, 200);
  EXPECT_EQ(pictures("Beach"), (std::vector<std::string>{"IMG_0101.JPG|", "IMG_0103.PNG|"}));
  EXPECT_EQ(session->undo().status, 200);
  EXPECT_EQ(pictures("Beach"), before);
  EXPECT_EQ(session->redo().status, 200);
  EXPECT_EQ(pictures("Beach"), (std::vector<std::string>{"IMG_0101.JPG|", "IMG_0103.PNG|"}));
  EXPECT_EQ(session->undo().status, 200);
  EXPECT_EQ(saved("Beach"), before);  // saved as any change
}

TEST_F(Undo, MovesOrdersAndManyStepsGoBackInTurn) {
  const std::vector<std::string> beach = pictures("Beach"), travel = pictures("Travel");
  ASSERT_EQ(session->placePictures(tab("Beach"), {at("Beach", 0), at("Beach", 2)}, tab("Travel"), true).status, 200);
  ASSERT_EQ(session->sortPictures(tab("Travel"), "name").status, 200);
  ASSERT_EQ(session->reorderPictures(tab("Travel"), {at("Travel", 0)}, nullptr).status, 200);
  // Sixty captions: more steps than a page needs to take back.
  for (int i = 0; i < 60; ++i)
    ASSERT_EQ(session->setCaption(tab("Beach"), 0, at("Beach", 0).key, "caption " + std::to_string(i)).status, 200);
  for (int i = 0; i < 63; ++i) ASSERT_EQ(session->undo().status, 200) << "step " << i;
  EXPECT_EQ(pictures("Beach"), beach);
  EXPECT_EQ(pictures("Travel"), travel);
  EXPECT_EQ(session->undo().status, 409);  // nothing more to undo
  EXPECT_EQ(session->state()["redo"], "move of 2 pictures");  // the first step is the next to redo
  EXPECT_EQ(saved("Beach"), beach);
}

TEST_F(Undo, AStepWhosePicturesAreGoneIsRefusedAndChangesNothing) {
  ASSERT_EQ(session->placePictures(tab("Beach"), {at("Beach", 0)}, tab("Travel"), false).status, 200);
  // The copy is removed in a way that is taken back no further: its tab goes.
  ASSERT_EQ(session->removeTab(tab("Travel")).status, 200);
  const std::vector<std::string> beach = pictures("Beach");
  web::Reply r = session->undo();
  EXPECT_EQ(r.status, 409);
  EXPECT_NE(r.body["error"].get<std::string>().find("cannot be undone"), std::string::npos) << r.body.dump();
  EXPECT_EQ(pictures("Beach"), beach);
  EXPECT_EQ(session->state()["undo"], "");  // the step is dropped
}
