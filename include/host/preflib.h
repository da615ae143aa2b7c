// preflib: the host's preferences as the module calls them: company preferences of the open
// file and the per-user dynamic preferences.
#pragma once

#include <cstdint>

class PrefsTag {
 public:
  bool GetCurrentFileIsSample() const;
  void SetCurrentFileIsSample(bool sample);
  // 0 express, 1 classic, 2 advanced.
  int32_t GetBankFeedsMode() const;
  void SetBankFeedsMode(int32_t mode);
  bool GetUseMultiCurrency() const;
  void SetUseMultiCurrency(bool on);
};

// The company preferences of the open company file (valid while the host runs).
PrefsTag* PrefGetPrefHandle();

class CDynamicPrefs {
 public:
  bool GetOnlineEver() const;
  void SetOnlineEver(bool ever);
  uint32_t GetLastOnlineBank() const;
  void SetLastOnlineBank(uint32_t bid);
};

CDynamicPrefs* GetPDynPrefs();

// ---- the data access key and the cipher of stored personal data ---------------------------
