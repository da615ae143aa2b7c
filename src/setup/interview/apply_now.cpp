// The Apply Now subsection's pages.
#include "setup/interview/apply_now.h"

#include "host/formlib.h"

#include "accounts/known_banks.h"
#include "base/boundary.h"
#include "setup/interview/activation_interview.h"
#include "setup/interview/fi_selection.h"

namespace {

constexpr short kPageWelcome = 1015;
constexpr short kPageApplied = 1016;
constexpr short kPageApply = 1017;
constexpr short kPageNext = 1018;
constexpr short kPageWhat = 1082;
constexpr int16_t kApplyByInternet = 1130;

constexpr int32_t kObjTitle = 1175;
constexpr int32_t kObjBankAccount = 1176;
constexpr int32_t kObjCreditCard = 1177;
constexpr int32_t kObjOwnCard = 1178;
constexpr int32_t kObjOtherCard = 1179;
constexpr int32_t kObjApplyNow = 1173;

// SavePageData and RestorePageData both pass this table, so its offsets must agree with the
// kEnroll constants of the header: 8, 12, 16, 18, 20 and 22. The bank at 12 takes four bytes,
// which is why the next entry starts at 16.
constexpr IvDictEntry kEnrollDict[] = {{kIvDictInt16, 0, 8},  {kIvDictInt32, 0, 12},
                                       {kIvDictInt16, 0, 16}, {kIvDictInt16, 0, 18},
                                       {kIvDictInt16, 0, 20}, {kIvDictInt16, 0, 22}};

bool Chosen(const void* data, int offset) { return PageInt16(data, offset) == kIvChosen; }

}  // namespace

LXOLEnrollSubsect::LXOLEnrollSubsect(IvSection* section, HINSTANCE instance)
    : COnlineSetupSubsect(section, instance, kSubsectApplyNow, std::make_unique<COnlineBank>(0)) {}

void LXOLEnrollSubsect::ResetPageData() {
  if (!m_pageData) return;
  SetPageInt16(m_pageData, kEnrollApplied, kApplyByInternet);
  SetPageInt32(m_pageData, kEnrollBid, 0);
  SetPageInt16(m_pageData, kEnrollBankAccount, kIvNotChosen);
  SetPageInt16(m_pageData, kEnrollCreditCard, kIvChosen);
  SetPageInt16(m_pageData, kEnrollOwnCard, kIvChosen);
  SetPageInt16(m_pageData, kEnrollOtherCard, kIvNotChosen);
}

short LXOLEnrollSubsect::SavePageData() { return SaveHDataI(kEnrollDict, std::size(kEnrollDict)); }

// The bank object is rebuilt from the restored id, so it follows the page data whatever the record
// gave. Without page data the id is 0. The caller gets the result of the restore itself.
short LXOLEnrollSubsect::RestorePageData() {
  short result = RestoreHDataI(kEnrollDict, std::size(kEnrollDict));
  ReplaceBank(std::make_unique<COnlineBank>(
      static_cast<uint32_t>(m_pageData ? PageInt32(m_pageData, kEnrollBid) : 0)));
  return result;
}

// A stored page number outside this subsection's five pages falls back to the welcome page.
short LXOLEnrollSubsect::GetResumePage() {
  short page = GetNextPage();
  switch (page) {
    case kPageWelcome:
    case kPageApplied:
    case kPageApply:
    case kPageNext:
    case kPageWhat:
      return page;
    default:
      return kPageWelcome;
  }
}

int64_t LXOLEnrollSubsect::PageProc(short page, unsigned message, void* data) {
  return Guarded(LX_HERE, "OLB::LXOLEnrollSubsect::PageProc", int64_t{kIvIgnored}, [&] {
    HWND form = GetFormMgr();
    bool known = LXKnownBidInfo::HasKnownBIDs() != 0;
    if (message == kIvMsgMapData) {
      // The four buttons of page 1082 have a field each, so the code must clear the rival ones
      // itself. The two buttons of page 1016 share one field, whose value tells which is chosen.
      if (page == kPageWhat)
        return MapFormData({IvRadio(kEnrollBankAccount), IvRadio(kEnrollCreditCard),
                            IvRadio(kEnrollOwnCard), IvRadio(kEnrollOtherCard), IvMapEndEntry()});
      if (page == kPageApplied)
        return MapFormData({IvRadio(kEnrollApplied), IvRadio(kEnrollApplied), IvMapEndEntry()});
      return MapFormData({IvMapEndEntry()});
    }
    if (message == kIvMsgShown) ShownCommon();
    switch (page) {
      case kPageWelcome:
        if (message == kIvMsgShown && Section())
          FormObjSendMessage(FormWinGetObjHandle(form, kObjTitle), kObjMsgSetFont,
                             reinterpret_cast<intptr_t>(Section()->GetTitleFont()));
        break;
      case kPageWhat:
        if (message == kIvMsgEnter) {
          // A credit card alone doesn't count as an answer here, because it still has to be told
          // whose card it is. With known bank ids and none of these three fields chosen, Next is
          // off; without known ids it stays on, as page 1082 then fills in the other card itself.
          bool none = !Chosen(data, kEnrollBankAccount) && !Chosen(data, kEnrollOwnCard) &&
                      !Chosen(data, kEnrollOtherCard);
          EnableNextButton(!(none && known));
        } else if (message == kIvMsgShown) {
          // With no known bank ids there is no own card to offer, so both card buttons are hidden
          // and the other card becomes the implied answer. This must come before the bank account
          // test below, which clears that answer again if a bank account is chosen.
          if (!known) {
            FormMgrHideObj(form, kObjOwnCard);
            FormMgrHideObj(form, kObjOtherCard);
            SetPageInt16(data, kEnrollOwnCard, kIvNotChosen);
            SetPageInt16(data, kEnrollOtherCard, kIvChosen);
          }
          if (!Chosen(data, kEnrollBankAccount)) {
            FormMgrEnableObj(form, kObjOwnCard);
            FormMgrEnableObj(form, kObjOtherCard);
            if (!known) SetPageInt16(data, kEnrollOtherCard, kIvChosen);
          } else {
            SetPageInt16(data, kEnrollOwnCard, kIvNotChosen);
            SetPageInt16(data, kEnrollOtherCard, kIvNotChosen);
            FormMgrDisableObj(form, kObjOwnCard);
            FormMgrDisableObj(form, kObjOtherCard);
          }
          // The fields were written directly in the page data, so the controls have to be redrawn
          // to show them.
          for (int32_t o : {kObjBankAccount, kObjCreditCard, kObjOwnCard, kObjOtherCard})
            FormMgrRefreshObj(form, o);
        } else if (message == kIvMsgCommit && Section()) {
          COnlineSetupSect& s = *Section();
          // Enable Accounts reads both flags: m_ownCardChosen picks its starting page and answers
          // condition 1086, and m_choiceMade answers condition 1087.
          s.m_ownCardChosen = Chosen(data, kEnrollOwnCard) ? 1 : 0;
          s.m_choiceMade = Chosen(data, kEnrollOwnCard) || Chosen(data, kEnrollOtherCard) ||
                                   Chosen(data, kEnrollBankAccount)
                               ? 1
                               : 0;
          if (known && !Chosen(data, kEnrollBankAccount)) {
            // The flag is passed once and then cleared, so a second commit of the page asks with 0
            // unless something sets it again.
            LXKnownBidInfo::RequestKnownBankProfiles(s.m_requestAllProfiles);
            s.m_requestAllProfiles = 0;
          }
          // The maker's card is set up under Enable Accounts.
          if (Chosen(data, kEnrollOwnCard)) ExitSubsection(1);
        }
        break;
      default:
        break;
    }
    return int64_t{kIvIgnored};
  });
}

int64_t LXOLEnrollSubsect::UserSubFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::LXOLEnrollSubsect::UserSubFormProc", int64_t{0}, [&] {
    void* data = m_pageData;
    bool known = LXKnownBidInfo::HasKnownBIDs() != 0;
    if (event == kIvEventHit && data) {
      switch (object) {
        case kObjBankAccount:
          SetPageInt16(data, kEnrollCreditCard, kIvNotChosen);
          SetPageInt16(data, kEnrollOwnCard, kIvNotChosen);
          SetPageInt16(data, kEnrollOtherCard, kIvNotChosen);
          FormMgrDisableObj(form, kObjOwnCard);
          FormMgrDisableObj(form, kObjOtherCard);
          EnableNextButton(true);
          return int64_t{0};
        case kObjCreditCard:
          SetPageInt16(data, kEnrollBankAccount, kIvNotChosen);
          SetPageInt16(data, kEnrollOwnCard, kIvNotChosen);
          // With known ids the user still has to say which card, so neither is preset. Without
          // them the card buttons are hidden and the other card is set here.
          SetPageInt16(data, kEnrollOtherCard, known ? kIvNotChosen : kIvChosen);
          FormMgrEnableObj(form, kObjOwnCard);
          FormMgrEnableObj(form, kObjOtherCard);
          // With two or more counted ids Next stays off until one of the two card buttons is hit,
          // since those cases turn it on.
          EnableNextButton(LXKnownBidInfo::GetNumberKnownBIDs(1) < 2);
          return int64_t{0};
        case kObjOwnCard:
          SetPageInt16(data, kEnrollOtherCard, kIvNotChosen);
          FormMgrRefreshObj(form, kObjCreditCard);
          EnableNextButton(true);
          return int64_t{0};
        case kObjOtherCard:
          SetPageInt16(data, kEnrollOwnCard, kIvNotChosen);
          FormMgrRefreshObj(form, kObjCreditCard);
          EnableNextButton(true);
          return int64_t{0};
        case kObjApplyNow:
          // A selection that fails answers 1 at once and keeps the hit from the base class; one
          // that succeeds goes on to it.
          if (!DoFISelection(FISelect::Select, form)) return int64_t{1};
          break;
        default:
          break;
      }
    }
    return COnlineSetupSubsect::UserSubFormProc(form, event, object, param);
  });
}
