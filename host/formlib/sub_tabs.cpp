// Sub-tab controls of the headless form engine: a control keeps its tabs and shows the active
// tab's page, a sub-form made the first time its tab is shown. Pages are forms of their own
// among the windows (found by their form id), which their window shows and ends. The window's
// procedure hears of its destruction before its pages do, so that a page's procedure can tell
// that its window is gone.
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"

#include "formlib/form_resource.h"
#include "formlib/form_window.h"

namespace {

SubTabTag::Tab* TabOf(SubTabHandle subTab, int32_t tab) {
  if (!subTab) return nullptr;
  for (SubTabTag::Tab& t : subTab->tabs)
    if (t.id == tab) return &t;
  return nullptr;
}

// A page hears of its end while it still is its control's page.
void ClosePage(SubTabTag& subTab, SubTabTag::Tab& tab) {
  HWND page = tab.page;
  if (!page) return;
  if (subTab.shown == page) subTab.shown = nullptr;
  Forms::DestroyWindow(page);
  tab.page = nullptr;
}

std::vector<SubTabTag*> ControlsOf(HWND form) {
  std::vector<SubTabTag*> controls;
  if (!form) return controls;
  for (FormObj& o : form->objects)
    if (o.subTab) controls.push_back(o.subTab.get());
  return controls;
}

// The page of the tab, made (with its first events) when the tab has none yet; null when it
// could not be made or ended during its first events.
HWND PageFor(SubTabTag& subTab, SubTabTag::Tab& tab, FormProcPtr proc) {
  if (tab.page) return tab.page;
  if (tab.formId == 0) return nullptr;
  HWND page = Forms::MakeWindow(subTab.form->instance, tab.formId, proc, nullptr, nullptr,
                                subTab.form, false, nullptr);
  if (!page) return nullptr;
  page->driven = true;  // its window shows it and ends it
  page->strip = &subTab;
  tab.page = page;
  ++page->busy;
  Forms::Send(page, kFormEventSubFormInit, 0, reinterpret_cast<intptr_t>(page));
  if (page->open) Forms::Send(page, kFormEventInit, 0);
  if (page->open) Forms::Send(page, kFormEventGetData, 0);
  if (page->open) Forms::Send(page, kFormEventFirstIdle, 0);
  --page->busy;
  if (page->open) return page;
  ClosePage(subTab, tab);
  return nullptr;
}

}  // namespace

namespace Forms {

void BindSubTab(HWND form, FormObj& object, const FormBinding& binding) {
  auto subTab = std::make_unique<SubTabTag>();
  subTab->form = form;
  subTab->object = object.def.id;
  subTab->proc = binding.subTabProc;
  subTab->data = binding.target;
  bool after = false;
  for (const FormObj& o : form->objects) {
    if (&o == &object) {
      after = true;
      continue;
    }
    if (!after) continue;
    if (o.def.kind != "tab") break;
    subTab->tabs.push_back({o.def.id, o.def.text, o.def.subForm, false, nullptr});
  }
  object.subTab = std::move(subTab);
}

bool ShowTab(SubTabTag& subTab, int32_t tab) {
  SubTabTag::Tab* t = TabOf(&subTab, tab);
  HWND form = subTab.form;
  if (!t || t->removed || !form || !form->open) return false;
  FormProcPtr proc = nullptr;
  if (subTab.proc) subTab.proc(&subTab, kSubTabMsgGetSubFormProc, tab, &proc);
  // The procedure may have ended the window, or changed the tabs.
  t = TabOf(&subTab, tab);
  if (!form->open || !t || t->removed) return false;
  subTab.active = tab;
  subTab.shown = nullptr;
  if (!proc) return true;  // a tab without a page
  HWND page = PageFor(subTab, *t, proc);
  if (!page || !form->open) return true;
  subTab.shown = page;
  Send(page, kFormEventSubFormShown, 0, reinterpret_cast<intptr_t>(page));
  return true;
}

void EnterStartTabs(HWND form) {
  for (SubTabTag* subTab : ControlsOf(form)) {
    std::vector<int32_t> left;
    for (const SubTabTag::Tab& t : subTab->tabs)
      if (!t.removed) left.push_back(t.id);
    if (left.empty()) continue;
    long start = subTab->proc ? subTab->proc(subTab, kSubTabMsgGetStartTab, 0, nullptr) : 0;
    if (!form->open) return;
    if (start < 0 || static_cast<size_t>(start) >= left.size()) start = 0;
    ShowTab(*subTab, left[static_cast<size_t>(start)]);
    if (!form->open) return;
  }
}

HWND OwnerOfObject(HWND form, int32_t id) {
  if (!form || Find(form, id)) return form;
  for (SubTabTag* subTab : ControlsOf(form))
    if (subTab->shown && Find(subTab->shown, id)) return subTab->shown;
  return form;
}

std::vector<HWND> PagesOf(HWND form) {
  std::vector<HWND> pages;
  for (SubTabTag* subTab : ControlsOf(form))
    if (subTab->shown && subTab->shown->open) pages.push_back(subTab->shown);
  return pages;
}

void DestroyPages(HWND form) {
  for (SubTabTag* subTab : ControlsOf(form)) {
    subTab->shown = nullptr;
    for (SubTabTag::Tab& t : subTab->tabs) ClosePage(*subTab, t);
  }
}

}  // namespace Forms

SubTabHandle FOSubTabGetSubTabHandle(HWND form, int32_t object) {
  FormObj* o = FormWinIsOpen(form) ? Forms::Find(form, object) : nullptr;
  return o ? o->subTab.get() : nullptr;
}

void* FOSubGetDataHandle(SubTabHandle subTab) { return subTab ? subTab->data : nullptr; }

HWND FOSubGetWindow(SubTabHandle subTab) { return subTab ? subTab->form : nullptr; }

bool FOSubTabRemoveTab(SubTabHandle subTab, int32_t tab) {
  SubTabTag::Tab* t = TabOf(subTab, tab);
  if (!t) return false;
  t->removed = true;
  if (subTab->active == tab) subTab->active = 0;
  ClosePage(*subTab, *t);
  return true;
}

void FOSubTabSetTitle(SubTabHandle subTab, int32_t tab, short /*titleType*/, const char* title) {
  if (SubTabTag::Tab* t = TabOf(subTab, tab)) t->title = title ? title : "";
}

std::string FOSubTabGetTitle(SubTabHandle subTab, int32_t tab) {
  SubTabTag::Tab* t = TabOf(subTab, tab);
  return t ? t->title : std::string();
}

bool FOSubTabSetActiveTab(SubTabHandle subTab, int32_t tab, bool /*redraw*/) {
  return subTab && Forms::ShowTab(*subTab, tab);
}

int32_t FOSubTabGetActiveTab(SubTabHandle subTab) { return subTab ? subTab->active : 0; }

SubTabHandle SubFormGetParentObjHandle(HWND subForm) {
  return FormWinIsOpen(subForm) ? subForm->strip : nullptr;
}

bool SubFormSetOffsets(HWND subForm, const std::vector<FormBinding>& bindings) {
  if (!FormWinIsOpen(subForm) || !subForm->strip) return false;
  bool all = true;
  for (const FormBinding& b : bindings) all = all && Forms::Find(subForm, b.object) != nullptr;
  Forms::Bind(subForm, bindings);
  return all;
}

bool FormWinSetOffsets(HWND form, const std::vector<FormBinding>& bindings) {
  if (!FormWinIsOpen(form)) return false;
  bool all = true;
  for (const FormBinding& b : bindings) all = all && Forms::Find(form, b.object) != nullptr;
  Forms::Bind(form, bindings);
  return all;
}

HWND FormMgrGetWindow(HWND manager) {
  if (!FormWinIsOpen(manager)) return nullptr;
  return manager->strip ? manager->strip->form : manager;
}
