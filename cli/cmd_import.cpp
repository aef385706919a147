// album import: a folder tree of pictures, a tab for the folder's own and one for each of its
// sub-folders (with all the pictures below it), pictures in name order.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <ostream>
#include <vector>

#include "vellumoire/album.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "app/import_plan.h"
#include "app/organize.h"
#include "cli/open_argument.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/signals.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/meter/meter.h"

using vellumoire::IMAGE_FORMAT_LIST;

namespace cli {

namespace {

// The path texts of a tab's pictures. Should memory for them run out, it knows none, and the
// album's own duplicate test (with its warning) decides.
class TabPaths {
 public:
  // Takes the paths once, at construction; pictures that enter the tab later are known here only
  // if the caller passes them to add.
  explicit TabPaths(TTab& tab) {
    CAN* pictures = tab.getCan();
    char path[PATH_TEXT_SIZE];
    for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
      static_cast<TItem*>(pictures->at(i))->getPath(path, sizeof path);
      add(path);
    }
  }
  // False means "not known to be held", not "absent": after memory ran out it is false for every
  // path, and the caller must still handle a Conflict from addPicture.
  bool holds(const std::string& path) const { return paths_.count(path) != 0; }
  void add(const std::string& path) {
    if (!usable_) return;
    try {
      paths_.insert(path);
    } catch (const std::bad_alloc&) {
      // The switch is final: later calls of add return at once, so a partly filled set is never
      // consulted as if it were whole.
      usable_ = false;
      paths_.clear();
    }
  }

 private:
  std::unordered_set<std::string> paths_;
  bool usable_ = true;
};

// Plans the import from the folder alone, then opens the album, fills one tab after another in
// memory and saves once at the end. A failure before that save loses the whole import, while an
// interruption only ends the filling and still saves what was added.
class ImportCommand : public Command {
 public:
  const char* name() const override { return "import"; }
  const char* summary() const override {
    return "Import a folder tree of pictures, a tab per top-level folder";
  }
  const char* example() const override {
    // Static because the caller gets a pointer into this string, which has to outlive the call;
    // the text is put together on the first call.
    static const std::string text =
        std::string(
            "album import trip.alb ~/Pictures/1992\n"
            "  the pictures in 1992 go into a tab '1992', and all those below each of its\n"
            "  sub-folders (however deep) into a tab named after that sub-folder; pictures are\n"
            "  told by their content (") +
        IMAGE_FORMAT_LIST +
        "), other\n"
        "  files and hidden folders are left out";
    return text.c_str();
  }
  void configure(Arguments& arguments) override {
    arguments.required("album", album_, "The album file");
    arguments.required("folder", folder_, "The folder of pictures");
    arguments.flag("--new", new_,
                   "Add only the pictures the album holds in no tab yet (so a folder imported "
                   "again after its tabs were renamed or its pictures moved adds only what is "
                   "new)");
  }

  int run(Context& context) override {
    app::ImportPlan plan;
    // Planning comes before the album is opened, so a folder that fails or holds no usable picture
    // leaves the album untouched. The plan's notes are reported even when planning itself failed.
    app::Outcome planned = app::planImport(folder_, plan);
    for (const std::string& note : plan.notes) reportError(context, note);
    if (int code = finish(context, planned)) return code;
    std::size_t total = plan.pictureCount();
    if (total == 0) {
      reportError(context, folder_ + ": no picture " +
                               (plan.unholdable > 0 ? "that an album can hold " : "") +
                               "in it or below it; the album was not changed");
      return EXIT_FAILED;
    }
    OpenAlbum open;
    if (int code = openAlbumArgument(context, album_, open, true)) return code;
    TAlbum& album = *open.album();

    platform::watchInterrupts();
    std::unique_ptr<TMetrDlg> meter;
    // The meter is shown only on a terminal, and make may give null; both cases leave meter empty,
    // which is why each use below tests it.
    if (context.terminal && total > 0) {
      meter.reset(TMetrDlg::make(nullptr, 0, "Importing pictures", "album import", 1));
      if (meter != nullptr) {
        meter->show();
        meter->setTotal(static_cast<int>(total));
        meter->setText("Importing pictures");
      }
    }
    int added = 0, refused = 0, held = 0;
    std::unordered_set<std::string> inAlbum;
    // A snapshot from before the import: paths added during this run are not entered into it.
    if (new_) inAlbum = app::heldPaths(album);
    // The tabs filled, each once: folders whose names are one tab name (they differ only in
    // letter case, or agree in the part a tab name holds) fill one tab.
    std::vector<const TTab*> filled;
    filled.reserve(plan.tabs.size());
    bool cancelled = false;
    for (const app::ImportTab& folder : plan.tabs) {
      // The break on an interruption leaves only the inner loop; this test then passes over the
      // folders that remain.
      if (folder.pictures.empty() || cancelled) continue;
      // With --new, a folder whose pictures are all held is settled in one go: 12 such pictures
      // add 12 to held and move the meter by 12, so that it can still reach its total.
      if (new_ && std::all_of(folder.pictures.begin(), folder.pictures.end(),
                              [&](const std::string& p) { return inAlbum.count(p) != 0; })) {
        held += static_cast<int>(folder.pictures.size());  // no tab is made for them
        if (meter != nullptr) meter->step(static_cast<int>(folder.pictures.size()));
        continue;
      }
      TTab* tab = app::findTab(album, folder.tabName);
      if (tab == nullptr) {
        // Leaves without saving, so tabs and pictures added for earlier folders are dropped too.
        if (int code = finish(context, app::addTab(album, folder.tabName, tab))) return code;
      }
      // The tab is entered before its pictures are tried, so it counts even when it already holds
      // all of them: the result can read "Imported 0 pictures into 1 tab".
      if (std::find(filled.begin(), filled.end(), tab) == filled.end()) filled.push_back(tab);
      // A picture the tab already holds is counted and left out without a warning of its own
      // (a folder imported again would give one for each of its pictures).
      TabPaths present(*tab);
      for (std::size_t n = 0; n < folder.pictures.size(); ++n) {
        const std::string& path = folder.pictures[n];
        // keys runs parallel to pictures: entry n of one belongs to entry n of the other, so both
        // must have the same length and order.
        const app::ImportKey& key = folder.keys[n];
        // Asked before each picture is added, so an interruption never stops halfway through one;
        // the picture at hand is left out.
        if (platform::interrupted() || (meter != nullptr && meter->cancelled() != 0)) {
          cancelled = true;
          break;
        }
        if (meter != nullptr) meter->setMessage(app::utf8(path).c_str());
        if (new_ && inAlbum.count(path) != 0) {
          ++held;
          if (meter != nullptr) meter->step(1);
          continue;
        }
        if (present.holds(path)) {
          ++refused;
          if (meter != nullptr) meter->step(1);
          continue;
        }
        // A key is handed over only when the plan knows it; otherwise addPicture gets a null
        // pointer.
        app::Outcome outcome =
            app::addPicture(album, open.view(), *tab, path, "", key.known ? &key.key : nullptr);
        if (outcome.done()) {
          ++added;
          present.add(path);
        } else if (outcome.kind == app::Kind::Conflict) {
          // The album's own test found a duplicate that present did not know, for instance after
          // its memory ran out; it counts like the ones found above.
          ++refused;
        } else {
          return finish(context, outcome);  // nothing is saved
        }
        if (meter != nullptr) meter->step(1);
      }
    }
    // A cancelled import closes the meter without finish, since the total was not reached.
    if (meter != nullptr) {
      if (!cancelled) meter->finish();
      meter->close();
    }
    // Also reached after an interruption, so the pictures added until then are kept.
    if (int status = open.save(context)) return status;
    const std::size_t tabs = filled.size();
    context.out << "Imported " << added << (added == 1 ? " picture" : " pictures") << " into "
                << tabs << (tabs == 1 ? " tab" : " tabs");
    std::vector<std::string> notes;
    auto count = [](int n, const char* one, const char* many) {
      return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // held counts pictures that --new found anywhere in the album, refused those already in the
    // very tab they were meant for.
    if (held > 0) notes.push_back(std::to_string(held) + " already in the album");
    if (refused > 0) notes.push_back(std::to_string(refused) + " already there");
    if (plan.notPictures > 0)
      notes.push_back(count(plan.notPictures, "file skipped as not a picture",
                            "files skipped as not pictures"));
    if (plan.unholdable > 0)
      notes.push_back(count(plan.unholdable, "picture", "pictures") +
                      " skipped for names an album cannot hold");
    if (plan.notFiles > 0)
      notes.push_back(count(plan.notFiles, "entry", "entries") +
                      " skipped as no plain files");
    if (plan.foldersLeftOut > 0)
      notes.push_back(count(plan.foldersLeftOut, "folder", "folders") + " left out");
    // The first note opens the bracket and the others follow a semicolon. With 3 added to one tab,
    // 2 refused and 1 file skipped, the line reads "Imported 3 pictures into 1 tab (2 already
    // there; 1 file skipped as not a picture)."
    for (std::size_t i = 0; i < notes.size(); ++i)
      context.out << (i == 0 ? " (" : "; ") << notes[i];
    if (!notes.empty()) context.out << ")";
    if (cancelled) context.out << "; interrupted, the rest was left out";
    context.out << ".\n";
    return 0;
  }

 private:
  std::string album_, folder_;
  bool new_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImportCommand() { return std::make_unique<ImportCommand>(); }

}  // namespace cli
