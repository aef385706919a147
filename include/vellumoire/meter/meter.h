#pragma once
// TMetrDlg: the progress meter dialog. Texts given to it may lie in shared or stack buffers:
// it copies them. This base meter keeps its state and draws nothing; the terminal meter
// (terminal_meter.h) draws it on standard error.

#include <string>

#include "vellumoire/platform/export.h"

class TWindow;

class OUTSIDE_API TMetrDlg {
 public:
  TMetrDlg(TWindow* parent, unsigned parentHandle, const char* text, const char* title, int flag);
  virtual ~TMetrDlg();
  TMetrDlg(const TMetrDlg&) = delete;
  TMetrDlg& operator=(const TMetrDlg&) = delete;

  // The meter the batch merge makes: by default a terminal meter; tests replace the factory.
  using Factory = TMetrDlg* (*)(TWindow* parent, unsigned parentHandle, const char* text,
                                const char* title, int flag);
  static TMetrDlg* make(TWindow* parent, unsigned parentHandle, const char* text,
                        const char* title, int flag);  // NULL when it cannot be made
  static Factory setFactory(Factory factory);  // NULL restores the default; returns the previous

  virtual void show();
  virtual void setTotal(int total);
  virtual void setText(const char* text);     // the phase text
  virtual void setMessage(const char* text);  // a second line
  virtual void step(int n);
  virtual void finish();                      // a phase ended
  virtual int cancelled();                    // non-zero once the user cancelled, from then on
  virtual void close();

  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }
  const std::string& message() const { return message_; }
  int total() const { return total_; }
  int done() const { return done_; }

 protected:
  std::string title_, text_, message_;
  int total_ = 0, done_ = 0;
  bool shown_ = false, closed_ = false;
};
