// The personal values of the Enable Accounts page data (the account's routing and account
// numbers, the bank's routing number and customer id) are kept enciphered with the data access
// key in a record of their own beside the page data (kind 23, the subsection's id, number 2);
// the page data itself keeps them blank. Files of older releases kept them in the page data in
// the clear: the conversion moves them, and a key change enciphers them again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/win.h"

#include "base/sensitive_data.h"

// The values taken out of a page block for the save: the block keeps them blank while the
// scope lives and has them back when it goes, the copies wiped.
class PageSecretsOut {
 public:
  explicit PageSecretsOut(void* block);
  ~PageSecretsOut();
  PageSecretsOut(const PageSecretsOut&) = delete;
  PageSecretsOut& operator=(const PageSecretsOut&) = delete;
  // Whether any value was there.
  bool Any() const;
  // The values enciphered into the subsection's record of them (inside the caller's write).
  bool Store(short subsection, const PersonalCipher& cipher) const;
  // The values that were there replace those of values, field by field.
  void MergeInto(std::array<std::string, 4>& values) const;

 private:
  void* m_block;
  std::array<std::string, 4> m_values;
};

// The stored values deciphered into the block (left as it is when none are stored); false when
// the record is there but cannot be read.
bool LoadPageSecrets(short subsection, void* block);

// The conversion of the stored page data of Enable Accounts: values found in the clear in the
// page data move into their enciphered record, and those enciphered already are enciphered
// again through the cipher (a key change's two keys). One write; true when nothing was left.
unsigned char SealStoredPageSecrets(const PersonalCipher& cipher);
// The same with the data access key, for the conversion of an older release's data.
unsigned char SealStoredPageSecrets();
// The same for a key change (keys borrowed).
unsigned char ReEncryptPageSecrets(unsigned char* oldKey, ULONG oldKeyLength,
                                   unsigned char* newKey);
