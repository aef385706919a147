// TMetrDlg: the progress meter's state, and the factory that makes the meter the program shows.

#include "vellumoire/meter/meter.h"

#include <new>

#include "vellumoire/meter/terminal_meter.h"

namespace {

// Copies a text that may lie in a shared or stack buffer. A text that cannot be copied (memory
// ran out) leaves the old one empty rather than half-written.
void keep(std::string& into, const char* text) noexcept {
  try {
    into.assign(text != nullptr ? text : "");
  } catch (...) {
    into.clear();
  }
}

TMetrDlg* makeTerminalMeter(TWindow* parent, unsigned parentHandle, const char* text,
                            const char* title, int flag) {
  return new (std::nothrow) TerminalMeter(parent, parentHandle, text, title, flag);
}

TMetrDlg::Factory gFactory = nullptr;  // NULL: the terminal meter

}  // namespace

TMetrDlg::TMetrDlg(TWindow*, unsigned, const char* text, const char* title, int) {
  keep(text_, text);
  keep(title_, title);
}

TMetrDlg::~TMetrDlg() = default;

TMetrDlg* TMetrDlg::make(TWindow* parent, unsigned parentHandle, const char* text,
                         const char* title, int flag) {
  Factory factory = gFactory != nullptr ? gFactory : makeTerminalMeter;
  return factory(parent, parentHandle, text, title, flag);
}

TMetrDlg::Factory TMetrDlg::setFactory(Factory factory) {
  Factory previous = gFactory != nullptr ? gFactory : makeTerminalMeter;
  gFactory = factory;
  return previous;
}

void TMetrDlg::show() { shown_ = true; }

void TMetrDlg::setTotal(int total) {
  total_ = total < 0 ? 0 : total;
  done_ = 0;
}

void TMetrDlg::setText(const char* text) { keep(text_, text); }

void TMetrDlg::setMessage(const char* text) { keep(message_, text); }

void TMetrDlg::step(int n) {
  // Counted in long so that a lying count cannot overflow; the bar never passes its total
  // when one is set.
  long next = static_cast<long>(done_) + n;
  if (next < 0) next = 0;
  if (total_ > 0 && next > total_) next = total_;
  if (next > 0x7FFFFFFFL) next = 0x7FFFFFFFL;
  done_ = static_cast<int>(next);
}

void TMetrDlg::finish() { done_ = total_; }

int TMetrDlg::cancelled() { return 0; }

void TMetrDlg::close() { closed_ = true; }
