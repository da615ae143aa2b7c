// The host's open-file dialog, headless: a question of the open-file kind put to the user,
// whose answer is a path.
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/files.h"
#include "host/win.h"
#include "hostenv/hostui.h"

namespace {

// The description of the filter pair at index (from 1); "" when there is none.
std::string FilterText(const char* filter, DWORD index) {
  if (!filter || index == 0) return {};
  const char* p = filter;
  for (DWORD pair = 1; *p; ++pair) {
    const char* description = p;
    p += std::strlen(p) + 1;
    if (pair == index) return description;
    if (!*p) break;
    p += std::strlen(p) + 1;  // the pattern
  }
  return {};
}

}  // namespace

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kSaveFile;
  prompt.title = Util::Cp1252ToUtf8(ofn->lpstrTitle ? ofn->lpstrTitle : "Save As");
  prompt.filter = Util::Cp1252ToUtf8(FilterText(ofn->lpstrFilter, ofn->nFilterIndex));
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given || answer.path.empty()) return FALSE;
  std::string path = answer.path;
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && *ofn->lpstrDefExt != '*' &&
      GlueSplit(path.c_str()).ext.empty())
    path += std::string(".") + ofn->lpstrDefExt;
  if (path.size() + 1 > ofn->nMaxFile) return FALSE;
  Util::LXStatInfo info;
  if (Util::_LX_stat(path.c_str(), &info) == 0) {
    if (info.isFolder) return FALSE;
    if (ofn->Flags & OFN_OVERWRITEPROMPT) {
      std::string text = Util::Utf8ToCp1252(path) + " already exists.\nDo you want to replace it?";
      if (MessageContextContainer::YesNoMsgTextO("Confirm Save As", text.c_str(), 0) != 1)
        return FALSE;
    }
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  return TRUE;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kOpenFile;
  prompt.title = Util::Cp1252ToUtf8(ofn->lpstrTitle ? ofn->lpstrTitle : "Open");
  prompt.filter = Util::Cp1252ToUtf8(FilterText(ofn->lpstrFilter, ofn->nFilterIndex));
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given || answer.path.empty()) return FALSE;
  // A path stays in the file system's encoding: converted, a name with letters outside
  // Windows-1252 would name no file.
  const std::string& path = answer.path;
  if (path.size() + 1 > ofn->nMaxFile) return FALSE;  // Windows refuses a name that does not fit
  if (ofn->Flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST)) {
    Util::LXStatInfo info;
    bool exists = Util::_LX_stat(path.c_str(), &info) == 0;
    if ((ofn->Flags & OFN_FILEMUSTEXIST) && (!exists || info.isFolder)) return FALSE;
    if (!exists) {
      std::string folder = GlueSplit(path.c_str()).folder;
      if (!folder.empty() && Util::_LX_stat(folder.c_str()) != 0) return FALSE;
    }
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  return TRUE;
}
