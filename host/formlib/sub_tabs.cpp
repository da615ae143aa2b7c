// Sub-tab controls of the headless form engine: a choice of tabs, each with a page (a sub-form
// window of its own resource) made the first time its tab is shown. The user sees the tabs and
// the shown page's objects as part of the window; answers for the page's objects go to it.
#include <algorithm>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "hostenv/hostui.h"

#include "formlib/form_window.h"

namespace {

const FormObj* TabOf(HWND form, int32_t tab) {
  for (const FormObj& o : form->objects)
    if (o.def.kind == "tab" && o.def.id == tab) return &o;
  return nullptr;
}

FormObj* ControlOf(HWND form, int32_t object) {
  FormObj* o = FormWinIsOpen(form) ? Forms::Find(form, object) : nullptr;
  return o && o->subTab ? o : nullptr;
}

HWND PageOf(const SubTabTag& tag, int32_t tab) {
  for (const auto& [id, page] : tag.pages)
    if (id == tab) return page;
  return nullptr;
}

}  // namespace

namespace Forms {

void BindSubTab(HWND form, FormObj& control, const FormBinding& binding) {
  auto tag = std::make_unique<SubTabTag>();
  tag->form = form;
  tag->object = control.def.id;
  tag->proc = binding.subTabProc;
  tag->data = binding.target;
  control.subTab = std::move(tag);
  if (!control.subTab->proc) return;
  // The tabs follow the control in the resource; the callback names the first one by index.
  std::vector<int32_t> tabs;
  for (const FormObj& o : form->objects)
    if (o.def.kind == "tab") tabs.push_back(o.def.id);
  long start = control.subTab->proc(control.subTab.get(), kSubTabGetStartTab, 0, nullptr);
  if (start >= 0 && static_cast<size_t>(start) < tabs.size())
    ShowTab(form, control, tabs[static_cast<size_t>(start)]);
}

bool ShowTab(HWND form, FormObj& control, int32_t tab) {
  SubTabTag* tag = control.subTab.get();
  const FormObj* tabObject = TabOf(form, tab);
  if (!tag || !tag->proc || !tabObject) return false;
  FormProcPtr procedure = nullptr;
  tag->proc(tag, kSubTabGetProc, tab, &procedure);
  if (!FormWinIsOpen(form)) return false;
  if (!procedure) return false;
  tag->activeTab = tab;
  HWND page = PageOf(*tag, tab);
  if (!page) {
    page = MakeWindow(form->instance, tabObject->def.subForm, procedure, nullptr, nullptr, form,
                      false, nullptr);
    if (!page) return false;
    page->driven = true;  // the window runs it, and ends it
    PlaceBehind(page, form);
    tag->pages.emplace_back(tab, page);
    Send(page, kSubFormEventInit, 0);
  }
  Send(page, kSubFormEventShown, 0);
  return true;
}

void AddSubTabView(HWND form, FormObj& control, Host::Prompt& prompt) {
  SubTabTag* tag = control.subTab.get();
  if (!tag) return;
  Host::PromptField tabs;
  tabs.kind = Host::PromptField::Kind::kChoice;
  tabs.id = control.def.id;
  tabs.label = control.def.text.empty() ? "Tab" : Forms::ShownLabel(control.def.text);
  for (const FormObj& o : form->objects) {
    if (o.def.kind != "tab" || !o.visible) continue;
    Host::PromptOption option;
    option.id = o.def.id;
    option.text = Forms::ShownLabel(o.text);
    option.selected = o.def.id == tag->activeTab;
    if (option.selected) tabs.value = option.text;
    tabs.options.push_back(option);
  }
  prompt.fields.push_back(tabs);
  HWND page = PageOf(*tag, tag->activeTab);
  if (!page || !page->open) return;
  Host::Prompt view = ViewOf(page);
  bool haveAffirmative = std::any_of(prompt.buttons.begin(), prompt.buttons.end(),
                                     [](const Host::PromptButton& b) { return b.affirmative; });
  prompt.lines.insert(prompt.lines.end(), view.lines.begin(), view.lines.end());
  prompt.fields.insert(prompt.fields.end(), view.fields.begin(), view.fields.end());
  for (Host::PromptButton b : view.buttons) {
    if (haveAffirmative) b.affirmative = false;
    prompt.buttons.push_back(b);
  }
}

HWND ShownPage(HWND form) {
  for (const FormObj& o : form->objects) {
    if (!o.subTab) continue;
    HWND page = PageOf(*o.subTab, o.subTab->activeTab);
    if (page && page->open) return page;
  }
  return nullptr;
}

void DestroyPages(HWND form) {
  for (FormObj& o : form->objects) {
    if (!o.subTab) continue;
    auto pages = std::move(o.subTab->pages);
    o.subTab->pages.clear();
    for (const auto& entry : pages) DestroyWindow(entry.second);
  }
}

}  // namespace Forms

void* FOSubGetDataHandle(SubTabTag* subTab) { return subTab ? subTab->data : nullptr; }

HWND FOSubTabGetWindow(SubTabTag* subTab) { return subTab ? subTab->form : nullptr; }

int32_t FOSubTabGetActiveTab(HWND form, int32_t subTabObject) {
  FormObj* control = ControlOf(form, subTabObject);
  return control ? control->subTab->activeTab : 0;
}

bool FOSubTabSetActiveTab(HWND form, int32_t subTabObject, int32_t tab) {
  FormObj* control = ControlOf(form, subTabObject);
  return control && Forms::ShowTab(form, *control, tab);
}

HWND FOSubTabGetSubForm(HWND form, int32_t subTabObject) {
  FormObj* control = ControlOf(form, subTabObject);
  if (!control) return nullptr;
  HWND page = PageOf(*control->subTab, control->subTab->activeTab);
  return page && page->open ? page : nullptr;
}

HWND SubFormGetParentWindow(HWND subForm) {
  return FormWinIsOpen(subForm) ? subForm->parent : nullptr;
}

bool SubFormSetOffsets(HWND subForm, const std::vector<FormBinding>& bindings) {
  if (!FormWinIsOpen(subForm)) return false;
  bool all = true;
  for (const FormBinding& b : bindings) all = all && Forms::Find(subForm, b.object) != nullptr;
  Forms::Bind(subForm, bindings);
  return all;
}
