// A text that thousands of rows hold alike (a flag, a type abbreviation, a name). A host string
// counts at most 65,535 holders and makes a private copy for each holder past that; this one
// starts a fresh copy every so many rows instead, so that the rows share a few copies.
#pragma once

#include <cstdint>
#include <utility>

#include "host/utilcore/tstring.h"

class OLBRowText {
 public:
  OLBRowText() = default;
  explicit OLBRowText(Util::TString text) : m_text(std::move(text)) {}

  // The text for one more row.
  const Util::TString& Share() {
    if (++m_shares > kSharesPerCopy) {
      m_text = Util::TString(m_text.c_str(), m_text.GetLength());
      m_shares = 1;
    }
    return m_text;
  }
  const Util::TString& Text() const { return m_text; }

 private:
  // Well below the holder limit: the rows' copies may be shared further.
  static constexpr uint32_t kSharesPerCopy = 16384;
  Util::TString m_text;
  uint32_t m_shares = 0;
};
