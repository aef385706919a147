// The album file at scale: saving an album in place (temporary file, flush, atomic rename,
// reopen) and opening it as the application does, for albums of 1,000 to 100,000 pictures
// in 100 tabs.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace {

constexpr int TABS = 100;

// A temporary directory for one benchmark run. It is declared before the album, so it is destroyed
// after it, when the album no longer uses its file.
struct Directory {
  std::string host;
  Directory() {
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char pattern[] = "/tmp/album-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    host = pattern;
    setenv("ALBUM_WINDIR", host.c_str(), 1);
  }
  ~Directory() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
  }
  std::string lib(const std::string& name) const {
    std::string p = host + "/" + name;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
};

// Writes an album of `pictures` pictures (keys from their paths: no picture files) to name.
void writeAlbum(const std::string& name, int pictures) {
  NOTEBOOK view;
  TAlbum* album = new (std::nothrow) TAlbum(&view, nullptr);
  // An album made without a name is expected to answer ALBUM_NO_NAME here, not ALBUM_OK.
  if (album == nullptr || album->initialize(1, 0, 0) != ALBUM_NO_NAME) std::abort();
  for (int t = 0; t < TABS; ++t) {
    TTab* tab = TTab::create(1, ("Tab " + std::to_string(t)).c_str(), album->strDict,
                             album->bagMngr);
    // Deals the pictures out in turn: picture 205 goes to tab 5. The number in the file name keeps
    // each path, and so the text behind its key, distinct.
    for (int i = t; i < pictures; i += TABS) {
      std::string path = "\\photos\\" + std::to_string(i % 300) + "\\img" + std::to_string(i) +
                         ".jpg";
      tab->getCan()->append(TItem::fromFile(1, path.c_str(), "a caption", album->strDict,
                                            album->bagMngr, tab));
    }
    album->group->insert(tab, nullptr, 0, nullptr);
  }
  if (album->save(0, name.c_str(), 1) != ALBUM_OK) std::abort();
  delete album;
}

void BM_SaveInPlace(benchmark::State& state) {
  Directory dir;
  std::string name = dir.lib("big.alb");
  writeAlbum(name, static_cast<int>(state.range(0)));
  NOTEBOOK view;
  TAlbum album(&view, name.c_str());
  if (album.initialize(1, 0, 0) != ALBUM_OK) std::abort();
  for (auto _ : state) {
    // Passing the album's own name takes the in-place branch of save. The save does not look at
    // dirty, so each iteration writes the whole album although nothing has changed.
    if (album.save(0, album.fileName, 0) != ALBUM_OK) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveInPlace)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
  Directory dir;
  std::string name = dir.lib("big.alb");
  writeAlbum(name, static_cast<int>(state.range(0)));
  // The view and the album are built and destroyed inside the loop, so the time covers closing as
  // well as opening.
  for (auto _ : state) {
    NOTEBOOK view;
    TAlbum album(&view, name.c_str());
    if (album.initialize(1, 0, 0) != ALBUM_OK) state.SkipWithError("open failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
