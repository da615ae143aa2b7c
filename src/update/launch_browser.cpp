// The host's browser window through its command "lxw:lxbrowser".
#include "update/launch_browser.h"

#include "host/uicmd.h"

unsigned char LaunchBrowser(HWND /*owner*/, const char* address, unsigned char showToolbar,
                            unsigned char modal, unsigned char allowSeveral) {
  if (!address || !*address) return 0;
  CArguments args;
  args.PutString("url", address);
  args.PutInt("toolbar", showToolbar);
  args.PutInt("modal", modal);
  args.PutInt("several", allowSeveral);
  return ExecuteCommand("lxbrowser", args) > 0 ? 1 : 0;
}
