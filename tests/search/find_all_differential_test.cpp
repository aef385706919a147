// Find-all against the plain walk it replaces: on many random albums (shared and repeated
// paths, an earlier "Found" tab, one the user renamed, one forgotten), both give the same tabs
// in the same order, the same copies, the same current tab and picture, the same table of
// contents and the same view calls. The plain walk, with its quadratic duplicate test, lives
// here only.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <sstream>

#include "frame/library.h"
#include "vellumoire/platform/strings.h"
#include "resources/texts.h"
#include "tests/album/album_fixture.h"

using platform::lstrcmp;

namespace {

// Find-all step by step: the duplicate test walks the copies gathered so far. The tabs that
// the walk leaves behind (a result that found nothing, a replaced result) are released when it
// ends, as the album does.
int plainFindAll(TAlbum& al, unsigned hwnd, const char* text) {
  TTab* tab = TTab::create(hwnd, loadText(TXT_FOUND), al.strDict, al.bagMngr);
  if (tab == nullptr) return 0;
  al.foundCan = tab->getCan();
  CAN* tabs = al.group->getCan();
  char path[PATH_TEXT_SIZE], other[PATH_TEXT_SIZE];
  for (WNDTHING* t = tabs->first(); t != nullptr; t = tabs->next()) {
    CAN* pictures = static_cast<TTab*>(t)->getCan();
    for (WNDTHING* p = pictures->first(); p != nullptr; p = pictures->next()) {
      auto* picture = static_cast<TItem*>(p);
      if (picture->matches(text) == 0) continue;
      picture->getPath(path, sizeof path);
      bool equal = false;
      for (WNDTHING* c = al.foundCan->first(); c != nullptr && !equal; c = al.foundCan->next()) {
        static_cast<TItem*>(c)->getPath(other, sizeof other);
        equal = lstrcmp(path, other) == 0;
      }
      if (equal) continue;
      TItem* copy = TItem::copy(al.hWnd, *picture, al.strDict, al.bagMngr, tab);
      if (copy != nullptr) al.foundCan->append(copy);
    }
  }
  int count = al.foundCan->count();
  if (count == 0) {
    delete tab;
    return 0;
  }
  TTab* replaced = nullptr;
  if (al.foundTab != nullptr) {
    char name[31];
    al.foundTab->getName(name, sizeof name);
    if (lstrcmp(name, loadText(TXT_FOUND)) == 0) {
      if (al.curItem != nullptr && al.curItem->owner() == al.foundTab) al.curItem = nullptr;
      al.foundTab->getCan()->flush();
      al.group->remove(al.foundTab);
      replaced = al.foundTab;
    }
  }
  al.foundTab = tab;
  if (al.curTab != nullptr) al.curTab->deselect();
  al.group->insert(tab, nullptr, 0, nullptr);
  al.curTab = tab;
  if (al.notebook != nullptr) {
    al.notebook->setTab(tab, 0);
    al.notebook->showTab(tab);
    al.notebook->addTab(tab, 0);
  }
  if (al.curItem == nullptr) {
    al.curItem = static_cast<TItem*>(al.foundCan->at(0));
    if (al.notebook != nullptr) al.notebook->setItem(al.curItem);
  }
  al.createTOC(al.hWnd);
  delete replaced;
  return count;
}

// What the comparison looks at.
struct Snapshot {
  int result = 0;
  std::vector<std::string> tabs;  // "name: path|caption path|caption ..."
  std::vector<std::string> toc;
  int foundTab = -1, curTab = -1, curItemTab = -1, curItemIndex = -1;
  int dirty = 0;
  std::vector<std::string> calls;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  os << "result " << s.result << ", found " << s.foundTab << ", current " << s.curTab
     << ", picture " << s.curItemTab << ":" << s.curItemIndex << ", dirty " << s.dirty << "\n";
  for (const auto& t : s.tabs) os << "  " << t << "\n";
  os << "  toc:";
  for (const auto& t : s.toc) os << " " << t;
  os << "\n  view:";
  for (const auto& c : s.calls) os << " " << c;
  return os;
}

Snapshot snapshot(TestAlbum& a, int result) {
  Snapshot s;
  s.result = result;
  CAN& tabs = a.tabs();
  for (int i = 0; i < tabs.count(); ++i) {
    TTab* t = a.tabAt(i);
    std::string line = TestAlbum::name(t) + "@" + std::to_string(t->hWnd()) + ":";
    for (int j = 0; j < t->getCan()->count(); ++j) {
      TItem* p = a.pictureAt(t, j);
      char caption[128];
      p->getCaption(caption, sizeof caption);
      line += ' ';
      line += TestAlbum::path(p);
      line += '|';
      line += caption;
      if (p == a->curItem) {
        s.curItemTab = i;
        s.curItemIndex = j;
      }
    }
    s.tabs.push_back(line);
    if (t == a->foundTab) s.foundTab = i;
    if (t == a->curTab) s.curTab = i;
  }
  s.toc = a.tocNames();
  s.dirty = a->isModified();
  s.calls = a.view().calls;
  return s;
}

// A random album, the same for the same seed: random tabs (among them, perhaps, a "Found" tab
// of an earlier search, and tabs named like it), pictures drawn from a small pool of paths so
// that paths are shared between tabs and repeated within one, random captions, a random
// current tab and picture.
struct Plan {
  std::mt19937 rng;
  explicit Plan(unsigned seed) : rng(seed) {}
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

const char* const kTabNames[] = {"Home", "Travel", "Found", "found", "Work", "Found ", "Pets"};
const char* const kPaths[] = {
    "\\p\\a\\sea.jpg", "\\p\\a\\Sun.jpg", "\\p\\b\\sea.jpg",  "\\p\\b\\dog.png", "\\p\\c\\cat.gif",
    "\\q\\sea1.bmp",   "\\q\\SEA2.jpg",   "\\q\\x\\moon.jpg", "\\p\\a\\sea.JPG", "\\r\\found.jpg"};
const char* const kCaptions[] = {"", "beach", "Sunset at sea", "dog", "moon"};
const char* const kTexts[] = {"",   "sea",   "SEA", "jpg",   "\\p\\b", "dog",
                              "zz", "found", "a",   "beach", "1"};

void build(TestAlbum& a, Plan& plan) {
  int tabCount = plan.below(7);
  for (int i = 0; i < tabCount; ++i) {
    TTab* t = a.tab(kTabNames[plan.below(7)]);
    int pictures = plan.below(8);
    for (int j = 0; j < pictures; ++j)
      a.picture(t, kPaths[plan.below(10)], kCaptions[plan.below(5)]);
  }
  a.toc();
  if (tabCount > 0 && plan.chance(50)) a->foundTab = a.tabAt(plan.below(tabCount));
  if (tabCount > 0 && plan.chance(70)) {
    a->curTab = a.tabAt(plan.below(tabCount));
    CAN* pictures = a->curTab->getCan();
    if (pictures->count() > 0 && plan.chance(70))
      a->curItem = a.pictureAt(a->curTab, plan.below(pictures->count()));
  }
}

// Between two searches the user may rename the result (without the album being told), or the
// album may forget it.
void betweenSearches(TestAlbum& a, Plan& plan) {
  if (a->foundTab == nullptr) return;
  int what = plan.below(4);
  if (what == 0) a->foundTab->rename("found");
  if (what == 1) a->foundTab->rename("Results");
  if (what == 2) a->tabModified(a->foundTab);
}

}  // namespace

TEST(FindAllDifferential, SameAsThePlainWalkOnRandomAlbums) {
  constexpr unsigned kAlbums = 1500;
  for (unsigned seed = 1; seed <= kAlbums; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TestAlbum real, plain;
    Plan planReal(seed), planPlain(seed);
    build(real, planReal);
    build(plain, planPlain);
    int searches = 1 + planReal.below(3);
    planPlain.below(3);
    for (int round = 0; round < searches; ++round) {
      const char* text = kTexts[planReal.below(11)];
      planPlain.below(11);
      int r = real->findAll(FIXTURE_HWND + 1, text);
      int p = plainFindAll(plain.album(), FIXTURE_HWND + 1, text);
      Snapshot a = snapshot(real, r), b = snapshot(plain, p);
      ASSERT_EQ(a, b) << "round " << round << ", text '" << text << "'";
      betweenSearches(real, planReal);
      betweenSearches(plain, planPlain);
    }
  }
}
