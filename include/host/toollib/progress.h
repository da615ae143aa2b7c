// toollib: the working display, the keyboard and the busy cursor.
#pragma once

#include <cstdint>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

// The host's progress display while a long task runs: one at a time, with a text (an entry of
// a string list of the instance) and a bar from 0 to 100.
void DoWorking(HINSTANCE instance, short textIndex, short list, short withBar, short withStop);
// Moves the bar on by steps; answers non-zero while the display is up.
unsigned char Percent(short steps, bool redrawAll);
// Sets the bar to value; answers non-zero while the display is up.
unsigned char PercentValue(short value, bool redrawAll);
void EndWorking();
// The display as the console host and tests see it: false when none is up.
bool GetWorkingState(Util::TString* text, short* value);

// Keyboard checks: whether the key (or chord) of the action is down. A user break (action 13)
// is taken when it is read.
constexpr short kKeyUserBreak = 13;
unsigned char KeyboardOverride(short action);
// Presses or releases the key of an action (the console host's keyboard, tests).
void SetKeyboardOverride(short action, bool down);

// The host's busy cursor, shown while at least one object lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // How many busy cursors are up.
  static int32_t Count();
};

#pragma GCC visibility pop
