// What every subsection of the online banking setup interview shares: its bank (a bank, or
// the account list of a bank), the page messages and radio values, the bank's name and logo
// on each page, warnings that hold a page, and the Leave question.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "host/intvlib.h"

#include "accounts/online_bank_accnts.h"

class COnlineSetupSect;

// Radio values of page data: chosen and not chosen.
constexpr int16_t kIvChosen = 1100;
constexpr int16_t kIvNotChosen = 1101;

// Page data are byte blocks with fields at fixed offsets.
inline int16_t PageInt16(const void* data, int offset) {
  int16_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(data) + offset, 2);
  return v;
}
inline void SetPageInt16(void* data, int offset, int16_t value) {
  std::memcpy(static_cast<unsigned char*>(data) + offset, &value, 2);
}
inline int32_t PageInt32(const void* data, int offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(data) + offset, 4);
  return v;
}
inline void SetPageInt32(void* data, int offset, int32_t value) {
  std::memcpy(static_cast<unsigned char*>(data) + offset, &value, 4);
}
// A text field of size bytes (it always ends with a NUL).
inline std::string PageText(const void* data, int offset, size_t size) {
  const char* at = static_cast<const char*>(data) + offset;
  return std::string(at, strnlen(at, size));
}
void SetPageText(void* data, int offset, size_t size, const std::string& text);

class COnlineSetupSubsect : public IvSubsect {
 public:
  COnlineSetupSubsect(IvSection* section, HINSTANCE instance, short id,
                      std::unique_ptr<COnlineBank> bank);
  ~COnlineSetupSubsect() override;

  // Leave: after the interview finished, a later run starts at Apply Now; else the user is
  // asked (unless leaving without asking was set).
  int64_t UserFormProc(HWND form, short event, int32_t object, intptr_t param) override;

  COnlineBank* GetBank() const { return m_bank.get(); }
  // The subsection's bank becomes this one (the old one goes); the name is the bank's when
  // it has an FI profile, and the section's BID follows.
  void SetBank(std::unique_ptr<COnlineBank> bank);
  // The bank without its name refreshed (a restore of page data).
  void ReplaceBank(std::unique_ptr<COnlineBank> bank) { m_bank = std::move(bank); }
  const std::string& GetBankName() const { return m_bankName; }
  void ShowBankLogo(HWND form);
  COnlineSetupSect* Section() const;

  // A warning of string list 104 (its %1, %2, %3 filled), the focus on the object; answers 0,
  // which holds the page when a check returns it.
  int64_t LXOLWarnMsg(short entry, int32_t object, const char* p1 = nullptr,
                      const char* p2 = nullptr, const char* p3 = nullptr);
  // A message box of string list 103 (title and text entries); text 0 reports an internal
  // error.
  void LXOLInfoMsg(short title, short text);

 protected:
  // Message 3 of every page: the bank's name into object 1126, its logo shown.
  void ShownCommon();

  std::unique_ptr<COnlineBank> m_bank;
  std::string m_bankName;
};
