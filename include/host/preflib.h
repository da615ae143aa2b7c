// preflib: the host's preferences as the module calls them: company preferences of the open
// file and the per-user dynamic preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/appbase.h"
#include "host/toollib/dates.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct KeyVaultAccess;

#pragma GCC visibility push(default)

class PrefsTag {
 public:
  bool GetCurrentFileIsSample() const;
  void SetCurrentFileIsSample(bool sample);
  // 0 express, 1 classic, 2 advanced.
  // The host stays open after a Web Connect import it was started for.
  bool GetCloseOnWebConnectCompletion() const;
  void SetCloseOnWebConnectCompletion(bool stayOpen);
  int32_t GetBankFeedsMode() const;
  void SetBankFeedsMode(int32_t mode);
  bool GetUseMultiCurrency() const;
  void SetUseMultiCurrency(bool on);
  // The company's country setting (0 the host's default country).
  int32_t GetCountry() const;
  void SetCountry(int32_t country);
  // Downloaded payees are not looked up by their aliases (off by default).
  bool GetOlbDisableAliasing() const;
  void SetOlbDisableAliasing(bool off);
  // The express bank-feeds mode's choices: ask before recording a downloaded transaction, and
  // record them without asking (both stored as numbers, 0 unless set).
  int32_t GetOlbExpressModeAskSet() const;
  void SetolbExpressModeAskSet(bool ask);
  int32_t GetOlbExpressModeAutoSet() const;
  void SetOlbExpressModeAutoSet(int32_t value);
  // The matching window lists matched rows too (off by default).
  bool GetOlbShowMatched() const;
  void SetOlbShowMatched(bool show);
  // Adding a downloaded row goes straight to the register, without asking how (off by default).
  bool GetOlbAlwaysUseRegister() const;
  void SetOlbAlwaysUseRegister(bool on);
  // The bank-feeds front end's renaming-rule text, kept as it was given ("" unless set).
  Util::TString GetOlbTNARule() const;
  void SetOlbTNARule(const char* text);
  // With classes in use, recording lines without a class is questioned first (on by default).
  bool GetPromptClasses() const;
  void SetPromptClasses(bool on);
  // The merchant service's word that the company accepts credit cards (off by default).
  bool GetAcceptsCreditCards() const;
  void SetAcceptsCreditCards(bool on);
  // The company's employer id (federal tax id), "" when none is recorded.
  Util::TString GetEmpID() const;
  void SetEmpID(const char* id);
  // The company's home currency, "USD" unless set.
  Util::TString GetHomeCurrency() const;
  void SetHomeCurrency(const char* code);
  // The company's name as the company file keeps it, "" when none is recorded.
  Util::TString GetCompanyName() const;
  void SetCompanyName(const char* name);
  // The company's legal address (the legal information of My Company): two lines, the city,
  // the state by its number in the host's list of states (0 none) and the zip code; "" (0)
  // where none is recorded.
  Util::TString GetLegalAddr1() const;
  Util::TString GetLegalAddr2() const;
  Util::TString GetLegalCity() const;
  int16_t GetLegalState() const;
  Util::TString GetLegalZip() const;
  void SetLegalAddress(const char* addr1, const char* addr2, const char* city, int16_t state,
                       const char* zip);
  // The columns the bank-feeds front end shows in its list, as the front end wrote them ("" until
  // it writes them).
  Util::TString GetAolbCustomizedCol() const;
  void SetAolbCustomizedCol(const char* columns);
  // The company-file preference of that key as a text (the store of genprefstore), "" when
  // the file holds none. Fails, the value emptied, without a key or an open company file.
  Util::Status ReadDBPreferences(const char* key, Util::TString& value) const;

  // Entry options (all off in a new file). A change through SetEntryOptions is told to the
  // preferences' listeners with the options before and after it.
  bool GetRequireAccnts() const;
  bool GetUseClasses() const;
  bool GetRetEarnWarning() const;
  bool GetAutoFillAccNumInCheckMemo() const;
  bool GetAutoNumberGJE() const;
  bool GetUseANumbers() const;
  bool GetShowLowestSub() const;
  bool GetAutoDecimal() const;
  bool GetCrIsTab() const;
  bool GetAutoOpenDropdowns() const;
  // Vendors' account associations fill a transaction's account at once (off by default).
  bool GetPrefillAccounts() const;

  // The closing date: transactions on or before it lie in the closed period (the null date
  // while the company has none).
  DateType32 GetCurrentClosingDate() const;
  void SetCurrentClosingDate(DateType32 date);
  // Warnings for dates more than so many days in the past or future (both off by default;
  // 90 and 30 days).
  bool GetPastDateWarningBit() const;
  int16_t GetDateWarningPast() const;
  bool GetFutureDateWarningBit() const;
  int16_t GetDateWarningFuture() const;
  void SetDateWarnings(bool past, int16_t pastDays, bool future, int16_t futureDays);
};

// The currency list: each currency by its code ("USD", "EUR"); the US dollar is always there.
constexpr short kListTypeCurrencies = 8;
class CCurrency {
 public:
  CCurrency() = default;
  explicit CCurrency(int32_t recNum);
  static bool IsUSDCurrency(const char* code);
  bool IsUSDCurrency() const { return m_valid && IsUSDCurrency(m_code.c_str()); }
  bool IsValid() const { return m_valid; }
  int32_t GetRecNum() const { return m_recNum; }
  const std::string& GetCode() const { return m_code; }
  const std::string& GetName() const { return m_name; }
  // Adds a currency of that code (at most 3 letters) to the list, or finds it there; 0 when
  // the code is not one or the write failed.
  static int32_t AddToList(const char* code, const char* name);

 private:
  int32_t m_recNum = 0;
  bool m_valid = false;
  std::string m_code;
  std::string m_name;
};

// The company's entry options as one value.
struct PrefsEntryOptions {
  bool requireAccnts = false;
  bool useClasses = false;
  bool retEarnWarning = false;
  bool autoFillAccNumInCheckMemo = false;
  bool autoNumberGJE = false;
  bool useANumbers = false;
  bool showLowestSub = false;
  bool autoDecimal = false;
  bool crIsTab = false;
  bool autoOpenDropdowns = false;
  bool prefillAccounts = false;
  bool GetRequireAccnts() const { return requireAccnts; }
  bool GetUseClasses() const { return useClasses; }
  bool GetRetEarnWarning() const { return retEarnWarning; }
  bool GetAutoFillAccNumInCheckMemo() const { return autoFillAccNumInCheckMemo; }
  bool GetAutoNumberGJE() const { return autoNumberGJE; }
  bool GetUseANumbers() const { return useANumbers; }
  bool GetShowLowestSub() const { return showLowestSub; }
  bool GetAutoDecimal() const { return autoDecimal; }
  bool GetCrIsTab() const { return crIsTab; }
  bool GetAutoOpenDropdowns() const { return autoOpenDropdowns; }
};
PrefsEntryOptions GetEntryOptions();
// Writes the options and tells the listeners; false when the write failed.
bool SetEntryOptions(const PrefsEntryOptions& options);

// The notice of changed preferences: the options as they were and as they are.
struct CNotifyDataPrefsChanged {
  PrefsEntryOptions before;
  PrefsEntryOptions after;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataPrefsChanged>::s_pNotifyList;

// The company preferences of the open company file (valid while the host runs).
PrefsTag* PrefGetPrefHandle();

class CDynamicPrefs {
 public:
  bool GetOnlineEver() const;
  void SetOnlineEver(bool ever);
  uint32_t GetLastOnlineBank() const;
  void SetLastOnlineBank(uint32_t bid);
  // The matching window shows the register beside the downloaded rows (on by default).
  bool GetMatchingView() const;
  void SetMatchingView(bool show);
};

CDynamicPrefs* GetPDynPrefs();

// Whether the company has the data of a payroll service (its payroll service ID): false means
// no payroll service PIN was created for it yet.
bool HasPayrollData();
// Brings the payroll service messages' fields of older company files to the current layout;
// false when that cannot be done (no company file is open).
bool ConvertPSMSFields();

// ---- the data access key and the cipher of stored personal data ---------------------------
// The data access key of a company file is made at random when the file is first opened and
// travels with it: the key file "<company file>.key" lies beside the company file, with its
// owner and group and no wider access than the company file gives (none for others). A copy of
// the company file alone gives no value away; a backup takes both files. The company file
// names the key in force by its id, so a key file of another file or of an older key is told
// apart. Keys that older installations kept in <settings>/keys/<file id>.key move beside the
// company file when it is opened. No new key is ever made for a file that already holds
// enciphered values. The current vault holds the key in force when the process began; the new
// vault holds a newer key, once the keys have changed (a key change under way, or one another
// user made).

enum SensitiveDataType : int32_t { kSensitiveDataAccessKey = 1 };

constexpr size_t kDataAccessKeySize = 128;

// Failures of the vaults and the cipher (besides Util::kStatusNullParameter).
constexpr int32_t kStatusNoDataAccessKey = -6201;
constexpr int32_t kStatusCipherFailed = -6202;
constexpr int32_t kStatusBufferTooSmall = -6203;

class AccessKeyVault {
 public:
  // The vaults of the open company file; null when no company file is open (the current
  // vault also when its key cannot be found or made).
  static AccessKeyVault* GetTheNewAccessKeyVault();
  static AccessKeyVault* GetAccessKeyVault();
  // The key (128 bytes, then a NUL when the buffer has room) into buffer.
  Util::Status GetDataAccessKey(int32_t kind, unsigned char* buffer, size_t size);
  // Fills the vault with the key in force of the key file.
  Util::Status PopulateAccessKeyVaultForCurrentUser();
  bool HasKey() const { return m_hasKey; }

  AccessKeyVault() = default;
  ~AccessKeyVault();
  AccessKeyVault(const AccessKeyVault&) = delete;
  AccessKeyVault& operator=(const AccessKeyVault&) = delete;

 private:
  friend struct KeyVaultAccess;  // the key file's reader fills and empties the vaults
  void SetKey(const unsigned char* key);
  void Forget();
  unsigned char m_key[kDataAccessKeySize] = {};
  bool m_hasKey = false;
};

// Whether the key in force of the key file differs from the key the vaults hold (another user
// changed the keys).
bool DataAccessKeysHaveChanged(Util::TString user);
// The key in force of the key file.
Util::Status GetDataAccessKeyFromDisk(unsigned char* buffer, size_t size, int32_t kind,
                                      bool create);
// Succeeded when the open company file's key is at hand; else a failure whose text says what
// is wrong and where the key was looked for.
Util::Status DataAccessKeyStatus();
// Where the open company file's key is kept ("" when no company file is open).
std::string DataAccessKeyFilePath();
// The id by which a company file names its key (32 hexadecimal digits; "" for no key).
std::string DataAccessKeyId(const unsigned char* key, size_t size);

// Changing the data access key, all or nothing. Begin keeps a new random key in the key file
// beside the one in force and gives both (a change begun before gives the same new key
// again); Record switches the company file to the new key, in the caller's write transaction
// with the re-enciphered data; once that transaction committed, Commit drops the old key from
// the key file; Abandon drops the new key of a change that did not commit.
Util::Status BeginDataAccessKeyChange(unsigned char* oldKey, unsigned char* newKey, size_t size);
Util::Status RecordDataAccessKeyChange();
Util::Status CommitDataAccessKeyChange();
Util::Status AbandonDataAccessKeyChange();
// What a key change asks of the stored data: every value enciphered with the old key is
// enciphered with the new one; false leaves everything as it was.
using DataAccessKeyReEncipher =
    std::function<bool(unsigned char* oldKey, uint32_t oldKeyLength, unsigned char* newKey)>;
// The whole change: Begin, then the re-enciphering and the switch in one write transaction of
// the company file, committed durably, then Commit (or Abandon when anything failed). A process
// that dies on the way leaves the file under one key that its key file holds.
Util::Status ChangeDataAccessKey(const DataAccessKeyReEncipher& reencipher);

// The cipher of stored personal data: AES-256-GCM under a key derived from the data access
// key (HKDF-SHA-256), a random 12-byte IV per value. Cipher text is "LXE1:" followed by the
// base64 of IV, cipher text and tag, NUL-terminated: 72 characters of plain text give 141.
enum AESMode : int32_t { kAESModeDefault = 0 };

Util::Status EncryptSensitiveData(const void* in, size_t inLength, const unsigned char* key,
                                  size_t keyLength, char* out, size_t outSize, int32_t flags,
                                  AESMode mode);
// The plain text and a NUL into out; fails when it would not fit.
Util::Status DecryptSensitiveData(const char* in, size_t inLength, const unsigned char* key,
                                  size_t keyLength, char* out, size_t outSize, int32_t flags,
                                  AESMode mode);
// Whether the text has the form of cipher text of this cipher.
bool IsDataEncryptedUsingLXAES128(const char* text);
inline bool IsDataEncryptedUsingLXAES128(const Util::TString& text) {
  return IsDataEncryptedUsingLXAES128(text.c_str());
}

// Usage data to send to the maker, enciphered by the cipher above under the installation's
// usage-data key: the token store's "UsageDataKey" (the key as text, at least 32 characters).
// Fails (kStatusNoDataAccessKey) while no such key is kept.
Util::Status GetEncryptedDataToSendUsage(const Util::TString& text, Util::TString& out);

// Random bytes from the system's generator; false when it cannot give them.
bool LXRandomBytes(void* out, size_t size);
// Overwrites a buffer that held a key or a plain personal value, in a way the compiler keeps.
void WipeSensitiveBuffer(void* data, size_t size);

// A PIN, a password or a document that carries one, held in memory: its bytes are wiped when it
// is replaced, cleared, moved from or goes, however the scope that holds it is left. Room is
// kept for the usual lengths, so that a PIN never moves to a new buffer and leaves a copy.
class SecretText {
 public:
  SecretText();
  explicit SecretText(std::string_view text);
  // Takes the text and wipes the string it came in.
  explicit SecretText(std::string&& text);
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText();

  void Assign(std::string_view text);
  void Clear();
  const std::string& Text() const { return m_text; }
  const char* c_str() const { return m_text.c_str(); }
  char* data() { return m_text.data(); }
  bool empty() const { return m_text.empty(); }
  size_t size() const { return m_text.size(); }

 private:
  std::string m_text;
};

#pragma GCC visibility pop
