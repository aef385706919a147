// Organizing pictures: copying and moving between tabs through the album's own add and
// remove, placing pictures within a tab, and sorting a tab. A refusal changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/edit.h"
#include "app/organize.h"
#include "app/text.h"
#include "tests/support/album_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watch_env.h"
#include "vellumoire/album.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/status.h"

namespace {

using testing_support::AlbumBuilder;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

// Travel (t1 "Train", t2, t3), Home (h1, t1 again), beach (empty).
class Opened {
 public:
  // t1.jpg is in both Travel and Home under one path, which the cases about a picture already held
  // rest on; the caption "Train" belongs to the Travel one alone. The path is kept so that open()
  // can run again.
  explicit Opened(const TempFolder& folder, const std::string& name = "trip.alb")
      : path_(folder.lib(name)) {
    EXPECT_EQ(AlbumBuilder()
                  .tab("Travel").picture("t1.jpg", "Train").picture("t2.jpg").picture("t3.jpg")
                  .tab("Home").picture("h1.jpg").picture("t1.jpg")
                  .tab("beach")
                  .asAdded().files(folder).save(path_),
              ALBUM_OK);
    open();
  }
  ~Opened() { close(); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // Builds a new TAlbum on the saved file. If an album is open, close() must come first, or the
  // old one would be lost undeleted.
  void open() {
    album_ = new TAlbum(&view_, path_.c_str());
    view_.setDocument(album_);
    EXPECT_EQ(album_->initialize(1, 0, 0), ALBUM_OK);
  }
  // Detaches the view before the delete, so that it does not point at a dead document. Tabs and
  // pictures must be looked up again once open() has built the next album.
  void close() {
    view_.setDocument(nullptr);
    delete album_;
    album_ = nullptr;
  }
  // Saved and read again: what the file holds.
  void reopen() {
    // A fatal failure here returns from reopen() alone, not from the test that called it; the
    // album then stays open for the caller's next check.
    ASSERT_EQ(album_->save(1, path_.c_str(), 0), ALBUM_OK);
    close();
    open();
  }

  TAlbum& album() { return *album_; }
  NOTEBOOK& view() { return view_; }
  TTab& tab(const char* name) { return *app::findTab(*album_, name); }
  TItem* picture(const char* tabName, int i) {
    return static_cast<TItem*>(tab(tabName).getCan()->at(i));
  }

  // "Tab: name|caption name ..." for every tab.
  Lines shape() {
    Lines lines;
    CAN* tabs = album_->getCurrentTabCan();
    char text[300];
    for (int t = 0; t < tabs->count(); ++t) {
      auto* tab = static_cast<TTab*>(tabs->at(t));
      std::string line = app::tabNameOf(*tab) + ":";
      CAN* pictures = tab->getCan();
      // A missing container is treated as an empty tab, which gives "beach:" with nothing after
      // the colon.
      for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
        auto* picture = static_cast<TItem*>(pictures->at(i));
        picture->getText(text, sizeof text);
        line += ' ';
        line += text;
        picture->getCaption(text, sizeof text);
        if (text[0] != '\0') line += '|' + app::utf8(text);
      }
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path_;
  NOTEBOOK view_;
  TAlbum* album_ = nullptr;
};

const Lines UNCHANGED = {"Travel: t1.jpg|Train t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach:"};

struct Case {
  const char* what;
  std::function<app::Outcome(Opened&, app::Placed&)> action;
  app::Kind kind;
  const char* says;     // a part of the words ("" when done)
  const char* summary;  // the summary of a copy or move to its tab ("" when none)
  int messages;         // message boxes the album showed
  Lines after;
};

}  // namespace

TEST(Organize, EachEndsAsItSaysAndARefusalChangesNothing) {
  using app::Kind;
  // Makes the action for a row. Pictures are named by tab and index and looked up when the action
  // runs, since no album exists while the table is built; the arguments are captured by value
  // because the action outlives this call.
  auto move = [](const char* to, std::vector<std::pair<const char*, int>> which) {
    return [=](Opened& o, app::Placed& placed) {
      std::vector<TItem*> pictures;
      // The whole list is resolved before anything moves, so the indices refer to the starting
      // layout: {"Travel", 2} and {"Home", 0} are t3.jpg and h1.jpg.
      for (auto [tab, i] : which) pictures.push_back(o.picture(tab, i));
      return app::movePictures(o.album(), o.view(), pictures, o.tab(to), placed);
    };
  };
  auto copy = [](const char* to, std::vector<std::pair<const char*, int>> which) {
    return [=](Opened& o, app::Placed& placed) {
      std::vector<TItem*> pictures;
      for (auto [tab, i] : which) pictures.push_back(o.picture(tab, i));
      return app::copyPictures(o.album(), o.view(), pictures, o.tab(to), placed);
    };
  };
  // A single picture the target holds ends in Conflict with one message box; among several, it is
  // passed over, the rest go on, and the outcome is Done without a box. Positions given to
  // placePicture count from 0 while the refusal's words count from 1, so 3 in a tab of three is
  // refused with "1 to 3".
  const Case cases[] = {
      {"move one, its caption with it", move("beach", {{"Travel", 0}}), Kind::Done, "",
       "1 picture moved to beach", 0,
       {"Travel: t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: t1.jpg|Train"}},
      {"move several, in the order given", move("beach", {{"Travel", 2}, {"Home", 0}}), Kind::Done,
       "", "2 pictures moved to beach", 0,
       {"Travel: t1.jpg|Train t2.jpg", "Home: t1.jpg", "beach: t3.jpg h1.jpg"}},
      {"move one the tab holds: the album's own refusal", move("Home", {{"Travel", 0}}),
       Kind::Conflict, "t1.jpg is in tab 'Home' already", "1 picture is already in Home", 1,
       UNCHANGED},
      {"move several, one the tab holds: told in the summary, not each in a message",
       move("Home", {{"Travel", 0}, {"Travel", 1}}), Kind::Done, "",
       "1 picture moved to Home; 1 picture is already in Home", 0,
       {"Travel: t1.jpg|Train t3.jpg", "Home: h1.jpg t1.jpg t2.jpg", "beach:"}},
      {"move to its own tab", move("Travel", {{"Travel", 1}}), Kind::Done, "",
       "0 pictures moved to Travel", 0, UNCHANGED},
      {"move one picture given twice", move("beach", {{"Travel", 0}, {"Travel", 0}}),
       Kind::BadInput, "given twice", "", 0, UNCHANGED},
      {"copy several", copy("beach", {{"Travel", 0}, {"Home", 0}}), Kind::Done, "",
       "2 pictures copied to beach", 0,
       {"Travel: t1.jpg|Train t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: t1.jpg|Train h1.jpg"}},
      {"copy one into its own tab", copy("Travel", {{"Travel", 1}}), Kind::Conflict,
       "t2.jpg is in tab 'Travel' already", "1 picture is already in Travel", 1, UNCHANGED},
      {"copy two of one path: the second is there once the first is",
       copy("beach", {{"Travel", 0}, {"Home", 1}}), Kind::Done, "",
       "1 picture copied to beach; 1 picture is already in beach", 0,
       {"Travel: t1.jpg|Train t2.jpg t3.jpg", "Home: h1.jpg t1.jpg", "beach: t1.jpg|Train"}},
      {"place a picture first",
       [](Opened& o, app::Placed&) { return app::placePicture(o.album(), o.tab("Travel"), *o.picture("Travel", 2), 0); },
       Kind::Done, "", "", 0, {"Travel: t3.jpg t1.jpg|Train t2.jpg", "Home: h1.jpg t1.jpg", "beach:"}},
      {"place a picture last",
       [](Opened& o, app::Placed&) { return app::placePicture(o.album(), o.tab("Travel"), *o.picture("Travel", 0), 2); },
       Kind::Done, "", "", 0, {"Travel: t2.jpg t3.jpg t1.jpg|Train", "Home: h1.jpg t1.jpg", "beach:"}},
      {"place a picture one on",
       [](Opened& o, app::Placed&) { return app::placePicture(o.album(), o.tab("Travel"), *o.picture("Travel", 0), 1); },
       Kind::Done, "", "", 0, {"Travel: t2.jpg t1.jpg|Train t3.jpg", "Home: h1.jpg t1.jpg", "beach:"}},
      {"place a picture past the end",
       [](Opened& o, app::Placed&) { return app::placePicture(o.album(), o.tab("Travel"), *o.picture("Travel", 0), 3); },
       Kind::BadInput, "is 1 to 3", "", 0, UNCHANGED},
      {"place a picture of another tab",
       [](Opened& o, app::Placed&) { return app::placePicture(o.album(), o.tab("Travel"), *o.picture("Home", 0), 0); },
       Kind::NotFound, "not in tab 'Travel'", "", 0, UNCHANGED},
      {"place two before a third",
       [](Opened& o, app::Placed&) {
         // The listed order decides, not the tab's: t3.jpg and then t2.jpg go before t1.jpg,
         // though t2.jpg stood ahead of t3.jpg.
         return app::placePictures(o.album(), o.tab("Travel"), {o.picture("Travel", 2), o.picture("Travel", 1)},
                                   o.picture("Travel", 0));
       },
       Kind::Done, "", "", 0, {"Travel: t3.jpg t2.jpg t1.jpg|Train", "Home: h1.jpg t1.jpg", "beach:"}},
      {"place a picture before itself",
       [](Opened& o, app::Placed&) {
         return app::placePictures(o.album(), o.tab("Travel"), {o.picture("Travel", 1)}, o.picture("Travel", 1));
       },
       Kind::BadInput, "before itself", "", 0, UNCHANGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("album-organize-");
    Opened o(folder);
    int messages = 0;
    std::string message;
    // Installed once the album is open, so boxes shown while opening are not counted, and put back
    // right after the action, since the lambda refers to locals of this pass.
    testing_support::MessageSink before = testing_support::setMessageSink(
        [&](const char* text, const char*, unsigned) {
          ++messages;
          message = text;
          return 1;
        });
    app::Placed placed;
    app::Outcome outcome = c.action(o, placed);
    testing_support::setMessageSink(before);
    EXPECT_EQ(outcome.kind, c.kind) << outcome.words;
    EXPECT_NE(outcome.words.find(c.says), std::string::npos) << outcome.words;
    if (c.summary[0] != '\0') {
      // The tab's name is taken as the last word of the expected summary, "beach" from "1 picture
      // moved to beach", so a tab name with a space would not work in this table.
      std::string tab = c.summary + std::string(c.summary).rfind(' ') + 1;
      // The verb comes from the row's name: one that begins with "copy" gets "copied", another
      // gets "moved". Changing a row's name can therefore change what is checked.
      EXPECT_EQ(placed.summary(std::string(c.what).find("copy") == 0 ? "copied" : "moved", tab),
                c.summary);
    }
    EXPECT_EQ(messages, c.messages);
    if (c.messages > 0) {
      EXPECT_NE(message.find("#800 - Picture "), std::string::npos) << message;
    }
    EXPECT_EQ(o.shape(), c.after);
    // What was done is what the album file holds.
    o.reopen();
    EXPECT_EQ(o.shape(), c.after);
  }
}

TEST(Organize, AMovedPictureKeepsItsKey) {
  TempFolder folder("album-organize-");
  Opened o(folder);
  // The key is read before the move and compared after a save and reload, which shows that it
  // survives in the file and not just in memory. beach started empty, so the picture is at index 0
  // there.
  std::uint32_t key = o.picture("Travel", 1)->key();
  app::Placed placed;
  ASSERT_TRUE(app::movePictures(o.album(), o.view(), {o.picture("Travel", 1)}, o.tab("beach"), placed)
                  .done());
  o.reopen();
  EXPECT_EQ(o.picture("beach", 0)->key(), key);
}

// Runs of digits compare as numbers and letters without regard to case: IMG_2 comes before IMG_10
// although the character '1' sorts before '2'. The numbers in the last pair exceed 64 bits, so
// converting them to a machine integer would not order them.
TEST(Organize, NaturalOrder) {
  struct Pair {
    const char* a;
    const char* b;
  };
  // Each a comes before its b; never b before a.
  const Pair before[] = {
      {"IMG_2.jpg", "IMG_10.jpg"}, {"img_2.jpg", "IMG_10.jpg"}, {"IMG_9.JPG", "img_10.jpg"},
      {"a.jpg", "B.jpg"},          {"b1", "b1a"},               {"x2y3", "x2y10"},
      {"2", "10"},                 {"007", "8"},                {"", "a"},
      {"IMG_99999999999999999999", "IMG_100000000000000000000"},
  };
  for (const Pair& p : before) {
    EXPECT_TRUE(app::naturalLess(p.a, p.b)) << p.a << " < " << p.b;
    // Testing the reverse as well catches a comparison that says yes both ways, which the standard
    // sorts do not allow.
    EXPECT_FALSE(app::naturalLess(p.b, p.a)) << p.b << " < " << p.a;
  }
  // Equal but for letter case or leading zeros: neither first, so a sort keeps their order.
  const Pair ties[] = {{"IMG_1.jpg", "img_1.JPG"}, {"IMG_01", "IMG_1"}, {"", ""}};
  for (const Pair& p : ties) {
    EXPECT_FALSE(app::naturalLess(p.a, p.b)) << p.a;
    EXPECT_FALSE(app::naturalLess(p.b, p.a)) << p.b;
  }
}

TEST(Organize, SortedPlaces) {
  using app::SortBy;
  const std::vector<std::string> names = {"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "IMG_2.JPG"};
  // The result lists old indices in their new order: IMG_1.jpg (2) is first, img_2.jpg (1) and
  // IMG_2.JPG (3) tie and keep their order, and IMG_10.jpg (0) is last.
  EXPECT_EQ(app::sortedPlaces(names, {}, SortBy::Name), (std::vector<int>{2, 1, 3, 0}));
  // By date: the unknown last, ties in name order.
  const std::vector<std::string> dates = {"2021-05-01 10:00:00", "", "2021-05-01 10:00:00",
                                          "2020-12-31 23:59:59"};
  // Index 3 has the earliest date. 0 and 2 share theirs, so IMG_1.jpg (2) goes before IMG_10.jpg
  // (0); 1 has no date.
  EXPECT_EQ(app::sortedPlaces(names, dates, SortBy::Date), (std::vector<int>{3, 2, 0, 1}));
}

TEST(Organize, SortingATabIsItsSavedOrder) {
  TempFolder folder("album-organize-");
  std::string path = folder.lib("sort.alb");
  ASSERT_EQ(AlbumBuilder()
                .tab("Roll").picture("IMG_10.jpg").picture("img_9.jpg", "nine").picture("IMG_1.jpg")
                .tab("Other").picture("b.jpg").picture("a.jpg")
                .asAdded().files(folder).save(path),
            ALBUM_OK);
  NOTEBOOK view;
  auto* album = new TAlbum(&view, path.c_str());
  view.setDocument(album);
  ASSERT_EQ(album->initialize(1, 0, 0), ALBUM_OK);
  ASSERT_TRUE(app::sortTab(*album, *app::findTab(*album, "Roll"), app::SortBy::Name).done());
  ASSERT_EQ(album->save(1, path.c_str(), 0), ALBUM_OK);
  view.setDocument(nullptr);
  delete album;

  // A second view and album read the file afresh, so the order checked below comes from disk and
  // not from the album that was sorted.
  NOTEBOOK again;
  album = new TAlbum(&again, path.c_str());
  again.setDocument(album);
  ASSERT_EQ(album->initialize(1, 0, 0), ALBUM_OK);
  auto names = [&](const char* tab) {
    std::string line;
    CAN* can = app::findTab(*album, tab)->getCan();
    char text[300];
    for (int i = 0; i < can->count(); ++i) {
      static_cast<TItem*>(can->at(i))->getText(text, sizeof text);
      line += std::string(i ? " " : "") + text;
    }
    return line;
  };
  // As plain text IMG_10.jpg would stand before img_9.jpg; compared as numbers, 1, 9, 10 puts it
  // last.
  EXPECT_EQ(names("Roll"), "IMG_1.jpg img_9.jpg IMG_10.jpg");
  EXPECT_EQ(names("Other"), "b.jpg a.jpg");  // another tab keeps its order
  again.setDocument(nullptr);
  delete album;
}

TEST(Organize, HeldPathsAreEveryTabs) {
  TempFolder folder("album-organize-");
  Opened o(folder);
  std::unordered_set<std::string> held = app::heldPaths(o.album());
  // The album has five pictures but four paths, as t1.jpg is in two tabs and the set holds it
  // once.
  EXPECT_EQ(held.size(), 4u);
  EXPECT_EQ(held.count(folder.lib("h1.jpg")), 1u);
  EXPECT_EQ(held.count(folder.lib("t3.jpg")), 1u);
  // Letter case counts in this set, so a path must be asked for just as the album holds it.
  EXPECT_EQ(held.count(folder.lib("T3.JPG")), 0u);
}
