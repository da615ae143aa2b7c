// The interview's common subsection.
#include "setup/interview/interview_subsect.h"

#include <string>

#include "host/formlib.h"
#include "host/toollib/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/number_validation.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "setup/interview/activation_interview.h"

namespace {

// Implements the behaviour the setup pages have in common around one owned bank. SetBank takes the
// bank over, works out the display name from it and passes its BID on to the section; ShownCommon
// later puts that cached name and the bank's logo on the form. UserFormProc looks at the Leave
// command before the base class does, so a declined Leave stops here. The two message methods take
// their wording from string lists.
constexpr int32_t kObjBankName = 1126;
constexpr int32_t kObjBankLogo = 1125;
constexpr int32_t kLogoFeature = 13;
constexpr short kTitleLeave = 14;
constexpr short kTextLeave = 15;
constexpr int32_t kInternalError = 1670;
constexpr int32_t kInternalErrorCode = 250;
constexpr int kIconInformation = 4;
constexpr int kButtonsOK = 3;

}  // namespace

// The field is zeroed first so that a shorter text leaves no tail of the old one, and one byte is
// held back for the NUL: with size 10, a text of 12 characters is stored as its first 9. size must
// be at least 1, because size - 1 is unsigned.
void SetPageText(void* data, int offset, size_t size, const std::string& text) {
  char* at = static_cast<char*>(data) + offset;
  std::memset(at, 0, size);
  std::memcpy(at, text.data(), std::min(text.size(), size - 1));
}

COnlineSetupSubsect::COnlineSetupSubsect(IvSection* section, HINSTANCE instance, short id,
                                         std::unique_ptr<COnlineBank> bank)
    : IvSubsect(section, instance, id), m_bank(std::move(bank)) {}

COnlineSetupSubsect::~COnlineSetupSubsect() = default;

COnlineSetupSect* COnlineSetupSubsect::Section() const {
  return static_cast<COnlineSetupSect*>(GetSection());
}

void COnlineSetupSubsect::SetBank(std::unique_ptr<COnlineBank> bank) {
  m_bank = std::move(bank);
  uint32_t bid = m_bank ? m_bank->GetBID() : 0;
  // A bank without a BID or without a profile gets an empty name, and that is what ShownCommon
  // then inserts.
  m_bankName = bid != 0 && LXBBankHasProfile(bid) ? m_bank->GetBankName() : "";
  if (GetSection()) GetSection()->SetBID(bid);
}

void COnlineSetupSubsect::ShowBankLogo(HWND form) {
  uint32_t bid = m_bank ? m_bank->GetBID() : 0;
  // Only BID 0 hides the logo object; a failed bitmap lookup further down sends nothing and leaves
  // the object as it is.
  if (bid == 0) {
    FormMgrHideObj(form, kObjBankLogo);
    return;
  }
  HBITMAP logo = nullptr;
  if (GetBankBitmap(&logo, bid, kLogoFeature) && logo)
    FormObjSendMessage(FormWinGetObjHandle(form, kObjBankLogo), kObjMsgSetBitmap,
                       reinterpret_cast<intptr_t>(logo));
}

void COnlineSetupSubsect::ShownCommon() {
  HWND form = GetFormMgr();
  if (!form) return;
  InsertStrings(kObjBankName, m_bankName.c_str());
  FormMgrInsertStrings(form, 0, m_bankName.c_str());  // a title that names the bank
  ShowBankLogo(form);
}

int64_t COnlineSetupSubsect::LXOLWarnMsg(short entry, int32_t object, const char* p1,
                                         const char* p2, const char* p3) {
  std::string text = ParamText(StringList::kInterviewWarnings, entry, p1, p2, p3);
  HWND form = GetFormMgr();
  LXWarnMsgO(form, LX_HERE, text.c_str(), false);
  // Object 0 means the warning belongs to no particular field, so the focus stays where it is.
  if (form && object) FormMgrSelectObj(form, object, 2);
  return 0;
}

void COnlineSetupSubsect::LXOLInfoMsg(short title, short text) {
  if (text == 0) {
    LXReportError(kInternalError, kInternalErrorCode, false);
    return;
  }
  Util::TString t = GetIndString(GetOnlineInstance(), StringList::kSignupQuestions, title);
  Util::TString m = GetIndString(GetOnlineInstance(), StringList::kSignupQuestions, text);
  MessageContextContainer::LXMSG_MessageO(GetOnlineInstance(), GetFormMgr(), kIconInformation,
                                          kButtonsOK, StringList::kSignupQuestions, t.c_str(),
                                          m.c_str());
}

int64_t COnlineSetupSubsect::UserFormProc(HWND form, short event, int32_t object, intptr_t param) {
  if (event == kIvEventHit && object == kIvCmdLeave) {
    COnlineSetupSect* section = Section();
    // Tested before the question, so a finished interview is left without asking; the index is
    // reset and the event still goes on to the base class.
    if (section && section->m_finished) {
      section->SetCurrentSubsectionIndex(0);
    } else if (section && !section->m_leaveWithoutAsking &&
               MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions,
                                                  kTitleLeave, kTextLeave, 1, false) != 1) {
      // Returned before the base class sees the event, for any answer other than 1.
      return 1;  // the interview stays
    }
  }
  return IvSubsect::UserFormProc(form, event, object, param);
}
