// Printing at photograph scale: decoding one 6-megapixel JPEG into a thumbnail, and printing a
// tab of 50 and of 500 such photographs to PDF. The peak resident memory after each print is
// reported (peak_rss_MB): it must not grow with the number of pictures, because pictures are
// scaled down as they are decoded and each page is written out when it ends.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/printer/pdf_printer.h"
#include "testkit/pictures.h"

using vellumoire::Image;
using vellumoire::decodeImageFile;

namespace {

constexpr int PHOTO_WIDTH = 3000, PHOTO_HEIGHT = 2000, DISTINCT_PHOTOS = 12;

// A folder of the benchmark's own, removed with what it holds at the end.
struct Folder {
  std::string host;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "album-print-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    host = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
  }
  std::string file(const std::string& name) const { return host + "/" + name; }
};

// A folder of photograph-sized JPEGs (with some texture, so that they compress as photos do).
struct Photos {
  Folder dir;
  std::vector<std::string> paths;  // library paths
  Photos() {
    for (int n = 0; n < DISTINCT_PHOTOS; ++n) {
      std::vector<pictures::Rgb> p(static_cast<std::size_t>(PHOTO_WIDTH) * PHOTO_HEIGHT);
      for (int y = 0; y < PHOTO_HEIGHT; ++y)
        for (int x = 0; x < PHOTO_WIDTH; ++x)
          p[static_cast<std::size_t>(y) * PHOTO_WIDTH + x] = {
              static_cast<unsigned char>((x * 7 + n * 40) & 0xFF),
              static_cast<unsigned char>((y * 3 + (x ^ y)) & 0xFF),
              static_cast<unsigned char>(((x + y) / 8 + n * 20) & 0xFF)};
      auto jpeg = pictures::jpegOf(p, PHOTO_WIDTH, PHOTO_HEIGHT, n % 3 == 0 ? 6 : 0);
      std::string name = "IMG_" + std::to_string(n) + ".JPG";
      std::ofstream(dir.file(name), std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
      std::string path = dir.file(name);
      for (char& c : path)
        if (c == '/') c = '\\';
      paths.push_back(path);
    }
  }
};

Photos& photos() {
  static Photos p;
  return p;
}

double peakRssMegabytes() {
  struct rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_DecodeThumbnail(benchmark::State& state) {
  const std::string& path = photos().paths[1];
  for (auto _ : state) {
    Image image;
    std::string why;
    if (!decodeImageFile(path.c_str(), 500, 500, image, why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeThumbnail)->Unit(benchmark::kMillisecond);

void BM_PrintTab(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Photos& p = photos();
  int ok = 0;
  std::unique_ptr<TStrDict> dict(TStrDict::create(&ok, 0));
  std::unique_ptr<TBagMngr> bag(TBagMngr::create(nullptr, dict.get()));
  TTab* tab = TTab::create(0, "Photographs", dict.get(), bag.get());
  for (int i = 0; i < count; ++i)
    tab->getCan()->append(TItem::fromFile(0, p.paths[static_cast<std::size_t>(i) % p.paths.size()].c_str(),
                                          "a caption", dict.get(), bag.get(), tab));
  long pdfBytes = 0;
  for (auto _ : state) {
    std::string out = p.dir.file("tab.pdf");
    PdfPrinter printer;
    if (!printer.open(out.c_str())) {
      state.SkipWithError(printer.why().c_str());
      break;
    }
    NOTEBOOK view;
    int perPage = view.perPage(tab->getCan(), 300, 300, printer.getDC()->hdc);
    int counter = 0;
    for (int first = 0, page = 0; first < count; first += perPage, ++page) {
      printer.startPage();
      view.printHeader(&printer, count - first, page, count, "Photographs Images", "footer");
      tab->printPage(&printer, first, count - first, 0, nullptr, &counter, nullptr, 0, nullptr);
      printer.endPage();
    }
    if (!printer.finish()) state.SkipWithError(printer.why().c_str());
    std::error_code ec;
    pdfBytes = static_cast<long>(std::filesystem::file_size(out, ec));
  }
  delete tab;
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["peak_rss_MB"] = peakRssMegabytes();
  state.counters["pdf_MB"] = pdfBytes / 1048576.0;
}
// Fewer pictures first: the peak after 500 shows whether it grew with the count.
BENCHMARK(BM_PrintTab)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
