#include "vellumoire/meter/job_meter.h"

#include <chrono>
#include <cmath>

namespace {

std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

JobMeter::JobMeter(TMetrDlg& shown, int items, int pages)
    : TMetrDlg(nullptr, 0, "", shown.title().c_str(), 1),
      shown_(shown),
      items_(items > 0 ? items : 0),
      pages_(pages > 0 ? pages : 0),
      clock_(steadyMilliseconds) {
  started_ = clock_();
  TMetrDlg::setTotal(items_);
  shown_.setTotal(items_);
}

std::string JobMeter::timeLeft(double seconds) {
  if (!(seconds >= 1)) return "";
  long long s = std::llround(seconds);
  std::string text = "about ";
  if (s >= 3600) text += std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
  else if (s >= 60) text += std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
  else text += std::to_string(s) + " s";
  return text + " left";
}

void JobMeter::show() { shown_.show(); }

void JobMeter::setTotal(int) {}  // the album's page totals: the job's stands

void JobMeter::setText(const char* text) {
  TMetrDlg::setText(text);
  if (page_ < pages_) ++page_;
  std::string phase = text != nullptr ? text : "";
  if (pages_ > 0) phase += " (page " + std::to_string(page_) + " of " + std::to_string(pages_) + ")";
  shown_.setText(phase.c_str());
}

void JobMeter::setMessage(const char* text) {
  TMetrDlg::setMessage(text);
  // Each contents line and each picture is named once, as it begins: the ones before it are
  // done.
  std::string message = text != nullptr ? text : "";
  if (itemsDone_ > 0 && itemsDone_ <= items_) {
    double elapsed = static_cast<double>(clock_() - started_) / 1000.0;
    std::string left = timeLeft(elapsed / itemsDone_ * (items_ - itemsDone_));
    if (!left.empty()) message += " - " + left;
  }
  shown_.setMessage(message.c_str());
  if (itemsDone_ < items_) {
    ++itemsDone_;
    if (itemsDone_ > 1) {
      TMetrDlg::step(1);
      shown_.step(1);
    }
  }
}

void JobMeter::step(int) {}  // the album's steps of a page: the job counts its pictures

void JobMeter::finish() {}  // a tab ended: the job has not

int JobMeter::cancelled() { return shown_.cancelled(); }

void JobMeter::close() {
  // The job is over (done, or cancelled with the pages done kept).
  if (done() < items_ && cancelled() == 0) {
    shown_.step(items_ - done());
    TMetrDlg::step(items_ - done());
  }
  // Over, it promises no time left: the last item is named as the album named it.
  shown_.setMessage(TMetrDlg::message().c_str());
  shown_.finish();
  shown_.close();
}
