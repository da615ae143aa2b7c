// Closing all child windows, front first, before a user takes exclusive use of a feature.
#include "host/formlib.h"

namespace {

constexpr int kMaxWindows = 10000;  // a window that reopens others without end stops here

}  // namespace

bool CloseAllWindows(int32_t /*closeMode*/, int32_t /*flags*/, void* /*reserved*/) {
  for (int i = 0; i < kMaxWindows; ++i) {
    HWND front = WMFrontChildWindow();
    if (!front) return true;
    FormWinAbort(front);
    if (FormWinIsOpen(front)) return false;  // it would not close
  }
  return WMFrontChildWindow() == nullptr;
}
