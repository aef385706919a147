#pragma once
// The window framework's module object and plain window, as far as the album uses them.

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/wintypes.h"

class TWindow;

class OUTSIDE_API TModule {
 public:
  // `status` is 0 when the object is usable, non-zero when construction failed (an empty
  // name, or the Env refused the module's creation).
  TModule(const char* name, platform::HINSTANCE instance, const char* commandLine);
  virtual ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  // The module's window-creation operation: gives the window a handle. NULL on failure,
  // else the window.
  TWindow* MakeWindow(TWindow* window);

  const char* name() const { return name_; }
  platform::HINSTANCE instance() const { return instance_; }

  int status;  // set by the constructor

 private:
  char name_[32];
  platform::HINSTANCE instance_;
};

class OUTSIDE_API TWindow {
 public:
  TWindow(TWindow* parent, const char* title, TModule* module);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  platform::HWND HWindow;  // 0 until the module made the window
  TWindow* parent;
  TModule* module;
};
