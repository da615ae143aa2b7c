// The working display, the keyboard checks and the busy cursor of the headless host: each is
// state the console host and tests can read; the display's opening and closing are logged.
#include "host/toollib/progress.h"

#include <algorithm>
#include <set>
#include <string>

#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

namespace {

// Holds three pieces of process-wide state in memory: one working display, one set of keys counted
// as down, and one count of live WaitCursor objects. DoWorking opens the display, Percent and
// PercentValue move its value while it is open, GetWorkingState reads it and EndWorking resets it.
// SetKeyboardOverride feeds the key set that KeyboardOverride polls.
struct Working {
  bool up = false;
  std::string text;
  short value = 0;
};

Working& Display() {
  static Working display;
  return display;
}

std::set<short>& KeysDown() {
  static std::set<short> keys;
  return keys;
}

int32_t g_waitCursors = 0;

constexpr short kMaxValue = 100;

// Takes an int so that a value plus its steps is bounded before it is narrowed: 90 + 20 is stored
// as 100, 5 - 10 as 0.
short Clamp(int value) { return static_cast<short>(std::clamp(value, 0, int{kMaxValue})); }

}  // namespace

// Calls do not nest: a second one replaces the text and restarts the value at 0, and a single
// EndWorking closes the display.
void DoWorking(HINSTANCE instance, short textIndex, short list, short /*withBar*/,
               short /*withStop*/) {
  Working& display = Display();
  display.up = true;
  display.text = GetIndString(instance, list, textIndex).c_str();
  display.value = 0;
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE,
                     "Working: " + Util::Cp1252ToUtf8(display.text));
}

unsigned char Percent(short steps, bool /*redrawAll*/) {
  Working& display = Display();
  if (!display.up) return 0;
  display.value = Clamp(display.value + steps);
  return 1;
}

unsigned char PercentValue(short value, bool /*redrawAll*/) {
  Working& display = Display();
  if (!display.up) return 0;
  display.value = Clamp(value);
  return 1;
}

void EndWorking() {
  Working& display = Display();
  if (!display.up) return;
  display = Working{};
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "Working: done");
}

// Either pointer may be null; when no display is up, neither is written.
bool GetWorkingState(Util::TString* text, short* value) {
  const Working& display = Display();
  if (!display.up) return false;
  if (text) *text = display.text.c_str();
  if (value) *value = display.value;
  return true;
}

unsigned char KeyboardOverride(short action) {
  auto& keys = KeysDown();
  auto found = keys.find(action);
  if (found == keys.end()) return 0;
  // A user break is used up by the check that sees it, so one press answers one check. Other
  // actions stay down until SetKeyboardOverride lifts them.
  if (action == kKeyUserBreak) keys.erase(found);
  return 1;
}

void SetKeyboardOverride(short action, bool down) {
  if (down) {
    KeysDown().insert(action);
  } else {
    KeysDown().erase(action);
  }
}

WaitCursor::WaitCursor() { ++g_waitCursors; }

WaitCursor::~WaitCursor() { --g_waitCursors; }

int32_t WaitCursor::Count() { return g_waitCursors; }
