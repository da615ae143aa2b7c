// Where the objects of a form are, how large, in which colours, and the form's size: kept as a
// drawing engine keeps them, so that a procedure that lays its form out can be seen to do so;
// the headless engine draws nothing with them.
#include <cstdint>
#include <vector>

#include "host/formlib.h"

#include "formlib/form_window.h"

namespace {

constexpr int32_t kDialogFontHeight = 16;  // pixels; a vertical form unit is an eighth of it

uint32_t ColorRef(const GlueColorTag& color) {
  return static_cast<uint32_t>(color.red >> 8) | static_cast<uint32_t>(color.green >> 8) << 8 |
         static_cast<uint32_t>(color.blue >> 8) << 16;
}

// Each object's size range, asked of the procedure as the window is sized.
void AskSizeRanges(HWND form) {
  std::vector<int32_t> ids;
  for (const FormObj& o : form->objects) ids.push_back(o.def.id);
  for (int32_t id : ids) {
    FormSizeRange range;
    if (Forms::Send(form, kFormEventSizeRange, id, reinterpret_cast<intptr_t>(&range)) != 1)
      continue;
    if (!FormWinIsOpen(form)) return;
    if (FormObj* o = Forms::Find(form, id)) o->sizeRange = range;
  }
}

// The size the window has, and the one it is given: the procedure is told first (it may lay
// its objects out against the size it had and record the new one itself).
void Resize(HWND form, int32_t width, int32_t height) {
  AskSizeRanges(form);
  if (!FormWinIsOpen(form)) return;
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  FormWinGetSize(form, oldWidth, oldHeight);
  FormEventValues values;
  values.value1 = width;
  values.value2 = height;
  if (Forms::Send(form, kFormEventResized, 0, reinterpret_cast<intptr_t>(&values)) == 0 &&
      FormWinIsOpen(form))
    FMSetSize(form, width, height);
  if (!FormWinIsOpen(form)) return;
  for (HWND page : Forms::PagesOf(form)) {
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    FormWinGetSize(page, pageWidth, pageHeight);
    Resize(page, pageWidth + width - oldWidth, pageHeight + height - oldHeight);
  }
}

}  // namespace

void FormWinResize(HWND form, int32_t width, int32_t height) {
  if (!FormWinIsOpen(form) || width < 0 || height < 0) return;
  ++form->busy;
  Resize(form, width, height);
  --form->busy;
}

void FormWinGetSize(HWND form, int32_t& width, int32_t& height) {
  LXWindowRect rect = WMGetWindowRect(form);
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
}

void FMSetSize(HWND form, int32_t width, int32_t height) {
  if (!FormWinIsOpen(form)) return;
  form->rect.right = form->rect.left + width;
  form->rect.bottom = form->rect.top + height;
}

LXRect FormObjGetPosition(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->rect : LXRect();
}

void FormObjPosition(HWND form, int32_t object, const LXRect& rect) {
  if (FormObj* o = FormWinGetObjHandle(form, object)) o->rect = rect;
}

void FMOffsetObjRect(HWND form, int32_t object, int32_t dx, int32_t dy) {
  FormObj* o = FormWinGetObjHandle(form, object);
  if (!o) return;
  o->rect.left += dx;
  o->rect.right += dx;
  o->rect.top += dy;
  o->rect.bottom += dy;
}

FormSizeRange FormObjGetSizeRange(HWND form, int32_t object) {
  FormObj* o = FormWinGetObjHandle(form, object);
  return o ? o->sizeRange : FormSizeRange();
}

int32_t FormPosition2PixelV(int32_t units, int32_t /*reserved*/) {
  return units * kDialogFontHeight / 8;
}

void ListSetRowHeight(FormObjHandle list, int32_t height, int32_t /*row*/, bool /*redraw*/) {
  if (list && height >= 0) list->rowHeight = height;
}

int32_t ListGetRowHeight(FormObjHandle list) { return list ? list->rowHeight : 0; }

void FormMgrSetObjColor(HWND form, int32_t object, const GlueColorTag& text, short /*textMono*/,
                        const GlueColorTag& back, short /*backMono*/) {
  // A monochrome display's colours are for a display the headless engine has not.
  FormObj* o = FormWinGetObjHandle(form, object);
  if (!o) return;
  o->color = ColorRef(text);
  o->backColor = ColorRef(back);
}
