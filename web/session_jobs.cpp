// The album's long work: merging another album file into this one, and printing to PDF.
// Both run with the album's meter and keep what was done when the meter is cancelled; a
// merge holds the album throughout, a print works from a copy made under the album's lock.

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "vellumoire/status.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/meter/job_meter.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/printer/pdf_printer.h"
#include "web/session.h"
#include "app/status_words.h"
#include "app/text.h"

namespace web {

// The mutex is not recursive: work must not call a session method that locks it too, or the thread
// waits for itself. An exception from work still releases the lock.
void AlbumSession::withLock(const std::function<void()>& work) {
  std::lock_guard<std::mutex> hold(mutex_);
  work();
}

Reply AlbumSession::merge(const std::string& hostPath, TMetrDlg& meter) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Reply r = refusedWhenReadOnly(); r.status != 200) return r;
  std::string other, why;
  // A source in a folder of any path length is named relative to its folder (only its own
  // file name must fit); a name holding a backslash cannot be an album path.
  if (hostPath.find('\\') != std::string::npos)
    return Reply::error(400, "'" + hostPath + "' holds a backslash, which an album path cannot hold");
  if (!app::albumFilePath(hostPath, other, why)) return Reply::error(400, why);
  if (platform::sameFile(other.c_str(), path_.c_str()))
    return Reply::error(400, "That is this album itself.");
  std::unique_ptr<TAlbum> source(new (std::nothrow) TAlbum(nullptr, other.c_str()));
  if (source == nullptr) return Reply::error(500, "Out of memory; the album was not changed.");
  int status = source->read(other.c_str(), 0, 0, 1);
  if (status != ALBUM_OK) return Reply::error(400, hostPath + ": " + app::statusWords(status, other) + ".");
  int before = album_->getNumberImages();
  CAN* tabs = album_->getCurrentTabCan();
  int tabsBefore = tabs == nullptr ? 0 : tabs->count();
  // Each tab's count before, for taking the merge back: it adds tabs, and pictures after
  // those of tabs of the same name.
  std::unordered_map<int, int> counts;
  bool kept = true;
  try {
    numberTabs();
    for (const auto& [tab, id] : tabIds_) counts.emplace(id, tab->getCan() != nullptr ? tab->getCan()->count() : 0);
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  int ok = album_->merge(source.get(), album_->hWnd, &meter, 0);
  source.reset();
  try {
    if (kept) {
      Step step = stepOfGrowth(counts);
      std::size_t slash = hostPath.find_last_of('/');
      step.label = "merge of " + (slash == std::string::npos ? hostPath : hostPath.substr(slash + 1));
      if (!step.parts.empty()) record(std::move(step));
    }
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  if (!kept) forgetSteps();
  // Pictures merged into tabs of the same name reach them without a view call.
  view_.note("merge", true, true, false);
  tabs = album_->getCurrentTabCan();
  Reply reply;
  reply.body = Json{{"cancelled", meter.cancelled() != 0},
                    {"newTabs", (tabs == nullptr ? 0 : tabs->count()) - tabsBefore},
                    {"newPictures", album_->getNumberImages() - before}};
  if (ok == 0) reply.body["warning"] = "Memory ran out: the album keeps what was merged until then.";
  return changed(std::move(reply));
}

Reply AlbumSession::print(const std::string& hostPdf, TMetrDlg& meter) {
  // One print at a time (prints share the printer's device table). The album is held only
  // while it is copied and while the copy goes: edits are answered while the pages are made,
  // and the print shows the album as it was when it began.
  std::lock_guard<std::mutex> printing(printing_);
  NOTEBOOK layout;  // lays out the copy's pages
  struct Copy {
    std::mutex& albumLock;
    TAlbum* album = nullptr;
    ~Copy() {
      std::lock_guard<std::mutex> hold(albumLock);
      delete album;
    }
  } copy{mutex_};
  std::string out, why;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!app::libraryPath(hostPdf, PATH_TEXT_SIZE - 1, out, why)) return Reply::error(500, why);
    copy.album = album_->copyForPrint(&layout);
  }
  if (copy.album == nullptr) return Reply::error(500, "Out of memory; nothing was printed.");
  PdfPrinter printer;
  if (!printer.open(out.c_str())) return Reply::error(500, "The PDF cannot be made: " + printer.why());
  CAN* tabs = copy.album->getCurrentTabCan();
  // The page's progress counts the whole print: contents lines and pictures, and the pages.
  long long pictures = 0, pages = 0;
  if (tabs != nullptr) TTab::printedSize(printer, *tabs, pictures, pages);
  long long lines = tabs != nullptr ? tabs->count() : 0;
  JobMeter job(meter, static_cast<int>(std::min<long long>(lines + pictures, INT_MAX)),
               static_cast<int>(std::min<long long>(pages + 1, INT_MAX)));
  int result = copy.album->print(&printer, tabs, tabs, 0, 0, 1, 0, &job, nullptr, 0);
  job.close();
  bool cancelled = meter.cancelled() != 0;
  if (result == 0) {
    std::string cause = printer.failed() != 0 && !printer.why().empty() ? printer.why()
                                                                        : "printing failed";
    printer.abandon();
    return Reply::error(500, "The PDF was not made: " + cause);
  }
  if (!printer.finish()) return Reply::error(500, "The PDF was not made: " + printer.why());
  Reply reply;
  reply.body = Json{{"pages", printer.pagesWritten()}, {"cancelled", cancelled}};
  return reply;
}

}  // namespace web
