/*
 * Printer and Meter each hold a reference to a Log the caller owns, so giving both the same one
 * interleaves their lines in call order; that Log must outlive them. Most overrides only append a
 * line, while setMode and the meter's setters, step and finish also run the base class. Tests
 * steer a run through public fields: failures by page, drawing lines switched off, cancellation
 * decided from the log so far. Clearing the log between steps leaves the page and step counters as
 * they are.
 */
#pragma once
// A printer and a meter that record every call made on them, in order, as text lines, so that
// tests can compare what was printed with what was meant to be.

#include <functional>
#include <string>
#include <vector>

#include "outside/platform/devcaps.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/meter/meter.h"
#include "vellumoire/printer/printer.h"

namespace recording {

using Log = std::vector<std::string>;

class Printer : public TPrinter {
 public:
  explicit Printer(Log& log, int dpi = 300, int width = 2550, int height = 3300) : log_(log) {
    // The defaults describe a Letter page: 2550 / 300 = 8.5 inches by 3300 / 300 = 11. The handle
    // is kept because the destructor has to release it.
    device_ = platform::registerDevice(platform::DeviceCaps{dpi, dpi, width, height});
    setDevice(device_);
  }
  ~Printer() override { platform::releaseDevice(device_); }

  void setOptionA(int v) override { log_.push_back("setOptionA " + std::to_string(v)); }
  void setOptionB(int v) override { log_.push_back("setOptionB " + std::to_string(v)); }
  void endPage() override { log_.push_back("endPage"); }
  void beginText() override { log_.push_back("beginText"); }
  // Codes are logged in decimal, so put(0x8002) gives "put 32770". Returning this keeps chained
  // calls recorded.
  TPrinter* put(int code) override {
    log_.push_back("put " + std::to_string(code));
    return this;
  }
  void printText(const char* t) override { log_.push_back(std::string("printText ") + t); }
  void setFooter(const char* t, int a, int b) override {
    log_.push_back(std::string("setFooter ") + t + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void endText() override { log_.push_back("endText"); }
  void printFooter(const char* t) override { log_.push_back(std::string("printFooter ") + t); }
  void beginGraphics() override { log_.push_back("beginGraphics"); }
  int setMode(int mode) override {
    log_.push_back("setMode " + std::to_string(mode));
    return TPrinter::setMode(mode);
  }
  void textLine(const char* t, double) override { log_.push_back(std::string("textLine ") + t); }
  // Size and alignment are left out of the line. The " | " marks where the text ends, so a search
  // for " WIDE.JPG |" cannot match a longer text that merely starts that way.
  void drawText(int x, int y, const char* t, double, Align, int maxWidth) override {
    if (!drawing) return;
    log_.push_back("drawText " + std::to_string(x) + " " + std::to_string(y) + " " + t + " | " +
                   std::to_string(maxWidth));
  }
  void drawImage(int x, int y, int w, int h, const vellumoire::Image& image) override {
    if (!drawing) return;
    log_.push_back("drawImage " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(w) + " " + std::to_string(h) + " of " +
                   std::to_string(image.width) + "x" + std::to_string(image.height));
  }
  void drawFrame(int x, int y, int w, int h) override {
    if (!drawing) return;
    log_.push_back("drawFrame " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(w) + " " + std::to_string(h));
  }
  void startPage() override {
    // Counted before any later failed() call: with failFromPage 2, failed() turns to 1 once the
    // second startPage has run.
    ++pages;
    log_.push_back("startPage");
  }
  int failed() const override {
    return failing || (failFromPage > 0 && pages >= failFromPage) ? 1 : 0;
  }

  bool failing = false;  // what failed() answers
  int failFromPage = 0;  // failed() answers 1 from the start of this page (1-based) on
  bool drawing = true;   // whether drawText, drawImage and drawFrame are recorded
  int pages = 0;

 private:
  Log& log_;
  platform::HDC device_ = 0;
};

// Records the phases; cancels (as a Ctrl-C would) when `cancelWhen` says so, from then on.
class Meter : public TMetrDlg {
 public:
  explicit Meter(Log& log) : TMetrDlg(nullptr, 0, "", "", 1), log_(log) {}
  void setTotal(int n) override {
    TMetrDlg::setTotal(n);
    log_.push_back("meter.setTotal " + std::to_string(n));
  }
  void setText(const char* t) override {
    TMetrDlg::setText(t);
    // Logs the text the base class holds after the call, not the argument.
    log_.push_back("meter.setText " + text_);
  }
  void setMessage(const char* t) override {
    TMetrDlg::setMessage(t);
    if (recordMessages) log_.push_back("meter.setMessage " + message_);
  }
  void step(int n) override {
    TMetrDlg::step(n);
    ++steps;
  }
  void finish() override {
    TMetrDlg::finish();
    log_.push_back("meter.finish");
  }
  int cancelled() override {
    // Once cancelWhen has said yes it is not asked again, so clearing the log cannot undo a
    // cancellation. An empty cancelWhen never cancels.
    if (!cancelled_ && cancelWhen && cancelWhen(log_)) cancelled_ = true;
    return cancelled_ ? 1 : 0;
  }

  std::function<bool(const Log&)> cancelWhen;
  bool recordMessages = false;
  // Counts calls to step, whatever n each passes; steps leave no line in the log.
  int steps = 0;

 private:
  Log& log_;
  bool cancelled_ = false;
};

}  // namespace recording
