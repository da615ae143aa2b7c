// utilcore: INI files with Windows semantics, and where the host's own are.
#pragma once

#include <cstdint>

#include "host/win.h"

#pragma GCC visibility push(default)

// Windows semantics: sections and keys ignore case; an absent key gives the default.

DWORD _UtilGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                   char* buffer, DWORD size, const char* file);
int32_t _UtilGetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                                  const char* file);
BOOL _UtilWritePrivateProfileString(const char* section, const char* key, const char* value,
                                    const char* file);
// Full paths of the host's data INI ("lxw.ini") and debug INI ("lxwdebug.ini").
const char* GetLXDataIniFileName();
const char* GetLXDebugIniFileName();
// The installation folder (binaries and their data files).
const char* GetStartupDir();

#pragma GCC visibility pop
