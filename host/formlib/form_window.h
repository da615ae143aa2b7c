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

// A sub-tab control: its callback and data, the tab shown and the pages made so far.
struct SubTabTag {
  HWND__* form = nullptr;
  int32_t object = 0;
  SubTabProc proc = nullptr;
  void* data = nullptr;
  int32_t activeTab = 0;
  std::vector<std::pair<int32_t, HWND__*>> pages;  // by tab id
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
  int32_t refreshes = 0;  // FormMgrRefreshObj calls, for code that checks a redraw was asked
  HWND__* owner = nullptr;
  std::unique_ptr<TollaTableTag> table;
  std::unique_ptr<PickList> pickList;  // a list the object took (FormMgrSetObjPickListHandle)
  uint32_t flags = 0;
  CTabList* list = nullptr;           // borrowed: the list that draws a list object
  std::unique_ptr<SubTabTag> subTab;  // a sub-tab control's state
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
  bool driven = false;  // shown by another engine (the interview's pages), which ends it
  int32_t timerId = 0;  // the timer that runs (0 none) and its interval
  uint32_t timerMs = 0;
  LXWindowRect rect{100, 100, 740, 580};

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
// Moves the window behind another one in the engine's order (the front window is last).
void PlaceBehind(HWND window, HWND front);
// A label as the user reads it: without the '&' of an access key, in UTF-8.
std::string ShownLabel(const std::string& cp1252);
// The form as the user sees it.
Host::Prompt ViewOf(HWND form);
// Applies the fields and table cells of an answer in order, sending each its events. False
// when a value was refused (the object keeps its value) or the form closed meanwhile.
bool ApplyFields(HWND form, const Host::Answer& answer);

// Sub-tabs (sub_tabs.cpp): binding a control to its callback (the start tab is shown), the
// view of the tabs and the page shown, the page shown (null none), switching tabs, and the
// pages' end with their window.
void BindSubTab(HWND form, FormObj& control, const FormBinding& binding);
void AddSubTabView(HWND form, FormObj& control, Host::Prompt& prompt);
HWND ShownPage(HWND form);
bool ShowTab(HWND form, FormObj& control, int32_t tab);
void DestroyPages(HWND form);

}  // namespace Forms
