// album import: one tab per folder of pictures, pictures in name order.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <new>
#include <unordered_set>
#include <ostream>
#include <vector>

#include "vellumoire/album.h"
#include "cli/commands.h"
#include "cli/open_argument.h"
#include "cli/picture_file.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/signals.h"
#include "vellumoire/meter/meter.h"

namespace cli {

namespace {

// One tab to fill: its name and its pictures (library paths), in name order.
struct Folder {
  std::string tabName;
  std::vector<std::string> pictures;
};

// The path texts of a tab's pictures. Should memory for them run out, it knows none, and the
// album's own duplicate test (with its warning) decides.
class TabPaths {
 public:
  explicit TabPaths(TTab& tab) {
    CAN* pictures = tab.getCan();
    char path[PATH_TEXT_SIZE];
    for (int i = 0; pictures != nullptr && i < pictures->count(); ++i) {
      static_cast<TItem*>(pictures->at(i))->getPath(path, sizeof path);
      add(path);
    }
  }
  bool holds(const std::string& path) const { return paths_.count(path) != 0; }
  void add(const std::string& path) {
    if (!usable_) return;
    try {
      paths_.insert(path);
    } catch (const std::bad_alloc&) {
      usable_ = false;
      paths_.clear();
    }
  }

 private:
  std::unordered_set<std::string> paths_;
  bool usable_ = true;
};

class ImportCommand : public Command {
 public:
  const char* name() const override { return "import"; }
  const char* summary() const override { return "Import a folder of pictures, a tab per folder"; }
  const char* example() const override {
    return "album import trip.alb ~/Pictures/1992\n"
           "  the pictures in 1992 go into a tab '1992', those of each sub-folder into a tab "
           "named after it";
  }
  void configure(CLI::App& app) override {
    app.add_option("album", album_, "The album file")->required();
    app.add_option("folder", folder_, "The folder of pictures")->required();
  }

  int run(Context& context) override {
    std::vector<Folder> folders;
    if (int code = plan(context, folders)) return code;
    OpenAlbum open;
    if (int code = openAlbumArgument(context, "import", album_, open)) return code;
    TAlbum& album = *open.album();
    std::size_t total = 0;
    for (const Folder& f : folders) total += f.pictures.size();

    platform::watchInterrupts();
    std::unique_ptr<TMetrDlg> meter;
    if (context.terminal && total > 0) {
      meter.reset(TMetrDlg::make(nullptr, 0, "Importing pictures", "album import", 1));
      if (meter != nullptr) {
        meter->show();
        meter->setTotal(static_cast<int>(total));
        meter->setText("Importing pictures");
      }
    }
    int added = 0, refused = 0, tabs = 0;
    bool cancelled = false;
    for (const Folder& folder : folders) {
      if (folder.pictures.empty() || cancelled) continue;
      TTab* tab = findTab(album, folder.tabName);
      if (tab == nullptr) {
        tab = TTab::create(album.hWnd, folder.tabName.c_str(), album.getPStrDict(),
                           album.getPBagMngr());
        if (tab == nullptr || album.addNewTab(tab, nullptr, 0) == 0) {
          delete tab;
          reportError(context, "import", "out of memory; the album was not changed");
          return EXIT_OUT_OF_MEMORY;
        }
      }
      ++tabs;
      album.setCurrentTab(tab);
      open.view().setTab(tab, 0);
      open.view().showTab(tab);
      // A picture the tab already holds is counted and left out without a warning of its own
      // (a folder imported again would give one for each of its pictures).
      TabPaths present(*tab);
      for (const std::string& path : folder.pictures) {
        if (platform::interrupted() || (meter != nullptr && meter->cancelled() != 0)) {
          cancelled = true;
          break;
        }
        if (meter != nullptr) meter->setMessage(toUtf8(path).c_str());
        if (present.holds(path)) {
          ++refused;
          if (meter != nullptr) meter->step(1);
          continue;
        }
        TItem* picture = TItem::fromFile(album.hWnd, path.c_str(), nullptr, album.getPStrDict(),
                                         album.getPBagMngr(), tab);
        if (picture == nullptr) {
          reportError(context, "import", "out of memory; the album was not changed");
          return EXIT_OUT_OF_MEMORY;
        }
        if (album.addItem(album.hWnd, picture, nullptr) == 0) {
          bool duplicate = tabHoldsPathOf(*tab, *picture);
          delete picture;
          if (!duplicate) {
            reportError(context, "import", "out of memory; the album was not changed");
            return EXIT_OUT_OF_MEMORY;
          }
          ++refused;
        } else {
          ++added;
          present.add(path);
        }
        if (meter != nullptr) meter->step(1);
      }
    }
    if (meter != nullptr) {
      if (!cancelled) meter->finish();
      meter->close();
    }
    if (int status = open.save(context, "import")) return status;
    context.out << "Imported " << added << (added == 1 ? " picture" : " pictures") << " into "
                << tabs << (tabs == 1 ? " tab" : " tabs");
    if (refused > 0) context.out << " (" << refused << " already there)";
    if (cancelled) context.out << "; interrupted, the rest was left out";
    context.out << ".\n";
    return 0;
  }

 private:
  // The folder's own pictures, then each sub-folder's, checked before the album is opened.
  int plan(Context& context, std::vector<Folder>& folders) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(folder_, ec).lexically_normal();
    if (ec) {
      reportError(context, "import", folder_ + ": " + ec.message());
      return EXIT_USAGE;
    }
    if (!dir.has_filename()) dir = dir.parent_path();  // "photos/" is "photos"
    std::vector<platform::DirEntry> entries;
    if (!platform::listDirectory(dir.string(), entries)) {
      reportError(context, "import", folder_ + ": not a folder that can be read");
      return EXIT_BAD_PICTURE;
    }
    std::string rootName = dir.filename().string();
    if (rootName.empty()) rootName = "Pictures";
    Folder root;
    if (!folderName(context, rootName, root.tabName)) return EXIT_USAGE;
    // A picture or folder that cannot be read stops the import before the album is touched:
    // a run that said nothing failed must have imported everything.
    collect(context, dir, entries, root);
    if (unreadable_) return EXIT_BAD_PICTURE;
    folders.push_back(std::move(root));
    for (const platform::DirEntry& entry : entries) {
      if (!entry.isDirectory) continue;
      Folder sub;
      if (!folderName(context, entry.name, sub.tabName)) continue;
      std::vector<platform::DirEntry> inside;
      if (!platform::listDirectory((dir / entry.name).string(), inside)) {
        reportError(context, "import",
                    (dir / entry.name).string() + ": cannot be read; nothing was imported");
        return EXIT_BAD_PICTURE;
      }
      collect(context, dir / entry.name, inside, sub);
      if (unreadable_) return EXIT_BAD_PICTURE;
      folders.push_back(std::move(sub));
    }
    return 0;
  }

  // A folder's name as a tab name; a name the album cannot hold is reported.
  bool folderName(Context& context, const std::string& utf8, std::string& ansi) {
    std::string why;
    if (!toAnsi(utf8, ansi, why)) {
      reportError(context, "import", why + "; that folder is left out");
      return false;
    }
    if (ansi.size() > TAB_NAME_MAX) ansi.resize(TAB_NAME_MAX);
    return true;
  }

  // The pictures among a folder's files, told by their content.
  void collect(Context& context, const std::filesystem::path& dir,
               const std::vector<platform::DirEntry>& entries, Folder& folder) {
    for (const platform::DirEntry& entry : entries) {
      if (entry.isDirectory) continue;
      std::string host = (dir / entry.name).string();
      std::string path, why;
      if (!picturePath(context, "import", host, path)) {  // said why
        unreadable_ = true;
        return;
      }
      PictureCheck check = checkPictureFile(path, why);
      if (check == PictureCheck::NotPicture) continue;
      if (check == PictureCheck::Unreadable) {
        reportError(context, "import", host + ": " + why + "; nothing was imported");
        unreadable_ = true;
        return;
      }
      folder.pictures.push_back(path);
    }
  }

  std::string album_, folder_;
  bool unreadable_ = false;  // a picture file of the folder could not be read
};

}  // namespace

std::unique_ptr<Command> makeImportCommand() { return std::make_unique<ImportCommand>(); }

}  // namespace cli
