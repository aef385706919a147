#pragma once
// Thumbnails made ahead of their use, on every core: a print names its pictures in the order
// it draws them, and workers make the thumbnails of the next ones while the pages before them
// are drawn. The names are looked up on the thread that prints (the platform's name lookup
// runs there alone); the workers read the files by their host paths, and give each opaque
// thumbnail the JPEG data its page embeds (Image::jpeg), so that the printing thread only
// draws. At most `window` thumbnails are made or kept ahead at once, so memory stays bounded
// whatever the print's length: the window's thumbnails of the cell's box with their JPEG
// data, and one decode per worker.
//
//   thumbnails::Ahead ahead(0, 0);          // one worker per core, a window of two each
//   thumbnails::Ahead::Use use(ahead);      // the thread's print takes from it
//   ahead.add(path, width, height); ...     // every picture, in print order
//   ... Ahead::current()->take(path, width, height, image, why) ...

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/printer/image.h"

class TPrinter;

namespace thumbnails {

// The box of the cells of a page of pictures on `printer` and how many cells a page holds, as
// a tab lays out its pages there. False when the page holds no cell.
OUTSIDE_API bool printedBox(TPrinter& printer, int& width, int& height, long long& cells);

class OUTSIDE_API Ahead {
 public:
  // workers 0: one per core; window 0: two thumbnails per worker.
  Ahead(int workers, std::size_t window);
  ~Ahead();  // what is still being made is waited for, what waits is dropped
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;

  // The next picture of the print (an ANSI library path) and its box.
  void add(const std::string& path, int maxWidth, int maxHeight);
  // The thumbnail of the picture taken next, as thumbnailOf gives it: true with the picture,
  // false with why. `handled` comes back false when the picture is not the next one named
  // (the caller makes it itself); pictures named before it are passed over.
  bool take(const char* path, int maxWidth, int maxHeight, vellumoire::Image& out, std::string& why,
            bool& handled);

  int workers() const { return static_cast<int>(workers_.size()); }

  // The Ahead that prints on this thread take from, NULL when none.
  static Ahead* current();
  class OUTSIDE_API Use {
   public:
    explicit Use(Ahead& ahead);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    Ahead* previous_;
  };

 private:
  struct Job;
  void work();
  void fill();  // starts the named pictures up to the window (caller holds mutex_)

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::shared_ptr<Job>> named_;     // in print order, not yet taken
  std::size_t started_ = 0;                    // how many of named_ are given to workers
  std::deque<std::shared_ptr<Job>> waiting_;   // started, for a worker
  std::vector<std::thread> workers_;
  std::size_t window_;
  bool stopping_ = false;
};

}  // namespace thumbnails
