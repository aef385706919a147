#pragma once
// One album held open for the browser, as the application holds it: opened with the web view
// and initialize, its file kept open with writing by other programs denied, every edit one of
// the album's operations followed at once by the safe save. The album library runs one call
// at a time: every call into it, and every call of the platform's file door, is made while
// holding the session's lock.
//
// A tab is named by its identity: a number given to it when the server first sees it and kept
// while the server runs, whatever tabs are added, removed, sorted or exchanged meanwhile (the
// tabs of the album as opened are numbered 0, 1, 2... in their order). The state lists each
// tab's identity beside its name; where the state tells a place ("shown", "current") it is the
// tab's index in that list. A picture is named by its tab, its index in the tab and its key.
// So a request made before another window changed the album cannot act on another tab or
// picture than the one it saw: a tab that is gone since is refused with 409, and the answer
// carries the album's state to draw.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/outcome.h"
#include "vellumoire/platform/env.h"
#include "web/web_notebook.h"

class TAlbum;
class TTab;
class TItem;
class TMetrDlg;

namespace web {

using Json = nlohmann::json;

// The answer to one request: an HTTP status and a JSON body ({"error": "..."} on failure).
struct Reply {
  int status = 200;
  Json body = Json::object();
  static Reply error(int status, const std::string& message);
  // An action's outcome as an answer: 200 when done, else its kind's HTTP status and its words.
  static Reply of(const app::Outcome& outcome);
};

// The album's message boxes while an operation of the page runs: gathered for the page as
// {caption, text}, as the application would show them; at other times they go where they went.
class MessageCatch final : public platform::EnvWrapper {
 public:
  MessageCatch();   // in force from here on
  ~MessageCatch() override;  // the Env before is in force again
  MessageCatch(const MessageCatch&) = delete;
  MessageCatch& operator=(const MessageCatch&) = delete;
  void catchInto(Json* messages) { into_ = messages; }
  int messageBox(const char* text, const char* caption, unsigned style) override;

 private:
  platform::Env* previous_;
  Json* into_ = nullptr;
};

class AlbumSession {
 public:
  AlbumSession();
  ~AlbumSession();
  AlbumSession(const AlbumSession&) = delete;
  AlbumSession& operator=(const AlbumSession&) = delete;

  // Opens the album (ANSI library path); the album status (0 = read). An album that was not
  // read is not served: the caller says why and stops.
  int open(const std::string& ansiPath);
  // Why the album may not be saved in place ("" when it may); edits are then refused.
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  const std::string& path() const { return path_; }
  std::string hostFolder() const;  // the host folder of the album file

  // Told of every change, with the state to push to the pages (the state as JSON text).
  void setPublisher(std::function<void(const std::string&)> publish);

  // What every page shows: the tabs, what the view shows, the save state. Locks. The state
  // pushed after a change, and the one its answer carries, hold "tabs" only when the change
  // made the list of tabs (names, counts, order) other than before; "tabsVersion" tells which
  // list a state goes with, so that a page that missed one asks for the whole state. While a
  // long job (a merge) holds the album, the state last made is answered instead, so
  // that a page opened meanwhile is drawn at once; the job's end pushes the new one.
  Json state();

  // Reading (`tab` is a tab's identity here and below).
  Reply tabPage(int tab, int from, int count);
  // The host path of the file of the picture at its place, checked against its key (the
  // name lookup runs under the album's lock, so that the file can be read without it). False
  // when the place holds no picture of that key.
  bool picturePath(int tab, int pic, std::uint32_t key, std::string& hostPath);

  // The view.
  Reply show(int tab);  // -1: the table of contents
  Reply setCurrent(int tab, int pic, std::uint32_t key);

  // Editing; each change is saved at once.
  Reply newTab(const std::string& utf8Name);
  Reply renameTab(int tab, const std::string& utf8Name);
  Reply removeTab(int tab);
  Reply sortTabs();
  Reply exchangeTabs(int a, int b);
  Reply setCaption(int tab, int pic, std::uint32_t key, const std::string& utf8Text);
  // Pictures (host paths, already admitted by the folder chooser) added to a tab, in order.
  Reply addPictures(int tab, const std::vector<std::string>& hostPaths);
  Reply removePicture(int tab, int pic, std::uint32_t key);

  // Organizing. Pictures are named by their places and keys in tab `tab`.
  struct PictureKey {
    int pic = 0;
    std::uint32_t key = 0;
  };
  // Moved or copied to the end of tab `to`; the answer says how many and which it held
  // already ("summary": "3 pictures moved to Travel; 1 picture is already in Travel").
  Reply placePictures(int tab, const std::vector<PictureKey>& pictures, int to, bool move);
  // Removed, all of them, or none when one is no longer there.
  Reply removePictures(int tab, const std::vector<PictureKey>& pictures);
  // Put, in the order given, before picture `before` of the tab (none: at the end).
  Reply reorderPictures(int tab, const std::vector<PictureKey>& pictures,
                        const PictureKey* before);
  // The tab's pictures sorted by "name" or "date".
  Reply sortPictures(int tab, const std::string& by);
  // Taking the page's changes back and making them again (captions, renames, pictures
  // added, removed, moved, copied, reordered or sorted, tabs made or removed with their
  // pictures, a find-all's "Found" tab, a merge, the tabs sorted or exchanged, a path
  // rewrite: each picture folder it changed is rewritten back, refused where that would give
  // two pictures one path or also move pictures that lay in the new folder before), each by
  // the album's own operations and
  // saved as any change; at least 50 steps while the server runs. A step whose pictures are
  // gone since (another change that cannot be taken back) is refused and dropped; a step
  // refused halfway is taken back as far as it went, so that the album is as before it.
  Reply undo();
  Reply redo();

  // The library path of the picture at its place, checked against its key, for reading its
  // metadata without the lock. False when the place holds no picture of that key.
  bool pictureLibraryPath(int tab, int pic, std::uint32_t key, std::string& ansiPath);

  // Searching.
  Reply findAll(const std::string& utf8Text);
  Reply findNext(const std::string& utf8Text);

  // Missing picture folders and their rewrite.
  Reply missingFolders();
  Reply rewritePaths(const std::string& hostFrom, const std::string& hostTo);

  // Runs work while holding the album's lock: for other calls of the platform's file door.
  void withLock(const std::function<void()>& work);

  // Long work, run on a job's thread with its meter. A merge holds the album throughout; a
  // print copies the album under its lock and prints the copy without it (one print at a
  // time), so that edits are answered meanwhile and the PDF shows the album as it was.
  Reply merge(const std::string& hostPath, TMetrDlg& meter);
  Reply print(const std::string& hostPdf, TMetrDlg& meter);

 private:
  TTab* tabAt(int index) const;
  TItem* pictureAt(TTab* tab, int index, std::uint32_t key) const;
  // Every picture named, each once; false (with the refusal) when one is not there.
  bool picturesAt(TTab* tab, const std::vector<PictureKey>& named, std::vector<TItem*>& out,
                  Reply& refusal) const;
  int indexOfTab(const TTab* tab) const;
  // Identities: every tab of the album gets one (numbered on from the last given), a tab
  // that left the album loses its own. Made again after every change.
  void numberTabs();
  TTab* tabById(int id);
  int idOfTab(const TTab* tab);
  // The refusal of a tab identity that names no tab: 409 (with the state) for a tab gone since.
  Reply noSuchTab(int id);
  Reply refusedWhenReadOnly() const;
  // A text of a request holding a NUL (which the album would cut there): 400, else 200.
  static Reply refusedWhenNul(const std::string& text, const char* what);
  // Saves and tells the pages; the reply's body gains "saved".
  Reply changed(Reply reply, bool save = true);
  void saveNow();
  Json stateLocked();
  void publishLocked();

  // A picture as it was, for taking a change back.
  struct Shot {
    std::string path;     // ANSI path text
    std::string caption;  // ANSI
    std::uint32_t key = 0;
    int index = 0;
  };
  // A tab as it was, with its pictures, for taking its removal (or its making) back.
  struct TabShot {
    int id = -1;           // its identity, which it has again when it comes back
    std::string name;      // ANSI
    int index = 0;         // its place among the tabs
    bool found = false;    // the "Found" tab of the last search
    std::vector<Shot> pictures;
  };
  // One change the page made, as what it changed from and to.
  struct Step {
    enum class Kind {
      Caption, Rename, Removed, Added, Moved, Copied, Order, TabMade, TabRemoved, Several,
      TabOrder, Folders
    } kind = Kind::Caption;
    std::string label;            // "Undo move of 3 pictures"
    int tab = -1, to = -1;        // tab identities
    std::string before, after;    // a caption (ANSI) or a tab's name (UTF-8)
    std::vector<Shot> pictures;   // the pictures it acted on, as they were
    std::vector<Shot> order, reordered;  // a tab's pictures before and after
    std::vector<TabShot> tabs;    // TabMade, TabRemoved: the tab
    std::vector<Step> parts;      // Several: the steps of one change, in the order made
    std::vector<int> tabOrder, tabsReordered;  // TabOrder: the tabs' identities before and after
    // Folders: the folder rewritten (before, ANSI) and the one it became (after), and each
    // stored folder it changed, as it was and as it became.
    std::vector<std::pair<std::string, std::string>> folders;
  };
  // The picture as it is, at its place in the tab (given, or looked up when -1).
  Shot shotOf(TTab& tab, TItem& picture, int index = -1) const;
  std::vector<Shot> shotsOf(TTab& tab) const;
  TabShot tabShotOf(TTab& tab);
  TItem* findShot(TTab* tab, const Shot& shot) const;
  void record(Step step);
  // A step that could not be made (out of memory): none is kept, for none is better than a
  // wrong one.
  void forgetSteps();
  Reply replay(bool back);
  bool applyStep(const Step& step, bool back, std::string& why);
  // The tab of the shot taken out (refused when its pictures are not those of the shot), or
  // made again with its pictures, its place and its identity.
  bool takeTabOut(const TabShot& shot, std::string& why);
  bool putTabBack(const TabShot& shot, std::string& why);
  // The pictures of the shots put into the tab at their places, or taken out of it.
  bool putPicturesBack(TTab& tab, const std::vector<Shot>& shots, std::string& why);
  bool takePicturesOut(TTab& tab, const std::vector<Shot>& shots, std::string& why);
  // The identity a tab had, given back to it once it is in the album again.
  void giveId(TTab* tab, int id);
  // What a merge added: the pictures after the first `counts` of tabs that were there (each
  // tab's count before by its identity), and the tabs new since.
  Step stepOfGrowth(const std::unordered_map<int, int>& counts);
  // The tabs' identities in their order.
  std::vector<int> tabOrder();
  // The tabs put in the order of the identities: refused when the album's tabs are others.
  bool putTabsInOrder(const std::vector<int>& ids, std::string& why);
  // A change of the tabs' order (`before` the order before it) kept as a step, when it changed it.
  void recordTabOrder(std::vector<int> before, std::string label);
  // The folder `from` (ANSI, as stored) rewritten to `to`, when the stored folders it changes
  // are those of `moves` (as they are now, and what each becomes) or fewer: refused otherwise,
  // and when the rewrite would give two pictures one path.
  bool rewriteFolders(const std::string& from, const std::string& to,
                      const std::vector<std::pair<std::string, std::string>>& moves, std::string& why);

  std::mutex mutex_;
  std::mutex printing_;  // held by the print that runs; taken before mutex_, never after
  std::vector<Step> undo_, redo_;  // the last step last
  bool replaying_ = false;
  std::mutex lastStateLock_;  // guards lastState_, which is read without the album's lock
  Json lastState_;            // the whole state as stateLocked made it last
  MessageCatch messages_;  // made before the album is opened, gone after it is closed
  WebNotebook view_;
  TAlbum* album_ = nullptr;
  std::string path_;
  std::string readOnlyReason_;
  std::function<void(const std::string&)> publish_;
  std::uint64_t version_ = 0;      // every change, also of what the view shows
  std::uint64_t dataVersion_ = 0;  // changes of the tabs or their pictures
  std::vector<std::pair<const TTab*, int>> tabIds_;  // in the order of the tabs
  std::unordered_map<int, TTab*> tabOfId_;
  int nextTabId_ = 0;
  Json lastTabs_ = Json::array();  // the list of tabs of the last state made
  std::uint64_t tabsVersion_ = 0;   // changes of that list
  struct SaveState {
    bool ok = true;
    std::string message = "Opened";
    std::uint64_t version = 0;
  } save_;
};

}  // namespace web
