#pragma once
// The notebook in a browser: the album's view whose pages are the browser windows open on it.
// It does the model work of the headless view (placing new pictures and contents entries,
// taking removed ones out) and, for every view call, notes what changed so that the server
// can push one update to every open page once the album's operation has returned.
//
// It keeps no pointer that it was given beyond the call: an update names tabs and pictures by
// their place in the album and is built from the album after the operation, when every object
// it names is alive.

#include <string>
#include <vector>

#include "vellumoire/notebook/notebook.h"

namespace web {

// What the view calls since the last take() said changed.
struct ViewChanges {
  std::vector<std::string> calls;  // the view calls, in order ("addTab", "setTabs", ...)
  bool tabs = false;               // the set or order of the tabs, or their names
  bool contents = false;           // the pictures of one or more tabs
  bool current = false;            // the shown tab or the current picture
  bool any() const { return !calls.empty() || tabs || contents || current; }
};

class WebNotebook : public NOTEBOOK {
 public:
  void reset() override;
  void addTab(TTab* tab, int flag) override;
  void showTab(TTab* tab) override;
  void setTab(TTab* tab, int flag) override;
  void setTabs(CAN* groupCan) override;
  void setItem(TItem* item) override;
  void showItem(TItem* item) override;
  void addObject(TItem* object) override;
  void removeObject(CAN* can, int flag, CAN* goneCan) override;
  void forgetTab(TTab* tab) override;
  void forgetItem(TItem* item) override;

  // The server notes its own changes too (a caption, a rename, a sort): they reach the album
  // without a view call.
  void note(const char* what, bool tabs, bool contents, bool current);
  ViewChanges take();

  // The table of contents is the notebook's first page; it is shown instead of a tab.
  bool contentsShown() const { return contentsShown_; }
  void showContents(bool on);

 private:
  void record(const char* call, bool tabs, bool contents, bool current);
  ViewChanges changes_;
  bool contentsShown_ = true;
};

}  // namespace web
