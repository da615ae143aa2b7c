// Pick lists, the table calls of a table's procedure, the fonts of a headless engine and the
// host's internal-error report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "formlib/form_window.h"
#include "formlib/messages.h"

namespace {

// Keeps pick lists, table state and font and bitmap handles as plain objects in memory. A list is
// made by PickListNew, filled, sorted if wanted, read by index and freed by PickListDelete. The
// table calls work on a TollaTableTag, passed directly or found through its form and object. Fonts
// and bitmaps share one handle type, which DeleteObject frees. Null handles are accepted
// throughout.
constexpr int32_t kMaxPickListItems = 100000;  // a list that grows without end is refused

// Fonts are handles the engine keeps for the objects given them; nothing is drawn.
struct Font {
  std::string face;
  short height;
  short weight;
};

}  // namespace

// Both kinds of handle are this struct. A font keeps bitmap at 0, and LoadModuleBitmap refuses ids
// below 1, so a nonzero value marks a bitmap.
struct HGDIOBJ__ {
  Font font;
  int32_t bitmap = 0;  // a module bitmap's resource id
};

// Null when memory runs out; the other list calls then do nothing or report an empty list.
PickListHandle PickListNew() { return new (std::nothrow) PickList(); }

// The item that brings the list to 100000 is still taken and the next is refused, leaving the list
// as it was. Ids are not checked for duplicates.
bool PickListAddItem(PickListHandle list, int32_t id, const char* text) {
  if (!list || static_cast<int32_t>(list->items.size()) >= kMaxPickListItems) return false;
  list->items.push_back({id, text ? text : ""});
  return true;
}

void PickListSortItems(PickListHandle list) {
  if (!list) return;
  // Items that compare equal keep the order they were added in. Indexes taken before the sort may
  // name other items after it.
  std::stable_sort(list->items.begin(), list->items.end(),
                   [](const PickList::Item& a, const PickList::Item& b) {
                     return Util::CompareStrings(a.text.c_str(), b.text.c_str(), 0) < 0;
                   });
}

int32_t PickListCountItems(PickListHandle list) {
  return list ? static_cast<int32_t>(list->items.size()) : 0;
}

int32_t PickListGetItemID(PickListHandle list, int32_t index) {
  // The 0 for a bad index could also be the id of an item, so loops should go by
  // PickListCountItems.
  if (!list || index < 0 || index >= PickListCountItems(list)) return 0;
  return list->items[static_cast<size_t>(index)].id;
}

const char* PickListGetItemText(PickListHandle list, int32_t index) {
  if (!list || index < 0 || index >= PickListCountItems(list)) return "";
  // The pointer leads into the item itself and is good only until the list is next added to,
  // sorted or deleted.
  return list->items[static_cast<size_t>(index)].text.c_str();
}

bool PickListHasItem(PickListHandle list, int32_t id) {
  if (!list) return false;
  return std::any_of(list->items.begin(), list->items.end(),
                     [id](const PickList::Item& item) { return item.id == id; });
}

void PickListDelete(PickListHandle list) { delete list; }

// Replaces the columns and enables every cell again, so it has to come before TableEnableColumn,
// which ignores columns not set up here. A negative count is taken as 0.
void TableSetOffsets(TollaTableTag* table, const TableColumnDesc* columns, short count) {
  if (!table) return;
  table->columns.assign(columns, columns + std::max<short>(count, 0));
  table->enabled.assign(table->columns.size(), true);
}

short TableGetCurrentRow(const TollaTableTag* table) { return table ? table->currentRow : 0; }

HWND TableGetForm(const TollaTableTag* table) { return table ? table->form : nullptr; }

void* TableGetRowRecord(const TollaTableTag* table) { return table ? table->row : nullptr; }

void TableEnableColumn(TollaTableTag* table, short column, bool on, short /*format1*/,
                       short /*format2*/) {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (!table || column < 0 || static_cast<size_t>(column) >= table->enabled.size()) return;
  table->enabled[static_cast<size_t>(column)] = on;
}

// Cells are fetched again from the procedure each time the table is shown.
void TableRefreshColumn(TollaTableTag* /*table*/, short /*column*/) {}

void TableSelectRow(HWND form, int32_t object, short row) {
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  if (o && o->table) o->table->selectedRow = row;
}

short TableGetSelectedRow(HWND form, int32_t object) {
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  // A missing form, object or table gives the same -1 as a table with no row selected.
  return o && o->table ? o->table->selectedRow : -1;
}

const char* GetDefFontName() { return "Sans"; }

HFONT GDrawCreateFont(const char* face, short height, short weight) {
  return new (std::nothrow) HGDIOBJ__{Font{face ? face : "", height, weight}};
}

// One font shared by all callers and kept until the program ends; callers do not own it.
HFONT GetTollaFontBold() {
  static HGDIOBJ__ bold{Font{GetDefFontName(), 12, 700}};
  return &bold;
}

void DeleteObject(HGDIOBJ object) {
  // The shared bold font is static, not from new, so deleting it would be undefined behaviour.
  // Callers may therefore pass it here like any other font.
  if (object && object != GetTollaFontBold()) delete object;
}

// The handle only carries the id; the module is not searched, so a handle does not prove the
// bitmap exists.
HBITMAP LoadModuleBitmap(HINSTANCE instance, int32_t id) {
  if (!instance || id <= 0) return nullptr;
  return new (std::nothrow) HGDIOBJ__{Font{}, id};
}

int32_t BitmapResourceId(HBITMAP bitmap) {
  return bitmap && bitmap != GetTollaFontBold() ? bitmap->bitmap : 0;
}

void LXReportError(int32_t error, int32_t code, bool abort) {
  char text[160];
  std::snprintf(text, sizeof text,
                "Lorvanix has encountered a problem (error %d, code %d). Please try again.",
                static_cast<int>(error), static_cast<int>(code));
  // Logged before the user is asked, so the record is there while the box waits. The abort comes
  // last, or the message would never be seen.
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     std::string("formlib: internal error ") + std::to_string(error) + " code " +
                         std::to_string(code));
  Forms::AskMessage("Error", text, {{1, "OK", true}}, 1);
  if (abort) std::abort();
}
