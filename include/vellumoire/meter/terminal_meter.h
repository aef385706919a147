#pragma once
// The progress meter of the album program: drawn on standard error when that is a terminal
// (title and phase text on one line; a bar with the count and total and the message line on
// the next), silent otherwise. It is cancelled from the first Ctrl-C on; a second Ctrl-C ends
// the program at once (the platform's interrupt watch does that).
//
// Redraws are limited to one every 100 ms, whatever the number of calls, except for the
// last picture of a phase (finish) and close, which are always drawn.

#include <cstdint>
#include <iosfwd>

#include "vellumoire/platform/export.h"
#include "vellumoire/meter/meter.h"

class OUTSIDE_API TerminalMeter : public TMetrDlg {
 public:
  TerminalMeter(TWindow* parent, unsigned parentHandle, const char* text, const char* title,
                int flag);
  ~TerminalMeter() override;

  void show() override;
  void setTotal(int total) override;
  void setText(const char* text) override;
  void setMessage(const char* text) override;
  void step(int n) override;
  void finish() override;
  int cancelled() override;
  void close() override;

  // For tests: where the meter draws, whether that counts as a terminal, how wide it is, and
  // the clock (milliseconds) that paces the redraws.
  using Clock = std::int64_t (*)();
  void redirect(std::ostream* out, bool terminal, int columns);
  void setClock(Clock clock) { clock_ = clock; }
  long draws() const { return draws_; }

  static constexpr std::int64_t REDRAW_INTERVAL_MS = 100;
  static constexpr int BAR_WIDTH = 30;

 private:
  void changed(bool force);
  void draw();
  std::ostream* out_;
  bool terminal_;
  int columns_;
  Clock clock_;
  bool drawn_ = false;          // the two lines are on the terminal
  bool pending_ = false;        // a change not drawn yet
  std::int64_t lastDraw_ = 0;
  long draws_ = 0;
  bool cancelled_ = false;
};
