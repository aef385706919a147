// The window framework's module object and plain window, as far as the album uses them.
// Windows are headless: making one gives it a fresh handle, nothing more.

#include "outside/framework/module.h"

#include <cstring>

#include "vellumoire/platform/env.h"

using platform::HINSTANCE;
using platform::HWND;

namespace {

HWND gNextWindow = 1;

}  // namespace

TModule::TModule(const char* name, HINSTANCE instance, const char* /*commandLine*/)
    : status(0), name_{}, instance_(instance) {
  if (name != nullptr) {
    // A name longer than the field is cut; the module is still usable.
    std::strncpy(name_, name, sizeof name_ - 1);
    name_[sizeof name_ - 1] = '\0';
  }
  if (name_[0] == '\0') status = -1;
  if (int refused = platform::env().moduleCreation(name_); refused != 0) status = refused;
}

TModule::~TModule() = default;

TWindow* TModule::MakeWindow(TWindow* window) {
  if (window == nullptr || status != 0) return nullptr;
  if (window->HWindow == 0) {
    window->HWindow = gNextWindow++;
    if (gNextWindow == 0) gNextWindow = 1;  // handles stay nonzero
  }
  return window;
}

TWindow::TWindow(TWindow* parent_, const char* /*title*/, TModule* module_)
    : HWindow(0), parent(parent_), module(module_) {}

TWindow::~TWindow() = default;
