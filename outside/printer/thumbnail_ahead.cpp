// Thumbnails made ahead of a print on a pool of workers; the printing thread resolves each
// name, the workers decode by host path alone.

#include "vellumoire/printer/thumbnail_ahead.h"
#include "vellumoire/platform/cores.h"

#include <new>

#include "outside/printer/page_layout.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/printer.h"
#include "vellumoire/printer/jpeg_encode.h"
#include "vellumoire/printer/thumbnail.h"

using vellumoire::Image;

namespace thumbnails {

bool printedBox(TPrinter& printer, int& width, int& height, long long& cells) {
  page::Metrics m = page::metricsOf(printer.getDC()->hdc);
  TPrinter::Grid grid = printer.grid();
  if (grid.columns <= 0 || grid.rows <= 0 || grid.cellWidth <= 0 || grid.cellHeight <= 0)
    grid = page::pictureGrid(m);
  if (grid.columns <= 0 || grid.rows <= 0) return false;
  cells = static_cast<long long>(grid.columns) * grid.rows;
  page::Cell cell = page::cellLayout(grid, 0, m.dpiX, m.dpiY);
  width = cell.boxWidth;
  height = cell.boxHeight;
  return true;
}

struct Ahead::Job {
  std::string path, host;
  int width = 0, height = 0;
  bool done = false, ok = false;
  Image image;
  std::string why;
};

namespace {
thread_local Ahead* currentAhead = nullptr;
}  // namespace

Ahead* Ahead::current() { return currentAhead; }

Ahead::Use::Use(Ahead& ahead) : previous_(currentAhead) { currentAhead = &ahead; }
Ahead::Use::~Use() { currentAhead = previous_; }

Ahead::Ahead(int workers, std::size_t window) {
  if (workers < 1) workers = platform::usableCores();
  if (workers < 1) workers = 1;
  window_ = window > 0 ? window : 2 * static_cast<std::size_t>(workers);
  for (int i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
      break;  // fewer workers; with none, take() makes each picture on the printing thread
    }
  }
}

Ahead::~Ahead() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void Ahead::add(const std::string& path, int maxWidth, int maxHeight) {
  auto job = std::make_shared<Job>();
  job->path = path;
  job->width = maxWidth;
  job->height = maxHeight;
  std::lock_guard<std::mutex> hold(mutex_);
  named_.push_back(std::move(job));
  fill();
}

void Ahead::fill() {
  if (workers_.empty()) return;
  while (started_ < named_.size() && started_ < window_) {
    Job& job = *named_[started_];
    // The name is looked up here, on the printing thread.
    job.host = platform::hostPath(job.path.c_str());
    waiting_.push_back(named_[started_]);
    ++started_;
    wake_.notify_one();
  }
}

bool Ahead::take(const char* path, int maxWidth, int maxHeight, Image& out, std::string& why,
                 bool& handled) {
  handled = false;
  std::unique_lock<std::mutex> hold(mutex_);
  // Pictures named but passed over (a page that stopped early) go.
  while (!named_.empty() && (named_.front()->path != path || named_.front()->width != maxWidth ||
                             named_.front()->height != maxHeight)) {
    bool known = false;
    for (const auto& job : named_)
      if (job->path == path && job->width == maxWidth && job->height == maxHeight) known = true;
    if (!known) return false;
    named_.pop_front();
    if (started_ > 0) --started_;
  }
  if (named_.empty() || workers_.empty()) return false;
  std::shared_ptr<Job> job = named_.front();
  named_.pop_front();
  if (started_ == 0) {
    // Not given to a worker yet: made here.
    fill();
    hold.unlock();
    handled = true;
    Options options;
    options.nearestCacheSize = true;
    return thumbnailOf(path, maxWidth, maxHeight, out, why, &options);
  }
  --started_;
  fill();
  done_.wait(hold, [&] { return job->done; });
  handled = true;
  why = std::move(job->why);
  out = std::move(job->image);
  return job->ok;
}

void Ahead::work() {
  platform::yieldToOtherThreads();  // what a person waits for comes first
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      wake_.wait(hold, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = waiting_.front();
      waiting_.pop_front();
    }
    Image image;
    std::string why;
    bool ok = false;
    try {
      Options options;
      options.nearestCacheSize = true;
      ok = hostThumbnailOf(job->host, job->width, job->height, image, why, &options);
      // The JPEG data the page embeds is made here too: the page's thread only draws.
      if (ok) vellumoire::attachPageJpeg(image);
    } catch (const std::bad_alloc&) {
      why = "out of memory";
    }
    {
      std::lock_guard<std::mutex> hold(mutex_);
      job->ok = ok;
      job->why = std::move(why);
      job->image = std::move(image);
      job->done = true;
    }
    done_.notify_all();
  }
}

}  // namespace thumbnails
