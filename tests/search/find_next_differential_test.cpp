// Find-next against the literal two passes it stands for: on many random albums, from random
// starting points (a picture, a tab without a picture, a picture whose tab left the group, a
// picture its tab no longer holds, none), both give the same result, the same current tab and
// picture and the same selected picture in every tab. Pictures whose texts come from another
// dictionary, and table-of-contents entries among the pictures, are searched as well.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/album/album_fixture.h"

namespace {

TItem* literalFirstFrom(CAN& pictures, WNDTHING* from, const char* text) {
  for (WNDTHING* p = from; p != nullptr; p = pictures.after(p))
    if (static_cast<TItem*>(p)->matches(text)) return static_cast<TItem*>(p);
  return nullptr;
}

// Steps 2 and 3 from the starting point to the end, then the whole album once.
int literalFindNext(TAlbum& al, TItem* start, TTab* startTab, const char* text) {
  CAN* tabs = al.group->getCan();
  TTab* tab = nullptr;
  TItem* match = nullptr;
  if (startTab != nullptr) {
    tab = start != nullptr ? start->owner() : startTab;
    CAN* pictures = tab != nullptr ? tab->getCan() : nullptr;
    if (pictures != nullptr)
      match = literalFirstFrom(*pictures, start != nullptr ? pictures->after(start)
                                                           : pictures->at(0), text);
    for (WNDTHING* t = tab != nullptr ? tabs->after(tab) : nullptr; match == nullptr && t;
         t = tabs->after(t)) {
      tab = static_cast<TTab*>(t);
      match = literalFirstFrom(*tab->getCan(), tab->getCan()->at(0), text);
    }
  }
  for (int i = 0; match == nullptr && i < tabs->count(); ++i) {
    tab = static_cast<TTab*>(tabs->at(i));
    match = literalFirstFrom(*tab->getCan(), tab->getCan()->at(0), text);
  }
  if (match == nullptr) return 0;
  al.curTab = tab;
  al.curItem = match;
  tab->setSelItem(match);
  return 1;
}

const char* const kPaths[] = {"\\p\\a\\sea.jpg", "\\p\\a\\Sun.jpg", "C:dog.png",
                              "\\q\\SEA2.jpg",   "D:\\x\\moon.jpg", "cat.gif"};
const char* const kCaptions[] = {"", "beach", "Sunset at sea", "dog"};
const char* const kTexts[] = {"", "sea", "a\\s", "C:D", "moon", "zz", "BEACH", "\\"};

// Where a picture is, as numbers: its tab's place in the group and its place in the tab.
std::string placeOf(TestAlbum& a, const TItem* item) {
  if (item == nullptr) return "none";
  for (int i = 0; i < a.tabs().count(); ++i) {
    int at = a.tabAt(i)->getCan()->indexOf(item);
    if (at >= 0) return std::to_string(i) + ":" + std::to_string(at);
  }
  return "elsewhere";
}

std::string state(TestAlbum& a, int result) {
  std::string s = "result " + std::to_string(result) + ", current tab " +
                  std::to_string(a.tabs().indexOf(a->curTab)) + ", picture " +
                  placeOf(a, a->curItem) + ", selected";
  for (int i = 0; i < a.tabs().count(); ++i) {
    s += ' ';
    s += placeOf(a, a.tabAt(i)->getSelItem());
  }
  return s;
}

// A second dictionary and manager, for pictures that are not bound to the album's.
struct OtherTexts {
  int ok = 0;
  TStrDict* dict = TStrDict::create(&ok, 0);
  TBagMngr* bag = TBagMngr::create(nullptr, dict);
  ~OtherTexts() {
    delete bag;
    delete dict;
  }
};

// What the album no longer owns: a tab taken out of the group, a picture taken out of its tab.
struct Built {
  TItem* start = nullptr;
  TTab* startTab = nullptr;
  TTab* removedTab = nullptr;
  TItem* detached = nullptr;
  ~Built() {
    if (detached != nullptr) detached->setOwner(nullptr);
    delete detached;
    delete removedTab;
  }
};

// The same album and starting point for the same seed.
void build(TestAlbum& a, unsigned seed, OtherTexts& other, Built& b) {
  std::mt19937 rng(seed);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<TTab*> tabs;
  std::vector<TItem*> pictures;
  int tabCount = 1 + below(5);
  for (int i = 0; i < tabCount; ++i) {
    TTab* t = a.tab(std::string("T").append(std::to_string(i)));
    tabs.push_back(t);
    for (int j = below(6); j > 0; --j) {
      int kind = below(12);
      TItem* p = nullptr;
      if (kind == 0) {
        p = TItem::fromFile(0, kPaths[below(6)], kCaptions[below(4)], other.dict, other.bag, t);
      } else if (kind == 1) {
        p = TTOCItem::create(0, "entry", 0, t, a->strDict, a->bagMngr);
      } else {
        p = a.picture(t, kPaths[below(6)], kCaptions[below(4)]);
        pictures.push_back(p);
        continue;
      }
      t->getCan()->append(p);
      pictures.push_back(p);
    }
  }
  int how = below(6);
  if (how == 0) return;  // no starting point
  b.startTab = tabs[static_cast<std::size_t>(below(tabCount))];
  if (how == 1 || pictures.empty()) return;  // a starting tab, no picture
  b.start = pictures[static_cast<std::size_t>(below(static_cast<int>(pictures.size())))];
  if (how == 2) {
    b.removedTab = b.start->owner();  // its tab leaves the group
    a->group->remove(b.removedTab);
  } else if (how == 3) {
    b.start->owner()->getCan()->detach(b.start);  // its tab no longer holds it
    b.detached = b.start;
  }
}

}  // namespace

TEST(FindNextDifferential, SameAsTheLiteralTwoPassesOnRandomAlbums) {
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    for (const char* text : kTexts) {
      OtherTexts otherReal, otherPlain;
      TestAlbum real(false), plain(false);
      Built r, p;
      build(real, seed, otherReal, r);
      build(plain, seed, otherPlain, p);
      int got = real->findNext(nullptr, nullptr, r.start, r.startTab, text);
      int want = literalFindNext(plain.album(), p.start, p.startTab, text);
      ASSERT_EQ(state(real, got), state(plain, want)) << "seed " << seed << ", text '" << text << "'";
    }
  }
}
