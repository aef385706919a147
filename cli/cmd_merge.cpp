// album merge: albums merged into a target album, tab by tab and without duplicate pictures.

#include <CLI/CLI.hpp>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "album/album.h"
#include "album/status.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "outside/objects/container.h"
#include "outside/objects/tab.h"
#include "outside/platform/files.h"
#include "outside/platform/signals.h"
#include "outside/printer/meter.h"

namespace cli {

namespace {

constexpr const char* COMMAND = "merge";

// Off a terminal the meter draws nothing, but Ctrl-C still cancels.
class QuietMeter : public TMetrDlg {
 public:
  using TMetrDlg::TMetrDlg;
  int cancelled() override { return platform::interrupted() || TMetrDlg::cancelled() ? 1 : 0; }
};

TMetrDlg* makeQuietMeter(TWindow* parent, unsigned handle, const char* text, const char* title,
                         int flag) {
  return new (std::nothrow) QuietMeter(parent, handle, text, title, flag);
}

// The status of reading an album file as the merge reads it; sectionsFailed tells a file
// whose header is an album's but whose contents cannot be read.
int probe(const std::string& path, bool* sectionsFailed = nullptr) {
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(nullptr, path.c_str()));
  if (album == nullptr) return ALBUM_NO_GROUP;
  int status = album->read(path.c_str(), 0, 0, 1);
  if (sectionsFailed != nullptr) *sectionsFailed = status == ALBUM_READ_ERROR && album->strDict != nullptr;
  return status;
}

struct Counts {
  int tabs = 0;
  int pictures = 0;
};

Counts countsOf(const std::string& path) {
  Counts counts;
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(nullptr, path.c_str()));
  if (album == nullptr || album->read(path.c_str(), 0, 0, 1) != ALBUM_OK) return counts;
  CAN* tabs = album->getCurrentTabCan();
  counts.tabs = tabs != nullptr ? tabs->count() : 0;
  counts.pictures = album->getNumberImages();
  return counts;
}

class MergeCommand : public Command {
 public:
  const char* name() const override { return COMMAND; }
  const char* summary() const override {
    return "Merge albums into a target album, tab by tab, without duplicate pictures";
  }
  const char* example() const override {
    return "album merge all.alb summer.alb winter.alb   (all.alb gains the tabs and pictures of "
           "both; tabs of the same name become one)";
  }
  void configure(CLI::App& app) override {
    app.add_option("TARGET", target_, "The album merged into (made when it does not exist)")
        ->required();
    app.add_option("SOURCE", sources_, "The albums merged, in this order")->required();
    app.add_option("--picture-path", picturePath_,
                   "Move the pictures of every source into this directory");
    app.add_flag("--force", force_,
                 "Replace a TARGET that exists but cannot be read as an album");
  }

  int run(Context& context) override {
    std::string target;
    if (!albumPath(context, COMMAND, target_, target)) return EXIT_USAGE;
    std::vector<std::string> sources;
    for (const std::string& arg : sources_) {
      std::string path;
      if (!albumPath(context, COMMAND, arg, path)) return EXIT_USAGE;
      if (platform::fileExists(target.c_str()) && platform::sameFile(target.c_str(), path.c_str())) {
        reportError(context, COMMAND, arg + ": is the target itself");
        return EXIT_USAGE;
      }
      sources.push_back(path);
    }
    std::string picturePath;
    if (!picturePath_.empty() && !directoryPath(context, picturePath_, picturePath)) return EXIT_USAGE;

    int status = admitTarget(context, target);
    if (status != ALBUM_OK) return status;

    std::vector<char*> list;
    for (std::string& s : sources) list.push_back(s.data());
    platform::watchInterrupts();
    TMetrDlg::Factory previous = context.terminal ? nullptr : TMetrDlg::setFactory(makeQuietMeter);
    MERGEALBUMS(target.data(), list.data(), static_cast<int>(list.size()),
                picturePath.empty() ? nullptr : picturePath.data(), 0, 0, &status);
    if (!context.terminal) TMetrDlg::setFactory(previous);

    if (status != ALBUM_OK) {
      if (status == ALBUM_NO_BAG_MANAGER)
        reportError(context, COMMAND, toUtf8(target) + ": memory ran out during the merge");
      else
        reportStatus(context, COMMAND, culprit(status, target, sources), status);
      context.err << "album merge: " << toUtf8(target)
                  << " keeps what it held before the merge, with the sources merged into it by its "
                     "last save\n";
      return status;
    }
    Counts counts = countsOf(target);
    if (platform::interrupted())
      context.err << "album merge: interrupted; what was merged until then is saved\n";
    context.out << toUtf8(target) << ": " << counts.tabs << (counts.tabs == 1 ? " tab, " : " tabs, ")
                << counts.pictures << (counts.pictures == 1 ? " picture\n" : " pictures\n");
    return ALBUM_OK;
  }

 private:
  // A directory as the user types it on the host, in the library's form (no closing '\').
  static bool directoryPath(Context& context, const std::string& arg, std::string& path) {
    if (!picturePath(context, COMMAND, arg, path)) return false;
    while (path.size() > 1 && path.back() == '\\') path.pop_back();
    return true;
  }

  // A target that exists must be an album, unless --force lets the merge replace it.
  int admitTarget(Context& context, const std::string& target) {
    if (!platform::fileExists(target.c_str())) return ALBUM_OK;
    bool sectionsFailed = false;
    int status = probe(target, &sectionsFailed);
    if (status == ALBUM_OK) return ALBUM_OK;
    bool unreadable = status == ALBUM_READ_ERROR || status == ALBUM_OLD_FORMAT ||
                      status == ALBUM_BAD_SIGNATURE;
    if (!unreadable) {  // held by another program, out of memory: nothing is replaced
      reportStatus(context, COMMAND, target, status);
      return status;
    }
    if (!force_) {
      reportError(context, COMMAND,
                  toUtf8(target) + ": " + statusWords(status, target) +
                      "; the merge would replace it (add --force to replace it)");
      return status;
    }
    // The merge replaces a file that is no album itself; one that has an album's header but
    // cannot be read it keeps, so it is removed here.
    if (sectionsFailed && platform::fileRemove(target.c_str()) != 0) {
      reportError(context, COMMAND, toUtf8(target) + ": cannot be removed to be replaced");
      return ALBUM_NOT_SAVED;
    }
    context.err << "album merge: " << toUtf8(target) << ": " << statusWords(status, target)
                << "; replaced by the merge\n";
    return ALBUM_OK;
  }

  // The file a failure is about: the first source that reads with that status, else the
  // target.
  static std::string culprit(int status, const std::string& target,
                             const std::vector<std::string>& sources) {
    if (status == ALBUM_NOT_SAVED || status == ALBUM_NO_BAG_MANAGER) return target;
    for (const std::string& s : sources)
      if (probe(s) == status) return s;
    return target;
  }

  std::string target_;
  std::vector<std::string> sources_;
  std::string picturePath_;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> makeMergeCommand() { return std::make_unique<MergeCommand>(); }

}  // namespace cli
