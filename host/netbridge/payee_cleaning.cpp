// The front end's cleaning of a downloaded payee before a renaming rule is learned from it: the
// longest run of words without digits (the merchant's name without the card, store and
// reference numbers around it), without the marks banks put between the parts.
#include <string>
#include <vector>

#include "host/win.h"

namespace {

constexpr size_t kMaxPayeeLength = 4096;
constexpr const char* kEdgeMarks = "*#-/:;.,";

bool HasDigit(const std::string& word) {
  for (char c : word)
    if (c >= '0' && c <= '9') return true;
  return false;
}

std::string Cleaned(const std::string& payee) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < payee.size()) {
    size_t begin = payee.find_first_not_of(" \t\r\n", at);
    if (begin == std::string::npos) break;
    size_t end = payee.find_first_of(" \t\r\n", begin);
    if (end == std::string::npos) end = payee.size();
    std::string word = payee.substr(begin, end - begin);
    size_t first = word.find_first_not_of(kEdgeMarks);
    size_t last = word.find_last_not_of(kEdgeMarks);
    // A word of marks alone ends a run as a number does.
    words.push_back(first == std::string::npos ? std::string("0")
                                               : word.substr(first, last - first + 1));
    at = end;
  }
  std::string best;
  std::string run;
  auto close = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  for (const std::string& word : words) {
    if (HasDigit(word)) {
      close();
      continue;
    }
    run += (run.empty() ? "" : " ") + word;
  }
  close();
  return best;
}

}  // namespace

// The cleaned text stays the bridge's until the next call on the same thread.
extern "C" LX_EXPORT long OLBWorkflowCleanPayeeName(const char* payee, char** cleaned) {
  try {
    static thread_local std::string kept;
    if (!payee || !cleaned) return 1;
    std::string text = payee;
    if (text.size() > kMaxPayeeLength) return 1;
    kept = Cleaned(text);
    *cleaned = kept.data();
    return 0;
  } catch (...) {
    return 1;
  }
}
