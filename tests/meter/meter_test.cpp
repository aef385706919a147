// The progress meter's state and the factory that makes the program's meter.

#include <gtest/gtest.h>

#include <cstring>

#include "vellumoire/meter/meter.h"
#include "vellumoire/meter/terminal_meter.h"

namespace {

// All three texts pass through one buffer that is overwritten afterwards, so a meter that kept the
// pointer would report "overwritten" for each of them.
TEST(Meter, KeepsItsOwnCopiesOfTheTexts) {
  char shared[32];
  std::strcpy(shared, "Merging albums");
  TMetrDlg meter(nullptr, 0, "first", shared, 1);
  std::strcpy(shared, "Table of Contents");
  meter.setText(shared);
  std::strcpy(shared, "Beach");
  meter.setMessage(shared);
  std::strcpy(shared, "overwritten");
  EXPECT_EQ(meter.title(), "Merging albums");
  EXPECT_EQ(meter.text(), "Table of Contents");
  EXPECT_EQ(meter.message(), "Beach");
  // A null text clears the stored one and reads back as an empty string.
  meter.setText(nullptr);
  EXPECT_EQ(meter.text(), "");
}

TEST(Meter, CountsStepsWithinEachPhase) {
  TMetrDlg meter(nullptr, 0, "", "", 1);
  meter.setTotal(3);
  meter.step(2);
  EXPECT_EQ(meter.done(), 2);
  // 2 + 5 would be 7, so the count stops at the total of 3.
  meter.step(5);  // never past the total
  EXPECT_EQ(meter.done(), 3);
  meter.setTotal(10);  // a new phase starts from nothing
  EXPECT_EQ(meter.done(), 0);
  meter.finish();
  EXPECT_EQ(meter.done(), 10);
  // A negative total is stored as 0.
  meter.setTotal(-4);
  EXPECT_EQ(meter.total(), 0);
  EXPECT_EQ(meter.cancelled(), 0);  // the base meter is never cancelled
}

// Remembers the last meter the factory made so that the test can compare pointers. It does not own
// the meter; the test deletes what make() returned.
TMetrDlg* madeHere = nullptr;
TMetrDlg* recordingFactory(TWindow* parent, unsigned handle, const char* text, const char* title,
                           int flag) {
  madeHere = new TMetrDlg(parent, handle, text, title, flag);
  return madeHere;
}

TEST(Meter, FactoryMakesTheTerminalMeterUnlessReplaced) {
  TMetrDlg* meter = TMetrDlg::make(nullptr, 0, "a", "Merging albums", 1);
  ASSERT_NE(meter, nullptr);
  EXPECT_NE(dynamic_cast<TerminalMeter*>(meter), nullptr);
  EXPECT_EQ(meter->title(), "Merging albums");
  delete meter;

  // The factory is shared by the whole program, so the previous one is kept and put back at the
  // end. Otherwise later tests would get plain meters.
  TMetrDlg::Factory previous = TMetrDlg::setFactory(recordingFactory);
  meter = TMetrDlg::make(nullptr, 0, "a", "b", 1);
  EXPECT_EQ(meter, madeHere);
  EXPECT_EQ(dynamic_cast<TerminalMeter*>(meter), nullptr);
  delete meter;
  // A null factory restores the built-in choice, as the next make() shows.
  EXPECT_EQ(TMetrDlg::setFactory(nullptr), recordingFactory);
  meter = TMetrDlg::make(nullptr, 0, "a", "b", 1);
  EXPECT_NE(dynamic_cast<TerminalMeter*>(meter), nullptr);
  delete meter;
  TMetrDlg::setFactory(previous);
}

}  // namespace
