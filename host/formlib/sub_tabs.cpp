// Tab strips of the headless form engine: a strip keeps its tabs and shows the active tab's
// page as a sub-form, a form of its own among the windows (so that it is found by its form id)
// that the strip's window shows and ends. The window's procedure hears of its destruction
// before its pages do, so that a page's procedure can tell that its window is gone.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"

#include "formlib/form_resource.h"
#include "formlib/form_window.h"

namespace {

SubTabTag::Tab* TabOf(SubTabHandle strip, int32_t tab) {
  if (!strip) return nullptr;
  for (SubTabTag::Tab& t : strip->tabs)
    if (t.id == tab) return &t;
  return nullptr;
}

// The page hears of its end while it still is the strip's page.
void ClosePage(SubTabTag& strip) {
  HWND page = strip.page;
  if (!page) return;
  Forms::DestroyWindow(page);
  strip.page = nullptr;
}

void Enter(SubTabTag& strip, int32_t tab) {
  SubTabTag::Tab* t = TabOf(&strip, tab);
  if (!t || t->removed || !strip.form || !strip.form->open) return;
  ClosePage(strip);
  strip.active = tab;
  FormProcPtr proc = nullptr;
  if (!strip.proc ||
      strip.proc(&strip, kSubTabMsgGetSubFormProc, tab, reinterpret_cast<intptr_t>(&proc)) == 0 ||
      !proc || t->formId == 0)
    return;
  HWND page = Forms::MakeWindow(strip.form->instance, t->formId, proc, nullptr, nullptr, strip.form,
                                false, nullptr);
  if (!page) return;
  page->driven = true;  // its window shows it and ends it
  page->strip = &strip;
  strip.page = page;
  ++page->busy;
  Forms::Send(page, kFormEventSubFormInit, 0, reinterpret_cast<intptr_t>(page));
  if (page->open) Forms::Send(page, kFormEventInit, 0);
  if (page->open) Forms::Send(page, kFormEventGetData, 0);
  if (page->open) Forms::Send(page, kFormEventFirstIdle, 0);
  --page->busy;
}

std::vector<SubTabTag*> StripsOf(HWND form) {
  std::vector<SubTabTag*> strips;
  if (!form) return strips;
  for (FormObj& o : form->objects)
    if (o.subTab) strips.push_back(o.subTab.get());
  return strips;
}

}  // namespace

namespace Forms {

void BindSubTab(HWND form, FormObj& object, const FormBinding& binding) {
  auto strip = std::make_unique<SubTabTag>();
  strip->form = form;
  strip->object = object.def.id;
  strip->proc = binding.subTabProc;
  strip->data = binding.target;
  bool after = false;
  for (const FormObj& o : form->objects) {
    if (&o == &object) {
      after = true;
      continue;
    }
    if (!after) continue;
    if (o.def.kind != "tab") break;
    strip->tabs.push_back({o.def.id, o.def.text, o.def.subForm, false});
  }
  object.subTab = std::move(strip);
}

void EnterStartTabs(HWND form) {
  for (SubTabTag* strip : StripsOf(form)) {
    std::vector<int32_t> left;
    for (const SubTabTag::Tab& t : strip->tabs)
      if (!t.removed) left.push_back(t.id);
    if (left.empty()) continue;
    long start = strip->proc ? strip->proc(strip, kSubTabMsgGetStartTab, 0, 0) : 0;
    if (start < 0 || static_cast<size_t>(start) >= left.size()) start = 0;
    Enter(*strip, left[static_cast<size_t>(start)]);
    if (!form->open) return;
  }
}

HWND OwnerOfObject(HWND form, int32_t id) {
  if (!form || Find(form, id)) return form;
  for (SubTabTag* strip : StripsOf(form))
    if (strip->page && Find(strip->page, id)) return strip->page;
  return form;
}

std::vector<HWND> PagesOf(HWND form) {
  std::vector<HWND> pages;
  for (SubTabTag* strip : StripsOf(form))
    if (strip->page && strip->page->open) pages.push_back(strip->page);
  return pages;
}

void DestroyPages(HWND form) {
  for (SubTabTag* strip : StripsOf(form)) ClosePage(*strip);
}

}  // namespace Forms

SubTabHandle FOSubTabGetSubTabHandle(HWND form, int32_t object) {
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  return o ? o->subTab.get() : nullptr;
}

void* FOSubGetDataHandle(SubTabHandle strip) { return strip ? strip->data : nullptr; }

bool FOSubTabRemoveTab(SubTabHandle strip, int32_t tab) {
  SubTabTag::Tab* t = TabOf(strip, tab);
  if (!t) return false;
  t->removed = true;
  if (strip->active == tab) {
    strip->active = 0;
    ClosePage(*strip);
  }
  return true;
}

void FOSubTabSetTitle(SubTabHandle strip, int32_t tab, short /*titleType*/, const char* title) {
  if (SubTabTag::Tab* t = TabOf(strip, tab)) t->title = title ? title : "";
}

std::string FOSubTabGetTitle(SubTabHandle strip, int32_t tab) {
  SubTabTag::Tab* t = TabOf(strip, tab);
  return t ? t->title : std::string();
}

void FOSubTabSetActiveTab(SubTabHandle strip, int32_t tab, bool /*redraw*/) {
  if (strip) Enter(*strip, tab);
}

int32_t FOSubTabGetActiveTab(SubTabHandle strip) { return strip ? strip->active : 0; }

SubTabHandle SubFormGetParentObjHandle(HWND subForm) {
  return FormWinIsOpen(subForm) ? subForm->strip : nullptr;
}

HWND FOSubGetWindow(SubTabHandle strip) { return strip ? strip->form : nullptr; }

bool SubFormSetOffsets(HWND subForm, const std::vector<FormBinding>& bindings) {
  if (!FormWinIsOpen(subForm) || !subForm->strip) return false;
  Forms::Bind(subForm, bindings);
  return true;
}

HWND FormMgrGetWindow(HWND manager) {
  if (!FormWinIsOpen(manager)) return nullptr;
  return manager->strip ? manager->strip->form : manager;
}
