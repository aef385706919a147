#pragma once
// A meter for a whole print: the album's print steps its meter page by page (a total of a
// quarter of a page, one step for every fourth picture, a phase ended after each tab); this
// one stands between it and the meter shown, and shows the whole job instead: one count of the
// contents lines and pictures done out of all of them, the page being printed out of all the
// pages, and the time left, from the pace so far.
//
//   JobMeter job(*shown, contentsLines + pictures, pages);
//   album.print(..., &job, ...);
//
// The shown meter is set to the job's total at once; the album's setTotal, step and finish
// between are its own and not passed on (the job's end is).

#include <cstdint>
#include <string>

#include "vellumoire/platform/export.h"
#include "vellumoire/meter/meter.h"

class OUTSIDE_API JobMeter : public TMetrDlg {
 public:
  // items: the contents lines and pictures the print names (one setMessage each); pages: the
  // pages it prints (one setText each).
  JobMeter(TMetrDlg& shown, int items, int pages);

  void show() override;
  void setTotal(int total) override;
  void setText(const char* text) override;
  void setMessage(const char* text) override;
  void step(int n) override;
  void finish() override;
  int cancelled() override;
  void close() override;

  // "about 2 min 10 s left" for that many seconds ("" below one second).
  static std::string timeLeft(double seconds);
  using Clock = std::int64_t (*)();  // milliseconds, for tests (not NULL)
  void setClock(Clock clock) {
    clock_ = clock;
    started_ = clock_();
  }

 private:
  TMetrDlg& shown_;
  int items_, pages_;
  int itemsDone_ = 0, page_ = 0;
  Clock clock_;
  std::int64_t started_ = 0;
};
