// album merge: albums merged into a target album, tab by tab and without duplicate pictures.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/signals.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/meter/meter.h"

using platform::MODE_ALBUM_CREATE;

namespace cli {

namespace {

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

// The status of reading an album file as the merge reads it.
int probe(const std::string& path) {
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(nullptr, path.c_str()));
  if (album == nullptr) return ALBUM_NO_GROUP;
  return album->read(path.c_str(), 0, 0, 1);
}

// The clash --picture-path would make: two different pictures of the sources (another path
// and another key: not the one file twice) given one path, the directory and the file name
// they share, letter case aside as the album finds files. "" when there is none, or when a
// source cannot be read (the merge tells that itself). Texts are ANSI.
std::string picturePathClash(const std::vector<std::string>& sources, const std::string& dir) {
  struct Seen {
    std::string path;
    std::uint32_t key;
  };
  std::map<std::string, Seen> byName;  // the file name upper-cased -> its first picture
  for (const std::string& source : sources) {
    OpenAlbum open;
    if (open.openToRead(source) != ALBUM_OK || open.album() == nullptr) return "";
    CAN* tabs = open.album()->getCurrentTabCan();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      CAN* pictures = static_cast<TTab*>(tabs->at(i))->getCan();
      for (int j = 0; pictures != nullptr && j < pictures->count(); ++j) {
        auto* picture = static_cast<TItem*>(pictures->at(j));
        char text[PATH_TEXT_SIZE];
        picture->getPath(text, sizeof text);
        std::string path = text;
        std::size_t cut = path.find_last_of("\\/");
        std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        std::string key = name, folded = path;
        platform::AnsiUpper(key.data());
        platform::AnsiUpper(folded.data());
        auto [seen, fresh] = byName.emplace(key, Seen{path, picture->key()});
        if (fresh || seen->second.key == picture->key()) continue;
        std::string joined = dir;
        if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
        joined += name;
        std::string other = seen->second.path;
        platform::AnsiUpper(other.data());
        if (other == folded) continue;
        return "--picture-path would give two different pictures one path: " +
               app::displayPath(seen->second.path) + " and " + app::displayPath(path) +
               " would both be " + app::displayPath(joined) +
               "; nothing was changed";
      }
    }
  }
  return "";
}

struct Counts {
  int status = ALBUM_OK;
  int tabs = 0;
  int pictures = 0;
};

// The merged album read back for its counts; counts.status says whether it could be.
Counts countsOf(const std::string& path) {
  Counts counts;
  std::unique_ptr<TAlbum> album(new (std::nothrow) TAlbum(nullptr, path.c_str()));
  if (album == nullptr) {
    counts.status = ALBUM_NO_GROUP;
    return counts;
  }
  counts.status = album->read(path.c_str(), 0, 0, 1);
  if (counts.status != ALBUM_OK) return counts;
  CAN* tabs = album->getCurrentTabCan();
  counts.tabs = tabs != nullptr ? tabs->count() : 0;
  counts.pictures = album->getNumberImages();
  return counts;
}

class MergeCommand : public Command {
 public:
  const char* name() const override { return "merge"; }
  const char* summary() const override {
    return "Merge albums into a target album, tab by tab, without duplicate pictures";
  }
  const char* example() const override {
    return "album merge all.alb summer.alb winter.alb   (all.alb gains the tabs and pictures of "
           "both; tabs of the same name become one)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("TARGET", target_, "The album merged into (made when it does not exist)");
    arguments.required("SOURCE", sources_, "The albums merged, in this order");
    arguments.optional("--picture-path", picturePath_,
                       "Give every picture of the sources a path in this directory, its file "
                       "name kept (only the paths change: the files are not moved); refused when two "
                       "different pictures would get one path");
    arguments.flag("--force", force_,
                   "Replace a TARGET that exists but cannot be read as an album");
  }

  int run(Context& context) override {
    std::string target;
    if (!albumPath(context, target_, target)) return EXIT_USAGE;
    std::vector<std::string> sources;
    for (const std::string& arg : sources_) {
      std::string path;
      if (!albumPath(context, arg, path)) return EXIT_USAGE;
      if (platform::fileExists(target.c_str()) &&
          platform::sameFile(target.c_str(), path.c_str())) {
        reportError(context, arg + ": is the target itself");
        return EXIT_USAGE;
      }
      sources.push_back(path);
    }
    std::string picturePath;
    if (!picturePath_.empty() && !directoryPath(context, picturePath_, picturePath))
      return EXIT_USAGE;

    if (!picturePath.empty()) {
      std::string clash = picturePathClash(sources, picturePath);
      if (!clash.empty()) {
        reportError(context, clash);
        return EXIT_USAGE;
      }
    }

    bool made = false;
    std::string replaced;  // words for a target that --force replaces: its own failure
    int status = admitTarget(context, target, made, replaced);
    if (status != ALBUM_OK) return status;
    // The empty file made for the new album's name is not left behind on any failure, also
    // when memory runs out while the failure is told.
    NewTargetCleanup cleanup{target, made};

    // A target that --force replaces stays as it is until the merge has succeeded: the merge
    // goes into a new album beside it, which then takes its place in one rename.
    std::string into = target;
    if (!replaced.empty()) {
      into = temporaryTarget(target);
      if (into.empty()) {
        reportError(context, target_ +
                                 ": its folder's path is too long for the merged album made beside "
                                 "it; it is left as it was");
        return ALBUM_NOT_SAVED;
      }
    }
    TemporaryCleanup temporary{into, !replaced.empty()};

    std::vector<char*> list;
    for (std::string& s : sources) list.push_back(s.data());
    std::string targetText = into;  // the entry point may not keep the caller's text
    platform::watchInterrupts();
    TMetrDlg::Factory previous = context.terminal ? nullptr : TMetrDlg::setFactory(makeQuietMeter);
    platform::takeFailureCause();  // what the disk says from here on tells why a save failed
    MERGEALBUMS(targetText.data(), list.data(), static_cast<int>(list.size()),
                picturePath.empty() ? nullptr : picturePath.data(), 0, 0, &status);
    if (!context.terminal) TMetrDlg::setFactory(previous);

    if (status != ALBUM_OK) {
      if (replaced.empty()) {
        reportFailure(context, status, into, sources, made);
      } else {
        reportFailure(context, status, into, sources, false, true);
        context.err << "album merge: " << target_ << " is left as it was (" << replaced
                    << "); the merge was not made\n";
      }
      return refusalCode(status, into);
    }
    if (!replaced.empty()) {
      if (platform::fileRename(into.c_str(), target.c_str()) != 0) {
        int error = platform::lastFileError();
        reportError(context, target_ + ": the merged album cannot take its place (" +
                                 (platform::refusedForAnotherOpen(target.c_str())
                                      ? std::string("another program has it open")
                                      : std::string(std::strerror(error ? error : EIO))) +
                                 "); it is left as it was (" + replaced + ")");
        return refusalCode(ALBUM_NOT_SAVED, target);
      }
      temporary.active = false;  // it is the target now
      platform::syncDirectoryOf(target.c_str());
      context.err << "album merge: " << target_ << ": " << replaced << "; replaced by the merge\n";
    }
    cleanup.made = false;  // the merge is saved there
    Counts counts = countsOf(target);
    if (platform::interrupted())
      context.err << "album merge: interrupted; what was merged until then is saved\n";
    if (counts.status == ALBUM_CANNOT_OPEN && platform::refusedForAnotherOpen(target.c_str())) {
      // The merge is made; only its counts cannot be had while another program holds it.
      context.out << target_
                  << ": merged; not counted, because another program has the album "
                     "open\n";
      return ALBUM_OK;
    }
    if (counts.status != ALBUM_OK) {
      // The merge is saved, but what it holds cannot be told: no counts are made up.
      reportError(context, target_ +
                               ": merged and saved, but it cannot be read back to count it: " +
                               app::statusWords(counts.status, target));
      return counts.status;
    }
    context.out << target_ << ": " << counts.tabs << (counts.tabs == 1 ? " tab, " : " tabs, ")
                << counts.pictures << (counts.pictures == 1 ? " picture\n" : " pictures\n");
    return ALBUM_OK;
  }

 private:
  // A target that exists must be an album, unless --force lets the merge replace it; then
  // `replaced` says why it is replaced. A new target is made here, empty, so that the album
  // file keeps the name as it was typed (the library's save gives a file it creates an
  // upper-case name).
  int admitTarget(Context& context, const std::string& target, bool& made, std::string& replaced) {
    made = false;
    replaced.clear();
    if (!platform::fileExists(target.c_str())) {
      // Only a name that truly does not exist is made here: a look-up that failed for another
      // reason (out of memory) must not empty an album that is there.
      if (int error = platform::lastFileError(); error != ENOENT && error != ENOTDIR) {
        reportError(context, target_ + ": cannot be looked at: " + std::strerror(error));
        return error == ENOMEM ? EXIT_OUT_OF_MEMORY : ALBUM_CANNOT_OPEN;
      }
      platform::FileHandle f = platform::fileOpen(target.c_str(), MODE_ALBUM_CREATE);
      if (f != platform::NO_FILE) {
        platform::fileClose(f);
        made = true;
      }
      return ALBUM_OK;
    }
    // An empty file holds no album: the merge makes one there, as for a missing name (and,
    // should it fail, the file stays as it was, empty).
    if (readOnlyFile(target)) {
      reportError(context,
                  target_ + ": may not be saved there: the file is read-only; it is unchanged");
      return ALBUM_NOT_SAVEABLE;
    }
    if (emptyFile(target)) return ALBUM_OK;
    int status = probe(target);
    if (status == ALBUM_OK) return ALBUM_OK;
    bool unreadable =
        status == ALBUM_READ_ERROR || status == ALBUM_OLD_FORMAT || status == ALBUM_BAD_SIGNATURE;
    if (!unreadable) {  // held by another program, out of memory: nothing is replaced
      reportError(context, target_ + ": " + app::statusWords(status, target));
      return refusalCode(status, target);
    }
    if (!force_) {
      reportError(context, target_ + ": " + app::statusWords(status, target) +
                               "; the merge would replace it (add --force to replace it)");
      return status;
    }
    replaced = app::statusWords(status, target);
    return ALBUM_OK;
  }

  // A name beside the target for the merged album that is to replace it: one that names no
  // file, within the 79 characters of an album path. "" when there is none.
  static std::string temporaryTarget(const std::string& target) {
    std::size_t cut = target.find_last_of("\\/");
    std::string folder = target.substr(0, cut == std::string::npos ? 0 : cut + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder + "~M" + std::to_string(::getpid() % 100000);
      if (attempt > 0) name += '-' + std::to_string(attempt);
      name += ".TMP";
      if (name.size() > ALBUM_PATH_SIZE - 1) return "";
      if (!platform::fileExists(name.c_str()) && platform::lastFileError() == ENOENT) return name;
    }
    return "";
  }

  // Removes the merged album made beside a target it did not replace.
  struct TemporaryCleanup {
    const std::string& path;
    bool active;
    ~TemporaryCleanup() {
      if (active && platform::fileExists(path.c_str())) platform::fileRemove(path.c_str());
    }
  };

  // Removes the target made empty by admitTarget when it is still empty as it goes.
  struct NewTargetCleanup {
    const std::string& target;
    bool made;
    ~NewTargetCleanup() {
      if (made && emptyFile(target)) platform::fileRemove(target.c_str());
    }
  };

  // Which file the failure is about, and what the target holds now. A source that cannot be
  // read is the first one that reads with that status; the saves before it hold the merge of
  // the sources before it.
  // With intoTemporary the merge went into a new album beside the target, which is left as
  // it was: only the cause is told.
  void reportFailure(Context& context, int status, const std::string& target,
                     const std::vector<std::string>& sources, bool made,
                     bool intoTemporary = false) {
    if (status == ALBUM_NO_BAG_MANAGER) {
      reportError(context, target_ + ": memory ran out during the merge");
      if (intoTemporary) return;
    } else if (intoTemporary && status == ALBUM_NOT_SAVED) {
      reportError(context, "the merged album " + app::utf8(target) + ": " +
                               app::statusWords(status, target));
      return;
    } else if (status == ALBUM_NOT_SAVED) {
      // One line: the cause (another program's open, say) and what the target holds now.
      std::string holds = sources.size() > 1
                              ? "it holds what its last save wrote (the merge of the sources "
                                "before the failure)"
                          : made ? "it was not made"
                                 : "it is unchanged";
      reportError(context, target_ + ": " + app::statusWords(status, target) + "; " + holds);
      return;
    } else {
      for (std::size_t i = 0; i < sources.size(); ++i) {
        if (probe(sources[i]) != status) continue;
        reportError(context, sources_[i] + ": " + app::statusWords(status, sources[i]));
        if (intoTemporary) return;
        if (i == 0)
          context.err << "album merge: " << target_
                      << (made ? " was not made\n" : " is unchanged\n");
        else
          context.err << "album merge: " << target_ << " holds the merge up to " << sources_[i - 1]
                      << "\n";
        return;
      }
      reportError(context, target_ + ": " + app::statusWords(status, target));
      return;
    }
    context.err
        << "album merge: " << target_
        << " holds what its last save wrote (the merge of the sources before the failure)\n";
  }

  std::string target_;
  std::vector<std::string> sources_;
  std::string picturePath_;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> makeMergeCommand() { return std::make_unique<MergeCommand>(); }

}  // namespace cli
