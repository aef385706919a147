// The meter of a whole print: the album's page-by-page totals, steps and phase ends give way
// to one count of the job, the page out of all pages, and the time left at the pace so far.

#include <gtest/gtest.h>

#include <string>

#include "vellumoire/meter/job_meter.h"
#include "vellumoire/meter/meter.h"

namespace {

std::int64_t fakeNow = 0;
std::int64_t fakeClock() { return fakeNow; }

// The shown meter: the base meter keeps what it was told; cancelled on request.
class Shown : public TMetrDlg {
 public:
  Shown() : TMetrDlg(nullptr, 0, "", "Printing trip.alb", 1) {}
  int cancelled() override { return cancel ? 1 : 0; }
  void finish() override { ++finishes; }
  bool cancel = false;
  int finishes = 0;
};

TEST(JobMeter, CountsTheWholePrintWithThePageAndTheTimeLeft) {
  Shown shown;
  JobMeter job(shown, 5, 2);  // two contents lines and three pictures, on two pages
  fakeNow = 0;
  job.setClock(fakeClock);
  EXPECT_EQ(shown.total(), 5);
  // The contents page, as the album's print meters it.
  job.setText("Table of Contents");
  job.setTotal(2);
  job.setMessage("Harbour");
  job.step(1);
  fakeNow = 2000;
  job.setMessage("Market");
  job.step(1);
  job.finish();
  EXPECT_EQ(shown.text(), "Table of Contents (page 1 of 2)");
  EXPECT_EQ(shown.message(), "Market - about 8 s left");  // one item in 2 s, four to go
  EXPECT_EQ(shown.finishes, 0);
  // The picture page: a quarter of a page as its total, a step per fourth picture.
  job.setText("Harbour Images");
  job.setTotal(1);
  fakeNow = 4000;
  job.setMessage("IMG_0001.JPG");
  job.setMessage("IMG_0002.JPG");
  job.setMessage("IMG_0003.JPG");
  job.step(1);
  EXPECT_EQ(shown.text(), "Harbour Images (page 2 of 2)");
  EXPECT_EQ(shown.total(), 5);
  EXPECT_EQ(shown.done(), 4);  // the last picture is begun, not done
  EXPECT_EQ(shown.message(), "IMG_0003.JPG - about 1 s left");
  job.finish();
  job.close();
  EXPECT_EQ(shown.done(), 5);
  EXPECT_EQ(shown.finishes, 1);
  EXPECT_EQ(shown.message(), "IMG_0003.JPG");  // at its end a job promises no time left
}

TEST(JobMeter, ACancelledPrintKeepsItsCountAndTheCancelIsTheShownMeters) {
  Shown shown;
  JobMeter job(shown, 10, 3);
  fakeNow = 0;
  job.setClock(fakeClock);
  job.setText("Harbour Images");
  job.setMessage("IMG_0001.JPG");
  fakeNow = 1000;
  job.setMessage("IMG_0002.JPG");
  EXPECT_EQ(shown.message(), "IMG_0002.JPG - about 9 s left");
  shown.cancel = true;
  EXPECT_NE(job.cancelled(), 0);
  job.close();
  EXPECT_EQ(shown.done(), 1);
  EXPECT_EQ(shown.message(), "IMG_0002.JPG");  // nor after a cancel
}

TEST(JobMeter, TimeLeftInWords) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0.4, ""}, {1, "about 1 s left"}, {59.6, "about 1 min 0 s left"},
               {130, "about 2 min 10 s left"}, {7384, "about 2 h 3 min left"}, {-3, ""}};
  for (const Case& c : cases) EXPECT_EQ(JobMeter::timeLeft(c.seconds), c.text) << c.seconds;
}

}  // namespace
