// Printing while memory runs out, at every allocation in turn: print never crashes or leaks;
// it reports the failure, or goes on without what it could not make (a picture it could not
// decode is printed as a placeholder, a meter line it could not copy is left out), and the
// PDF file is then complete.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/pdf_printer.h"
#include "outside/platform/clock.h"
#include "tests/printer/pdf_test_util.h"
#include "testkit/pictures.h"
#include "tests/support/fail_each.h"
#include "tests/support/album_builder.h"
#include "tests/support/watch_env.h"

namespace {

TEST(PrintAllocationFailure, EveryAllocationFailingInTurn) {
  pdftest::TempDir dir;
  setenv("ALBUM_WINDIR", dir.path().c_str(), 1);
  testing_support::Clock previous = testing_support::setClock([] { return platform::Date{1992, 12, 21}; });
  using namespace pictures;
  auto write = [&](const std::string& name, const std::vector<unsigned char>& data) {
    pdftest::writeFile(dir.file(name), std::string(data.begin(), data.end()));
    std::string path = dir.file(name);
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  };
  std::string paths[] = {write("a.jpg", jpegOf(quarters(40, 30), 40, 30, 6)),
                         write("b.png", pngOf(quarters(20, 30), 20, 30)),
                         write("c.gif", gifOf(quarters(16, 16), 16, 16))};
  NOTEBOOK view;
  std::unique_ptr<TAlbum> album(new TAlbum(&view, "TRIP.ALB"));
  album->initialize(1, 0, 0);
  ASSERT_NE(album->group, nullptr);
  testing_support::AlbumBuilder shape;
  shape.tab("Beach");
  for (const std::string& p : paths) shape.picture(p, "a caption");
  shape.addTo(*album);
  CAN* tabs = album->getCurrentTabCan();
  std::string pdf = dir.file("out.pdf");

  long points = testing_support::walkEachFailure(
      testing_support::Failing::allocation(),
      [&](testing_support::FailureRun& run) {
        std::filesystem::remove(pdf);
        bool reported = false;
        {
          auto failing = run.fail();
          PdfPrinter printer;
          if (!printer.open(pdf.c_str())) {
            reported = true;
          } else {
            TMetrDlg meter(nullptr, 0, "", "Printing", 1);
            int result = album->print(&printer, tabs, tabs, 0, 0, 1, 1, &meter, nullptr, 0);
            if (result == 0) printer.abandon();
            reported = result == 0 || !printer.finish();
          }
        }
        if (reported) {
          EXPECT_FALSE(std::filesystem::exists(pdf));
        } else {
          EXPECT_EQ(pdftest::pdfPages(pdf), 2);
        }
        EXPECT_FALSE(std::filesystem::exists(pdf + ".tmp"));
        if (!run.reached()) {
          EXPECT_FALSE(reported);
        }
      },
      20000);
  EXPECT_GT(points, 19);
  testing_support::setClock(previous);
}

}  // namespace
