/*
 * Installs quietMeter as the TMetrDlg factory, which returns a plain TMetrDlg, or null instead of
 * an exception when allocation fails.
 */
#include "bench/quiet_meter.h"

#include <new>

#include "vellumoire/meter/meter.h"

namespace bench {
namespace {

TMetrDlg* quietMeter(TWindow* parent, unsigned parentHandle, const char* text, const char* title,
                     int flag) {
  return new (std::nothrow) TMetrDlg(parent, parentHandle, text, title, flag);
}

}  // namespace

void useQuietMeter() { TMetrDlg::setFactory(quietMeter); }

}  // namespace bench
