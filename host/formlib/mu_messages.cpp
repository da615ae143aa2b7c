// Messages of the multi-user features, put to the user as message boxes with texts from a
// module's string lists.
#include <cstring>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/locks.h"
#include "host/toollib/strings.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "formlib/messages.h"

namespace {

// Words and shows the messages about locks and items in use by others. A MU_Message is set up
// through its setters, then ShowMessage picks the text, title and buttons and asks.
// MU_FeatureLockMsg does its set-up when constructed and adds the lock's holder to the text. The
// two delayed messages hold their data from construction until ProcessMsg, which builds the text
// in code instead of reading a string list.
constexpr short kHostMultiUserList = 4200;
constexpr short kFeatureInUseTitle = 1;
constexpr short kFeatureInUseText = 2;
constexpr int32_t kIconNote = 8;

// Sets cancelId along with the buttons, so the two always match: type 1 falls back to Cancel, type
// 2 to No. Every other type gets a single OK that is its own fallback. cancelId is written in each
// case and must not be null.
std::vector<Forms::MessageButton> ButtonsOf(int32_t buttonType, int* cancelId) {
  switch (buttonType) {
    case 1:
      *cancelId = MU_Message::kButtonCancel;
      return {{MU_Message::kButtonOK, "OK", true}, {MU_Message::kButtonCancel, "Cancel", false}};
    case 2:
      *cancelId = MU_Message::kButtonNo;
      return {{MU_Message::kButtonYes, "Yes", true}, {MU_Message::kButtonNo, "No", false}};
    default:
      *cancelId = MU_Message::kButtonOK;
      return {{MU_Message::kButtonOK, "OK", true}};
  }
}

}  // namespace

MU_Message::~MU_Message() = default;

HINSTANCE MU_Message::GetInstance() const { return m_instance; }
int32_t MU_Message::GetIconType() const { return m_iconType; }
int32_t MU_Message::GetButtonType() const { return m_buttonType; }
short MU_Message::GetResGroup() const { return m_resGroup; }
short MU_Message::GetTitleRes() const { return m_titleRes; }
short MU_Message::GetMessageRes() const { return m_messageRes; }
const char* MU_Message::GetMessageString() const { return m_messageString.c_str(); }
bool MU_Message::GetEnableHTML() const { return m_enableHTML; }
void MU_Message::SetInstance(HINSTANCE instance) { m_instance = instance; }
void MU_Message::SetIconType(int32_t iconType) { m_iconType = iconType; }
void MU_Message::SetButtonType(int32_t buttonType) { m_buttonType = buttonType; }
void MU_Message::SetResGroup(short list) { m_resGroup = list; }
void MU_Message::SetTitleRes(short entry) { m_titleRes = entry; }
void MU_Message::SetMessageRes(short entry) { m_messageRes = entry; }
// Null is stored as an empty string, which ShowMessage takes as no string given, so it goes back
// to the resource text.
void MU_Message::SetMessageString(const char* text) { m_messageString = text ? text : ""; }
void MU_Message::SetEnableHTML(bool on) { m_enableHTML = on; }
void MU_Message::SetMsgParameters() {}

// out must have room for kMessageStrSize characters. It is emptied first, so a false result leaves
// an empty string in it. Entry 0 means no message is set, and an entry that reads as empty also
// gives false.
bool MU_Message::CreateMessageStr(char* out) {
  if (!out) return false;
  out[0] = '\0';
  if (GetMessageRes() == 0) return false;
  GetIndStringC(out, GetInstance(), GetResGroup(), GetMessageRes(), kMessageStrSize);
  return out[0] != '\0';
}

// A string set by SetMessageString wins over the resource entry. With no text from either, the
// result is 0 and the user is not asked; otherwise it is the id of the button chosen or the
// fallback of ButtonsOf.
int32_t MU_Message::ShowMessage() {
  char text[kMessageStrSize] = {};
  const char* given = GetMessageString();
  if (given && *given) {
    Util::CopyToField(text, given);
  } else if (!CreateMessageStr(text)) {
    return 0;
  }
  if (!text[0]) return 0;
  Util::TString title;
  // Title entry 0 leaves the title empty rather than stopping the message.
  if (GetTitleRes() != 0) title = GetIndString(GetInstance(), GetResGroup(), GetTitleRes());
  int cancelId = kButtonOK;
  std::vector<Forms::MessageButton> buttons = ButtonsOf(GetButtonType(), &cancelId);
  return Forms::AskMessage(title.c_str(), text, buttons, cancelId);
}

MU_FeatureLockMsg::MU_FeatureLockMsg(const LockReturnInfoType& lockResult, int32_t feature)
    : m_lockResult(lockResult), m_featureType(feature) {
  // During construction the call reaches this class's version even if a derived class has its own,
  // and the qualified name says so.
  MU_FeatureLockMsg::SetMsgParameters();
}

// Fills in what ShowMessage reads later: title entry 1 and text entry 2 of list 4200 in the host's
// own module. Button type 0 is one ButtonsOf does not list, so the box has only OK.
void MU_FeatureLockMsg::SetMsgParameters() {
  SetInstance(GetLXWinInstance());
  SetResGroup(kHostMultiUserList);
  SetTitleRes(kFeatureInUseTitle);
  SetMessageRes(kFeatureInUseText);
  SetIconType(kIconNote);
  SetButtonType(0);
}

// The base must fill the buffer first, as the holder is put into the text it read. This runs only
// for resource text: a string given through SetMessageString is shown without the holder.
bool MU_FeatureLockMsg::CreateMessageStr(char* out) {
  if (!MU_Message::CreateMessageStr(out)) return false;
  ParamString(out, kMessageStrSize, WhoHasTheLock(m_lockResult).c_str());
  return true;
}

int32_t MU_FeatureLockMsg::GetFeatureType() const { return m_featureType; }

void MU_FeatureLockMsg::SetFeatureType(int32_t feature) { m_featureType = feature; }

namespace {

// The words are made to follow "this" in the texts below, so they carry no article. Types other
// than 1 and 2 get the general wording.
const char* ElementOf(short listType) {
  switch (listType) {
    case 1:
      return "account";
    case 2:
      return "name";
    default:
      return "list entry";
  }
}

}  // namespace

DelayedEdListInUseMsg::DelayedEdListInUseMsg(short listType, const char* holder)
    : AppMsg(nullptr), m_listType(listType), m_holder(holder ? holder : "") {}

// An empty holder, which a null one becomes, is worded as another user. List type 1 then gives
// "Another user is using this account. Try again when they have finished with it."
void DelayedEdListInUseMsg::ProcessMsg() {
  std::string who = m_holder.empty() ? std::string("Another user") : m_holder;
  std::string text = who + " is using this " + ElementOf(m_listType) +
                     ". Try again when they have finished with it.";
  Forms::AskMessage("Item In Use", text.c_str(), {{MU_Message::kButtonOK, "OK", true}},
                    MU_Message::kButtonOK);
}

DelayedEdListErrorMsg::DelayedEdListErrorMsg(short listType, const LockReturnInfoType& result)
    : AppMsg(nullptr), m_listType(listType), m_result(result) {}

void DelayedEdListErrorMsg::ProcessMsg() {
  std::string element = ElementOf(m_listType);
  // Only a deleted item comes without "Try again", as there is nothing left to lock. List type 2
  // in the changed state gives "Another user changed this name. Try again." The joins need element
  // to be a std::string, since two character pointers cannot be added.
  std::string text = m_result.lockState == kLockStateDeleted
                         ? "Another user deleted this " + element + "."
                     : m_result.lockState == kLockStateChanged
                         ? "Another user changed this " + element + ". Try again."
                         : "This " + element + " could not be locked for the change. Try again.";
  Forms::AskMessage("Item Not Available", text.c_str(), {{MU_Message::kButtonOK, "OK", true}},
                    MU_Message::kButtonOK);
}
