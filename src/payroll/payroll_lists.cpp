// The payroll object's outbox and inbox, and the module-wide fonts and state of the payroll
// forms.
//
//   module state     the promotional list, the flags, the counted fonts
//   COLPayroll       the outbox by the line rules, the inbox from the e-mail store, the
//                    service messages' synchronisation, drawing, viewing and deleting rows
//   CPayBasicMsg     the same over the payroll library's message list
#include "payroll/payroll_lists.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/record_store.h"
#include "base/record_walk.h"
#include "base/string_lists.h"

using Line = COnlineSendManager::SummaryLineType;

namespace {

// Builds and serves the two lists of the payroll forms: the outbox of payroll data that can be
// sent and the inbox of received messages. UpdateOutbox and UpdateInbox rebuild their list, settle
// the current row and refresh the view; the text and draw methods then answer for single rows.
// SyncServiceMessages matches the e-mail store with the payroll library's message list through the
// message id, and has to run before UpdateInbox for its changes to show. CPayBasicMsg skips the
// store and reads the library's list directly through display indexes. The fonts are shared by all
// payroll objects, two of them counted by users.
constexpr auto kPayrollData = COnlineSendManager::kItemPayrollData;
constexpr short kTextNoDataSummary = 10;
constexpr short kTextNoDataDetail = 11;
constexpr short kQuestionTitleDelete = 5;
constexpr short kQuestionDelete = 6;
constexpr int32_t kTextColour = 13;
constexpr int32_t kRowTextInset = 20;
constexpr int32_t kRowBottomInset = 3;

// The font lives while users is above 0; Take and Release are the pair that keeps the two in step.
struct CountedFont {
  HFONT font = nullptr;
  int32_t users = 0;
};

// The bold list font has no count, since each payroll form makes it anew.
struct PayrollFonts {
  CountedFont heading;
  CountedFont list;
  HFONT boldList = nullptr;
};

PayrollFonts& Fonts() {
  static PayrollFonts fonts;
  return fonts;
}

// The first user creates the font and later ones share it, so their height and weight have no
// effect while it lives. The count rises only when there is a font, which lets the next caller try
// again after a failed creation.
void Take(CountedFont& counted, short height, short weight) {
  if (counted.users < 1) {
    counted.users = 0;
    if (counted.font) DeleteObject(counted.font);
    counted.font = GDrawCreateFont(GetDefFontName(), height, weight);
  }
  if (counted.font) ++counted.users;
}

// With two users the first call goes from 2 to 1 and returns, and the second reaches 0 and deletes
// the font. Writing 0 at the end keeps a surplus call from leaving the count at -1.
void Release(CountedFont& counted) {
  if (--counted.users > 0) return;
  if (counted.font) DeleteObject(counted.font);
  counted.font = nullptr;
  counted.users = 0;
}

Util::TString PayrollText(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kPayrollTexts, entry);
}

bool AskDelete() {
  return MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                            kQuestionTitleDelete, kQuestionDelete, 1, false) == 1;
}

// View and Delete both act on the current inbox row, so they are switched together. Without an
// open form there is nothing to switch.
void EnableInboxButtons(HWND manager, bool on) {
  if (!FormWinIsOpen(manager)) return;
  for (int32_t object : {kPayrollObjViewInbox, kPayrollObjDelete}) {
    if (on)
      FormMgrEnableObj(manager, object);
    else
      FormMgrDisableObj(manager, object);
  }
}

// The stored payroll messages of the e-mail store, first to last.
std::vector<PSMessage> StoredMessages() {
  // The messages are copies gathered before the walk ends, so a caller can delete records while
  // going through the result, as SyncServiceMessages does.
  std::vector<PSMessage> messages;
  LXBStore store(nullptr, 0);
  RecordWalk<LXBStore> walk(store, kPayrollMailStore, false);
  while (walk.Next()) {
    PSMessage message;
    // A record that does not open as tagged data is left out, and the walk goes on.
    if (message.Read(walk.data(), walk.size())) messages.push_back(std::move(message));
  }
  return messages;
}

// Later first; at one time, service messages first.
bool ListsBefore(const PSResponseItem& a, const PSResponseItem& b) {
  // The tuple compares the date first, then hour, minute and second: on one day 14:05:00 is listed
  // before 09:30:00.
  auto key = [](const PSResponseItem& r) {
    const PayrollTimeParts& t = r.m_time;
    return std::make_tuple(t.date.GetValue(), t.hour, t.minute, t.second);
  };
  if (key(a) != key(b)) return key(a) > key(b);
  // False when both or neither are service messages, which keeps this a valid order for the sort.
  return a.GetKind() == kPayrollKindServiceMessage && b.GetKind() != kPayrollKindServiceMessage;
}

}  // namespace

// ---- module state ------------------------------------------------------------------------------

PayrollModuleState& PayrollState() {
  static PayrollModuleState state;
  return state;
}

// The handles stay owned by the module and callers must not delete them. They are null until the
// font has been made.
HFONT PayrollHeadingFont() { return Fonts().heading.font; }
HFONT PayrollListFont() { return Fonts().list.font; }
HFONT PayrollBoldListFont() { return Fonts().boldList; }

void TakePayrollFonts() {
  Take(Fonts().heading, 12, 700);
  Take(Fonts().list, 12, 400);
}

// A handle fetched earlier is dead after this call, so drawing code asks for the font at each row
// and does not keep it.
void MakePayrollBoldListFont() {
  PayrollFonts& fonts = Fonts();
  // Made anew by each payroll form: the one before goes, so that none is left behind.
  if (fonts.boldList) DeleteObject(fonts.boldList);
  fonts.boldList = GDrawCreateFont(GetDefFontName(), -8, 800);
}

// Balances one TakePayrollFonts call. The bold list font is not touched and stays until it is
// remade or the module state is reset.
void ReleasePayrollFonts() {
  Release(Fonts().heading);
  Release(Fonts().list);
}

// Deletes the fonts whatever their counts say, so it belongs where no payroll form still draws
// with them.
void ResetPayrollModuleState() {
  PayrollFonts& fonts = Fonts();
  for (CountedFont* counted : {&fonts.heading, &fonts.list}) {
    if (counted->font) DeleteObject(counted->font);
    *counted = CountedFont();
  }
  if (fonts.boldList) DeleteObject(fonts.boldList);
  fonts.boldList = nullptr;
  PayrollState() = PayrollModuleState();
}

// Takes the notice kinds from 0 up to the deletion that PSOutboxItem::Delete sends. The rebuild
// frees the present outbox rows, so a sender in that list must not touch itself afterwards.
void COLPayEMailHandler::OnNotify(const CNotifyDataOLEMail* data) {
  GuardedVoid(LX_HERE, "LX - Send Center: COLPayEMailHandler", [&] {
    if (data && data->GetKind() >= 0 && data->GetKind() <= kOLEMailDeleted)
      m_payroll->UpdateOutbox(m_manager);
  });
}

// ---- COLPayroll ----------------------------------------------------------------------------

COLPayroll::COLPayroll() {
  m_accessDate = GetAccessDate();
  // Icons 1041 ... 1047 and the send form's picture are the module's images, which the headless
  // host does not draw: the rows name their icons by id.
  m_selectedColour = CreateTollaColor(m_lightYellow);
  m_rowColour = CreateTollaColor({0xFFFF, 0xFBFB, 0xF0F0});
}

COLPayroll::~COLPayroll() {
  // The sink goes first, so that no mail notice can start an outbox rebuild while the object is
  // being taken apart.
  m_emailSink.reset();
  // Released only when this object took them; otherwise the count would drop for another object
  // that still uses the fonts.
  if (m_tookFonts) ReleasePayrollFonts();
  UListFreeOwnedItems(m_inbox);
  // Freeing a payroll row also closes its view and deletes its stored copy, through the row's
  // destructor.
  UListFreeOwnedItems(m_outbox);
  if (m_messageList) {
    // Expired messages can only be cleared while the list still exists, hence before the reset.
    m_messageList->DeleteExpiredMessages();
    m_messageList.reset();
  }
  m_inboxView.reset();
  m_outboxView.reset();
  if (m_selectedColour) DestroyTollaColor(m_selectedColour);
  if (m_rowColour) DestroyTollaColor(m_rowColour);
  PayrollModuleState& state = PayrollState();
  if (state.patchCheck) CheckForPatches(1);
  // The flag is shared by the module, so clearing it keeps the next payroll object from repeating
  // the check.
  state.patchCheck = false;
}

void COLPayroll::SetListViews(std::unique_ptr<CTabList> inbox, std::unique_ptr<CTabList> outbox) {
  m_inboxView = std::move(inbox);
  m_outboxView = std::move(outbox);
}

// Takes the fonts at most once per object, which matches the single release in the destructor.
void COLPayroll::TakeFonts() {
  if (m_tookFonts) return;
  TakePayrollFonts();
  m_tookFonts = true;
}

// An object id other than the outbox's means the inbox. The view learns the new row count before
// the refresh, so the redraw works with the rows that exist now. Either part is skipped when there
// is no view or no open form.
void COLPayroll::RefreshList(HWND manager, int32_t object, int32_t rows) {
  CTabList* view = object == kPayrollObjOutbox ? m_outboxView.get() : m_inboxView.get();
  if (view) view->SetRowCount(rows);
  if (FormWinIsOpen(manager)) FormMgrRefreshObj(manager, object);
}

bool COLPayroll::AddResponse(COnlineSendManager::ItemType type,
                             COnlineSendManager::ItemType responseType, short index) {
  return Guarded(LX_HERE, "LX - Send Center: AddResponse", false, [&] {
    Util::TString summary = GetResponseSummary(type, responseType, index);
    Util::TString detail = GetResponseDetail(type, responseType, index);
    // A vendor payment answer of type 9 is matched against payroll data rows, the only type
    // UpdateOutbox creates. Other answers look for rows of their own type.
    int32_t compared =
        type == COnlineSendManager::kItemVendorPayments && responseType == 9 ? kPayrollData : type;
    if (summary.IsEmpty() && detail.IsEmpty()) return false;
    for (const UListEntry<PSOutboxItem>& e : m_outbox.Entries()) {
      // The answer counts only when a selected row of that type exists. The first match adds it
      // and returns, so three selected payroll rows still give one inbox row.
      if (!e.item || e.item->m_requestType != compared || !e.item->IsSelected()) continue;
      m_inbox.Append(std::make_unique<PSResponseItem>(responseType, summary, detail));
      return true;
    }
    return false;
  });
}

// Uses kind 2, so the header is placed into the message subject format. A null header or body
// becomes an empty text.
void COLPayroll::AddMessage(Util::TString* header, Util::TString* body) {
  GuardedVoid(LX_HERE, "LX - Send Center: AddMessage", [&] {
    m_inbox.Append(std::make_unique<PSResponseItem>(2, header ? *header : Util::TString(),
                                                    body ? *body : Util::TString()));
  });
}

int32_t COLPayroll::GetInboxCount() { return static_cast<int32_t>(m_inbox.Count()); }

bool COLPayroll::GetInboxListText(PayrollRowRequest& request) {
  PSResponseItem* row = m_inbox.At(request.row);
  if (!row) return false;
  char text[kInboxListTextSize] = {};
  row->GetListText(text);
  request.text = text;
  // Answers and warnings stay plain here. Only a service message that the library's list still
  // holds unread turns bold.
  request.bold = false;
  if (row->GetKind() == kPayrollKindServiceMessage && m_messageList) {
    int32_t index = m_messageList->GetMessageIndex(row->m_messageId);
    // The index is tested first, because a stored message may no longer have an entry in the
    // library's list.
    request.bold = index != CMessageList::kAbsent && !m_messageList->HasBeenRead(index);
  }
  return request.bold;
}

void COLPayroll::GetOutboxListText(PayrollRowRequest& request) {
  PSOutboxItem* row = m_outbox.At(request.row);
  if (!row) return;
  char own[kOutboxListTextSize] = {};
  row->GetListText(own);
  std::string text = own;
  if (row->GetItemKind() == kPayrollOutboxKindPayrollData) {
    // The summary is fetched from the library at the first request and reused afterwards, as the
    // list may ask for the same row many times.
    if (row->m_summaryBuilt) {
      text += row->m_summary;
    } else {
      Util::TString summary =
          GetRequestSummary(kPayrollData, static_cast<Line>(row->m_summaryLine));
      if (!summary.IsEmpty()) {
        text += summary.c_str();
        CopyOutText(row->m_summary, sizeof row->m_summary, summary.c_str());
        row->m_summaryBuilt = true;
      } else {
        // A row without data is deselected, so AddResponse no longer counts it. The built flag
        // stays false, and the next request asks the library again.
        if (row->IsSelected()) row->ToggleSelected();
        CopyOutText(row->m_summary, sizeof row->m_summary, PayrollText(kTextNoDataSummary).c_str());
        text += row->m_summary;
        // Edit stores the detail as the message body, so the view has a text to show for an empty
        // row too.
        CopyOutText(row->m_detail, sizeof row->m_detail, PayrollText(kTextNoDataDetail).c_str());
      }
    }
  }
  request.text = text;
}

void COLPayroll::UpdateOutbox(HWND manager) {
  // Rows are made afresh each time. Pointers to old rows die here, and views opened from payroll
  // rows close with them.
  UListFreeOwnedItems(m_outbox);
  auto add = [this](Line line, bool always) {
    // Lines added with always set skip this test, so they can appear without a summary;
    // GetOutboxListText then gives them the no-data text.
    if (!always && GetRequestSummary(kPayrollData, line).IsEmpty()) return;
    auto row = std::make_unique<PSOutboxItem>(kPayrollData, line);
    row->ToggleSelected();
    m_outbox.Append(std::move(row));
  };
  if (COnlineFeatureSendStatus::GetShowDDAndUsageDataInSendCenter()) {
    add(COnlineSendManager::kLineDirectDeposit, false);
    if (PSTestServiceStatus(1, 4)) {
      add(COnlineSendManager::kLineStateTaxes, false);
      add(COnlineSendManager::kLineLocalTaxes, false);
    }
    if (PSTestServiceStatus(2, 4)) add(COnlineSendManager::kLineVendorDirectDeposit, false);
  }
  if (COnlineFeatureSendStatus::GetShowDD4VInSendCenter())
    add(COnlineSendManager::kLineDirectDepositForVendors, false);
  // The count before the paychecks line is added is the index that line will get: with two rows so
  // far it becomes row 2. If the line is left out, the index falls to the next row added.
  m_curOutboxRow = static_cast<int32_t>(m_outbox.Count());
  add(COnlineSendManager::kLinePaychecks, false);
  if (COnlineFeatureSendStatus::GetIsCloudV2Offered()) add(COnlineSendManager::kLineCloudV2, false);
  if (COnlineFeatureSendStatus::GetShowCloudInSendCenter())
    add(COnlineSendManager::kLineCloud, true);
  // Keeps the outbox from being empty, so there is a row to explain that nothing waits.
  if (m_outbox.Count() == 0) add(COnlineSendManager::kLineNothingToSend, true);
  auto rows = static_cast<int32_t>(m_outbox.Count());
  // With two rows above and none added after them, the index 2 is past the end and goes back to 0.
  if (m_curOutboxRow >= rows) m_curOutboxRow = rows > 0 ? 0 : -1;
  LogProgress(LX_HERE, "%s",
              "LX - Send Center - Updateoutbox Refresh Started:  Form: OLP_OUTBOX. \n");
  RefreshList(manager, kPayrollObjOutbox, rows);
  LogProgress(LX_HERE, "%s", "LX - Send Center - Updateoutbox Refresh Done:  Form: OLP_OUTBOX. \n");
}

void COLPayroll::UpdateInbox(HWND manager) {
  UListFreeOwnedItems(m_inbox);
  bool showDD = COnlineFeatureSendStatus::GetShowDDAndUsageDataInSendCenter();
  bool showDD4V = COnlineFeatureSendStatus::GetShowDD4VInSendCenter();
  // Both subjects are fetched once before the loop, to compare each stored message with.
  Util::TString ddSubject = GetResponseSummary(kPayrollData, kPayrollData, 0);
  Util::TString vendorSubject = GetVendorResponseSummary();
  std::vector<std::unique_ptr<PSResponseItem>> rows;
  for (const PSMessage& message : StoredMessages()) {
    // Copies of outbox rows lie in the same store as received messages, and the direction tells
    // them apart.
    if (message.m_direction == kPayrollCopyOfOutboxRow || message.m_direction == 1) continue;
    // An answer the centre does not show is left out (an empty subject never matches, so no
    // message goes for want of a summary).
    if (!showDD && !ddSubject.IsEmpty() && message.m_subject == ddSubject.c_str()) continue;
    if (!showDD4V && !vendorSubject.IsEmpty() && message.m_subject == vendorSubject.c_str())
      continue;
    rows.push_back(std::make_unique<PSResponseItem>(message));
  }
  // The stable sort keeps messages with the same time and rank in the order of the store.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return ListsBefore(*a, *b); });
  for (auto& row : rows) m_inbox.Append(std::move(row));
  bool any = m_inbox.Count() > 0;
  // The selection returns to the top, because an old index could now stand for another message.
  m_curInboxRow = any ? 0 : -1;
  EnableInboxButtons(manager, any);
  LogProgress(LX_HERE, "%s",
              "LX - Send Center - Updateinbox Refresh started:  Form: OLP_INBOX. \n");
  RefreshList(manager, kPayrollObjInbox, static_cast<int32_t>(m_inbox.Count()));
  LogProgress(LX_HERE, "%s", "LX - Send Center - Updateinbox Refresh Done:  Form: OLP_INBOX. \n");
}

void COLPayroll::SyncServiceMessages() {
  if (!m_messageList) return;
  // The list as the library holds it now (a send may have changed it).
  m_messageList->Init();
  for (const PSMessage& message : StoredMessages()) {
    if (message.m_kind != kPayrollKindServiceMessage) continue;
    int32_t index = m_messageList->GetMessageIndex(message.m_messageId);
    // The library no longer knows this message, so its stored copy goes.
    if (index == CMessageList::kAbsent) {
      DeletePayrollMessage(message.m_messageId);
    } else if (!m_messageList->ShouldShowMessage(index, 0)) {
      DeletePayrollMessage(message.m_messageId);
      // With the id back at 0 the entry counts as not stored, so the second pass of a later run
      // can store it again once it may be shown.
      m_messageList->SetUniqueID(index, 0);
    }
  }
  // The list is read again, so that the second pass works on it after the changes to the ids.
  m_messageList->Init();
  for (int32_t index = 0; index < m_messageList->GetMessageCount(); ++index) {
    // An id other than 0 means the message already has a record; without this test each run would
    // store it again.
    if (m_messageList->GetUniqueID(index) != 0 || !m_messageList->ShouldShowMessage(index, 0))
      continue;
    char header[257] = {};
    char fileName[257] = {};
    m_messageList->GetHeader(index, header, sizeof header);
    m_messageList->GetFileName(index, fileName, sizeof fileName);
    DateType32 first;
    DateType32 second;
    m_messageList->GetDates(index, first, second);
    // Constructing the row writes the record. The row itself is dropped at the end of the loop
    // step and the record stays, unlike the copy of a payroll outbox row.
    PSResponseItem stored(header, fileName, first, second);
    // This is the link between list and store: if the new message has id 42, its record has the
    // key "2A" and GetMessageIndex(42) finds this entry in the next run.
    m_messageList->SetUniqueID(index, stored.m_messageId);
  }
}

void COLPayroll::DrawInboxRow(PayrollRowDraw& draw) {
  PSResponseItem* row = m_inbox.At(draw.row);
  if (draw.part != 4 || !row) return;
  // Stays false for answers, warnings and service messages missing from the list, so these are
  // drawn in the bold font.
  bool readService = false;
  if (row->GetKind() == kPayrollKindServiceMessage && m_messageList) {
    int32_t index = m_messageList->GetMessageIndex(row->m_messageId);
    readService = index != CMessageList::kAbsent && m_messageList->HasBeenRead(index);
  }
  draw.font = readService ? PayrollListFont() : PayrollBoldListFont();
  draw.background = draw.selected ? m_selectedColour : m_rowColour;
  draw.textColour = kTextColour;
  if (row->GetItemKind() == InboxListItem::kInboxHomeBankingMail)
    draw.icon = row->GetKind() == kPayrollKindServiceMessage ? kPayrollIconServiceMessage
                : row->GetKind() == kPayrollKindWarning      ? kPayrollIconWarning
                                                             : kPayrollIconReply;
  // The text area shrinks by 20 on each side and 3 at the bottom: left 0, right 300, bottom 18
  // become 20, 280 and 15.
  draw.rect.left += kRowTextInset;
  draw.rect.right -= kRowTextInset;
  draw.rect.bottom -= kRowBottomInset;
  draw.focus = false;
}

void COLPayroll::DeleteCurInboxItem() {
  PSResponseItem* row = m_inbox.At(m_curInboxRow);
  if (!row || !AskDelete()) return;
  // The library's list goes first. When it refuses, the stored record is kept, so the two do not
  // drift apart.
  if (row->GetKind() == kPayrollKindServiceMessage && m_messageList &&
      !m_messageList->DeleteMessage(m_messageList->GetMessageIndex(row->m_messageId), 1))
    return;
  row->Delete();
}

// A service message is shown by the library, a warning from the text the row holds, and another
// message in a view that reads the stored record.
void COLPayroll::ViewCurInboxItem() {
  PSResponseItem* row = m_inbox.At(m_curInboxRow);
  if (!row) return;
  if (row->GetKind() == kPayrollKindServiceMessage) {
    if (!m_messageList) return;
    int32_t index = m_messageList->GetMessageIndex(row->m_messageId);
    // Once marked, the row is drawn in the plain list font at the next redraw.
    m_messageList->MarkAsRead(index);
    m_messageList->ShowMessage(index, 0, 0);
  } else if (row->GetKind() == kPayrollKindWarning) {
    PayrollWarningMessageHandler::ShowMessage(row->GetBodyText());
  } else {
    row->View(0);
  }
}

// ---- CPayBasicMsg ----------------------------------------------------------------------------

CPayBasicMsg::~CPayBasicMsg() = default;

// Rows number the shown messages only, while the library numbers all of them. With messages 0 to 3
// and message 1 hidden, rows 0, 1 and 2 stand for 0, 2 and 3, so current row 1 gives index 2.
int32_t CPayBasicMsg::CurrentIndex() const {
  CMessageList* list = GetMessageList();
  return list && m_curInboxRow >= 0 ? list->GetMessageIndexFromDisplayIndex(m_curInboxRow)
                                    : CMessageList::kAbsent;
}

// The base class counts m_inbox, which is not filled here; UpdateInbox keeps this count.
int32_t CPayBasicMsg::GetInboxCount() { return m_displayedCount; }

bool CPayBasicMsg::GetInboxListText(PayrollRowRequest& request) {
  CMessageList* list = GetMessageList();
  if (!list) return false;
  int32_t index = list->GetMessageIndexFromDisplayIndex(request.row);
  char header[257] = {};
  // A row for which the list has no header leaves the request as it came.
  if (!list->GetHeader(index, header, sizeof header)) return false;
  request.text = header;
  request.bold = !list->HasBeenRead(index);
  return request.bold;
}

void CPayBasicMsg::UpdateInbox(HWND manager) {
  CMessageList* list = GetMessageList();
  m_displayedCount = 0;
  if (list) {
    // The list is read afresh before display indexes are handed out, as they are set per message
    // index.
    list->Init();
    for (int32_t index = 0; index < list->GetMessageCount(); ++index) {
      // A message not shown keeps no display index from an earlier window.
      if (!list->ShouldShowMessage(index, 1) || m_displayedCount == 0x7FFF) {
        // The cap of 32767 allows rows 0 to 32766. Messages beyond it are treated like hidden
        // ones.
        list->SetDisplayIndex(index, -1);
        continue;
      }
      list->SetDisplayIndex(index, m_displayedCount);
      list->MarkAsPresented(index);
      ++m_displayedCount;
    }
  }
  if (m_displayedCount > 0) {
    // Rows count from 0: the first row is the current one, and a current row past the end
    // becomes the last.
    if (m_curInboxRow < 0) m_curInboxRow = 0;
    // The current row is kept where possible: row 4 with three messages left becomes row 2.
    m_curInboxRow = std::min<int32_t>(m_curInboxRow, m_displayedCount - 1);
    EnableInboxButtons(manager, true);
  } else {
    m_curInboxRow = -1;
    EnableInboxButtons(manager, false);
  }
  RefreshList(manager, kPayrollObjInbox, m_displayedCount);
}

void CPayBasicMsg::DrawInboxRow(PayrollRowDraw& draw) {
  CMessageList* list = GetMessageList();
  // Only rows numbered by the last UpdateInbox have a display index to look up.
  if (draw.part != 4 || !list || draw.row < 0 || draw.row >= m_displayedCount) return;
  int32_t index = list->GetMessageIndexFromDisplayIndex(draw.row);
  draw.font = list->HasBeenRead(index) ? PayrollListFont() : PayrollBoldListFont();
  draw.background = draw.selected ? m_selectedColour : m_rowColour;
  draw.textColour = kTextColour;
  draw.icon = kPayrollIconServiceMessage;
  draw.rect.left += kRowTextInset;
  draw.rect.right -= kRowTextInset;
  draw.rect.bottom -= kRowBottomInset;
  draw.focus = false;
}

void CPayBasicMsg::DeleteCurInboxItem() {
  CMessageList* list = GetMessageList();
  if (!list || m_curInboxRow < 0 || !AskDelete()) return;
  // Only the library's list changes. The display indexes and the row count hold the old state
  // until UpdateInbox runs again.
  list->DeleteMessage(CurrentIndex(), 1);
}

void CPayBasicMsg::ViewCurInboxItem() {
  CMessageList* list = GetMessageList();
  if (!list || m_curInboxRow < 0) return;
  // The row is turned into a message index once, so that the message marked as read is the one
  // shown.
  int32_t index = CurrentIndex();
  list->MarkAsRead(index);
  list->ShowMessage(index, 0, 1);
}
