#pragma once
// A printer that writes a PDF file through cairo. Text (headings, contents lines, captions and
// footers) is real PDF text that a reader can search and copy; pictures are embedded at the
// size they were decoded for the page (as JPEG when they are opaque). The paper is Letter or A4; the device reports its resolution through
// GetDeviceCaps (300 dots per inch unless set).
//
// What the album's calls mean on this printer: setOptionA/setOptionB, beginGraphics and the
// mode of setMode are accepted and change nothing on the paper; beginText starts a text block
// at the top margin; printText draws a heading on the block's current line and put(0x8002)
// ends that line; textLine draws one line and moves on (a block that reaches the footer goes
// on on a further sheet, which repeats the footer); setFooter(text, 16, 8) places footers 16 mm
// above the bottom edge in 8-point text; printFooter draws one.
//
// The PDF is written to a temporary file beside the target (target + ".tmp") and replaces the
// target only when it is complete (finish); a failed or abandoned print leaves the target as
// it was.

#include <string>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/printer/printer.h"

struct _cairo;
struct _cairo_surface;

namespace vellumoire {

enum class Paper { Letter, A4 };
// "A4" or "Letter" without regard to case; false for anything else.
OUTSIDE_API bool paperFromText(const char* text, Paper& paper);
OUTSIDE_API const char* paperName(Paper paper);

struct PdfSettings {
  Paper paper = Paper::Letter;
  int dpi = 300;  // device units per inch, 72 to 1200
};

}  // namespace vellumoire

class OUTSIDE_API PdfPrinter : public TPrinter {
 public:
  explicit PdfPrinter(const vellumoire::PdfSettings& settings = vellumoire::PdfSettings());
  ~PdfPrinter() override;  // an unfinished file is abandoned

  // Starts the PDF file (ANSI path). True on success; else why() says what failed.
  bool open(const char* path);
  // Completes the PDF and puts it in its place. True on success; else the temporary file is
  // removed and why() says what failed.
  bool finish();
  // Drops the temporary file: nothing at the target changes.
  void abandon();
  const std::string& why() const { return why_; }
  int pagesWritten() const { return pages_; }
  const vellumoire::PdfSettings& settings() const { return settings_; }

  void startPage() override;
  void endPage() override;
  void beginText() override;
  TPrinter* put(int code) override;
  void printText(const char* text) override;
  void setFooter(const char* text, int a, int b) override;
  void endText() override;
  void printFooter(const char* text) override;

  void textLine(const char* text, double size) override;
  void drawText(int x, int y, const char* text, double size, Align align, int maxWidth) override;
  void drawImage(int x, int y, int width, int height, const vellumoire::Image& image) override;
  void drawFrame(int x, int y, int width, int height) override;
  int pageWidth() const override { return width_; }
  int pageHeight() const override { return height_; }
  int failed() const override;

 private:
  friend struct PdfStream;
  bool write(const unsigned char* data, unsigned int length);  // to the temporary file
  void fail(const std::string& why);
  void text(int x, int y, const char* ansi, double size, bool bold, Align align, int maxWidth);
  double runsWidth(const std::string& utf8, bool bold, double pixels);  // the advance of a text
  void breakTextPage();
  void closeSurface(bool report);
  int points(double size) const;  // a size in points as device units

  vellumoire::PdfSettings settings_;
  int width_ = 0, height_ = 0;
  platform::HDC device_ = 0;
  _cairo_surface* surface_ = nullptr;
  _cairo* cr_ = nullptr;
  platform::FileHandle file_ = platform::NO_FILE;
  std::string path_, tempPath_;
  std::string why_;
  bool failed_ = false;
  bool pageOpen_ = false;
  int pages_ = 0;
  // The text block.
  int cursorY_ = 0, lineHeight_ = 0;
  std::string footer_;
  int footerMillimetres_ = 16, footerPoints_ = 8;
  bool footerSet_ = false;
};
