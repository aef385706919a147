// TPrinter: the base printer. It keeps its mode and its device and puts nothing on paper; the
// PDF printer (pdf_printer.h) and the tests' recording printers derive from it.

#include "vellumoire/printer/printer.h"

#include "outside/platform/devcaps.h"

using vellumoire::Image;

using platform::GetDeviceCaps;
using platform::HORZRES;
using platform::VERTRES;

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

void TPrinter::setOptionA(int) {}
void TPrinter::setOptionB(int) {}
void TPrinter::startPage() {}
void TPrinter::endPage() {}
void TPrinter::beginText() {}
TPrinter* TPrinter::put(int) { return this; }
void TPrinter::printText(const char*) {}
void TPrinter::setFooter(const char*, int, int) {}
void TPrinter::endText() {}
void TPrinter::printFooter(const char*) {}
void TPrinter::beginGraphics() {}

int TPrinter::setMode(int mode) {
  int previous = mode_;
  mode_ = mode;
  return previous;
}

void TPrinter::textLine(const char*, double) {}
void TPrinter::drawText(int, int, const char*, double, Align, int) {}
void TPrinter::drawImage(int, int, int, int, const Image&) {}
void TPrinter::drawFrame(int, int, int, int) {}

int TPrinter::pageWidth() const { return GetDeviceCaps(dc_.hdc, HORZRES); }
int TPrinter::pageHeight() const { return GetDeviceCaps(dc_.hdc, VERTRES); }

int TPrinter::failed() const { return 0; }
