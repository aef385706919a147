#pragma once
// The meter the batch merge makes, replaced for the tests: a recording meter that cancels
// from a chosen poll on, and leaves what it was told behind when the merge deletes it.

#include <string>
#include <vector>

#include "tests/merge/album_fixture.h"

namespace batchtest {

struct MeterLog {
  long cancelAt = 0;
  int made = 0;
  std::string text;   // the text it was made with
  std::string title;
  std::vector<std::string> messages;
  std::vector<fixture::RecordingMeter::Event> events;
  bool failToMake = false;
  bool quiet = false;  // records nothing that allocates (for the allocation-failure switch)
};

inline MeterLog& meterLog() {
  static MeterLog log;
  return log;
}

class LoggedMeter : public fixture::RecordingMeter {
 public:
  LoggedMeter(long cancelAt, bool quiet) : RecordingMeter(cancelAt, !quiet) {}
  ~LoggedMeter() override {
    if (!meterLog().quiet) meterLog().events = events();
  }
  void setMessage(const char* text) override {
    if (!meterLog().quiet) meterLog().messages.push_back(text);
    RecordingMeter::setMessage(text);
  }
};

inline TMetrDlg* makeLoggedMeter(TWindow*, unsigned, const char* text, const char* title, int) {
  MeterLog& log = meterLog();
  if (log.failToMake) return nullptr;
  ++log.made;
  if (!log.quiet) {
    log.text = text;
    log.title = title;
  }
  return new (std::nothrow) LoggedMeter(log.cancelAt, log.quiet);
}

// Installs the recording meter for the life of the object.
class RecordingMeters {
 public:
  explicit RecordingMeters(long cancelAt = 0) {
    meterLog() = MeterLog{};
    meterLog().cancelAt = cancelAt;
  }
  RecordingMeters(const RecordingMeters&) = delete;
  RecordingMeters& operator=(const RecordingMeters&) = delete;

 private:
  testing_support::MeterFactoryScope scope_{makeLoggedMeter};
};

}  // namespace batchtest
