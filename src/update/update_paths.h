// Where update files live and whether background download is allowed: the download folders of
// the delivery channels "Patch" and "ULIP0", the patch folder with its "patch.ini", the help
// file of the internet-connection setup and the switch of the application parameters. Plain
// functions over the caller's buffers; folder texts end with '/'.
#pragma once

#include <cstdint>

#include "host/win.h"

extern "C" {
// 1 when background download is allowed (the application parameter
// "DisableBackgroundDownload" absent or 0), else 0.
LX_EXPORT int GetBackgroundDownloadFlag();
LX_EXPORT void GetDownloadDirectory(char* buffer, int size);
// The ULIP0 channel's folder; answers the delivery service's result.
LX_EXPORT LONG GetULIPDownloadDirectory(char* buffer, int size);
// The patch folder (buffer of at least 262 characters): the Patch channel's folder while
// background download is allowed and the flag is 0, else "INET/" beside the company file.
LX_EXPORT void GetPatchPath(char* buffer, unsigned char flag);
LX_EXPORT void GetPatchIniFileName(char* buffer, unsigned char flag);
// The help file of the internet-connection setup beside the host's program (buffer of at
// least 260 characters).
LX_EXPORT void GetInternetClientSetupHelpPath(char* buffer);
}

constexpr int kPatchPathSize = 262;
