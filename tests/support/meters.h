#pragma once
// The meters of the tests: one that draws nothing, one that records what it is told, and the
// scope that makes the batch merge's meter (TMetrDlg::make) one of them.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "vellumoire/meter/meter.h"

namespace testing_support {

// A meter that records what it is told without allocating (so that it can stand in while
// the allocation-failure switch is armed), and answers cancelled() from its k-th poll on
// (0: never).
class RecordingMeter : public TMetrDlg {
 public:
  enum Kind { SHOW, TOTAL, TEXT, MESSAGE, STEP, FINISH, POLL, CLOSE };
  struct Event {
    Kind kind;
    long value;
    bool operator==(const Event&) const = default;
  };

  // With record false it keeps no events at all (nothing is allocated once it is made).
  explicit RecordingMeter(long cancelAt = 0, bool record = true)
      : TMetrDlg(nullptr, 0, "", "", 1), cancelAt_(cancelAt), record_(record) {
    if (record_) events_.reserve(CAPACITY);
  }
  void show() override { record(SHOW, 0); }
  void setTotal(int n) override { record(TOTAL, n); }
  void setText(const char* text) override { record(TEXT, textCode(text)); }
  void setMessage(const char* text) override { record(MESSAGE, textCode(text)); }
  void step(int n) override { record(STEP, n); }
  void finish() override { record(FINISH, 0); }
  int cancelled() override {
    ++polls_;
    record(POLL, 0);
    return cancelAt_ > 0 && polls_ >= cancelAt_ ? 1 : 0;
  }
  void close() override { record(CLOSE, 0); }

  const std::vector<Event>& events() const { return events_; }
  long polls() const { return polls_; }

  static long textCode(const char* text) {
    std::uint32_t h = 2166136261u;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
      h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return static_cast<long>(h);
  }

 private:
  static constexpr std::size_t CAPACITY = 4096;
  void record(Kind kind, long value) {
    if (record_ && events_.size() < CAPACITY) events_.push_back({kind, value});
  }
  long cancelAt_;
  bool record_;
  long polls_ = 0;
  std::vector<Event> events_;
};

// The batch merge makes its meter with `factory` for the life of the object; the factory in
// use before comes back.
class MeterFactoryScope {
 public:
  explicit MeterFactoryScope(TMetrDlg::Factory factory) : previous_(TMetrDlg::setFactory(factory)) {}
  ~MeterFactoryScope() { TMetrDlg::setFactory(previous_); }
  MeterFactoryScope(const MeterFactoryScope&) = delete;
  MeterFactoryScope& operator=(const MeterFactoryScope&) = delete;

 private:
  TMetrDlg::Factory previous_;
};

// The batch merge's meter drawn nowhere (the base meter keeps its state and draws nothing),
// while a loop runs.
class SilentMeters {
 public:
  SilentMeters() : scope_(make) {}

 private:
  static TMetrDlg* make(TWindow* parent, unsigned handle, const char* text, const char* title,
                        int flag) {
    return new (std::nothrow) TMetrDlg(parent, handle, text, title, flag);
  }
  MeterFactoryScope scope_;
};

}  // namespace testing_support
