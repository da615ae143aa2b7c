// The names and numbers a package may hold, one rule for the agent that installs a package and
// the tool that makes one (lxupdatekey links no host): its channel's and its files' paths, its
// version, its order and its release.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Delivery {

constexpr size_t kMaxNameLength = 49;
constexpr size_t kMaxPathLength = 255;
constexpr size_t kMaxPathDepth = 8;
constexpr size_t kMaxVersionLength = 64;
constexpr uint32_t kMaxSequence = 2000000000;
constexpr int32_t kMaxRelease = 99999;

// A text with no control character: what the agent takes of a listing or a package.
inline bool IsPlainText(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// A version's text: plain, at most kMaxVersionLength bytes.
inline bool VersionIsSafe(std::string_view version) {
  return version.size() <= kMaxVersionLength && IsPlainText(version);
}

// A channel's name: letters, digits and '_', at most kMaxNameLength; it names the channel's
// folder.
inline bool ChannelNameIsSafe(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// A path of '/'-separated parts, each of letters, digits, '.', '_' and '-' and none of them
// "." or "..", at most kMaxPathDepth deep and kMaxPathLength long: it stays below the folder it
// is read from. A first part ".update" is the agent's own folder and refused too.
inline bool RelativePathIsSafe(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathLength || path.front() == '/' || path.back() == '/')
    return false;
  size_t depth = 0;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(at, slash - at);
    if (part.empty() || part == "." || part == ".." || ++depth > kMaxPathDepth) return false;
    if (depth == 1 && part == ".update") return false;
    for (unsigned char c : part)
      if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    at = slash + 1;
  }
  return true;
}

}  // namespace Delivery
