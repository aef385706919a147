#pragma once
// A tab of real picture files for the printing tests: a wide JPEG, a tall PNG, a JPEG stored
// on its side with EXIF orientation 6, a BMP, a GIF, a missing file and a damaged one.

#include <memory>
#include <string>

#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "tests/printer/pdf_test_util.h"
#include "testkit/pictures.h"

struct PictureTab {
  pdftest::TempDir dir;
  TStrDict* dict = nullptr;
  TBagMngr* bag = nullptr;
  TTab* tab = nullptr;

  // The library's name of a file in the directory: '\' separators.
  std::string libraryPath(const std::string& name) const {
    std::string p = dir.file(name);
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }

  void add(const std::string& name, const std::vector<unsigned char>* data, const char* caption) {
    if (data != nullptr)
      pdftest::writeFile(dir.file(name), std::string(data->begin(), data->end()));
    TItem* item = TItem::fromFile(0, libraryPath(name).c_str(), caption, dict, bag, tab);
    tab->getCan()->append(item);
  }

  // withSamples false: an empty tab, for the test's own pictures (add).
  explicit PictureTab(bool withSamples = true) {
    int ok = 0;
    dict = TStrDict::create(&ok, 0);
    bag = TBagMngr::create(nullptr, dict);
    tab = TTab::create(0, "Travel", dict, bag);
    if (!withSamples) return;
    using namespace pictures;
    auto wide = jpegOf(pictures::quarters(60, 40), 60, 40);
    auto tall = pngOf(pictures::quarters(30, 60), 30, 60);
    auto side = jpegOf(storedOnItsSide(pictures::quarters(40, 60), 40, 60), 60, 40, 6);
    auto bmp = bmpOf(pictures::quarters(40, 40), 40, 40);
    auto gif = gifOf(pictures::quarters(80, 20), 80, 20);
    std::vector<unsigned char> broken = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7};
    add("WIDE.JPG", &wide, "Harbour at dusk");
    add("TALL.PNG", &tall, nullptr);
    add("SIDE.JPG", &side, "Lighthouse");
    add("SQUARE.BMP", &bmp, nullptr);
    add("LONG.GIF", &gif, nullptr);
    add("GONE.JPG", nullptr, nullptr);
    add("BROKEN.GIF", &broken, nullptr);
  }
  ~PictureTab() {
    delete tab;
    delete bag;
    delete dict;
  }
  PictureTab(const PictureTab&) = delete;
  PictureTab& operator=(const PictureTab&) = delete;
};
