// Windows basics the module calls, with the widths of 64-bit Windows: LONG, ULONG, DWORD and
// BOOL are 32 bits here whatever the Linux long is.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)

#define LX_EXPORT __attribute__((visibility("default")))

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT64 = int64_t;
using UINT64 = uint64_t;
using WCHAR = char16_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// A loaded module: its path and its resource section. Made by the host's loader.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
// A window of the host's form engine (opaque to the module).
struct HWND__;
using HWND = HWND__*;
// A bitmap, font or other drawing object: opaque handles.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;
using HFONT = HGDIOBJ;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// The resource section of a module, as a Windows library carries one: typed, numbered blocks.
constexpr uint32_t kResTypeForm = 5;
constexpr uint32_t kResTypeStringList = 319;

struct LXResourceEntry {
  uint32_t type;
  int32_t id;
  const unsigned char* data;
  uint32_t size;
};

struct LXResourceSection {
  uint32_t count;
  const LXResourceEntry* entries;
};

// The symbol under which a module exports its resource section.
#define LX_RESOURCE_SECTION_SYMBOL "LXResources"

extern "C" {
BOOL DisableThreadLibraryCalls(HMODULE module);
// The host's loader: maps a loaded module to an instance handle over its resource section.
HINSTANCE LXRegisterModule(const char* path, const LXResourceSection* resources);
void LXUnregisterModule(HINSTANCE instance);
const LXResourceSection* LXModuleResources(HINSTANCE instance);
const char* LXModulePath(HINSTANCE instance);
// A resource block of a module, or null.
const LXResourceEntry* FindResourceEntry(HINSTANCE instance, uint32_t type, int32_t id);
// The thread waits that long (a test's host may answer at once).
void Sleep(DWORD milliseconds);
}

#pragma GCC visibility pop
