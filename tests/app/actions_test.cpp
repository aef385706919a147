// The application's actions on an album opened as the faces open it: each way an action can
// end (done, refused for what it was given, what the album lacks or holds already, out of
// memory), with what the album holds afterwards: a refusal changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/edit.h"
#include "app/text.h"
#include "tests/support/album_builder.h"
#include "tests/support/fail_each.h"
#include "tests/support/temp_folder.h"
#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/status.h"

namespace {

using testing_support::AlbumBuilder;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

// Tabs Travel (t1, t2), Home (h1), beach (b1), each with its contents entry.
class Opened {
 public:
  // Saves a small album with its picture files and opens it through TAlbum. The checks are EXPECT
  // because gtest's fatal assertions cannot be used in a constructor; a failure is recorded and
  // construction goes on.
  explicit Opened(const TempFolder& folder) {
    std::string path = folder.lib("trip.alb");
    EXPECT_EQ(AlbumBuilder()
                  .tab("Travel").picture("t1.jpg").picture("t2.jpg")
                  .tab("Home").picture("h1.jpg")
                  .tab("beach").picture("b1.jpg")
                  .asAdded().files(folder).save(path),
              ALBUM_OK);
    album_ = new TAlbum(&view_, path.c_str());
    // Album and view refer to each other: the album was given the view's address, and the view is
    // given the album before initialize runs.
    view_.setDocument(album_);
    EXPECT_EQ(album_->initialize(1, 0, 0), ALBUM_OK);
  }
  ~Opened() {
    // The view lets go of the album before the delete, so it does not point at a dead document;
    // view_ itself is destroyed after this body.
    view_.setDocument(nullptr);
    delete album_;
  }
  // The album is owned through a raw pointer and holds on to this object's view_, so a copy would
  // delete the same album twice.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  TAlbum& album() { return *album_; }
  NOTEBOOK& view() { return view_; }
  // The lookup is dereferenced unchecked, so the name must be one the album holds at that moment;
  // after a rename to "Zuhause", "Home" no longer serves.
  TTab& tab(const char* name) { return *app::findTab(*album_, name); }
  TItem& picture(const char* tabName, int i) {
    return *static_cast<TItem*>(tab(tabName).getCan()->at(i));
  }

  // "Tab: name|caption name ..." for every tab, then "contents: Tab Tab ..." in the entries'
  // order.
  Lines shape() {
    // Tabs and contents entries are read from two separate containers, so an action that changed
    // one and not the other shows up as a difference in these lines.
    Lines lines;
    CAN* tabs = album_->getCurrentTabCan();
    char text[300];
    for (int t = 0; t < tabs->count(); ++t) {
      auto* tab = static_cast<TTab*>(tabs->at(t));
      std::string line = app::tabNameOf(*tab) + ":";
      CAN* pictures = tab->getCan();
      // A tab without a container counts as empty, giving its name and colon alone, as in
      // "Garden:".
      for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
        auto* picture = static_cast<TItem*>(pictures->at(i));
        picture->getText(text, sizeof text);
        line += ' ';
        line += text;
        picture->getCaption(text, sizeof text);
        // An empty caption adds no bar, so a bare "t1.jpg" in an expected line also asserts that
        // the picture has no caption.
        if (text[0] != '\0') line += '|' + app::utf8(text);
      }
      lines.push_back(line);
    }
    std::string contents = "contents:";
    CAN* toc = album_->getTOCCan();
    for (int i = 0; toc != nullptr && i < toc->count(); ++i) {
      static_cast<TItem*>(toc->at(i))->getText(text, sizeof text);
      contents += ' ' + app::utf8(text);
    }
    lines.push_back(contents);
    return lines;
  }

 private:
  NOTEBOOK view_;
  TAlbum* album_ = nullptr;
};

const Lines UNCHANGED = {"Travel: t1.jpg t2.jpg", "Home: h1.jpg", "beach: b1.jpg",
                         "contents: Travel Home beach"};

struct Case {
  const char* what;
  std::function<app::Outcome(Opened&, const TempFolder&)> action;
  app::Kind kind;
  const char* says;  // a part of the words ("" when done)
  Lines after;       // UNCHANGED when refused
};

TEST(Actions, EachEndsAsItSaysAndARefusalChangesNothing) {
  using app::Kind;
  const std::string tooLong(80, 'x');
  // Names that differ in letter case alone conflict, and the words quote the name as the album
  // holds it: asking for "BEACH" is answered with 'beach'. A tab's own name is no conflict, so
  // "HOME" may replace "Home".
  const Case cases[] = {
      {"rename", [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "Zuhause"); },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "Zuhause: h1.jpg", "beach: b1.jpg", "contents: Travel Zuhause beach"}},
      {"rename to its own name in another case",
       [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "HOME"); }, Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "HOME: h1.jpg", "beach: b1.jpg", "contents: Travel HOME beach"}},
      {"rename to a name beyond ASCII",
       [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "Caf\xC3\xA9"); },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "Caf\xC3\xA9: h1.jpg", "beach: b1.jpg", "contents: Travel Caf\xC3\xA9 beach"}},
      {"rename to another tab's name in another case",
       [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "BEACH"); },
       Kind::Conflict, "already has a tab named 'beach'", UNCHANGED},
      {"rename to nothing", [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), ""); },
       Kind::BadInput, "1 to 79 characters", UNCHANGED},
      {"rename to 80 characters",
       [&](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), tooLong); },
       Kind::BadInput, "1 to 79 characters", UNCHANGED},
      {"rename to text that is no UTF-8",
       [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "caf\xE9"); },
       Kind::BadInput, "cannot store", UNCHANGED},
      {"new tab", [](Opened& o, auto&) { TTab* t; return app::newTab(o.album(), "Garden", t); },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "Home: h1.jpg", "beach: b1.jpg", "Garden:",
        "contents: Travel Home beach Garden"}},
      {"new tab of a name there in another case",
       [](Opened& o, auto&) { TTab* t; return app::newTab(o.album(), "travel", t); },
       Kind::Conflict, "already has a tab named 'Travel'", UNCHANGED},
      {"exchange",
       [](Opened& o, auto&) { return app::exchangeTabs(o.album(), o.tab("Travel"), o.tab("beach")); },
       Kind::Done, "",
       {"beach: b1.jpg", "Home: h1.jpg", "Travel: t1.jpg t2.jpg", "contents: beach Home Travel"}},
      {"exchange a tab with itself",
       [](Opened& o, auto&) { return app::exchangeTabs(o.album(), o.tab("Home"), o.tab("Home")); },
       Kind::Done, "", UNCHANGED},
      {"add a picture",
       [](Opened& o, const TempFolder& f) {
         f.put("n1.jpg", "n1");
         return app::addPicture(o.album(), o.view(), o.tab("Home"), f.lib("n1.jpg"), "New");
       },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "Home: h1.jpg n1.jpg|New", "beach: b1.jpg", "contents: Travel Home beach"}},
      {"add a picture the tab holds",
       [](Opened& o, const TempFolder& f) {
         return app::addPicture(o.album(), o.view(), o.tab("Travel"), f.lib("t2.jpg"), "");
       },
       Kind::Conflict, "t2.jpg is in tab 'Travel' already", UNCHANGED},
      {"add a picture another tab holds",
       [](Opened& o, const TempFolder& f) {
         // Travel holds t1.jpg, yet beach takes it: a path is refused for being in the target tab,
         // not for being elsewhere in the album.
         return app::addPicture(o.album(), o.view(), o.tab("beach"), f.lib("t1.jpg"), "");
       },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg", "Home: h1.jpg", "beach: b1.jpg t1.jpg", "contents: Travel Home beach"}},
      {"remove a picture",
       [](Opened& o, auto&) {
         return app::removePicture(o.album(), o.view(), o.tab("Travel"), o.picture("Travel", 0));
       },
       Kind::Done, "",
       {"Travel: t2.jpg", "Home: h1.jpg", "beach: b1.jpg", "contents: Travel Home beach"}},
      {"caption",
       [](Opened& o, auto&) { return app::setCaption(o.album(), o.picture("Travel", 1), "Dunes at dawn"); },
       Kind::Done, "",
       {"Travel: t1.jpg t2.jpg|Dunes at dawn", "Home: h1.jpg", "beach: b1.jpg", "contents: Travel Home beach"}},
      {"caption of text that is no UTF-8",
       [](Opened& o, auto&) { return app::setCaption(o.album(), o.picture("Travel", 1), "\xFF"); },
       Kind::BadInput, "cannot store", UNCHANGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Opened opened(folder);
    // Fatal, because from a wrong starting layout the comparison after the action would prove
    // nothing.
    ASSERT_EQ(opened.shape(), UNCHANGED);
    app::Outcome outcome = c.action(opened, folder);
    EXPECT_EQ(outcome.kind, c.kind) << outcome.words;
    // An empty says is found at position 0 of whatever text there is, so this line tests refusals
    // alone; the next one requires that done actions have no words and refusals have some.
    EXPECT_NE(outcome.words.find(c.says), std::string::npos) << outcome.words;
    EXPECT_EQ(outcome.done(), outcome.words.empty()) << outcome.words;
    EXPECT_EQ(opened.shape(), c.after);
  }
}

// Every allocation of each change failing in turn: the action is done, or it says that memory
// ran out and the album holds what it held.
TEST(Actions, OutOfMemoryLeavesTheAlbumAsItWas) {
  struct Change {
    const char* what;
    std::function<app::Outcome(Opened&, const std::string& picture)> action;  // a file's library path
  };
  const Change changes[] = {
      {"rename", [](Opened& o, auto&) { return app::renameTab(o.album(), o.tab("Home"), "Zuhause"); }},
      {"new tab", [](Opened& o, auto&) { TTab* t; return app::newTab(o.album(), "Garden", t); }},
      {"add",
       [](Opened& o, const std::string& picture) {
         return app::addPicture(o.album(), o.view(), o.tab("Home"), picture, "Caption");
       }},
      {"caption", [](Opened& o, auto&) { return app::setCaption(o.album(), o.picture("Home", 0), "Sand"); }},
      {"exchange",
       [](Opened& o, auto&) { return app::exchangeTabs(o.album(), o.tab("Travel"), o.tab("beach")); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // Travel holds this picture and Home does not, so the "add" change can succeed; the file
    // itself appears when the first Opened below is built.
    const std::string picture = folder.lib("t1.jpg");  // made by the album's builder
    Lines done;
    {
      // A run without failures gives the shape a done action must have. The scope closes this
      // album before the walk builds others in the same folder.
      Opened opened(folder);
      ASSERT_TRUE(c.action(opened, picture).done());
      done = opened.shape();
    }
    testing_support::walkEachFailure(
        testing_support::Failing::allocation(), [&](testing_support::FailureRun& run) {
          // Built before the failure is armed, so the fixture's own allocations are not the ones
          // made to fail and the run starts from the unchanged layout.
          Opened opened(folder);
          app::Outcome outcome = [&] {
            // The object from fail() lives just as long as this inner lambda. Held in the outer
            // one, it would still be there while shape() and the expectations allocate for their
            // own strings.
            auto failing = run.fail();
            return c.action(opened, picture);
          }();
          // An action may get through although an allocation failed, but then its result must
          // equal the run without failures; a half-made change matches neither shape.
          if (outcome.done()) {
            EXPECT_EQ(opened.shape(), done);
          } else {
            EXPECT_EQ(outcome.kind, app::Kind::OutOfMemory) << outcome.words;
            EXPECT_EQ(opened.shape(), UNCHANGED);
          }
        });
  }
}

TEST(Texts, BetweenPeopleAndTheAlbum) {
  struct Case {
    const char* utf8;
    bool held;
    const char* ansi;
  };
  // In Windows-1252 é is the byte E9 and € is 80. A letter outside it becomes a decimal reference:
  // C5 81 is U+0141, which is 321, hence &#321;.
  const Case cases[] = {
      {"plain", true, "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC", true, "caf\xE9 \x80"},
      {"caf\xE9", false, ""},  // Latin-1, not UTF-8
      // Letters Windows-1252 lacks are kept as references.
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8E\x89", true, "&#321;\xF3" "d&#378; &#127881;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string ansi, why;
    ASSERT_EQ(app::ansi(c.utf8, ansi, why), c.held) << why;
    if (!c.held) {
      EXPECT_NE(why.find("cannot store"), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(ansi, c.ansi);
    // The way back must restore the very same UTF-8, with references turned into their letters
    // again.
    EXPECT_EQ(app::utf8(ansi), c.utf8);
  }
  // A path that starts at the root is shown with forward slashes, while one with a drive letter
  // keeps its backslashes.
  EXPECT_EQ(app::displayPath("\\home\\u\\caf\xE9.jpg"), "/home/u/caf\xC3\xA9.jpg");
  EXPECT_EQ(app::displayPath("D:\\PICS\\A.JPG"), "D:\\PICS\\A.JPG");
  std::string path, why;
  EXPECT_TRUE(app::libraryPath("/home/u/a.jpg", 79, path, why));
  EXPECT_EQ(path, "\\home\\u\\a.jpg");
  // The slash counts too: 1 + 79 letters make 80, one more than the limit passed.
  EXPECT_FALSE(app::libraryPath("/" + std::string(79, 'a'), 79, path, why));
  EXPECT_NE(why.find("longer than 79"), std::string::npos) << why;
  // Stored bytes count: 14 letters of a script beyond Windows-1252 take 98.
  std::string cyrillic;
  for (int i = 0; i < 14; ++i) cyrillic += "\xD0\xB6";  // ж
  // ж is U+0436, decimal 1078, and is kept as &#1078;, 7 bytes. With the leading separator the
  // path takes 99 bytes although it has 15 characters, so the words must speak of the stored form.
  EXPECT_FALSE(app::libraryPath("/" + cyrillic, 79, path, why));
  EXPECT_NE(why.find("as the album stores it"), std::string::npos) << why;
  // A host name holding a backslash cannot be a component of an album path.
  EXPECT_FALSE(app::libraryPath("/home/u/a\\b.jpg", 79, path, why));
  EXPECT_NE(why.find("backslash"), std::string::npos) << why;
}

}  // namespace
