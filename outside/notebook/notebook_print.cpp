// The view's part in printing: how many pictures go on a page, and the heading and footer of
// each picture page.

#include <cstdio>

#include "vellumoire/notebook/notebook.h"
#include "outside/printer/page_layout.h"
#include "vellumoire/printer/printer.h"

using platform::HDC;

int NOTEBOOK::perPage(CAN*, int dpiX, int dpiY, HDC dc) {
  page::Metrics metrics = page::metricsOf(dc);
  // The resolution given wins over the device's own when it is usable.
  if (dpiX > 0 && dpiX <= 4800) metrics.dpiX = dpiX;
  if (dpiY > 0 && dpiY <= 4800) metrics.dpiY = dpiY;
  TPrinter::Grid g = page::pictureGrid(metrics);
  grid_.columns = g.columns;
  grid_.rows = g.rows;
  grid_.left = g.left;
  grid_.top = g.top;
  grid_.cellWidth = g.cellWidth;
  grid_.cellHeight = g.cellHeight;
  return g.columns * g.rows;
}

void NOTEBOOK::printHeader(TPrinter* printer, int remaining, int page, int total,
                           const char* heading, const char* footer) {
  if (printer == nullptr) return;
  page::Metrics m = page::metricsOf(printer->getDC()->hdc);
  TPrinter::Grid g;
  if (grid_.cellWidth > 0 && grid_.cellHeight > 0) {
    g.columns = grid_.columns;
    g.rows = grid_.rows;
    g.left = grid_.left;
    g.top = grid_.top;
    g.cellWidth = grid_.cellWidth;
    g.cellHeight = grid_.cellHeight;
  } else {
    g = page::pictureGrid(m);
  }
  printer->setGrid(g);

  int margin = page::fromInches(page::MARGIN_INCHES, m.dpiX);
  int headingBaseline =
      page::fromInches(page::MARGIN_INCHES, m.dpiY) + page::fromPoints(page::HEADING_POINTS, m.dpiY);
  int usable = m.width - 2 * margin;
  printer->drawText(margin, headingBaseline, heading, page::HEADING_POINTS, TPrinter::Align::Left,
                    usable);

  // Which of the tab's pictures the page holds, and which page of the tab it is.
  int cells = g.columns * g.rows > 0 ? g.columns * g.rows : 1;
  if (total > 0 && remaining > 0 && remaining <= total && page >= 0) {
    int first = total - remaining + 1;
    int last = first + (remaining < cells ? remaining : cells) - 1;
    int pages = (total + cells - 1) / cells;
    char info[120];
    std::snprintf(info, sizeof info, "Page %d of %d, pictures %d to %d of %d", page + 1, pages,
                  first, last, total);
    printer->drawText(margin, headingBaseline + page::fromPoints(page::PAGE_INFO_POINTS * 1.6, m.dpiY),
                      info, page::PAGE_INFO_POINTS, TPrinter::Align::Left, usable);
  }

  printer->drawText(m.width / 2, m.height - page::fromMillimetres(page::FOOTER_MILLIMETRES, m.dpiY),
                    footer, page::FOOTER_POINTS, TPrinter::Align::Center, usable);
}
