// The terminal progress meter.

#include "vellumoire/meter/terminal_meter.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>

#include "vellumoire/platform/codepage.h"
#include "vellumoire/platform/signals.h"

namespace {

std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An ANSI text cut to `width` characters (one byte is one character) and turned into UTF-8.
std::string fitted(const std::string& ansi, int width) {
  if (width <= 0) return std::string();
  std::string cut = ansi.size() > static_cast<std::size_t>(width)
                        ? ansi.substr(0, static_cast<std::size_t>(width))
                        : ansi;
  // Control characters would move the cursor: they are shown as blanks.
  for (char& c : cut)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return platform::utf8FromAnsi(cut);
}

}  // namespace

TerminalMeter::TerminalMeter(TWindow* parent, unsigned parentHandle, const char* text,
                             const char* title, int flag)
    : TMetrDlg(parent, parentHandle, text, title, flag),
      out_(&std::cerr),
      terminal_(platform::stderrIsTerminal()),
      columns_(platform::terminalColumns()),
      clock_(steadyMilliseconds) {
  platform::watchInterrupts();
}

TerminalMeter::~TerminalMeter() {
  if (shown_ && !closed_) close();
}

void TerminalMeter::redirect(std::ostream* out, bool terminal, int columns) {
  out_ = out;
  terminal_ = terminal && out != nullptr;
  columns_ = columns > 0 ? columns : 80;
}

void TerminalMeter::show() {
  TMetrDlg::show();
  changed(true);
}

void TerminalMeter::setTotal(int total) {
  TMetrDlg::setTotal(total);
  changed(false);
}

void TerminalMeter::setText(const char* text) {
  TMetrDlg::setText(text);
  changed(false);
}

void TerminalMeter::setMessage(const char* text) {
  TMetrDlg::setMessage(text);
  changed(false);
}

void TerminalMeter::step(int n) {
  TMetrDlg::step(n);
  changed(false);
}

void TerminalMeter::finish() {
  TMetrDlg::finish();
  changed(true);
}

int TerminalMeter::cancelled() {
  if (!cancelled_ && platform::interrupted()) cancelled_ = true;
  return cancelled_ ? 1 : 0;
}

void TerminalMeter::close() {
  if (closed_) return;
  if (pending_) changed(true);
  if (drawn_ && terminal_) {
    *out_ << '\n';
    out_->flush();
  }
  drawn_ = false;
  TMetrDlg::close();
}

void TerminalMeter::changed(bool force) {
  pending_ = true;
  if (!shown_ || closed_ || !terminal_) return;
  std::int64_t now = clock_();
  if (!force && drawn_ && now - lastDraw_ < REDRAW_INTERVAL_MS) return;
  lastDraw_ = now;
  try {
    draw();
  } catch (...) {
    // Out of memory while composing the lines: this redraw is skipped, the work goes on.
  }
}

void TerminalMeter::draw() {
  pending_ = false;
  int width = std::max(columns_ - 1, 10);  // never the last column: no line wraps
  std::string first = title_.empty() ? text_ : text_.empty() ? title_ : title_ + ": " + text_;
  std::string bar = "[";
  int filled = total_ > 0 ? static_cast<int>(static_cast<long long>(std::min(done_, total_)) *
                                             BAR_WIDTH / total_)
                          : 0;
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(BAR_WIDTH - filled), '-');
  bar += "] ";
  bar += std::to_string(done_);
  if (total_ > 0) {
    bar += '/';
    bar += std::to_string(total_);
  }
  std::string second = message_.empty() ? bar : bar + "  " + message_;

  std::string frame;
  if (drawn_) frame += "\r\x1b[1A";  // back to the first of the two lines
  frame += "\r\x1b[K";
  frame += fitted(first, width);
  frame += "\n\r\x1b[K";
  frame += fitted(second, width);
  *out_ << frame;
  out_->flush();
  drawn_ = true;
  ++draws_;
}
