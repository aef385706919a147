#pragma once
// TPrinter: the printer an album prints on. The calls the album makes, in the album's order,
// plus the drawing operations through which the tabs and the view put text and pictures on
// the page. Positions and sizes are device units at the device's resolution (GetDeviceCaps).

#include <cstdint>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

struct DeviceContext {
  std::uint16_t hdc;  // the first word is the HDC
};

namespace vellumoire {
struct Image;  // vellumoire/printer/image.h
}  // namespace vellumoire

class OUTSIDE_API TPrinter {
 public:
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  DeviceContext* getDC() { return &dc_; }

  virtual void setOptionA(int value);
  virtual void setOptionB(int value);
  virtual void startPage();
  virtual void endPage();
  virtual void beginText();
  virtual TPrinter* put(int code);  // 0x8002: a line break; returns the printer for the next call
  virtual void printText(const char* text);  // a heading line
  virtual void setFooter(const char* text, int a, int b);
  virtual void endText();
  virtual void printFooter(const char* text);
  virtual void beginGraphics();
  virtual int setMode(int mode);  // returns the previous mode

  // Drawing. Texts are ANSI. size is the text height in points.
  enum class Align { Left, Center, Right };
  virtual void textLine(const char* text, double size);  // the next line of a text block
  // (x, y) is the baseline's left end (Left), middle (Center) or right end (Right); a text
  // wider than maxWidth (when above 0) is cut to fit and ends with an ellipsis.
  virtual void drawText(int x, int y, const char* text, double size, Align align, int maxWidth);
  virtual void drawImage(int x, int y, int width, int height, const vellumoire::Image& image);
  virtual void drawFrame(int x, int y, int width, int height);
  virtual int pageWidth() const;   // device units
  virtual int pageHeight() const;

  // Whether a failure happened on the device (a page could not be written); 0 = none.
  virtual int failed() const;

  // The picture grid of the page in progress (device units): the view lays it out for each
  // picture page (NOTEBOOK::printHeader) and the tab's printPage fills its cells in order.
  // No cells (columns 0) until a view laid one out.
  struct Grid {
    int columns = 0, rows = 0;
    int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
  };
  void setGrid(const Grid& grid) { grid_ = grid; }
  const Grid& grid() const { return grid_; }

 protected:
  void setDevice(platform::HDC dc) { dc_.hdc = static_cast<std::uint16_t>(dc); }
  int mode_ = 0;

 private:
  DeviceContext dc_{0};
  Grid grid_;
};
