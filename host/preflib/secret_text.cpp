// Secrets held in memory wipe themselves: every way their bytes are let go passes a wipe first.
#include <string>
#include <string_view>
#include <utility>

#include "host/preflib.h"

namespace {

constexpr size_t kSecretRoom = 64;

void Wipe(std::string& text) {
  if (!text.empty()) WipeSensitiveBuffer(text.data(), text.size());
  text.clear();
}

}  // namespace

SecretText::SecretText() { m_text.reserve(kSecretRoom); }

SecretText::SecretText(std::string_view text) : SecretText() { Assign(text); }

SecretText::SecretText(std::string&& text) : SecretText() {
  Assign(text);
  Wipe(text);
}

SecretText::SecretText(SecretText&& other) noexcept {
  // The buffer itself changes hands: nothing is copied, nothing is left behind.
  std::swap(m_text, other.m_text);
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    Wipe(m_text);
    std::swap(m_text, other.m_text);
  }
  return *this;
}

SecretText::~SecretText() { Wipe(m_text); }

void SecretText::Assign(std::string_view text) {
  if (text.data() == m_text.data() && text.size() == m_text.size()) return;  // its own text
  // The old value is wiped before the new one is copied in, so a buffer that the copy replaces
  // holds nothing any more.
  Wipe(m_text);
  m_text.assign(text.data(), text.size());
}

void SecretText::Clear() { Wipe(m_text); }
