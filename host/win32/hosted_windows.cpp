// Windows of other libraries carried by the host's forms, as a headless host keeps them: a
// handle that fits in 32 bits, its parent, place, visibility and focus, and the messages sent
// to it, which tests read. Forms of the form engine take the same calls for their state.
#include "win32/hosted_windows.h"

#include <map>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/winuser.h"
#include "hostenv/messages.h"

#include "formlib/form_windows.h"

namespace {

// One record serves both kinds of window. SendMessageA fills messages and reads answer for library
// windows alone; a form's record is used mainly for its state.
struct Window {
  Host::WindowState state;
  // Set by CreateChildWindow alone. Records that Find makes for forms keep false, and this decides
  // whether the window manager is asked for the place.
  bool child = false;
  std::string text;
  LRESULT answer = 0;
  std::vector<Host::SentWindowMessage> messages;
};

struct Registry {
  std::map<uintptr_t, Window> windows;
  // Counts up by one for each library window, so the handle of a destroyed window is not handed
  // out to the next one.
  uint32_t next = 0x7100;
  HWND focus = nullptr;
  HWND active = nullptr;
  // Number of raises so far; BringWindowToTop stamps it on the window, so the highest stamp is the
  // window raised last.
  int32_t raised = 0;
  int screenWidth = 1920;
  int screenHeight = 1080;
  bool clipboardText = false;
};

// Built at the first call, so code that runs during static initialisation can use it too.
Registry& Reg() {
  static Registry registry;
  return registry;
}

uintptr_t Key(HWND window) { return reinterpret_cast<uintptr_t>(window); }

// A library's window that still lives, or a form that is open: the host keeps its state.
Window* Find(HWND window) {
  // A record with child false does not prove that its form is still open, so forms are checked
  // with the form engine at every lookup. The record is made at the first lookup, and ForgetWindow
  // removes it. Map nodes do not move, so the pointer holds until that record is erased.
  if (!window) return nullptr;
  auto found = Reg().windows.find(Key(window));
  if (found != Reg().windows.end() && found->second.child) return &found->second;
  if (!FormWinIsOpen(window)) return nullptr;
  return &Reg().windows[Key(window)];
}

struct MenuItem {
  // -1 until an item is first enabled or disabled, then 1 or 0.
  int enabled = -1;
  std::string text;
};
struct Menu {
  std::map<int32_t, MenuItem> items;
};

std::map<uintptr_t, std::unique_ptr<Menu>>& Menus() {
  static std::map<uintptr_t, std::unique_ptr<Menu>> menus;
  return menus;
}

// An item comes into being when first asked for, even by a read, with enabled -1 and no text; only
// an unknown menu gives null.
MenuItem* ItemOf(HMENU menu, int32_t item) {
  auto found = Menus().find(reinterpret_cast<uintptr_t>(menu));
  return found == Menus().end() ? nullptr : &found->second->items[item];
}

}  // namespace

namespace HostedWindows {
bool IsChildWindow(HWND window) {
  auto found = Reg().windows.find(Key(window));
  return window && found != Reg().windows.end() && found->second.child;
}
// Library windows keep their record here, as DestroyChildWindow ends those. Focus and activation
// are cleared for either kind, so the old handle is not reported later.
void ForgetWindow(HWND window) {
  auto found = Reg().windows.find(Key(window));
  if (found != Reg().windows.end() && !found->second.child) Reg().windows.erase(found);
  if (Reg().focus == window) Reg().focus = nullptr;
  if (Reg().active == window) Reg().active = nullptr;
}
std::vector<std::string> CarriedTexts(HWND form) {
  std::vector<std::string> texts;
  // The map is ordered by handle and handles count up, which gives the order of making. The test
  // of form matters: a null form would otherwise match windows whose parent is null.
  for (const auto& [key, w] : Reg().windows)
    if (w.child && form && w.state.parent == form && !w.text.empty()) texts.push_back(w.text);
  return texts;
}
int ScreenWidth() { return Reg().screenWidth; }
int ScreenHeight() { return Reg().screenHeight; }
}  // namespace HostedWindows

// The window starts at 640 by 480 and belongs to no form until SetParent is called.
HWND CreateChildWindow(const char* /*className*/) {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(Reg().next++));
  Window& w = Reg().windows[Key(window)];
  w.child = true;
  w.state.width = 640;
  w.state.height = 480;
  return window;
}

// Works on library windows only. A null text is stored as an empty one, which CarriedTexts leaves
// out.
BOOL SetWindowTextA(HWND window, const char* text) {
  if (!HostedWindows::IsChildWindow(window)) return FALSE;
  Reg().windows[Key(window)].text = text ? text : "";
  return TRUE;
}

BOOL DestroyChildWindow(HWND window) {
  if (!HostedWindows::IsChildWindow(window)) return FALSE;
  Reg().windows.erase(Key(window));
  if (Reg().focus == window) Reg().focus = nullptr;
  if (Reg().active == window) Reg().active = nullptr;
  return TRUE;
}

// Null means either an unknown child or one that had no parent before, so the result alone does
// not tell failure from success.
HWND SetParent(HWND child, HWND parent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  HWND previous = w->state.parent;
  w->state.parent = parent;
  return previous;
}

HWND GetParent(HWND window) {
  Window* w = Find(window);
  return w ? w->state.parent : nullptr;
}

// A library window only records the message and returns the answer set with SetWindowAnswer, 0 by
// default. An open form gets it as a form event and gives its own result; nothing is recorded for
// it.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HostedWindows::IsChildWindow(window)) {
    Window& w = Reg().windows[Key(window)];
    w.messages.push_back({message, wParam, lParam});
    return w.answer;
  }
  if (!FormWinIsOpen(window)) return 0;
  return Forms::SendToForm(window, kFormEventWindowMessage, static_cast<int32_t>(message), lParam);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->state.x = x;
  w->state.y = y;
  w->state.width = width;
  w->state.height = height;
  // A form's real place is with the window manager, which takes edges rather than a size: x 10 and
  // width 300 give a right edge of 310.
  if (!w->child) WMSetWindowRect(window, {x, y, x + width, y + height});
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  int width = w->state.width;
  int height = w->state.height;
  // The form may have been moved without passing through MoveWindow, so its size comes from the
  // window manager and not from the record.
  if (!w->child) {
    LXWindowRect place = WMGetWindowRect(window);
    width = place.right - place.left;
    height = place.bottom - place.top;
  }
  *rect = {0, 0, width, height};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND /*after*/, int x, int y, int width, int height, UINT flags) {
  Window* w = Find(window);
  if (!w) return FALSE;
  // Refreshes the record before the flags are applied, since SWP_NOMOVE and SWP_NOSIZE keep what
  // it holds. A form at 10,20 of 300 by 200, moved to 50,60 with SWP_NOSIZE, ends with the edges
  // 50, 60, 350, 260; a stale record would resize it.
  if (!w->child) {
    LXWindowRect rect = WMGetWindowRect(window);
    w->state.x = rect.left;
    w->state.y = rect.top;
    w->state.width = rect.right - rect.left;
    w->state.height = rect.bottom - rect.top;
  }
  if (!(flags & SWP_NOMOVE)) {
    w->state.x = x;
    w->state.y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    w->state.width = width;
    w->state.height = height;
  }
  if (!w->child)
    WMSetWindowRect(window, {w->state.x, w->state.y, w->state.x + w->state.width,
                             w->state.y + w->state.height});
  return TRUE;
}

// Counts each focus given in the window's state, even when it already had the focus. A handle that
// Find does not know changes nothing.
HWND SetFocus(HWND window) {
  HWND previous = Reg().focus;
  if (Window* w = Find(window)) {
    ++w->state.focused;
    Reg().focus = window;
  }
  return previous;
}

// Looked up again because a form can close while its handle is still stored here.
HWND GetFocus() { return Find(Reg().focus) ? Reg().focus : nullptr; }

HWND SetActiveWindow(HWND window) {
  HWND previous = Reg().active;
  if (Find(window)) Reg().active = window;
  return previous;
}

HWND GetActiveWindow() { return Find(Reg().active) ? Reg().active : nullptr; }

// Returns the visibility before the call, not success. Any command but 0 makes the window visible,
// and the two restoring commands also end the minimised state.
BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  BOOL wasVisible = w->state.visible ? TRUE : FALSE;
  w->state.visible = command != 0;
  if (command == SW_RESTORE || command == SW_SHOWNORMAL) w->state.minimised = false;
  return wasVisible;
}

BOOL BringWindowToTop(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->state.broughtUp = ++Reg().raised;
  if (!w->child) WMSelectWindow(window);
  return TRUE;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = Find(window);
  return w && w->state.visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  Window* w = Find(window);
  return w && w->state.minimised ? TRUE : FALSE;
}

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return Reg().screenWidth;
  if (index == SM_CYSCREEN) return Reg().screenHeight;
  return 0;
}

// Does not wait for a user: the text goes out as an information message and the answer is 1, which
// is IDOK, whatever buttons the flags ask for.
int MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT /*flags*/) {
  MessageContextContainer::InfoMsgTextO(caption ? caption : "", text ? text : "");
  return 1;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && Reg().clipboardText ? TRUE : FALSE;
}

void GlueEnableMenuItem(HMENU menu, int32_t item) {
  if (MenuItem* i = ItemOf(menu, item)) i->enabled = 1;
}

void GlueDisableMenuItem(HMENU menu, int32_t item) {
  if (MenuItem* i = ItemOf(menu, item)) i->enabled = 0;
}

void MenuReplaceItem(HINSTANCE /*instance*/, int32_t item, int32_t /*textId*/, HMENU menu,
                     int32_t /*flags*/, const char* text) {
  if (MenuItem* i = ItemOf(menu, item)) i->text = text ? text : "";
}

namespace Host {

bool GetWindowState(HWND window, WindowState& state) {
  Window* w = Find(window);
  if (!w) return false;
  state = w->state;
  return true;
}

// Swapping empties the record, so each message is handed out once and a test sees just those sent
// since its last call.
std::vector<SentWindowMessage> TakeSentMessages(HWND window) {
  Window* w = Find(window);
  if (!w) return {};
  std::vector<SentWindowMessage> taken;
  taken.swap(w->messages);
  return taken;
}

void SetWindowAnswer(HWND window, LRESULT answer) {
  if (Window* w = Find(window)) w->answer = answer;
}

void SetWindowMinimised(HWND window, bool minimised) {
  if (Window* w = Find(window)) w->state.minimised = minimised;
}

void SetScreenSize(int width, int height) {
  Reg().screenWidth = width;
  Reg().screenHeight = height;
}

void SetClipboardHasText(bool hasText) { Reg().clipboardText = hasText; }

// The handle is the menu's own address. Moving the unique_ptr into the map leaves the object where
// it is, so the handle stays valid, and the map keeps it for the rest of the run.
HMENU MakeMenu() {
  auto menu = std::make_unique<Menu>();
  auto handle = reinterpret_cast<HMENU>(menu.get());
  Menus()[reinterpret_cast<uintptr_t>(handle)] = std::move(menu);
  return handle;
}

// -1 stands both for an unknown menu and for an item never enabled or disabled.
int ItemEnabled(HMENU menu, int32_t item) {
  MenuItem* i = ItemOf(menu, item);
  return i ? i->enabled : -1;
}

std::string ItemText(HMENU menu, int32_t item) {
  MenuItem* i = ItemOf(menu, item);
  return i ? i->text : "";
}

}  // namespace Host
