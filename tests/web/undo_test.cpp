// Undo and redo of the page's changes, on a session as the server holds it: each step taken
// back by the album's own operations and saved, at least 50 of them, a removed picture back
// with its caption at its place, and a step whose pictures are gone refused with nothing
// changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/text.h"
#include "tests/support/run_program.h"
#include "vellumoire/meter/meter.h"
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
    for (const char* folder : {"summer", "winter"})
      fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures" / folder, dir / folder,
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

  // A picture's folder and file name: "Beach/IMG_0101.JPG".
  static std::string placeOf(const std::string& path) {
    fs::path p(path);
    std::string place = p.parent_path().filename().string();
    place += '/';
    place += p.filename().string();
    return place;
  }
  // Every tab as the session holds it, in order: "Name: folder/file|caption ...", the
  // "Found" tab of the last search marked with a star.
  std::vector<std::string> held() {
    std::vector<std::string> out;
    web::Json state = session->state();
    for (const auto& t : state["tabs"]) {
      std::string line = t["name"].get<std::string>();
      line += t["found"].get<bool>() ? "*:" : ":";
      web::Reply page = session->tabPage(t["id"].get<int>(), 0, 100);
      for (const auto& p : page.body["pictures"]) {
        line += ' ';
        line += placeOf(p["path"].get<std::string>());
        line += '|';
        line += p["caption"].get<std::string>();
      }
      out.push_back(line);
    }
    return out;
  }
  // The same of the album file, read by the program while the session holds it open.
  std::vector<std::string> inFile() {
    testing_support::ProgramRun r = runAlbum({"show", "--json", album});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> out;
    web::Json shown = web::Json::parse(r.out);
    for (const auto& t : shown["tabs"]) {
      std::string line = t["name"].get<std::string>() + ":";
      for (const auto& p : t["pictures"]) {
        line += ' ';
        line += placeOf(p["path"].get<std::string>());
        line += '|';
        line += p["caption"].get<std::string>();
      }
      out.push_back(line);
    }
    return out;
  }
  static std::vector<std::string> unstarred(std::vector<std::string> lines) {
    for (std::string& line : lines) {
      std::size_t star = line.find("*:");
      if (star != std::string::npos) line = line.substr(0, star) + line.substr(star + 1);
    }
    return lines;
  }
  web::Reply merge(const fs::path& other) {
    TMetrDlg meter(nullptr, 0, "", "", 1);
    return session->merge(other.string(), meter);
  }
  // Another album, of the winter pictures: tabs winter, Snow and TRAVEL (which merges into
  // Travel, where one of its pictures is already).
  fs::path winterAlbum() {
    fs::path other = dir / "winter.alb";
    EXPECT_EQ(runAlbum({"new", other.string()}).code, 0);
    EXPECT_EQ(runAlbum({"import", other.string(), (dir / "winter").string()}).code, 0);
    EXPECT_EQ(runAlbum({"caption", other.string(), "Snow", "1", "Fresh"}).code, 0);
    return other;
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
  // Travel holds a picture of the winter folder already.
  ASSERT_EQ(session->addPictures(tab("Travel"), {(dir / "winter/IMG_0002.JPG").string()}).status, 200);
  ASSERT_EQ(session->placePictures(tab("Beach"), {at("Beach", 0)}, tab("Travel"), false).status, 200);
  // The copy goes in a way that is taken back no further: the album's paths are pointed from
  // its folder to the winter folder, which a rewrite back could not tell from the picture that
  // was there before, so that the rewrite is not taken back either.
  fs::rename(dir / "summer/Beach", dir / "Shore");
  ASSERT_EQ(session->rewritePaths((dir / "summer/Beach").string(), (dir / "winter").string()).status, 200);
  const std::vector<std::string> beach = pictures("Beach");
  web::Reply rewrite = session->undo();
  EXPECT_EQ(rewrite.status, 409);
  EXPECT_NE(rewrite.body["error"].get<std::string>().find("that it did not move lie there now"), std::string::npos)
      << rewrite.body.dump();
  EXPECT_EQ(session->state()["undo"], "copy of 1 picture");  // the rewrite is dropped
  web::Reply r = session->undo();
  EXPECT_EQ(r.status, 409);
  EXPECT_NE(r.body["error"].get<std::string>().find("cannot be undone"), std::string::npos) << r.body.dump();
  EXPECT_EQ(pictures("Beach"), beach);
  EXPECT_EQ(session->state()["undo"], "addition of 1 picture");  // the step is dropped
}

// The changes that make or take out whole tabs or add pictures, each done, undone and redone,
// with the album file checked after each: as before the change once it is undone, as after it
// once it is made again.
TEST_F(Undo, TabsAddedPicturesFindsAndMergesGoBackAndComeAgain) {
  auto file = [&](const char* name) { return (dir / name).string(); };  // in the case's folder
  struct Case {
    const char* what;
    std::function<void()> before;  // what the album has been through first, if anything
    std::function<web::Reply()> change;
    const char* label;
  };
  const Case cases[] = {
      {"a new tab", nullptr, [&] { return session->newTab("Snow"); }, "new tab Snow"},
      // Beach is between two tabs, and a caption of its own.
      {"a removed tab with its pictures", nullptr, [&] { return session->removeTab(tab("Beach")); },
       "removal of tab Beach"},
      {"one picture added", nullptr,
       [&] { return session->addPictures(tab("Beach"), {file("winter/IMG_0002.JPG")}); },
       "addition of 1 picture"},
      // Of a folder, the picture the tab holds already is left out, and only the others go again.
      {"a folder added", nullptr,
       [&] {
         return session->addPictures(tab("Beach"), {file("winter/Snow/IMG_0401.JPG"), file("summer/Beach/IMG_0101.JPG"),
                                                    file("winter/Snow/IMG_0402.BMP")});
       },
       "addition of 2 pictures"},
      // Put back at places apart, each counted among the pictures before it.
      {"pictures removed from both ends of a tab", nullptr,
       [&] { return session->removePictures(tab("Beach"), {at("Beach", 2), at("Beach", 0)}); },
       "removal of 2 pictures"},
      {"a find-all's Found tab", nullptr, [&] { return session->findAll("IMG_010"); }, "find of IMG_010"},
      // The result before is replaced; taking the new one back brings the old one back, still
      // the tab the next find replaces.
      {"a find-all replacing the one before", [&] { ASSERT_EQ(session->findAll("0201").status, 200); },
       [&] { return session->findAll("IMG_010"); }, "find of IMG_010"},
      {"a merge", nullptr, [&] { return merge(winterAlbum()); }, "merge of winter.alb"},
      // The order of the tabs, and the table of contents with it.
      {"the tabs sorted", [&] { ASSERT_EQ(session->exchangeTabs(tab("Beach"), tab("Travel")).status, 200); },
       [&] { return session->sortTabs(); }, "sort of the tabs"},
      {"two tabs exchanged", nullptr, [&] { return session->exchangeTabs(tab("Beach"), tab("Travel")); },
       "exchange of tabs Beach and Travel"},
      // Every folder below the one pointed elsewhere comes back.
      {"the album pointed to a folder moved", nullptr,
       [&] {
         fs::rename(dir / "summer", dir / "Coast");
         return session->rewritePaths(file("summer"), file("Coast"));
       },
       "rewrite of DIR/summer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset();  // each case on an album of its own
    TearDown();
    SetUp();
    if (c.before) c.before();
    const std::vector<std::string> before = held();
    ASSERT_EQ(unstarred(before), inFile());
    web::Reply done = c.change();
    ASSERT_EQ(done.status, 200) << done.body.dump();
    const std::vector<std::string> after = held();
    EXPECT_NE(after, before);
    EXPECT_EQ(inFile(), unstarred(after));
    std::string label = c.label;  // DIR: the case's folder
    if (label.find("DIR") != std::string::npos) label.replace(label.find("DIR"), 3, dir.string());
    EXPECT_EQ(session->state()["undo"], label);
    ASSERT_EQ(session->undo().status, 200);
    EXPECT_EQ(held(), before);
    EXPECT_EQ(inFile(), unstarred(before));
    ASSERT_EQ(session->redo().status, 200);
    EXPECT_EQ(held(), after);
    EXPECT_EQ(inFile(), unstarred(after));
    ASSERT_EQ(session->undo().status, 200);
    EXPECT_EQ(held(), before);
  }
}

TEST_F(Undo, ARemovedTabComesBackAsItselfForTheStepsBefore) {
  const std::vector<std::string> before = held();
  ASSERT_EQ(session->setCaption(tab("Travel"), 1, at("Travel", 1).key, "Harbour").status, 200);
  ASSERT_EQ(session->placePictures(tab("Beach"), {at("Beach", 1)}, tab("Travel"), true).status, 200);
  ASSERT_EQ(session->removeTab(tab("Travel")).status, 200);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(session->undo().status, 200) << "step " << i;
  EXPECT_EQ(held(), before);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(session->redo().status, 200) << "step " << i;
  EXPECT_EQ(tab("Travel"), -1);
  EXPECT_EQ(pictures("Beach"), (std::vector<std::string>{"IMG_0101.JPG|", "IMG_0103.PNG|"}));
}

TEST_F(Undo, AMergeThatCannotBeTakenBackWholeIsNotTakenBackAtAll) {
  ASSERT_EQ(merge(winterAlbum()).status, 200);
  const std::vector<std::string> merged = held();
  // The picture merged into Travel is pointed to the Beach folder, where pictures of the album
  // lie already (a rewrite back could not tell them apart, so that the rewrite stays): the
  // new tabs could go, it cannot.
  ASSERT_EQ(session->rewritePaths((dir / "winter/TRAVEL").string(), (dir / "summer/Beach").string()).status, 200);
  const std::vector<std::string> rewritten = held();
  ASSERT_EQ(session->undo().status, 409);
  web::Reply r = session->undo();
  EXPECT_EQ(r.status, 409);
  EXPECT_NE(r.body["error"].get<std::string>().find("IMG_0301.JPG is no longer there"), std::string::npos)
      << r.body.dump();
  EXPECT_EQ(held(), rewritten);
  EXPECT_EQ(inFile(), unstarred(rewritten));
  EXPECT_EQ(session->state()["undo"], "");
}

TEST_F(Undo, ARewriteBackThatWouldGiveTwoPicturesOnePathIsRefusedAndChangesNothing) {
  // Trip and TRIP are two folders here, each with an a.jpg; only Trip is pointed elsewhere.
  for (const char* folder : {"Trip", "TRIP", "New"}) fs::create_directory(dir / folder);
  for (const char* folder : {"Trip", "TRIP"})
    fs::copy_file(dir / "summer/IMG_0001.JPG", dir / folder / "a.jpg");
  ASSERT_EQ(session->addPictures(tab("Beach"), {(dir / "Trip/a.jpg").string()}).status, 200);
  ASSERT_EQ(session->addPictures(tab("Travel"), {(dir / "TRIP/a.jpg").string()}).status, 200);
  ASSERT_EQ(session->rewritePaths((dir / "Trip").string(), (dir / "New").string()).status, 200);
  // Back, New/a.jpg would be Trip/a.jpg, which the album cannot tell from TRIP/a.jpg.
  const std::vector<std::string> rewritten = held();
  web::Reply r = session->undo();
  EXPECT_EQ(r.status, 409);
  EXPECT_NE(r.body["error"].get<std::string>().find("two different pictures one path"), std::string::npos)
      << r.body.dump();
  EXPECT_EQ(held(), rewritten);
  EXPECT_EQ(inFile(), unstarred(rewritten));
  EXPECT_EQ(session->state()["undo"], "addition of 1 picture");  // the rewrite is dropped
}
