// The matching window's three register commands.
#include "matching/matching_commands.h"

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/trancore.h"

#include "matching/matching_state.h"

namespace {

// The three commands act on the form they are given and answer 0 whatever happens. The first two
// hand the work to the host's form calls. The third reads the pane's current transaction for a
// name, then reuses or opens the register window kept in the form's data and moves it onto the
// screen if needed.
constexpr short kHostQuestions = 4900;
constexpr int32_t kRegisterView = 9;

DownloadDataTag* DataOf(HWND form) { return static_cast<DownloadDataTag*>(FormWinGetRefCon(form)); }

// Whether the window lies wholly on the screen.
bool OnScreen(const LXWindowRect& window) {
  // An edge lying exactly on the screen's border still counts as inside.
  LXWindowRect screen = WMGetScreenRect();
  return window.left >= 0 && window.top >= 0 && window.right <= screen.right &&
         window.bottom <= screen.bottom;
}

}  // namespace

MatchNewCommand::~MatchNewCommand() = default;

long MatchNewCommand::ExecuteOnForm(const CArguments& /*args*/, const LXCommandMap* /*map*/,
                                    HWND form) {
  FormMgrSaveNClose(form, GetLXWinInstance(), kHostQuestions, 0, 2, 0, 0, 0, -2, 0);
  return 0;
}

MatchClearCommand::~MatchClearCommand() = default;

long MatchClearCommand::ExecuteOnForm(const CArguments& /*args*/, const LXCommandMap* /*map*/,
                                      HWND form) {
  FormWinRestart(form);
  return 0;
}

MatchGotoCommand::~MatchGotoCommand() = default;

long MatchGotoCommand::ExecuteOnForm(const CArguments& /*args*/, const LXCommandMap* /*map*/,
                                     HWND form) {
  DownloadDataTag* data = DataOf(form);
  if (!data) return 0;
  // The name of the first line of the transaction the pane shows.
  CName name;
  uint32_t shown = RegObjGetCurTarget(FormWinGetObjHandle(form, kMatchObjRegister));
  TargType first;
  if (shown != 0 && first.ReadThis(shown)) {
    TransTag trans;
    if (trans.ReadTrans(first.GetMasterNum(), 0, 0) == 1 && trans.GetTargetByIndex(0))
      name = CName(trans.GetTargetByIndex(0)->GetName());
  }
  // The handle from an earlier call is used again while its window is open, so repeated commands
  // do not pile up register windows.
  if (FormWinIsOpen(data->registerWindow)) {
    WMSelectWindow(data->registerWindow);
  } else {
    data->registerWindow = RegOpenRegisterWindow(GetLXWinInstance(), data->reg.account, name,
                                                 nullptr, kRegisterView, form);
  }
  HWND window = data->registerWindow;
  LXWindowRect rect = WMGetWindowRect(window);
  // Applies to reused windows too, as the user may have moved one partly off the screen.
  if (window && !OnScreen(rect)) {
    LXWindowRect parent = WMGetWindowRect(WMGetParent(window) ? WMGetParent(window) : form);
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    // Centres the window on its parent, or on the form when it has none: a parent from 100 to 900
    // and a width of 300 give 500 - 150 = 350.
    int32_t left = (parent.left + parent.right) / 2 - width / 2;
    int32_t top = (parent.top + parent.bottom) / 2 - height / 2;
    WMSetWindowRect(window, {left, top, left + width, top + height});
  }
  return 0;
}
