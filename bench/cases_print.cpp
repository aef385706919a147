// Printing an album of real pictures (the sample pictures, over and over) to a PDF file, with
// its contents page.

#include <memory>
#include <new>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/open_album.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/pdf_printer.h"

namespace bench {

// Registers one case that prints the album to a PDF, or none when the configured picture count is
// zero or negative. Setup opens the album once, and each run prints it through a new printer and
// meter to the same scratch path.
void addPrintCases(const Config& config) {
  if (config.printPictures <= 0) return;
  std::string alb = dataFile(config, "print", config.printPictures, "alb");
  std::string pdf = libraryName(scratchFile(config, "printed.pdf"));
  auto ours = std::make_shared<OpenAlbum>();
  addCase({.op = "print", .side = "ours", .size = config.printPictures,
           .setup = [=] { return ours->open(alb); },
           .run = [=] {
             PdfPrinter printer;
             if (!printer.open(pdf.c_str())) return false;
             // If the allocation fails the pointer is null, result becomes 0 and the run reports
             // failure without printing.
             std::unique_ptr<TMetrDlg> meter(new (std::nothrow) TMetrDlg(nullptr, 0, "", "", 1));
             CAN* tabs = ours->album->group->getCan();
             int result = meter ? ours->album->print(&printer, tabs, tabs, 0, 0, 1, 0, meter.get(),
                                                     nullptr, 0)
                                : 0;
             // finish() is reached only after print returned 1, and the run succeeds only if both
             // do.
             return result == 1 && printer.finish();
           },
           .teardown = [=] { ours->close(); }});
}

}  // namespace bench
