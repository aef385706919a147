// Printing an album: the contents page, then the picture pages of the chosen tabs, tab by tab.
// The album decides the order of the pages, the page arithmetic, the texts of headings and
// footers and when to stop; the view lays out picture pages, each tab prints its own contents
// line and pictures, and the printer puts it all on paper.

#include <algorithm>

#include "vellumoire/album.h"
#include "outside/platform/guard.h"
#include "frame/library.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "outside/platform/devcaps.h"
#include "vellumoire/platform/strings.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/printer.h"
#include "vellumoire/printer/thumbnail_ahead.h"
#include "resources/texts.h"
#include "albumfile/dir_part.h"
#include "print/format_date.h"

using platform::GetDeviceCaps;
using platform::HDC;
using platform::LOGPIXELSX;
using platform::LOGPIXELSY;
using platform::lstrcat;
using platform::lstrcpy;

namespace {

constexpr int DATE_SIZE = 13;             // the longest date has 12 characters
constexpr int TOC_FOOTER_LIMIT = 60;      // text 15 is taken when it has at most 60 characters
constexpr int TAB_NAME_LIMIT = 80;
constexpr int HEADING_SIZE = 256;
constexpr int PAGE_HEADING_SIZE = 88;     // a tab's name (80) + " Images" + terminator
constexpr int PAGE_FOOTER_SIZE = 256;
constexpr int WORK_AREA_SIZE = 12;

// The contents page. Returns the result of the last contents line (1 when none printed).
int printContents(TAlbum& album, TPrinter* printer, CAN* tabs, int contentsOption,
                  int listAllTabs, int picturesPerPage, TMetrDlg* meter) {
  int result = 1;
  printer->startPage();
  meter->setText(loadText(TXT_TABLE_OF_CONTENTS));  // the meter copies the shared buffer
  printer->beginText();

  // The album's own name, without its directory: on a host of long names the 8.3 title
  // would show another name (summer_holidays.alb as summer_h.alb). "Album " and a name of
  // at most 79 characters fit the heading.
  char heading[HEADING_SIZE];
  lstrcpy(heading, loadText(TXT_ALBUM_HEADING));
  lstrcat(heading, namePart(album.fileName));
  printer->put(0x8002);
  printer->printText(heading);
  TPrinter* next = printer->put(0x8002);
  if (next == nullptr) next = printer;
  next->put(0x8002);

  CAN* list = listAllTabs != 0 ? album.getCurrentTabCan() : tabs;
  WNDTHING* listed = list != nullptr ? list->at(0) : nullptr;
  meter->setTotal(list != nullptr ? list->count() : 0);

  // loadTextInto copies up to limit + 1 bytes; the date follows.
  char footer[TOC_FOOTER_LIMIT + 1 + DATE_SIZE] = "";
  loadTextInto(footer, TXT_TOC_FOOTER, TOC_FOOTER_LIMIT);
  char date[DATE_SIZE] = "";
  formatDate(date);
  lstrcat(footer, date);
  printer->setFooter(footer, 16, 8);

  for (int i = 1; listed != nullptr && result != 0 && meter->cancelled() == 0; ++i) {
    result = listed->printTOCLine(printer, contentsOption, picturesPerPage / 2, meter);
    listed = list->at(i);
  }
  printer->endText();
  printer->printFooter(footer);
  if (meter->cancelled() == 0) meter->finish();
  printer->endPage();
  return result;
}

// The picture pages of one tab. `result` comes in non-zero and goes out as the last page's.
int printTab(TAlbum& album, TPrinter* printer, TTab* tab, HDC dc, int dpiX, int dpiY,
             int picturesPerPage, int pageOption, TMetrDlg* meter, int* printCounter,
             TModule* module, unsigned handle, void* workArea) {
  int result = 1;
  CAN* pictures = tab->getCan();
  album.notebook->perPage(pictures, dpiX, dpiY, dc);  // asked again; the first answer stands
  int total = pictures != nullptr ? pictures->count() : 0;
  int remaining = total;
  for (int page = 0; result != 0 && remaining > 0 && meter->cancelled() == 0; ++page) {
    printer->startPage();
    meter->setTotal(picturesPerPage / 4);
    char heading[PAGE_HEADING_SIZE] = "";
    tab->getName(heading, TAB_NAME_LIMIT + 1);
    lstrcat(heading, loadText(TXT_IMAGES));
    printer->beginGraphics();
    int previous = printer->setMode(1);
    meter->setText(heading);
    char footer[PAGE_FOOTER_SIZE];
    lstrcpy(footer, loadText(TXT_PAGE_FOOTER));
    char date[DATE_SIZE] = "";
    formatDate(date);
    lstrcat(footer, date);
    album.notebook->printHeader(printer, remaining, page, total, heading, footer);
    printer->setMode(previous);
    result = tab->printPage(printer, page * picturesPerPage, remaining, pageOption, meter,
                            printCounter, module, handle, workArea);
    remaining -= picturesPerPage;
    if (result != 0) printer->endPage();
  }
  if (result != 0) meter->finish();
  return result;
}

// Names to `ahead` every picture the tabs' pages will print, in the order printTab prints
// them, each with the box of its cell, so that workers make their thumbnails meanwhile.
void nameAhead(thumbnails::Ahead& ahead, TPrinter& printer, CAN& tabs, int picturesPerPage) {
  int width = 0, height = 0;
  long long cells = 0;
  if (!thumbnails::printedBox(printer, width, height, cells)) return;
  char path[PATH_TEXT_SIZE];
  for (WNDTHING* e : tabs.elements()) {
    auto* tab = dynamic_cast<TTab*>(e);
    CAN* pictures = tab != nullptr ? tab->getCan() : nullptr;
    if (pictures == nullptr) continue;
    long long total = pictures->count();
    for (long long first = 0; first < total; first += picturesPerPage) {
      long long count = std::min(total - first, cells);
      for (long long i = 0; i < count; ++i) {
        auto* item = dynamic_cast<TItem*>(pictures->at(static_cast<int>(first + i)));
        if (item == nullptr) break;
        item->getPath(path, sizeof path);
        ahead.add(path, width, height);
      }
    }
  }
}

}  // namespace

int TAlbum::print(TPrinter* printer, CAN* tabs, CAN* layoutCan, int pageOption,
                  int contentsOption, int printContentsFlag, int listAllTabs, TMetrDlg* meter,
                  TModule* module, unsigned handle) {
  // Printing needs a printer, a meter and the view that lays out the pages.
  if (printer == nullptr || meter == nullptr || notebook == nullptr) return 0;
  return guarded(0, [&]() -> int {
    HDC dc = printer->getDC()->hdc;
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    int result = 1;
    // A view that answers less than one picture a page would never let a page loop end.
    int picturesPerPage = notebook->perPage(layoutCan, dpiX, dpiY, dc);
    if (picturesPerPage < 1) picturesPerPage = 1;
    printer->setOptionA(0);
    printer->setOptionB(0);
    // The pictures' thumbnails are made on every core, the pages drawn in order here.
    thumbnails::Ahead ahead(0, 0);
    thumbnails::Ahead::Use use(ahead);
    if (tabs != nullptr) nameAhead(ahead, *printer, *tabs, picturesPerPage);

    if (printContentsFlag != 0)
      result = printContents(*this, printer, tabs, contentsOption, listAllTabs, picturesPerPage,
                             meter);

    int printCounter = 0;
    unsigned char workArea[WORK_AREA_SIZE];
    bool pageLeftOpen = false;
    WNDTHING* next = tabs != nullptr ? tabs->at(0) : nullptr;
    for (int t = 1; next != nullptr && result != 0 && meter->cancelled() == 0; ++t) {
      TTab* tab = dynamic_cast<TTab*>(next);
      if (tab != nullptr) {
        result = printTab(*this, printer, tab, dc, dpiX, dpiY, picturesPerPage, pageOption, meter,
                          &printCounter, module, handle, workArea);
        pageLeftOpen = result == 0;
      }
      next = tabs->at(t);
    }
    // A failed printPage left its page open; a failed contents line did not (its page was
    // completed), so that every page started is ended exactly once.
    if (pageLeftOpen) printer->endPage();
    return result;
  });
}
