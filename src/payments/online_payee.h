// Online payees: names that carry the data of a payee known to the bank. A host name becomes
// one when the engine's payee file holds a payee under the name's record number; the checks
// here say what a bank needs to pay it and name every problem in the user's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/payees.h"
#include "host/olengine/values.h"
#include "host/toollib/locks.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

// A payee as the forms read it: zero-terminated texts, the rest of each field zero.
struct PayeeTag {
  char name[33];
  char addr1[33];
  char addr2[33];
  char addr3[33];
  char city[21];
  char state[3];
  char zip[12];
  char account[23];
  char phone[11];
  char leadDays[11];
};
static_assert(sizeof(PayeeTag) == 213, "the forms' payee record");

enum OL_SEND_TYPE : int32_t { kOLSendQueued = 0, kOLSendSent = 1, kOLSendEither = 2 };

// The room a caller gives the message of ValidateOnlinePayee.
constexpr size_t kPayeeMessageSize = 512;

// Whether the engine keeps a payee record for the name whose data passes the payee checks.
bool IsPayeeOnline(const CName* payee);

// 1 when the name can be an online payee. With a tag the name and address lines are not
// checked, and the tag receives the payee's fields. message (kPayeeMessageSize bytes) names
// the first problem; code receives it (3 is reported as 4).
LX_EXPORT unsigned char ValidateOnlinePayee(unsigned short listKind, const CName& name,
                                            PayeeTag* tag, char* message, unsigned short* code);
// Every problem of the name's phone, address, city, state, zip and account number, each on
// its own paragraph; empty when there is none.
LX_EXPORT Util::TString CollectPayeeProblems(const CName& name);
// 1 when the name has a payee record (and, with check, its data pass the checks); the tag
// (may be null) receives it.
LX_EXPORT unsigned char ReadPayeeEx(const CName& name, PayeeTag* tag, unsigned char check);
LX_EXPORT unsigned char ReadPayee(const CName& name, PayeeTag* tag);
// 1 when the name has a payee record; the tag receives the payee as the account's bank knows
// it (for the account's user), else as ReadPayeeEx reads it unchecked, with the name's own
// phone when the record has none.
unsigned char ReadOFXPayeeInfo(const CName& name, const CAccnt& account, PayeeTag* tag);
// Writes the tag as the name's payee record: a changed payee is prepared for adding at the
// bank, a kept one for modification; with clearStatus nothing is left to send of it to the
// bank (status, a BID) for the user (text). 1 when written.
LX_EXPORT unsigned char WriteOnlinePayee(const CName& name, const PayeeTag& tag,
                                         unsigned short clearStatus, uint32_t status,
                                         OEString text);
// Marks the name's payee for deletion at the bank when an account is online at an OFX bank;
// otherwise deletes the record. Either way the record is then kept again under the name's
// record number with a client id of the processing centre's.
LX_EXPORT void DeletePayee(const CName& name);
// Fills the host name's address, phone and account number from the engine payee.
LX_EXPORT bool CopyPayeeToName(uint32_t bankId, const OEString& userId, CName* name,
                               BpPayee* payee);
// 1 when the name has online payments queued to send, sent, or either.
LX_EXPORT unsigned char AnyPaymentsForPayee(const CName& name, OL_SEND_TYPE sendType);

// ---- texts and deferred messages of online payees ----
// An entry of one of the module's string lists.
std::string OnlineEntry(short list, short entry);
// The text with each "%s" replaced by the next of texts; the texts are never read as formats.
std::string ReplaceEachS(const std::string& format, std::initializer_list<std::string> texts);

// A warning with the text, shown after the current handler returns.
class DelayedWarnMsg : public AppMsg {
 public:
  explicit DelayedWarnMsg(std::string text) : AppMsg(nullptr), m_text(std::move(text)) {}
  void ProcessMsg() override;

 private:
  std::string m_text;
};

// A name another user is editing: who it is shows after the current handler returns.
class DelayedNameInUseMsg : public AppMsg {
 public:
  explicit DelayedNameInUseMsg(const LockReturnInfoType& lock) : AppMsg(nullptr), m_lock(lock) {}
  void ProcessMsg() override;

 private:
  LockReturnInfoType m_lock;
};

// The payee's name as the engine shows it, into text (kPayeeDisplaySize bytes): its standard
// name when the engine's payee file has it for the bank, else the processing centre's form of
// the name. Answers text.
char* PayeeForDisplay(char* text, const char* payee, uint32_t bid);
