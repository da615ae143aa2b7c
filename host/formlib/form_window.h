// The form engine's windows and objects, shared by the form engine and by the interview
// engine, which shows its pages as forms and drives them with the user's answers.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/win.h"
#include "hostenv/hostui.h"

#include "formlib/form_resource.h"

struct PickList {
  struct Item {
    int32_t id;
    std::string text;
  };
  std::vector<Item> items;
};

struct TollaTableTag {
  HWND form = nullptr;
  int32_t object = 0;
  TollaTableProc proc = nullptr;
  uint32_t rowSize = 0;
  void* row = nullptr;  // the row record the procedure made (message 98)
  short currentRow = 0;
  short selectedRow = -1;
  std::vector<TableColumnDesc> columns;
  std::vector<std::string> titles;
  std::vector<int32_t> columnLists;  // string lists of pick-list columns (0: none)
  std::vector<bool> enabled;         // the cells of the row being fetched
  ~TollaTableTag();
};

// A sub-tab control of a form: its tabs (the "tab" objects right after it) with their pages as
// made so far, the tab shown and its page.
struct SubTabTag {
  struct Tab {
    int32_t id = 0;
    std::string title;
    int32_t formId = 0;
    bool removed = false;
    HWND__* page = nullptr;  // made the first time the tab is shown, among the windows
  };
  HWND__* form = nullptr;
  int32_t object = 0;
  SubTabProcPtr proc = nullptr;
  void* data = nullptr;
  std::vector<Tab> tabs;
  int32_t active = 0;
  HWND__* shown = nullptr;  // the active tab's page; null when it has none
};

struct FormObj {
  Forms::ObjectDef def;
  std::string text;
  bool enabled = true;
  bool visible = true;
  intptr_t value = 0;     // progress, check state, bitmap, font, chosen item or account
  bool selected = false;  // an unbound radio
  short view = 0;         // account fields: host type + 1, 0 every account
  int32_t group = 0;      // radios: the choice object they belong to
  uint32_t color = 0;     // the text's colour (0x00BBGGRR)
  uint32_t backColor = kFormDefaultBackColor;
  LXRect rect;  // where it is on its form, in pixels
  FormSizeRange sizeRange;
  int32_t rowHeight = 0;  // a list's rows, in pixels (0: the engine's own)
  int32_t refreshes = 0;  // FormMgrRefreshObj calls, for code that checks a redraw was asked
  HWND__* owner = nullptr;
  std::unique_ptr<TollaTableTag> table;
  std::unique_ptr<PickList> pickList;  // a list the object took (FormMgrSetObjPickListHandle)
  uint32_t flags = 0;
  CTabList* list = nullptr;                       // borrowed: the list that draws a list object
  std::unique_ptr<SubTabTag> subTab;              // a sub-tab control bound to its procedure
  std::vector<std::unique_ptr<CFilter>> filters;  // account fields: the accounts they keep
};

struct HWND__ {
  HINSTANCE instance = nullptr;
  int32_t formId = 0;
  std::string title;
  std::string resourceTitle;  // the title with its placeholders, once they were filled
  std::list<FormObj> objects;
  FormProcPtr proc = nullptr;
  void* refCon = nullptr;
  void* data = nullptr;
  HWND parent = nullptr;
  bool modal = false;
  short* result = nullptr;
  std::vector<FormBinding> bindings;
  bool open = true;
  bool accepted = false;
  int busy = 0;  // procedure calls in progress; a closed form is destroyed once it is 0
  int32_t focus = 0;
  bool driven = false;         // shown by another engine (the interview's pages), which ends it
  SubTabTag* strip = nullptr;  // a sub-form: the sub-tab control whose page it is
  int32_t timerId = 0;         // the timer that runs (0 none) and its interval
  uint32_t timerMs = 0;
  LXWindowRect rect{100, 100, 740, 580};
  bool askBeforeClose = false;  // the user's close is put to the procedure first

  HWND__() = default;
  HWND__(const HWND__&) = delete;
  HWND__& operator=(const HWND__&) = delete;
  ~HWND__() {
    for (const FormBinding& b : bindings)
      if (b.kind == kBindBinder) delete static_cast<FOBinderBase*>(b.target);
  }
};

namespace Forms {

// Makes a window of the form resource without running it (no events sent); null when the
// resource is missing. The window is kept among the open ones until DestroyWindow.
HWND MakeWindow(HINSTANCE instance, int32_t formId, FormProcPtr proc, void* refCon, void* data,
                HWND parent, bool modal, short* result);
// Binds objects to caller data (replacing an earlier binding of the object) and shows the
// bound values; tables are set up through their procedure.
void Bind(HWND form, const std::vector<FormBinding>& bindings);
void DestroyWindow(HWND form);
long Send(HWND form, short event, int32_t object, intptr_t param = 0);
FormObj* Find(HWND form, int32_t id);
// The form as the user sees it.
Host::Prompt ViewOf(HWND form);
// Applies the fields and table cells of an answer in order, sending each its events. False
// when a value was refused (the object keeps its value) or the form closed meanwhile.
bool ApplyFields(HWND form, const Host::Answer& answer);

// Sub-tabs (sub_tabs.cpp): a control bound to an object of the form; the start tabs of the
// form's controls shown; a tab shown (false for a tab the control lacks or removed); the form
// that owns an object of the id (the form itself, else a page shown); the pages shown; the
// pages' end, after their window's.
void BindSubTab(HWND form, FormObj& object, const FormBinding& binding);
void EnterStartTabs(HWND form);
bool ShowTab(SubTabTag& subTab, int32_t tab);
HWND OwnerOfObject(HWND form, int32_t id);
std::vector<HWND> PagesOf(HWND form);
void DestroyPages(HWND form);

}  // namespace Forms
