// The terminal meter: what it draws, how often, and its cancel.

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "vellumoire/platform/signals.h"
#include "vellumoire/meter/terminal_meter.h"

namespace {

std::int64_t fakeNow = 0;
std::int64_t fakeClock() { return fakeNow; }

// The lines of the terminal as the last frame left them.
std::string lastFrame(const std::string& drawn) {
  std::size_t at = drawn.rfind("\r\x1b[1A");
  return at == std::string::npos ? drawn : drawn.substr(at);
}

struct MeterOnTerminal : ::testing::Test {
  std::ostringstream screen;
  TerminalMeter meter{nullptr, 0, "", "Printing TRIP.ALB", 1};
  void SetUp() override {
    fakeNow = 1000;
    meter.redirect(&screen, true, 80);
    meter.setClock(fakeClock);
  }
};

TEST_F(MeterOnTerminal, DrawsTitlePhaseBarAndMessage) {
  meter.show();
  meter.setTotal(10);
  meter.setText("Table of Contents");
  meter.setMessage("Beach");
  fakeNow += 500;
  meter.step(3);
  std::string frame = lastFrame(screen.str());
  EXPECT_NE(frame.find("Printing TRIP.ALB: Table of Contents"), std::string::npos) << frame;
  EXPECT_NE(frame.find("[#########---------------------] 3/10  Beach"), std::string::npos) << frame;
  meter.finish();
  EXPECT_NE(lastFrame(screen.str()).find("] 10/10"), std::string::npos);
  meter.close();
  EXPECT_EQ(screen.str().back(), '\n');  // the shell's prompt starts on a line of its own
}

TEST_F(MeterOnTerminal, RedrawsAtMostTenTimesASecond) {
  meter.show();
  meter.setTotal(100000);
  long before = meter.draws();
  for (int i = 0; i < 100000; ++i) meter.step(1);
  EXPECT_EQ(meter.draws(), before);  // no time passed
  fakeNow += TerminalMeter::REDRAW_INTERVAL_MS;
  meter.step(1);
  EXPECT_EQ(meter.draws(), before + 1);
  meter.finish();  // the end of a phase is always shown
  EXPECT_EQ(meter.draws(), before + 2);
  EXPECT_NE(lastFrame(screen.str()).find("100000/100000"), std::string::npos);
}

TEST_F(MeterOnTerminal, LinesAreCutToTheTerminalAndTextsShownInUtf8) {
  meter.redirect(&screen, true, 24);
  meter.show();
  meter.setText("Caf\xe9 with a very long name indeed");
  meter.finish();
  std::string frame = lastFrame(screen.str());
  EXPECT_NE(frame.find("Printing TRIP.ALB: Caf"), std::string::npos);
  EXPECT_EQ(frame.find("very long"), std::string::npos);
  meter.setText("\t\x1b[2J Caf\xe9");  // control characters cannot move the cursor
  meter.setMessage("");
  meter.redirect(&screen, true, 80);
  meter.finish();
  frame = lastFrame(screen.str());
  EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("Caf\xc3\xa9"), std::string::npos);
}

TEST(TerminalMeter, SilentWhenNotATerminal) {
  std::ostringstream pipe;
  TerminalMeter meter(nullptr, 0, "", "Printing", 1);
  meter.redirect(&pipe, false, 80);
  meter.show();
  meter.setTotal(3);
  meter.setText("Beach Images");
  meter.step(1);
  meter.finish();
  meter.close();
  EXPECT_EQ(pipe.str(), "");
  EXPECT_EQ(meter.text(), "Beach Images");
  EXPECT_EQ(meter.done(), 3);
}

TEST(TerminalMeter, CancelledFromTheFirstCtrlCOn) {
  platform::clearInterrupted();
  TerminalMeter meter(nullptr, 0, "", "Printing", 1);
  EXPECT_EQ(meter.cancelled(), 0);
  std::raise(SIGINT);  // once: a second one would end the test program
  EXPECT_NE(meter.cancelled(), 0);
  platform::clearInterrupted();
  EXPECT_NE(meter.cancelled(), 0);  // and stays so
}

}  // namespace
