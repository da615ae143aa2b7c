// The classic online banking centre's window (form 200): its form procedure, its buttons and
// the sinks that rebuild its lists. The window data is OnlineBankingType; the lists' contents
// are built by center_lists.
#pragma once

#include <cstdint>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/win.h"

#include "centre/center_state.h"

class OLBItemList;
class BankInternals;

// Objects of form 200 besides those of the lists.
constexpr int32_t kCentreObjInboxHeading = 202;
constexpr int32_t kCentreObjOutboxHeading = 204;
constexpr int32_t kCentreObjSend = 207;
constexpr int32_t kCentreObjEdit = 210;
constexpr int32_t kCentreObjDeleteOutbox = 211;
constexpr int32_t kCentreObjView = 212;
constexpr int32_t kCentreObjDeleteInbox = 213;
constexpr int32_t kCentreObjLocalFile = 218;
constexpr int32_t kCentreObjContactInfo = 219;

// Events of the centre's procedure besides the engine's own.
constexpr short kCentreEventClose = 5;
constexpr short kCentreEventRowCount = 18;
constexpr short kCentreEventResize = 37;
constexpr short kCentreEventDoubleClick = 59;
constexpr short kCentreEventActivate = 78;
constexpr short kCentreEventReopenCommand = 81;
constexpr short kCentreEventMakeSinks = 104;
constexpr short kCentreEventDeleteSinks = 105;

// The form procedure. The close control (52) runs the close event's questions before the
// window goes. param of a button event: nonzero when the Ctrl key was held.
long OLBFormProc(HWND form, short event, int32_t object, intptr_t param);
void OLBInit(HWND form);
// Shows the bank the centres have chosen (LXOnlineBanking::GetBID) unless it is shown already
// and force is false.
void OLBFollowCurrentBank(HWND form, OnlineBankingType* data, bool force);
void OLBViewInboxItem(HWND form, OnlineBankingType* data, char* bank);
void OLBUpdatePaymentInfoButton(HWND form, OnlineBankingType* data);
// Send and receive with the bank shown: refused for banks set up for the bank-feeds
// service's Web Connect, else Direct Connect or the bank's web page.
void OLBSendAndReceive(HWND form, OnlineBankingType* data, const char* bank);
// The bank's contacts from its branding, in an information message.
void OLBShowContactInfo(const char* bank);
// The front-end bridge's check that the bank's accounts moved to the bank-feeds service's Web
// Connect (it tells the user itself); 0 when the bridge or its entry is missing.
unsigned char OLBCheckAccountChangedToEWC(uint32_t bid);

// A warning of string list 107 shown once the current handler has returned (a click on an
// outbox item the bank may hold already).
class DelayedOLWarnMsg : public AppMsg {
 public:
  explicit DelayedOLWarnMsg(short entry);
  void ProcessMsg() override;

 private:
  short m_entry;
};
