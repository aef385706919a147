// A tab's part in printing: its line on the contents page, and the thumbnails of one page of
// its pictures, each with its file name and caption under it.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/meter/meter.h"
#include "outside/printer/page_layout.h"
#include "vellumoire/printer/printer.h"
#include "vellumoire/printer/thumbnail.h"
#include "vellumoire/printer/thumbnail_ahead.h"
#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/files.h"

using vellumoire::Image;

namespace {

constexpr double CONTENTS_POINTS = 12;
constexpr int PLACEHOLDER_LINES = 6;

// A picture that cannot be shown: a frame with the reason and the picture's path in it.
void drawPlaceholder(TPrinter& printer, const page::Cell& cell, const char* path, const char* why,
                     int dpiY) {
  printer.drawFrame(cell.boxX, cell.boxY, cell.boxWidth, cell.boxHeight);
  int line = page::fromPoints(page::CAPTION_POINTS * 1.3, dpiY);
  int inner = cell.boxWidth - 2 * page::fromPoints(4, dpiY);
  int y = cell.boxY + line + page::fromPoints(3, dpiY);
  int bottom = cell.boxY + cell.boxHeight - page::fromPoints(3, dpiY);
  printer.drawText(cell.textX, y, why, page::CAPTION_POINTS, TPrinter::Align::Center, inner);
  // The path over several lines, broken by an estimate of the characters a line holds; each
  // line is still cut to the frame by the printer.
  int perLine = std::max(8, static_cast<int>(inner / (page::fromPoints(page::CAPTION_POINTS, dpiY) * 0.55)));
  std::size_t length = std::strlen(path);
  char part[PATH_TEXT_SIZE];
  std::size_t from = 0;
  for (int i = 0; i < PLACEHOLDER_LINES && from < length; ++i) {
    y += line;
    if (y > bottom) break;
    std::size_t take = std::min(length - from, static_cast<std::size_t>(perLine));
    take = std::min(take, sizeof part - 1);
    // A letter held as a reference ("&#322;") stays whole on one line.
    std::size_t whole = platform::ansiCutLength(std::string_view(path + from, length - from), take);
    if (whole > 0) take = whole;
    std::memcpy(part, path + from, take);
    part[take] = '\0';
    printer.drawText(cell.textX, y, part, page::CAPTION_POINTS, TPrinter::Align::Center, inner);
    from += take;
  }
}

void printPicture(TPrinter& printer, const TItem& item, const page::Cell& cell, int dpiY,
                  TMetrDlg* meter) {
  char path[PATH_TEXT_SIZE] = "";
  char name[PATH_TEXT_SIZE] = "";
  char caption[PATH_TEXT_SIZE] = "";
  item.getPath(path, sizeof path);
  item.getText(name, sizeof name);
  item.getCaption(caption, sizeof caption);
  if (meter != nullptr) meter->setMessage(name);

  Image image;
  std::string why;
  // A print that names its pictures ahead has them made on every core meanwhile.
  bool handled = false;
  bool made = false;
  if (thumbnails::Ahead* ahead = thumbnails::Ahead::current())
    made = ahead->take(path, cell.boxWidth, cell.boxHeight, image, why, handled);
  if (!handled) {
    thumbnails::Options options;
    options.nearestCacheSize = true;  // the cache's size nearest the cell
    made = thumbnails::thumbnailOf(path, cell.boxWidth, cell.boxHeight, image, why, &options);
  }
  if (made) {
    page::Rect r = page::fitInto(cell.boxX, cell.boxY, cell.boxWidth, cell.boxHeight, image.width,
                                 image.height);
    printer.drawImage(r.x, r.y, r.width, r.height, image);
  } else {
    // The path as the disk spells it where the file is there (a picture that cannot be
    // decoded), else as stored; '/' between its parts either way.
    std::string shown;
    try {
      if (!platform::ansiFromUtf8(platform::displayName(path), shown) || shown.empty()) shown = path;
    } catch (const std::bad_alloc&) {
      shown.clear();
    }
    if (shown.empty()) shown = path;
    drawPlaceholder(printer, cell, shown.c_str(), why.empty() ? "cannot be shown" : why.c_str(), dpiY);
  }
  printer.drawText(cell.textX, cell.nameBaseline, name, page::CAPTION_POINTS,
                   TPrinter::Align::Center, cell.textWidth);
  printer.drawText(cell.textX, cell.captionBaseline, caption, page::CAPTION_POINTS,
                   TPrinter::Align::Center, cell.textWidth);
}

}  // namespace

int TTab::printTOCLine(TPrinter* printer, int, int, TMetrDlg* meter) {
  if (printer == nullptr) return 0;
  int count = pictures_ != nullptr ? pictures_->count() : 0;
  char line[TAB_NAME_MAX + 48];
  std::snprintf(line, sizeof line, "%s  (%d %s)", name_, count, count == 1 ? "picture" : "pictures");
  printer->textLine(line, CONTENTS_POINTS);
  if (meter != nullptr) {
    meter->setMessage(name_);
    meter->step(1);
  }
  return printer->failed() ? 0 : 1;
}

// Prints pictures first, first + 1, ... of the tab into the cells of the page's grid, as many
// as the grid holds and at most `remaining`. A picture that cannot be read gets a placeholder
// and printing goes on. printCounter counts the pictures printed in the whole print: the meter
// steps once for every fourth (the album sets the page's total to a quarter of a page).
int TTab::printPage(TPrinter* printer, int first, int remaining, int, TMetrDlg* meter,
                    int* printCounter, TModule*, unsigned, void*) {
  if (printer == nullptr) return 0;
  try {
    page::Metrics m = page::metricsOf(printer->getDC()->hdc);
    TPrinter::Grid grid = printer->grid();
    if (grid.columns <= 0 || grid.rows <= 0 || grid.cellWidth <= 0 || grid.cellHeight <= 0)
      grid = page::pictureGrid(m);
    int cells = grid.columns * grid.rows;
    int count = std::min(remaining, cells);
    for (int i = 0; i < count && pictures_ != nullptr && first >= 0; ++i) {
      if (first > INT_MAX - i) break;
      TItem* item = dynamic_cast<TItem*>(pictures_->at(first + i));
      if (item == nullptr) break;
      printPicture(*printer, *item, page::cellLayout(grid, i, m.dpiX, m.dpiY), m.dpiY, meter);
      if (printCounter != nullptr) {
        ++*printCounter;
        if (meter != nullptr && *printCounter % 4 == 0) meter->step(1);
      }
    }
  } catch (...) {
    return 0;  // out of memory: the page is not complete
  }
  return printer->failed() ? 0 : 1;
}

void TTab::printedSize(TPrinter& printer, CAN& tabs, long long& pictures, long long& pages) {
  pictures = pages = 0;
  int width = 0, height = 0;
  long long cells = 0;
  if (!thumbnails::printedBox(printer, width, height, cells) || cells <= 0) return;
  for (WNDTHING* e : tabs.elements()) {
    auto* tab = dynamic_cast<TTab*>(e);
    CAN* held = tab != nullptr ? tab->getCan() : nullptr;
    if (held == nullptr) continue;
    long long count = held->count();
    pictures += count;
    pages += (count + cells - 1) / cells;
  }
}
