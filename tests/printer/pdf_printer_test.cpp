// The PDF printer: real text on the pages, the paper and resolution it reports, long text
// blocks going on on a further sheet, and a target file that changes only when the PDF is
// complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "outside/platform/devcaps.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/printer/jpeg_encode.h"
#include "vellumoire/printer/pdf_printer.h"
#include "tests/printer/pdf_test_util.h"
#include "tests/support/fault_env.h"

using vellumoire::Image;
using vellumoire::Paper;
using vellumoire::PdfSettings;
using vellumoire::decodeImageFile;
using vellumoire::paperFromText;
using vellumoire::paperName;

using platform::GetDeviceCaps;
using platform::HDC;
using platform::HORZRES;
using platform::LOGPIXELSX;
using platform::LOGPIXELSY;
using platform::VERTRES;

namespace {

using pdftest::TempDir;

// Text is read back with pdftotext, so the test shows that letters are stored as text and not only
// painted. finish() has to come before any reading, because until then the target does not hold
// the new PDF.
TEST(PdfPrinter, PagesHoldTextAReaderCanFind) {
  TempDir dir;
  std::string pdf = dir.file("album.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str())) << printer.why();
  printer.startPage();
  printer.beginText();
  printer.put(0x8002);
  printer.printText("Album TRIP.ALB");
  // put() hands the printer back, which is what allows the chained second call.
  printer.put(0x8002)->put(0x8002);
  printer.textLine("Beach  (3 pictures)", 12);
  printer.setFooter("Printed by Vellumoire on 12/21/92", 16, 8);
  printer.endText();
  printer.printFooter("Printed by Vellumoire on 12/21/92");
  printer.endPage();
  printer.startPage();
  // The byte E9 is é in the ANSI code page; in the extracted UTF-8 it becomes the two bytes C3 A9.
  // The last argument, 0, sets no width limit, so the whole text is expected back.
  printer.drawText(300, 300, "Caf\xe9 Images", 16, TPrinter::Align::Left, 0);
  printer.drawFrame(300, 400, 600, 400);
  printer.endPage();
  EXPECT_EQ(printer.failed(), 0);
  ASSERT_TRUE(printer.finish()) << printer.why();
  EXPECT_EQ(printer.pagesWritten(), 2);

  std::string text = pdftest::pdfText(pdf);
  EXPECT_NE(text.find("Album TRIP.ALB"), std::string::npos) << text;
  // The line was printed with two spaces before the bracket, but is looked for with one, as the
  // extracted text is expected to show it.
  EXPECT_NE(text.find("Beach (3 pictures)"), std::string::npos) << text;
  EXPECT_NE(text.find("Printed by Vellumoire on 12/21/92"), std::string::npos) << text;
  EXPECT_NE(text.find("Caf\xc3\xa9 Images"), std::string::npos) << text;  // ANSI became UTF-8
  EXPECT_EQ(pdftest::pdfPages(pdf), 2);
  EXPECT_FALSE(std::filesystem::exists(pdf + ".tmp"));
}

// Width and height are the paper in inches times the resolution: Letter at 300 is 8.5 x 300 = 2550
// by 11 x 300 = 3300, and A4 is 595.276 / 72 x 300, rounded to 2480. The page size in points
// depends on the paper alone, so Letter at 150 still gives 612 x 792. A resolution of 5 falls back
// to 300.
TEST(PdfPrinter, ReportsItsPaperAndResolution) {
  struct Case {
    PdfSettings settings;
    int dpi, width, height;
    const char* pageSize;
  } cases[] = {
      {PdfSettings{}, 300, 2550, 3300, "612 x 792 pts (letter)"},
      {PdfSettings{Paper::A4, 300}, 300, 2480, 3508, "595.276 x 841.89 pts (A4)"},
      {PdfSettings{Paper::Letter, 150}, 150, 1275, 1650, "612 x 792 pts (letter)"},
      {PdfSettings{Paper::Letter, 5}, 300, 2550, 3300, "612 x 792 pts (letter)"},  // not believed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(paperName(c.settings.paper)) + " " + std::to_string(c.settings.dpi));
    TempDir dir;
    PdfPrinter printer(c.settings);
    // The device is asked before open(), so it must be ready as soon as the printer is
    // constructed.
    HDC dc = printer.getDC()->hdc;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
    EXPECT_EQ(printer.pageWidth(), c.width);
    ASSERT_TRUE(printer.open(dir.file("p.pdf").c_str()));
    // One empty page is enough for pdfinfo to report a page size.
    printer.startPage();
    printer.endPage();
    ASSERT_TRUE(printer.finish());
    EXPECT_NE(pdftest::pdfInfo(dir.file("p.pdf")).find(c.pageSize), std::string::npos)
        << pdftest::pdfInfo(dir.file("p.pdf"));
  }
}

// The whole name has to match: "Letters" is refused although it begins with a known one.
TEST(PdfPrinter, PaperNamesWithoutRegardToCase) {
  struct Case {
    const char* text;
    bool known;
    Paper paper;
  } cases[] = {{"A4", true, Paper::A4},         {"a4", true, Paper::A4},
               {"Letter", true, Paper::Letter}, {"LETTER", true, Paper::Letter},
               {"A5", false, Paper::Letter},    {"", false, Paper::Letter},
               {"Letters", false, Paper::Letter}};
  for (const Case& c : cases) {
    // Set afresh for each case, so A4 can only come from paperFromText itself and not from the
    // case before.
    Paper paper = Paper::Letter;
    EXPECT_EQ(paperFromText(c.text, paper), c.known) << c.text;
    EXPECT_EQ(paper, c.paper) << c.text;
  }
  Paper paper = Paper::A4;
  // A null name is answered with false, like an unknown one.
  EXPECT_FALSE(paperFromText(nullptr, paper));
}

// One startPage and one endPage enclose all 120 lines, so the further sheets must come from the
// printer itself while textLine runs.
TEST(PdfPrinter, ALongTextBlockGoesOnOnAFurtherSheetWithItsFooter) {
  TempDir dir;
  std::string pdf = dir.file("long.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str()));
  printer.startPage();
  printer.beginText();
  // The footer is given before the lines because sheets that fill up inside the block need it long
  // before the single printFooter call.
  printer.setFooter("the footer", 16, 8);
  for (int i = 1; i <= 120; ++i) printer.textLine(("Tab number " + std::to_string(i)).c_str(), 12);
  printer.endText();
  printer.printFooter("the footer");
  printer.endPage();
  ASSERT_TRUE(printer.finish());
  int pages = pdftest::pdfPages(pdf);
  EXPECT_GE(pages, 3);
  std::string text = pdftest::pdfText(pdf);
  // The newline keeps this from matching "Tab number 10" or "Tab number 100", so the very first
  // line has to be there.
  EXPECT_NE(text.find("Tab number 1\n"), std::string::npos);
  EXPECT_NE(text.find("Tab number 120"), std::string::npos);
  std::size_t footers = 0;
  for (std::size_t at = text.find("the footer"); at != std::string::npos; at = text.find("the footer", at + 1))
    ++footers;
  // One footer per sheet: a sheet without one or with two would make the counts differ.
  EXPECT_EQ(footers, static_cast<std::size_t>(pages));
}

TEST(PdfPrinter, TextWiderThanItsRoomIsCutWithAnEllipsis) {
  TempDir dir;
  std::string pdf = dir.file("cut.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str()));
  printer.startPage();
  // The room is 300 device units, one inch at the default 300 dpi, too little for 26 letters at
  // this size.
  printer.drawText(300, 300, "Abcdefghijklmnopqrstuvwxyz", 12, TPrinter::Align::Left, 300);
  printer.endPage();
  ASSERT_TRUE(printer.finish());
  std::string text = pdftest::pdfText(pdf);
  EXPECT_EQ(text.find("Abcdefghijklmnopqrstuvwxyz"), std::string::npos) << text;
  EXPECT_NE(text.find("Abc"), std::string::npos) << text;
  // These three bytes are the single ellipsis character U+2026 in UTF-8, not three dots.
  EXPECT_NE(text.find("\xe2\x80\xa6"), std::string::npos) << text;
}

// Texts in any script: a letter Windows-1252 lacks is held as a reference and printed as the
// letter, CJK in Noto Sans CJK, emoji in colour from Noto Color Emoji; a cut never shows half
// a reference.
TEST(PdfPrinter, PrintsLettersOfEveryScriptAndEmojiInColour) {
  TempDir dir;
  std::string pdf = dir.file("names.pdf");
  PdfPrinter printer;
  ASSERT_TRUE(printer.open(pdf.c_str()));
  printer.startPage();
  printer.drawText(300, 300, "&#26481;&#20140; &#321;\xF3" "d&#378;", 16, TPrinter::Align::Left, 0);
  printer.drawText(300, 600, "&#127881;&#127881;", 40, TPrinter::Align::Left, 0);
  printer.drawText(300, 900, "abc&#26481;&#20140;&#26481;&#20140;&#26481;&#20140;", 12, TPrinter::Align::Left, 120);
  printer.endPage();
  ASSERT_TRUE(printer.finish()) << printer.why();
  std::string text = pdftest::pdfText(pdf);
  EXPECT_NE(text.find("\xE6\x9D\xB1\xE4\xBA\xAC \xC5\x81\xC3\xB3" "d\xC5\xBA"), std::string::npos) << text;
  EXPECT_EQ(text.find("&#"), std::string::npos) << text;
  EXPECT_NE(pdftest::run("pdffonts " + pdftest::quoted(pdf)).find("NotoSansCJK"), std::string::npos);
  // The emoji are drawn in colour: saturated pixels where a fallback would draw grey boxes.
  std::string png = pdftest::renderPage(pdf, 1, 72, dir.file("names"));
  ASSERT_FALSE(png.empty());
  Image page;
  std::string why;
  ASSERT_TRUE(decodeImageFile(png.c_str(), 10000, 10000, page, why)) << why;
  int coloured = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      std::uint32_t p = page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.stride / 4) + static_cast<std::size_t>(x)];
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 80) ++coloured;
    }
  EXPECT_GT(coloured, 20);
}

TEST(PdfPrinter, TheTargetChangesOnlyWhenThePdfIsComplete) {
  TempDir dir;
  std::string pdf = dir.file("kept.pdf");
  pdftest::writeFile(pdf, "the earlier print");
  {  // abandoned: the printer is destroyed before finish
    PdfPrinter printer;
    ASSERT_TRUE(printer.open(pdf.c_str()));
    printer.startPage();
    printer.textLine("never seen", 12);
    printer.endPage();
  }
  EXPECT_EQ(pdftest::readFile(pdf), "the earlier print");
  EXPECT_FALSE(std::filesystem::exists(pdf + ".tmp"));

  // A write, sync, close or rename of the PDF failing: the failure is reported and the
  // target is kept. cairo writes in many small pieces: the first ones and a spread of the
  // rest are failed in turn, then the sync and the rename that end the print.
  auto printFailing = [&](long nth, unsigned kinds) {
    // A fresh printer for each attempt, so no failure is carried over from the one before.
    PdfPrinter printer;
    EXPECT_TRUE(printer.open(pdf.c_str()));
    // Faults are armed only after open() has succeeded, so the counting starts with the calls made
    // while printing and finishing.
    testing_support::resetFaults();
    testing_support::failFileCallAt(nth, ENOSPC, kinds);
    printer.startPage();
    printer.textLine("a line", 12);
    printer.endPage();
    bool finished = printer.finish();
    // Read before the reset, while the fault's state is still there to ask for.
    bool hit = testing_support::faultHit();
    testing_support::resetFaults();
    // No hit means that nth lies beyond the last file call of the print, which ends the loop
    // below.
    if (!hit) return false;
    if (finished) {
      // Only the sync of the directory comes after the rename: the PDF is in place then.
      EXPECT_EQ(pdftest::pdfPages(pdf), 1);
      pdftest::writeFile(pdf, "the earlier print");
      return false;
    }
    EXPECT_FALSE(finished);
    EXPECT_NE(printer.failed(), 0);
    // ENOSPC is the error injected, so why() must carry the system's own wording for it.
    EXPECT_NE(printer.why().find("No space left"), std::string::npos) << printer.why();
    EXPECT_EQ(pdftest::readFile(pdf), "the earlier print");
    EXPECT_FALSE(std::filesystem::exists(pdf + ".tmp"));
    return true;
  };
  const unsigned all = testing_support::CALL_WRITE | testing_support::CALL_SYNC | testing_support::CALL_RENAME |
                       testing_support::CALL_CLOSE;
  long nth = 1;
  while (true) {
    SCOPED_TRACE("call " + std::to_string(nth));
    if (!printFailing(nth, all)) break;
    // Tries 1 to 10 one by one, then 17, 24, 31 and so on, to keep the number of prints small.
    nth += nth < 10 ? 1 : 7;
  }
  // Getting past 10 shows that each of the first ten calls was really hit and made the print fail.
  EXPECT_GT(nth, 10);
  // Steps of seven can jump over the sync and the rename, so each is failed by itself; with a
  // single kind selected, 1 means the first call of that kind. The first sync comes before the
  // rename, so the target is still the old one.
  EXPECT_TRUE(printFailing(1, testing_support::CALL_SYNC));
  EXPECT_TRUE(printFailing(1, testing_support::CALL_RENAME));
}

TEST(PdfPrinter, AFileThatCannotBeMadeIsReported) {
  PdfPrinter printer;
  EXPECT_FALSE(printer.open("/no/such/directory/out.pdf"));
  EXPECT_NE(printer.failed(), 0);
  EXPECT_NE(printer.why().find("cannot be written"), std::string::npos) << printer.why();
  // finish() after a failed open() must also report failure.
  EXPECT_FALSE(printer.finish());
}

TEST(PdfPrinter, PicturesArePaintedIntoTheirRectangle) {
  TempDir dir;
  std::string pdf = dir.file("picture.pdf");
  Image red;
  red.width = 4;
  red.height = 2;
  // The stride is in bytes: 4 pixels of 4 bytes each.
  red.stride = 16;
  red.pixels.assign(8, 0xFFDC1E1Eu);
  // Printing and rendering both use 100 dpi, so one device unit is one rendered pixel and the
  // coordinates below can be compared directly.
  PdfPrinter printer(PdfSettings{Paper::Letter, 100});
  ASSERT_TRUE(printer.open(pdf.c_str()));
  printer.startPage();
  printer.drawImage(100, 200, 400, 200, red);  // one inch from the left, two from the top
  Image lying = red;
  // 50 rows of 4 would need 200 pixels where only 8 exist; drawing it would read past the end of
  // the vector.
  lying.height = 50;  // more rows than pixels: not drawn
  printer.drawImage(0, 0, 100, 100, lying);
  Image half = red;  // its right half transparent: the paper shows through
  // Columns 2 and 3 of both rows: with 4 pixels to a row, the second row starts at index 4.
  half.pixels[2] = half.pixels[3] = half.pixels[6] = half.pixels[7] = 0;
  printer.drawImage(100, 500, 400, 200, half);
  printer.endPage();
  ASSERT_TRUE(printer.finish());
  std::string png = pdftest::renderPage(pdf, 1, 100, dir.file("page"));
  ASSERT_FALSE(png.empty());
  Image page;
  std::string why;
  ASSERT_TRUE(decodeImageFile(png.c_str(), 10000, 10000, page, why)) << why;
  ASSERT_EQ(page.width, 850);
  // The top byte is masked off so that only red, green and blue are compared.
  auto at = [&](int x, int y) { return page.pixels[static_cast<std::size_t>(y) * page.width + x] & 0xFFFFFF; };
  EXPECT_EQ(at(300, 300), 0xDC1E1Eu);
  // The rectangle covers x 100 to 500 and y 200 to 400; this point and the next lie ten pixels
  // inside opposite corners.
  EXPECT_EQ(at(110, 210), 0xDC1E1Eu);
  EXPECT_EQ(at(490, 390), 0xDC1E1Eu);
  EXPECT_EQ(at(90, 300), 0xFFFFFFu);   // nothing outside the rectangle
  EXPECT_EQ(at(300, 410), 0xFFFFFFu);
  EXPECT_EQ(at(50, 50), 0xFFFFFFu);    // the lying picture was left out
  EXPECT_EQ(at(200, 600), 0xDC1E1Eu);
  // The half picture covers x 100 to 500, so its colour ends at 300: x 200 is red and x 400 is
  // bare paper.
  EXPECT_EQ(at(400, 600), 0xFFFFFFu);
}

// An opaque picture goes into the page as JPEG data: the data it came with when a worker made
// it (embedded as it is, not made again from the pixels), else data made from its pixels; a
// picture with transparency keeps its pixels.
TEST(PdfPrinter, OpaquePicturesAreEmbeddedAsTheJpegDataTheyCameWith) {
  auto solid = [](std::uint32_t argb) {
    Image image;
    image.width = 40;
    image.height = 20;
    image.stride = 160;
    image.pixels.assign(800, argb);
    return image;
  };
  Image blue = solid(0xFF1E3CDCu);
  ASSERT_TRUE(vellumoire::attachPageJpeg(blue));
  Image red = solid(0xFFDC1E1Eu);
  red.jpeg = blue.jpeg;  // pixels of one colour, JPEG data of another: the data is what shows
  Image plain = solid(0xFF1EDC1Eu);
  Image clear = solid(0x801E1E1Eu);
  EXPECT_FALSE(vellumoire::attachPageJpeg(clear));
  EXPECT_EQ(clear.jpeg, nullptr);

  TempDir dir;
  std::string pdf = dir.file("jpeg.pdf");
  PdfPrinter printer(PdfSettings{Paper::Letter, 100});
  ASSERT_TRUE(printer.open(pdf.c_str()));
  printer.startPage();
  printer.drawImage(100, 100, 400, 200, red);
  printer.drawImage(100, 400, 400, 200, plain);
  printer.endPage();
  ASSERT_TRUE(printer.finish());
  std::string bytes = pdftest::readFile(pdf);
  EXPECT_NE(bytes.find(std::string(blue.jpeg->begin(), blue.jpeg->end())), std::string::npos)
      << "the JPEG data given is not in the file";
  std::string png = pdftest::renderPage(pdf, 1, 100, dir.file("page"));
  ASSERT_FALSE(png.empty());
  Image page;
  std::string why;
  ASSERT_TRUE(decodeImageFile(png.c_str(), 10000, 10000, page, why)) << why;
  auto near = [&](int x, int y, std::uint32_t rgb) {
    std::uint32_t got = page.pixels[static_cast<std::size_t>(y) * page.width + x];
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 12)
        return false;
    return true;
  };
  EXPECT_TRUE(near(300, 200, 0x1E3CDCu));  // the data's blue, not the pixels' red
  EXPECT_TRUE(near(300, 500, 0x1EDC1Eu));  // JPEG data made from the pixels
}

}  // namespace
