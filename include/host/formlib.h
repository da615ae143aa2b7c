// formlib: the host's form engine as the module calls it: windows built from a module's form
// resources and driven through form procedures, their objects, and message boxes whose texts
// are entries of string lists. The engine is headless: the user answers through Host::User.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/toollib/locks.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct FormObj;
struct PickList;
struct TollaTableTag;
struct LXDrawRec;
struct SubTabTag;

#pragma GCC visibility push(default)

using FormObjHandle = FormObj*;

// A form procedure: (window, event, object id, parameter) -> result; 0 means handled.
using FormProcPtr = long (*)(HWND form, short event, int32_t object, intptr_t param);

// Events the engine sends. OK pressed (2): an answer of 0 accepts the form, which then gets
// "closed with OK" (3); any other answer keeps it open. A button (13) answered with -3 ends
// the form as accepted. Field left (11): a non-zero answer refuses the typed text.
constexpr short kFormEventInit = 0;
// Sent once after the form is set up: the form fills its objects with its data.
constexpr short kFormEventGetData = 33;
constexpr short kFormEventOK = 2;
constexpr short kFormEventClosedOK = 3;
constexpr short kFormEventValidate = 11;
constexpr short kFormEventButton = 13;
constexpr short kFormEventValueChanged = 15;
constexpr short kFormEventDestroy = 29;
// Asked before the form closes: object is the host's mode word, param its flag.
constexpr short kFormEventQueryClose = 58;
constexpr short kFormEventHelp = 69;
// Asked once the form has its data: the id of the object that takes the focus first (0 or an
// id the form does not hold leaves the focus as it is).
constexpr short kFormEventInitialFocus = 32;
constexpr long kFormAnswerAccept = -3;
constexpr short kFormEventFirstIdle = 77;
// A window message dispatched to the form (winuser.h): object is the message, param its
// lParam.
constexpr short kFormEventWindowMessage = 1000;
// Sent before the user's close control or Cancel ends a form that asked for it
// (FormWinAskBeforeClose): an answer other than 0 keeps the form open.
constexpr short kFormEventCloseRequest = 1001;

// Standard object ids.
constexpr int32_t kFormObjOK = 51;
constexpr int32_t kFormObjCancel = 52;

// Object messages.
constexpr short kObjMsgSetFont = 12;
constexpr short kObjMsgGetText = 15;
constexpr short kObjMsgSetText = 16;
constexpr short kObjMsgSetProgress = 18;
constexpr short kObjMsgSetBitmap = 50;
constexpr short kObjMsgSetValue = 20;  // an object's value: a check state, a register's target
constexpr short kObjMsgGetValue = 21;

using PickListHandle = PickList*;
// A table's procedure: (table, message, argument, data) -> result; see the table messages.
using TollaTableProc = int64_t (*)(TollaTableTag* table, short message, intptr_t argument,
                                   void* data);

// A sub-tab control's procedure: (control, message, tab id, out procedure) -> result; see the
// sub-tab messages.
using SubTabHandle = SubTabTag*;
using SubTabProcPtr = long (*)(SubTabHandle subTab, short message, int32_t tab,
                               FormProcPtr* procedure);

// A binding of a form object to caller data. The form reads the data when it opens and
// writes each change into it.
struct FormBinding {
  short kind;
  int32_t object;
  void* target;
  uint32_t size;
  PickListHandle list = nullptr;       // kBindPickList: the items offered (the caller keeps it)
  TollaTableProc tableProc = nullptr;  // kBindTable: the table's procedure, size its row size
  SubTabProcPtr subTabProc = nullptr;  // kBindSubTab: the control's procedure, target its data
  uint32_t flags = 0;                  // kBindListSelection: the host's list-selection flags
};
// A list's current row: the target (4 bytes) holds the row, -1 for none. The list shows the
// row the target names when the list is bound or refreshed (FormMgrRefreshObj), and a row the
// user clicks is written into it.
constexpr short kBindListSelection = 20;
constexpr short kBindText = 47;  // a text field bound to a character buffer of size bytes
// A check box bound through a binder (target: an FOBinderBase made with new, which the form
// takes and deletes with itself).
constexpr short kBindBinder = 49;

// A form object's value bound to its owner through a getter and a setter: the form reads the
// value as it shows the object and hands every change to the setter.
class FOBinderBase {
 public:
  virtual ~FOBinderBase() = default;
  virtual intptr_t GetValue() const = 0;
  virtual int32_t SetValue(intptr_t value) = 0;
  // A binder without a getter binds nothing.
  virtual bool IsValid() const = 0;
};

// The binder of a value of type Value, got as Got and set as Set.
template <class Value, class Got, class Set>
class FOBinder : public FOBinderBase {
 public:
  using Getter = std::function<Got()>;
  using Setter = std::function<int32_t(Set)>;
  FOBinder(Getter getter, Setter setter)
      : m_getter(std::move(getter)), m_setter(std::move(setter)) {}
  intptr_t GetValue() const override { return m_getter ? static_cast<intptr_t>(m_getter()) : 0; }
  int32_t SetValue(intptr_t value) override {
    Value held = static_cast<Value>(value);
    return m_setter ? m_setter(held) : 0;
  }
  bool IsValid() const override { return static_cast<bool>(m_getter); }

 private:
  Getter m_getter;
  Setter m_setter;
};

// A text field holding a character buffer of size bytes (the interview's kind 2).
constexpr short kBindField = 2;
// A check box: one byte, 0 or 1.
constexpr short kBindCheck = 6;
// A table of rows; target unused, size the row record's size.
constexpr short kBindTable = 9;
// An amount field over a host amount (BalType), a date field over a DateType32.
constexpr short kBindAmount = 11;
constexpr short kBindDate = 7;
// A text field or a static text bound to a host string (target: a Util::TString); size, when
// not 0, is the most characters the field takes.
constexpr short kBindHostString = 89;
// A radio button: the target (size 1, 2 or 4 bytes) holds the value of the radio chosen;
// radios bound to one target are one choice.
constexpr short kBindRadio = 24;
// A pick list: the target (size 2 or 4 bytes) holds the id of the item chosen.
constexpr short kBindPickList = 32;
// A field of host accounts: the target holds the record number (4 bytes) of the account
// chosen, 0 for none.
constexpr short kBindAccount = 90;

// Window types of FindOurWindow.
constexpr short kWindowTypeForm = 10;

// Creates a form of the module's resources. A modal form runs until it is closed and then
// answers null; result (when given) receives the result set by the procedure.
HWND FormWinCreate(HINSTANCE instance, int32_t formId, FormProcPtr proc, void* refCon, void* data,
                   HWND parent, bool modal, short* result,
                   const std::vector<FormBinding>& bindings = {});
void* FormWinGetRefCon(HWND form);
void FormWinSetRefCon(HWND form, void* refCon);
void* FormProcGetDataHandle(HWND form);
// The data the form was made with (as FormProcGetDataHandle, for code outside its procedure).
void* FormWinGetDataHandle(HWND form);
int32_t FormWinGetFormId(HWND form);
void FormWinSetResult(HWND form, short result);
// Closes the form without accepting it.
void FormWinAbort(HWND form);
// Whether the form is asked (kFormEventCloseRequest) before the user closes it.
void FormWinAskBeforeClose(HWND form, bool ask);
// Closes the form, accepting it.
void FormWinClose(HWND form);
bool FormWinIsOpen(HWND form);
HWND FindOurWindow(short type, int32_t formId, HINSTANCE instance);
// Closes without accepting them every window of the instance still open, the front one first
// (a window's pages go with it): the module's stop leaves none whose procedure is gone.
void FormWinAbortAll(HINSTANCE instance);

FormObjHandle FormWinGetObjHandle(HWND form, int32_t object);
intptr_t FormObjSendMessage(FormObjHandle object, short message, intptr_t param);
// Object 0 is the form itself: its title.
void FormMgrSetObjTitle(HWND form, int32_t object, const char* text);
std::string FormMgrGetObjTitle(HWND form, int32_t object);
void FormMgrEnableObj(HWND form, int32_t object);
void FormMgrDisableObj(HWND form, int32_t object);
bool FormMgrIsObjEnabled(HWND form, int32_t object);
void FormMgrHideObj(HWND form, int32_t object);
void FormMgrShowObj(HWND form, int32_t object);
// The colour of an object's text (0x00BBGGRR, as Windows keeps colours); 0 (black) by default.
void FormWinSetObjColor(HWND form, int32_t object, uint32_t color);
uint32_t FormWinGetObjColor(HWND form, int32_t object);
// The colour behind an object (0x00BBGGRR); kFormDefaultBackColor, the form's own, until set.
constexpr uint32_t kFormDefaultBackColor = 0xFFFFFFFFu;
void FormWinSetObjBackColor(HWND form, int32_t object, uint32_t color);
uint32_t FormWinGetObjBackColor(HWND form, int32_t object);
// Shows the title of the host's main window again (null: the one the host makes itself).
void SetMainWindowTitle(const char* title);
bool FormMgrObjIsVisible(HWND form, int32_t object);
// How often the object was asked to redraw (FormMgrRefreshObj).
int32_t FormMgrObjRefreshCount(HWND form, int32_t object);

// Shows the object's bound value again (after the caller changed the data); counted per
// object. Object 0 shows every object's again.
void FormMgrRefreshObj(HWND form, int32_t object);
// Puts the focus on the object (focus kind 2: its text selected).
void FormMgrSelectObj(HWND form, int32_t object, short focusKind);
// The object that has the focus (0 none).
int32_t FormMgrGetFocusObj(HWND form);
// Fills the %1, %2 ... placeholders of the object's text, as its resource gives it, with the
// texts (an absent one leaves its placeholder empty); object 0 is the form's title.
void FormMgrInsertStrings(HWND form, int32_t object, const char* s1, const char* s2 = nullptr,
                          const char* s3 = nullptr);
// The most characters the edit field takes from now on (0: no limit).
void FOEditChangeMaxLen(HWND form, int32_t object, int32_t maxLength);
// An account field shows the accounts of host type view - 1 (view 0: every account).
void FOEditChangeView(HWND form, int32_t object, short view, short reserved);
// A filter of an account field's accounts; the field keeps the accounts it accepts.
class CFilter {
 public:
  virtual ~CFilter();
  virtual bool Accept(int32_t recordNumber) const = 0;
};
// Leaves the accounts that are online already out of the field.
class ExcludeOnlineEnabledAccts : public CFilter {
 public:
  bool Accept(int32_t recordNumber) const override;
};
// Adds a filter (made with new) to an account field, which deletes it with itself; a filter
// for no such object is deleted at once.
void FOEditAddFilter(HWND form, int32_t object, CFilter* filter);
// How many filters the account field holds.
int32_t FOEditCountFilters(HWND form, int32_t object);
// Hides an object of a tab (the frame's tab control) and the place it takes there.
void FOTabHideObj(HWND form, int32_t tabControl, int32_t tab, int32_t object);
void FormWinHideObj(HWND form, int32_t object);
// The host's entry of a new account of that host type, started from a pick list's
// "< Add New >" item: the account made is added to the list and chosen.
void FOPickSelChange(HWND form, int32_t object, short hostType);

// The frontmost window of the host, and its frontmost child window (null when none).
HWND WMFrontWindow();
HWND WMFrontChildWindow();

// ---- sub-tabs and their sub-forms ------------------------------------------------------------
// A sub-tab control ("subtab" in the form resource, its "tab" objects right after it, each
// naming the form of its page with form=N) shows one page of its tabs at a time inside its
// window: the page is a sub-form, a form of its own (its objects, bindings and procedure) whose
// objects the user sees and answers with the window's; the tabs are a choice the user makes.
// The control is bound with kBindSubTab (target: the data FOSubGetDataHandle gives its
// procedure, subTabProc the procedure). Once the window has had its first events, the control
// asks for the start tab (kSubTabMsgGetStartTab, answering the index among the tabs left) and
// shows it. Showing a tab asks kSubTabMsgGetSubFormProc with the tab's id for the procedure of
// its page (its answer is the caller's own; no procedure leaves the tab without a page). A page
// is made the first time its tab is shown: it gets kFormEventSubFormInit (param: the sub-form)
// and the first events of a form; then, and each time its tab is shown again, it gets
// kFormEventSubFormShown. Pages live until their window ends: the window is told of its
// destruction first, then its pages. A sub-form is its own form manager: FormMgrGetWindow
// gives its window.
constexpr short kBindSubTab = 80;
constexpr short kSubTabMsgGetSubFormProc = 0;
constexpr short kSubTabMsgGetStartTab = 2;
constexpr short kFormEventSubFormInit = 79;
constexpr short kFormEventSubFormShown = 144;

SubTabHandle FOSubTabGetSubTabHandle(HWND form, int32_t object);
void* FOSubGetDataHandle(SubTabHandle subTab);
// The control's window.
HWND FOSubGetWindow(SubTabHandle subTab);
// Removes a tab (a removed tab cannot be shown; its page, if made, ends); false for a tab the
// control lacks.
bool FOSubTabRemoveTab(SubTabHandle subTab, int32_t tab);
// Sets a tab's title (title type 1: the text on the tab).
void FOSubTabSetTitle(SubTabHandle subTab, int32_t tab, short titleType, const char* title);
std::string FOSubTabGetTitle(SubTabHandle subTab, int32_t tab);
// Shows the tab, as the user's choice does; false for a tab the control lacks or removed.
// redraw unused.
bool FOSubTabSetActiveTab(SubTabHandle subTab, int32_t tab, bool redraw);
// The tab shown, 0 for none.
int32_t FOSubTabGetActiveTab(SubTabHandle subTab);
// The control that holds a sub-form; null for a form that is not a sub-form.
SubTabHandle SubFormGetParentObjHandle(HWND subForm);
// Binds a sub-form's objects to data (as FormWinCreate's bindings); false for no sub-form or
// when an object of the bindings is not on it.
bool SubFormSetOffsets(HWND subForm, const std::vector<FormBinding>& bindings);
// The same for an open window's own objects (a group of its objects bound as a pane of it is
// shown); false for a window that is not open or when an object is not on it.
bool FormWinSetOffsets(HWND form, const std::vector<FormBinding>& bindings);
// The window of a form manager: the window itself, or the window that holds a sub-form; null
// for a form that is not open (the handle is checked, as the engine checks handles).
HWND FormMgrGetWindow(HWND manager);

// ---- places and sizes ---------------------------------------------------------------------------
// The headless engine keeps where each object is and how large, and each form's size, as a
// drawing engine would; it draws nothing with them. An object's rectangle is in the form's
// pixels, all 0 until set (the form resources give no layout).
//
// A window resized by its user (FormWinResize) is sent kFormEventResized, param pointing at a
// FormEventValues of the new width and height, before its size changes: the procedure
// may lay its objects out against the size it had (FormWinGetSize) and record the new one
// (FMSetSize), answering 1; on 0 the engine records it. The window's pages are resized by as
// much, each told the same way.
constexpr short kFormEventResized = 37;
struct LXRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
// Asked of each object as its window is resized, first: param points at a FormSizeRange to
// fill, answered with 1 when the procedure set it (the object then keeps it).
constexpr short kFormEventSizeRange = 40;
struct FormEventValues {
  int64_t value1 = 0;  // the host's a
  int64_t value2 = 0;  // and b
};
struct FormSizeRange {
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
};
void FormWinResize(HWND form, int32_t width, int32_t height);
void FormWinGetSize(HWND form, int32_t& width, int32_t& height);
void FMSetSize(HWND form, int32_t width, int32_t height);
LXRect FormObjGetPosition(HWND form, int32_t object);
void FormObjPosition(HWND form, int32_t object, const LXRect& rect);
// Moves the object by dx, dy (its size kept).
void FMOffsetObjRect(HWND form, int32_t object, int32_t dx, int32_t dy);
// The range the object's procedure gave it (all 0: none).
FormSizeRange FormObjGetSizeRange(HWND form, int32_t object);
// A vertical distance in the form's units as pixels: a unit is an eighth of the dialog font's
// height (16 pixels) in the headless engine.
int32_t FormPosition2PixelV(int32_t units, int32_t reserved);
// The height of a list object's rows in pixels (0: the engine's own); row and redraw unused.
void ListSetRowHeight(FormObjHandle list, int32_t height, int32_t row, bool redraw);
int32_t ListGetRowHeight(FormObjHandle list);

// ---- colours ----------------------------------------------------------------------------------
// A colour of the host: three 16-bit channels (an 8-bit value v is v * 257).
struct GlueColorTag {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
static_assert(sizeof(GlueColorTag) == 6, "the host's colour");
GlueColorTag GlueColorFromRGB(uint8_t red, uint8_t green, uint8_t blue);
// The host's colour of a colour number of its palette (0 black, 1 white, 2 grey, 3 the
// window face, 4 the highlight); black for a number it does not know.
GlueColorTag GetRGBForColor(short number);
// An object's text and background colours, each with the colour a monochrome display uses
// instead (mono type 0 white, 1 black); the text colour is FormWinGetObjColor's as well.
void FormMgrSetObjColor(HWND form, int32_t object, const GlueColorTag& text, short textMono,
                        const GlueColorTag& back, short backMono);
// The background colour set is FormWinGetObjBackColor's as well.
// A handle to draw with the colour, until DestroyTollaColor; 0 when none is left.
short CreateTollaColor(const GlueColorTag& color);
void DestroyTollaColor(short handle);
// The colour of a live handle; false for one that is not.
bool GetTollaColor(short handle, GlueColorTag& color);
// Where windows are on the screen. A headless window has a place all the same: new windows
// open at 100, 100 with a size of 640 by 480 on a screen of 1920 by 1080.
struct LXWindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
LXWindowRect WMGetWindowRect(HWND window);
void WMSetWindowRect(HWND window, const LXWindowRect& rect);
LXWindowRect WMGetScreenRect();
HWND WMGetParent(HWND window);
// Brings the window to the front.
void WMSelectWindow(HWND window);

// Button sets of LXMSG_MessageO: OK alone (answers 1), OK and Cancel (answers 1 or 2).
constexpr int kMessageButtonsOK = 1;
constexpr int kMessageButtonsOKCancel = 2;

// Message boxes with texts from a module's string lists.
class MessageContextContainer {
 public:
  // A Yes/No question: title and text are entries of the string list; answers 1 for Yes.
  static short YesNoMsgO(HINSTANCE instance, short list, short titleEntry, short textEntry,
                         short defaultButton, bool withHelp);
  // The same with the text given directly; a title entry the list lacks gives the
  // application's name.
  static short YesNoMsgO(HINSTANCE instance, short list, short titleEntry, const char* text,
                         short defaultButton, bool withHelp);
  // The same with texts given directly.
  static short YesNoMsgTextO(const char* title, const char* text, short defaultButton);
  // A Yes/No/Cancel question whose title and text are entries of the string list: answers
  // kAnswerYes, kAnswerNo or kAnswerCancel (also when nobody answers).
  static constexpr short kAnswerNo = 0;
  static constexpr short kAnswerYes = 1;
  static constexpr short kAnswerCancel = 2;
  static short YesNoCancelMsgO(HINSTANCE instance, short list, short titleEntry, short textEntry,
                               short defaultButton);
  // A message with one OK button.
  static void InfoMsgTextO(const char* title, const char* text);
  // A message of the host's own kind: icon type (3 error, 4 information), button set and
  // caption; answers the button chosen (1 for OK).
  static short LXMSG_MessageO(HINSTANCE instance, HWND owner, int iconType, int buttonSet,
                              short list, const char* caption, const char* text);
};

// A warning whose text is an entry of the module's string list; "%1" takes the parameter.
void WarnMsgO(HINSTANCE instance, short list, short entry, const char* param = nullptr);
// A warning whose title and text are entries of the module's string list.
void LXWarnMsgWithTitle02(HINSTANCE instance, short list, short titleEntry, short textEntry);
// A warning with the title and text given ("Warning" for an empty title).
void LXWarnMsgWithTitleText(const char* title, const char* text);
// A host warning by number (the host's own texts).
void LXWarnMsgO(int32_t number);
// A host message shown once per company file.
void OneTimeMessage(HWND owner, int32_t messageId);

// ---- pick lists -----------------------------------------------------------------------------
// Items of an id and a text, in the order added until sorted. The maker deletes the list.
PickListHandle PickListNew();
bool PickListAddItem(PickListHandle list, int32_t id, const char* text);
// Sorts by text, ignoring case (a stable sort: items of one text keep their order).
void PickListSortItems(PickListHandle list);
int32_t PickListCountItems(PickListHandle list);
// The id (text) of the item at the index; 0 ("") past the end.
int32_t PickListGetItemID(PickListHandle list, int32_t index);
const char* PickListGetItemText(PickListHandle list, int32_t index);
bool PickListHasItem(PickListHandle list, int32_t id);
void PickListDelete(PickListHandle list);
// A pick-list object that shows a list of its own: it takes the list (and frees the one it
// had); a list bound with kBindPickList stays its caller's.
void FormMgrSetObjPickListHandle(HWND form, int32_t object, PickListHandle list);
PickListHandle FormMgrGetObjPickListHandle(HWND form, int32_t object);

// ---- tables ------------------------------------------------------------------------------------
// A table object of a form shows rows its procedure gives. Messages to the procedure, with
// the row the table works on (TableGetCurrentRow) and its row record:
constexpr short kTableMsgRowCount = 10;      // answers the number of rows
constexpr short kTableMsgFetchRow = 13;      // argument row: fill the row record (data)
constexpr short kTableMsgCheckCell = 21;     // argument column, data the typed text: 1 refuses
constexpr short kTableMsgStoreRow = 22;      // argument row: keep the row record (data)
constexpr short kTableMsgCellChanged = 33;   // argument column, data the row record: 1 refuses
constexpr short kTableMsgCheckToggled = 38;  // argument column, data the row record
constexpr short kTableMsgColumns = 46;       // lay out the columns (TableSetOffsets)
constexpr short kTableMsgAllocRow = 98;      // answers a new row record
constexpr short kTableMsgZeroRow = 99;       // data the row record
constexpr short kTableMsgFreeRow = 100;      // data the row record

// Column kinds of TableSetOffsets: text at an offset of the row record, a pick list of a
// 16-bit value (its items from the table resource's list), a check box of one byte.
constexpr short kTableColumnText = 2;
constexpr short kTableColumnPickList = 34;
constexpr short kTableColumnCheck = 54;
struct TableColumnDesc {
  short kind;
  short extra;
  int32_t offset;
  int32_t width;  // pick lists: the value's bytes
};
void TableSetOffsets(TollaTableTag* table, const TableColumnDesc* columns, short count);
short TableGetCurrentRow(const TollaTableTag* table);
// The form the table is an object of.
HWND TableGetForm(const TollaTableTag* table);
// The row record the table works on (the procedure made it).
void* TableGetRowRecord(const TollaTableTag* table);
// Enables or disables a column's cells of the row being fetched (with its field format).
void TableEnableColumn(TollaTableTag* table, short column, bool on, short format1 = 0,
                       short format2 = 0);
// The column's cells are shown again from the procedure's rows.
void TableRefreshColumn(TollaTableTag* table, short column);
void TableSelectRow(HWND form, int32_t object, short row);
short TableGetSelectedRow(HWND form, int32_t object);

// ---- fonts
// --------------------------------------------------------------------------------------- Fonts are
// handles the form engine keeps for objects (a headless engine draws nothing).
const char* GetDefFontName();
HFONT GDrawCreateFont(const char* face, short height, short weight);
HFONT GetTollaFontBold();
void DeleteObject(HGDIOBJ object);
// A bitmap of the module's resources by its id, until DeleteObject; a headless engine draws
// nothing, so the handle names its resource alone.
HBITMAP LoadModuleBitmap(HINSTANCE instance, int32_t id);
// The resource id of a bitmap LoadModuleBitmap made; 0 for any other handle.
int32_t BitmapResourceId(HBITMAP bitmap);

// The host's report of an internal error (its number and the caller's code): logged and told
// to the user; with abort the process ends.
void LXReportError(int32_t error, int32_t code, bool abort);

// ---- windows as a whole ----------------------------------------------------------------------
// Closes every open child window; true when none is left open.
bool CloseAllWindows(int32_t closeMode, int32_t flags, void* reserved);

// ---- multi-user messages ---------------------------------------------------------------------
// A message of the multi-user features: title and text are entries of a module's string list
// (or a text given directly). Icon types 8 note, 9 warning, 10 error; button types 1 OK and
// Cancel, 2 Yes and No, any other one OK button.
class MU_Message {
 public:
  static constexpr size_t kMessageStrSize = 1024;  // the room CreateMessageStr fills
  static constexpr int32_t kButtonOK = 1;
  static constexpr int32_t kButtonCancel = 2;
  static constexpr int32_t kButtonYes = 6;
  static constexpr int32_t kButtonNo = 7;

  MU_Message() = default;
  virtual ~MU_Message();
  virtual HINSTANCE GetInstance() const;
  virtual int32_t GetIconType() const;
  virtual int32_t GetButtonType() const;
  virtual short GetResGroup() const;
  virtual short GetTitleRes() const;
  virtual short GetMessageRes() const;
  virtual const char* GetMessageString() const;
  virtual bool GetEnableHTML() const;
  virtual void SetInstance(HINSTANCE instance);
  virtual void SetIconType(int32_t iconType);
  virtual void SetButtonType(int32_t buttonType);
  virtual void SetResGroup(short list);
  virtual void SetTitleRes(short entry);
  virtual void SetMessageRes(short entry);
  virtual void SetMessageString(const char* text);
  virtual void SetEnableHTML(bool on);
  // Puts the message to the user: the text given, else the one CreateMessageStr builds.
  // Answers the button chosen, 0 when there was nothing to show.
  virtual int32_t ShowMessage();
  // Builds the text into out (kMessageStrSize bytes): entry GetMessageRes() of list
  // GetResGroup(). False when there is no text.
  virtual bool CreateMessageStr(char* out);
  // The parameters every message of the kind has (a plain message has none).
  virtual void SetMsgParameters();

 private:
  HINSTANCE m_instance = nullptr;
  int32_t m_iconType = 0;
  int32_t m_buttonType = 0;
  short m_resGroup = 0;
  short m_titleRes = 0;
  short m_messageRes = 0;
  std::string m_messageString;
  bool m_enableHTML = false;
};

// The host's message that a feature is in use by another user, who is named.
class MU_FeatureLockMsg : public MU_Message {
 public:
  MU_FeatureLockMsg(const LockReturnInfoType& lockResult, int32_t feature);
  bool CreateMessageStr(char* out) override;
  void SetMsgParameters() override;
  virtual int32_t GetFeatureType() const;
  virtual void SetFeatureType(int32_t feature);
  const LockReturnInfoType& GetLockResult() const { return m_lockResult; }

 private:
  LockReturnInfoType m_lockResult;
  int32_t m_featureType;
};

// ---- delayed messages of locked list elements --------------------------------------------------
// Posted where a lock of a list element failed; shown after the current handler returns.

// The element of the list is in use by the user named.
class DelayedEdListInUseMsg : public AppMsg {
 public:
  DelayedEdListInUseMsg(short listType, const char* holder);
  void ProcessMsg() override;

 private:
  short m_listType;
  std::string m_holder;
};

// The element could not be locked otherwise (changed or deleted by another user).
class DelayedEdListErrorMsg : public AppMsg {
 public:
  DelayedEdListErrorMsg(short listType, const LockReturnInfoType& result);
  void ProcessMsg() override;

 private:
  short m_listType;
  LockReturnInfoType m_result;
};

// ---- message boxes with texts given directly -------------------------------------------------
// Every call names its source for the host's diagnostics; owner may be null. A text marked as
// HTML is shown as plain text (paragraphs and line breaks kept, other markup dropped).

// Confirmation styles of LXConfirmMsgO.
constexpr short kConfirmOKCancel = 12;
// Answers non-zero for OK.
unsigned char LXConfirmMsgO(short style, const Util::SourceContext& source, const char* text);
void LXWarnMsgO(HWND owner, const Util::SourceContext& source, const char* text, bool html);
void LXErrorMsgO(HWND owner, const Util::SourceContext& source, const char* text, bool html);
void LXInfoMsgO(HWND owner, const Util::SourceContext& source, const char* text, bool html);
// A warning that offers the help topic; messageId names the message in the host's diagnostics.
void WarnMsgWithHelpO(HINSTANCE instance, short messageId, const char* text, const char* helpTopic,
                      bool html);

// ---- the open-file dialog ----------------------------------------------------------------------
// The question for a file to open, as the host's Windows dialog took it. The filter holds pairs
// of texts, each ended by a NUL, the whole list by a second NUL: "Web Connect Files
// (*.lxo)\0*.lxo\0"; nFilterIndex (from 1) names the pair offered.
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  const char* lpstrFilter;
  DWORD nFilterIndex;
  char* lpstrFile;  // receives the chosen path
  DWORD nMaxFile;   // the room of lpstrFile, with its NUL
  const char* lpstrTitle;
  DWORD Flags;
  const char* lpstrDefExt;
};
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// Asks the user for a file: TRUE with the path in lpstrFile. FALSE when the user gave none,
// the path does not fit the buffer, or a file that must exist does not.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
// Asks the user for a file to write: TRUE with the path in lpstrFile (the default extension
// added to a name without one). With OFN_OVERWRITEPROMPT an existing file is replaced only
// when the user says so; FALSE otherwise, and when the user gave none or it does not fit.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

// ---- more objects of a form --------------------------------------------------------------------
// Whether the object is of the kind its resource names ("button", "list", "register", ...).
bool FormObjIsKind(FormObjHandle object, const char* kind);
// The flag word of an object (bits the host's; 0x400 marks a list that draws its own rows).
uint32_t FormObjGetFlags(FormObjHandle object);
void FormObjSetFlags(FormObjHandle object, uint32_t flags);
// The host's bold dialog font, for kObjMsgSetFont.
HFONT GetTollaFontBold();
// The font last set on the object (null: the form's).
HFONT FormObjGetFont(FormObjHandle object);
// Starts the form again: its objects as the resource made them, then its first events.
void FormWinRestart(HWND form);
// Saves and closes the form's current entry: the form's procedure gets the save-entry event
// (its answer is the result; list, the host's string list of the questions, and the other
// arguments are the form manager's and passed on).
constexpr short kFormEventSaveEntry = 120;
long FormMgrSaveNClose(HWND form, HINSTANCE instance, short list, int32_t a, int32_t b, int32_t c,
                       int32_t d, int32_t e, int32_t f, int32_t g);

// ---- lists ---------------------------------------------------------------------------------
// A list object of a form, drawn row by row by a CTabList. The headless engine shows each row
// as the text its columns draw and lets the user click rows by number.

// The row being drawn: its index and, for the headless engine, the text drawn in each column.
int32_t LXDrawRecGetRow(const LXDrawRec* draw);
// Sets the colour (an index of the host's palette) that text is drawn in; answers the one set
// before.
int32_t LXDrawRecSetColor(LXDrawRec* draw, int32_t paletteIndex);
int32_t LXDrawRecGetColor(const LXDrawRec* draw);
// Draws a check mark in the rectangle.
void DrawCheckInRect(LXDrawRec* draw, const LXRect& rect);

// List messages.
constexpr short kListMsgClick = 43;  // a row was clicked: row, and flags (1: with the mouse)

class CTabList {
 public:
  CTabList();
  virtual ~CTabList();
  CTabList(const CTabList&) = delete;
  CTabList& operator=(const CTabList&) = delete;

  // Binds the list to list object of the form, its columns from the list-column resource of
  // the instance (a form resource of column lines). False when either is missing.
  virtual bool SetFormObj(HWND form, int32_t object, HINSTANCE instance, int32_t resource);
  virtual bool LoadResource(HINSTANCE instance, int32_t resource);
  virtual void SetRefCon(void* refCon);
  virtual void* GetRefCon() const;
  virtual void SetStyle(int32_t style);
  virtual void SetRowCount(int32_t count);
  // The selected row, -1 when none.
  virtual int32_t GetSelRow() const;
  virtual void RowChanged(int32_t row);
  virtual void SetColTitle(int32_t column, const char* title);
  // 0 left, 1 centre, 2 right.
  virtual short GetColJust(int32_t column) const;
  // Draws the text into the row's cell of the rectangle's column with the justification.
  virtual void DrawStr(LXDrawRec* draw, const char* text, const LXRect& rect, short just);
  // Draws one cell: by default the text GetColText gives, with the column's justification.
  virtual void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect);
  // A new text of the cell from the host's memory manager (the caller frees it there), or null.
  virtual char* GetColText(int32_t row, int32_t column);
  // The list object's messages; 43 (a row clicked) selects it through Click. Answers 1 when it
  // handled the message.
  virtual long FormMsgHandler(short message, int32_t row, int32_t flags);
  // Selects the row (select false: none).
  virtual void Click(int32_t row, bool select);

  int32_t GetRowCount() const { return m_rowCount; }
  int32_t GetColCount() const { return static_cast<int32_t>(m_columns.size()); }
  std::string GetColTitle(int32_t column) const;
  int32_t GetStyle() const { return m_style; }
  HWND GetForm() const { return m_form; }
  int32_t GetObjectId() const { return m_object; }
  void SetBackColor(int32_t color) { m_backColor = color; }
  // The rectangle of a column's cells.
  LXRect ColRect(int32_t column) const;
  // The width in characters of a column's cells as the headless engine shows them.
  size_t CellWidth(int32_t column) const;
  // Each row as its columns draw it, cells joined by two blanks, and the column titles in the
  // same widths (for the headless engine).
  std::vector<std::string> DrawRows();
  std::string TitleRow() const;

 private:
  struct Column {
    std::string title;
    int32_t width = 0;
    short just = 0;
  };
  std::vector<Column> m_columns;
  HWND m_form = nullptr;
  int32_t m_object = 0;
  void* m_refCon = nullptr;
  int32_t m_style = 0;
  int32_t m_rowCount = 0;
  int32_t m_selRow = -1;
  int32_t m_backColor = 0;
};

// ---- more messages
// ------------------------------------------------------------------------------- A host error
// message by number (the host's own texts).
void LXErrorMsgO(int32_t number);
// The host's error handler: logs the error of the id (and code) as the host's diagnostics do.
void ErrorHandler(int32_t id, int32_t code, bool abort);
// An OK/Cancel confirmation whose title and text are entries of the module's string list;
// answers 1 for OK.
short ConfirmMsgO(HINSTANCE instance, short list, short titleEntry, short textEntry);

// The variable text of an action message.
struct ActMsgText {
  Util::TString text;
};
// One of the host's action messages (its title and buttons are the host's), with the variable
// text and a help topic; answers the action chosen (the button's id), 0 when none.
short LXActionMessageWithHelpO(HINSTANCE instance, int32_t messageId, const ActMsgText& text,
                               const char* helpId);

// A one-time message with a "do not ask again" box: answers 1 (accept) or 2 (do not accept).
// Once the user ticked the box it is not asked again in this company file and answers 1.
short OneTimeMessage(HWND owner, int32_t messageId, const char* text, const char* checkText);
bool OneTimeMessageAsked(int32_t messageId);
void SetOneTimeMessageAsked(int32_t messageId, bool asked);

// ---- timers -------------------------------------------------------------------------------------
// A form's timer. While one runs a modal form waits its interval (the host's Sleep) and gets
// kFormEventTimer with the timer's id, instead of asking the user; a second timer of the form
// replaces the first.
constexpr short kFormEventTimer = 116;
void FormWinSetTimer(HWND form, int32_t id, uint32_t milliseconds);
void FormWinKillTimer(HWND form, int32_t id);

// A message with buttons of its own: answers the number of the one chosen (1 for the first),
// 0 when the user gave no answer.
short LXMessageWithButtonsO(const char* caption, const char* text,
                            const std::vector<std::string>& buttons);

#pragma GCC visibility pop
