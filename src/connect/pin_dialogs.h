// The PIN entry and PIN change dialogs: the module asks the user for the PINs of a session's
// sign-ons, and for a new PIN where the bank wants one, checking them by the bank's rules.
#pragma once

#include <cstdint>

#include "host/olengine/pins.h"
#include "host/olengine/values.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

// One dialog run: what the PIN form and the change form show and what the user typed. The
// PIN fields are wiped when the record is released.
struct PinDialogData {
  uint8_t twoEntries;
  uint8_t changeAccepted;
  uint8_t pinAccepted;
  char bankName[65];
  char currentPin[33];
  char newPin[33];
  char confirmPin[33];
  PinListItem* item1;  // the items belong to the caller's PIN list
  PinListItem* item2;
  PinListItem* changeItem;
  char pin1[33];
  char pin2[33];
};

// One sign-on: the change the bank requires (when allowChange), then the PIN (when askPin).
// True when a PIN or a PIN change was taken.
bool GetPinFromUser(const OEString& bankName, PinListItem* item, unsigned char allowChange,
                    unsigned char askPin);
// The two sign-ons of one bank (account access and bill payment).
bool CollectTwoPins(const OEString& bankName, PinListItem* item1, PinListItem* item2);
// The change form alone, with the existing PIN filled in; on OK newPin receives the new PIN.
bool ShowChangePinDialog(const Util::TString& bankName, PinListItem* item,
                         const Util::TString& currentPin, Util::TString& newPin);
// Entry textIndex of string list 110 with the name (when given), the sign-on's credential
// name and the number; a note when info is set, else a warning.
void PinWarnMsg(PinListItem* item, const char* name, short textIndex, short number,
                unsigned char info);
// The bank's character rules for a PIN; shows the message and answers false when one is broken.
bool ValidatePin(const char* text, const char* bankName, PinListItem* item);

// The procedures of the PIN form (125, 135) and of the change form (150), whose reference is
// the dialog record. Event 14 answers 1, event 58 answers 1 when its byte is 0, and event 69
// answers the address of the help topic's text.
long PinFormProc(HWND form, short event, int32_t object, intptr_t param);
long ChangePinFormProc(HWND form, short event, int32_t object, intptr_t param);
