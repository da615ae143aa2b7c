// The Manage Aliases window and its list.
#include "matching/alias_window.h"

#include <memory>
#include <string>
#include <utility>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "matching/payee_lookup.h"

namespace {

constexpr short kAliasesForCaption = 7;
constexpr short kDeleteTitle = 8;
constexpr short kDeleteQuestion = 9;
constexpr int32_t kNoAliasesError = 506;
constexpr int32_t kOnlineBankingFeature = 68;
constexpr uint32_t kListDrawsItself = 0x400;

// Lives on the stack of DisplayOLBManageAliases, which passes its address to the window, so the
// window procedure must not use it once that function has returned. It owns the list, and through
// the list's rows the loaded aliases.
struct ManageAliasesData {
  Util::TString qualifiedName;
  int32_t recNum = 0;
  std::unique_ptr<AliasTabList> list;
};

// Returns 0 for events and objects it does not handle, -2 for Done and -1 after one of the three
// list buttons, whose cases share the refresh at the end.
long ManageAliasesProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<ManageAliasesData*>(FormProcGetDataHandle(form));
  if (!data || !data->list) return 0;
  if (event == kFormEventInit) {
    std::string caption = FormatWithTexts(
        GetIndString(GetOnlineInstance(), StringList::kAliases, kAliasesForCaption).c_str(),
        data->qualifiedName.c_str());
    FormMgrSetObjTitle(form, kManageAliasesCaption, caption.c_str());
    data->list->AttachToForm(form);
    return 0;
  }
  if (event != kFormEventButton) return 0;
  switch (object) {
    case kFormObjCancel:  // Done
      return -2;
    case kManageAliasesSelectAll:
      data->list->SelectAll(true);
      break;
    case kManageAliasesSelectNone:
      data->list->SelectAll(false);
      break;
    case kManageAliasesDelete:
      // Only an answer of 1 deletes. Any other answer keeps the rows and their selection and still
      // runs the refresh below.
      if (ConfirmMsgO(GetOnlineInstance(), StringList::kAliases, kDeleteTitle, kDeleteQuestion) ==
          1)
        data->list->DeleteSelected();
      break;
    default:
      return 0;
  }
  // SelectAll and DeleteSelected leave the buttons as they were, so their state is worked out
  // again here before the list is redrawn.
  data->list->UpdateButtons();
  FormMgrRefreshObj(form, kManageAliasesList);
  return -1;
}

}  // namespace

AliasTabList::AliasTabList(int32_t nameRecNum) : m_nameRecNum(nameRecNum) {
  for (auto& alias : OnlineBanking::AliasesOfName(nameRecNum)) {
    Row row;
    // The row takes over the alias object, which DeleteSelected later needs to remove the stored
    // record.
    row.alias = std::move(alias);
    m_rows.push_back(std::move(row));
  }
  m_aliasListDataCount = static_cast<int32_t>(m_rows.size());
  SetRowCount(m_aliasListDataCount);
}

AliasTabList::~AliasTabList() = default;

void AliasTabList::AttachToForm(HWND form) {
  // Must be set before UpdateButtons runs, which does nothing while there is no form.
  m_form = form;
  SetFormObj(form, kManageAliasesList, GetOnlineInstance(), kManageAliasesColumns);
  FormObjHandle object = FormWinGetObjHandle(form, kManageAliasesList);
  // Added to the flags already set, so that the object keeps its other settings.
  FormObjSetFlags(object, FormObjGetFlags(object) | kListDrawsItself);
  SetRowCount(m_aliasListDataCount);
  UpdateButtons();
}

void AliasTabList::Click(int32_t row, bool /*select*/) {
  if (!Verify(row >= 0 && row < m_aliasListDataCount, LX_HERE, "item < m_aliasListDataCount"))
    return;
  Row& r = m_rows[static_cast<size_t>(row)];
  // Each click flips the row whatever the select argument says, so a second click clears it again.
  r.selected = r.selected ? 0 : 1;
  UpdateButtons();
}

void AliasTabList::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  int32_t row = LXDrawRecGetRow(draw);
  if (!Verify(row >= 0 && row < m_aliasListDataCount, LX_HERE, "row < m_aliasListDataCount"))
    return;
  const Row& r = m_rows[static_cast<size_t>(row)];
  if (column == 0 && r.selected) DrawCheckInRect(draw, rect);
  if (column == 1 && r.alias) DrawStr(draw, r.alias->GetAliasName().c_str(), rect, GetColJust(1));
}

void AliasTabList::SelectAll(bool selected) {
  for (Row& r : m_rows) r.selected = selected ? 1 : 0;
}

void AliasTabList::DeleteSelected() {
  // The index moves on only past a kept row, because erasing shifts the next row into the same
  // place. With A, B and C and the first two selected, A and then B are erased at index 0, and C
  // stays.
  for (size_t i = 0; i < m_rows.size();) {
    if (!m_rows[i].selected) {
      ++i;
      continue;
    }
    // The stored record goes first, since erasing the row destroys the alias object that deletes
    // it.
    if (m_rows[i].alias) m_rows[i].alias->DeleteFromDisk();
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Click and DrawColField check their row against this count, so it has to follow every change of
  // m_rows.
  m_aliasListDataCount = static_cast<int32_t>(m_rows.size());
  SetRowCount(m_aliasListDataCount);
}

void AliasTabList::UpdateButtons() {
  if (!m_form) return;
  int32_t selected = 0;
  for (const Row& r : m_rows) selected += r.selected ? 1 : 0;
  auto enable = [this](int32_t object, bool on) {
    if (on)
      FormMgrEnableObj(m_form, object);
    else
      FormMgrDisableObj(m_form, object);
  };
  // With three rows and one selected, all three buttons are enabled. With all three selected,
  // Select All is disabled, and with no rows left every button is.
  bool any = m_aliasListDataCount > 0;
  enable(kManageAliasesSelectAll, any && selected < m_aliasListDataCount);
  enable(kManageAliasesSelectNone, selected > 0);
  enable(kManageAliasesDelete, selected > 0);
}

extern "C" LX_EXPORT void DisplayOLBManageAliases(HWND nameForm) {
  GuardedVoid(LX_HERE, "OLB::error in DisplayOLBManageAliases", [&] {
    CName name = CName::GetNameFromFormWin(nameForm);
    if (!FeaturePermissionAvailable(kOnlineBankingFeature, 0, 1)) return;
    ManageAliasesData data;
    data.qualifiedName = name.GetQualifiedName();
    data.recNum = name.GetRecNum();
    // The list is built before the lock is taken, so a name without aliases gets the error message
    // and is never locked.
    data.list = std::make_unique<AliasTabList>(data.recNum);
    if (data.list->RowTotal() == 0) {
      LXErrorMsgO(kNoAliasesError);
      return;
    }
    // The name stays locked while FormWinCreate runs and is released after it returns. Without the
    // lock no window opens.
    if (EdListElementAcquireLock(name) != 1) return;
    FormWinCreate(GetOnlineInstance(), kManageAliasesForm, ManageAliasesProc, nullptr, &data,
                  nameForm, true, nullptr);
    name.ReleaseWriteLock();
  });
}
