// The send centre's model: the payroll object over the payroll library's queue, with the two
// lists the payroll tab shows. The outbox holds one row per kind of payroll data waiting to be
// sent, by the request summaries of the payroll library; the inbox the payroll messages of the
// engine's e-mail store (the service's answers, and its service messages tied to the library's
// message list). CPayBasicMsg serves the payroll messages window, whose list is the library's
// message list itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/payaux.h"
#include "host/paykit.h"
#include "host/paysvc.h"
#include "host/toollib/dates.h"
#include "host/win.h"

#include "payments/mail_records.h"
#include "payroll/payroll_items.h"

// Objects of the payroll tab and the messages window.
constexpr int32_t kPayrollObjInboxHeading = 860;
constexpr int32_t kPayrollObjInbox = 861;
constexpr int32_t kPayrollObjOutboxHeading = 862;
constexpr int32_t kPayrollObjOutbox = 863;
constexpr int32_t kPayrollObjPicture = 864;
constexpr int32_t kPayrollObjSendAll = 865;
constexpr int32_t kPayrollObjViewOutbox = 868;
constexpr int32_t kPayrollObjViewInbox = 870;
constexpr int32_t kPayrollObjDelete = 871;
constexpr int32_t kPayrollObjPreferences = 872;
constexpr int32_t kPayrollObjAccessDate = 882;
constexpr int32_t kPayrollObjServiceId = 883;
constexpr int32_t kPayrollObjTaxTable = 886;
constexpr int32_t kPayrollObjPromotion = 887;
// The host's list-selection flags of the two lists' bindings.
constexpr uint32_t kListSelectionOutbox = 0x29500;
constexpr uint32_t kListSelectionInbox = 0x21100;

// A list of rows as the host's lists keep them: each entry whether the list owns its row, the
// row, and the function that frees it (null: the row's virtual destructor).
template <class Item>
struct UListEntry {
  uint8_t owned = 0;
  Item* item = nullptr;
  void (*deleter)(Item* item) = nullptr;
};

template <class Item>
class UListType {
 public:
  static constexpr size_t kGrowBy = 5;
  UListType() { m_entries.reserve(kGrowBy); }
  ~UListType() { UListFreeOwnedItems(*this); }
  UListType(const UListType&) = delete;
  UListType& operator=(const UListType&) = delete;
  void Append(std::unique_ptr<Item> item) {
    if (m_entries.size() == m_entries.capacity()) m_entries.reserve(m_entries.size() + kGrowBy);
    m_entries.push_back({1, item.release(), nullptr});
  }
  size_t Count() const { return m_entries.size(); }
  Item* At(int32_t row) const {
    return row >= 0 && static_cast<size_t>(row) < m_entries.size()
               ? m_entries[static_cast<size_t>(row)].item
               : nullptr;
  }
  std::vector<UListEntry<Item>>& Entries() { return m_entries; }

 private:
  std::vector<UListEntry<Item>> m_entries;
};

// Destroys the row of every owned entry (by its deleter, else its destructor) and frees the
// entries; the list stays.
template <class Item>
void UListFreeOwnedItems(UListType<Item>& list) {
  std::vector<UListEntry<Item>> entries;
  entries.swap(list.Entries());
  for (UListEntry<Item>& e : entries) {
    if (!e.owned || !e.item) continue;
    if (e.deleter)
      e.deleter(e.item);
    else
      delete e.item;
    e.item = nullptr;
  }
}

using PayrollInbox = UListType<PSResponseItem>;
using PayrollOutbox = UListType<PSOutboxItem>;

// A row the form asks about: its index, and the text (and boldness) of its reply.
struct PayrollRowRequest {
  int32_t row = 0;
  std::string text;
  bool bold = false;
};

// A row to draw: the part (4 the row itself), the row, its rectangle and whether it is
// selected and has the focus; the drawer chooses the font, the icon and the background.
struct PayrollRowDraw {
  int32_t part = 4;
  int32_t row = 0;
  LXRect rect;
  bool selected = false;
  bool focus = false;
  HFONT font = nullptr;
  int32_t icon = 0;
  short background = 0;
  int32_t textColour = 0;
};

class COLPayroll;

// Tells the payroll object of changes of the stored online e-mail.
class COLPayEMailHandler : public CNotify<CNotifyDataOLEMail> {
 public:
  COLPayEMailHandler(COLPayroll* payroll, HWND manager) : m_payroll(payroll), m_manager(manager) {}
  void OnNotify(const CNotifyDataOLEMail* data) override;

 private:
  COLPayroll* m_payroll;
  HWND m_manager;
};

// Icons of the rows (the module's icon resources; the headless host draws none).
constexpr int32_t kPayrollIconReply = 1046;
constexpr int32_t kPayrollIconServiceMessage = 1062;
constexpr int32_t kPayrollIconWarning = 1075;

class COLPayroll : public COnlinePayroll {
 public:
  COLPayroll();
  bool AddResponse(COnlineSendManager::ItemType type, COnlineSendManager::ItemType responseType,
                   short index) override;
  void AddMessage(Util::TString* header, Util::TString* body) override;
  ~COLPayroll() override;

  virtual int32_t GetInboxCount();
  // The row's text; true when it is to be shown bold (an unread service message).
  virtual bool GetInboxListText(PayrollRowRequest& request);
  virtual void UpdateOutbox(HWND manager);
  virtual void UpdateInbox(HWND manager);
  virtual void DrawInboxRow(PayrollRowDraw& draw);
  virtual void DeleteCurInboxItem();
  virtual void ViewCurInboxItem();
  virtual void SyncServiceMessages();

  // The outbox row's text (rows past the end get none).
  void GetOutboxListText(PayrollRowRequest& request);
  void SetEMailSink(std::unique_ptr<COLPayEMailHandler> sink) { m_emailSink = std::move(sink); }
  void SetMessageList(std::unique_ptr<CMessageList> list) { m_messageList = std::move(list); }
  CMessageList* GetMessageList() const { return m_messageList.get(); }
  // The views of the form's two lists (the outbox view null in the messages window), which
  // the payroll object keeps for its life.
  void SetListViews(std::unique_ptr<CTabList> inbox, std::unique_ptr<CTabList> outbox);
  // The heading and list fonts are this object's too (until it is destroyed).
  void TakeFonts();

  DateType32 m_accessDate;
  int32_t m_curInboxRow = -1;
  PayrollInbox m_inbox;
  int32_t m_curOutboxRow = -1;
  PayrollOutbox m_outbox;
  short m_selectedColour = 0;
  short m_rowColour = 0;
  // The form's colours.
  GlueColorTag m_listTextColour = GetRGBForColor(3);
  GlueColorTag m_white{0xFFFF, 0xFFFF, 0xFFFF};
  GlueColorTag m_black{0, 0, 0};
  GlueColorTag m_lightYellow{0xFFFF, 0xFFFF, 0xC000};
  GlueColorTag m_darkBlue{0, 0x4000, 0x8000};

 protected:
  // Redraws the list with its new row count (the manager's list object).
  void RefreshList(HWND manager, int32_t object, int32_t rows);

 private:
  std::unique_ptr<CTabList> m_inboxView;
  std::unique_ptr<CTabList> m_outboxView;
  bool m_tookFonts = false;
  CPayrollEmployee m_employee{1};
  std::unique_ptr<CMessageList> m_messageList;
  std::unique_ptr<COLPayEMailHandler> m_emailSink;
  LXPLock m_lock;
};

class CPayBasicMsg : public COLPayroll {
 public:
  CPayBasicMsg() = default;
  ~CPayBasicMsg() override;
  int32_t GetInboxCount() override;
  bool GetInboxListText(PayrollRowRequest& request) override;
  void UpdateOutbox(HWND /*manager*/) override {}
  void UpdateInbox(HWND manager) override;
  void DrawInboxRow(PayrollRowDraw& draw) override;
  void DeleteCurInboxItem() override;
  void ViewCurInboxItem() override;
  void SyncServiceMessages() override {}

  int16_t m_displayedCount = 0;

 private:
  int32_t CurrentIndex() const;
};

// Module-wide payroll state: the promotional message list, the sent flag (payroll data went
// out during the form's life), the outbox selection and the patch-check flag.
struct PayrollModuleState {
  std::unique_ptr<CPromoMessageList> promoList;
  bool sent = false;
  int32_t outboxSelection = 0;
  bool patchCheck = false;
};
PayrollModuleState& PayrollState();

// The fonts of every payroll form, each counted by its users.
HFONT PayrollHeadingFont();
HFONT PayrollListFont();
HFONT PayrollBoldListFont();
// The heading and list fonts for one more user (made when none is); the bold list font made
// anew for the module.
void TakePayrollFonts();
void MakePayrollBoldListFont();
// A user less of the heading and list fonts: each is deleted at 0.
void ReleasePayrollFonts();
// Module stop: every payroll font and the module-wide state go.
void ResetPayrollModuleState();
