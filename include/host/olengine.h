// olengine: the online engine as the module calls it: the bases of the host adapters the
// module hands it at start, its global request lists and its caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// ---- adapter bases --------------------------------------------------------------------------
// The engine reaches the host only through these; the module derives its adapters from them.

class AppClass {
 public:
  virtual ~AppClass() = default;
};

class AppFileClass {
 public:
  virtual ~AppFileClass() = default;
};

class AppUI {
 public:
  virtual ~AppUI() = default;
};

class AppUtil {
 public:
  virtual ~AppUtil() = default;
};

class AppDate {
 public:
  virtual ~AppDate() = default;
};

class AppMem {
 public:
  virtual ~AppMem() = default;
};

class AppTest {
 public:
  virtual ~AppTest() = default;
};

class AppSession {
 public:
  virtual ~AppSession() = default;
};

class AppProfBrand {
 public:
  virtual ~AppProfBrand() = default;
};

// The nine adapters, in the engine's argument order (memory before UI).
void InitGlobals(AppClass* classes, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* test, AppSession* session, AppProfBrand* profBrand);

struct EngineGlobals {
  AppClass* classes = nullptr;
  AppFileClass* files = nullptr;
  AppMem* memory = nullptr;
  AppUI* ui = nullptr;
  AppUtil* util = nullptr;
  AppDate* dates = nullptr;
  AppTest* test = nullptr;
  AppSession* session = nullptr;
  AppProfBrand* profBrand = nullptr;
  int initCount = 0;
};
// What InitGlobals was given; cleared by EngineReleaseGlobals.
const EngineGlobals& GetEngineGlobals();
void EngineReleaseGlobals();

// ---- engine values: tagged buffers, strings, dates ------------------------------------------

// ---- the engine's record stores and account references -----------------------------------

// ---- banks waiting for a profile and branding update ----------------------------------------

class OlBIDRequestList {
 public:
  static OlBIDRequestList* TheOlBIDRequestList();
  int32_t GetNumBIDs() const { return static_cast<int32_t>(m_bids.size()); }
  void AddBID(uint32_t bid);
  void RemoveBID(uint32_t bid);
  uint32_t GetBID(int32_t index) const { return m_bids.at(static_cast<size_t>(index)); }
  void Clear() { m_bids.clear(); }

 private:
  std::vector<uint32_t> m_bids;
};

// ---- error recovery ----------------------------------------------------------------------

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);

 protected:
  short m_upgrade = 0;
};

// ---- caches and stores released when the company file closes --------------------------------

// One bank of the engine's bank list.
struct EBBankInfoItem {
  char name[65];
  bool hasBanking;
  bool hasBillPay;
};

// One account of the engine's account information list.
struct EBAcctInfo {
  int32_t recordNumber;
  bool bankingEnabled;
  bool billPayEnabled;
  uint32_t bid;
};

class EBCache {
 public:
  static int32_t GetNumBanks();
  static bool GetBankInfoItem(int32_t index, EBBankInfoItem& item);
  static int32_t GetAcctInfoList(std::vector<EBAcctInfo>& list, int flags);
  static int32_t GetNumAcctsBOL();
  static int32_t GetNumAcctsPOL();
  static int32_t GetNumAcctsEB();
  // The name of the bank of a host account (by record number); false when it has none.
  static bool AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size);
  static void ResetAcctNameList();
  static void ResetAcctInfoList();
  static void ResetBankFileList();
  static void ResetBankInfoList();
  static void FreeOlFIInfoCache();
};

class EtSetup {
 public:
  static void EtCacheAcctFreeInfo();
};

class VEBEPay {
 public:
  static void CleanupOnFileClose();
};

class OnlineInstructionStore {
 public:
  virtual ~OnlineInstructionStore() = default;
  // Drops the instructions cached from the closing company file.
  void CleanupOnFileClose();
};

class VEBBillPay : public OnlineInstructionStore {
 public:
  explicit VEBBillPay(const char* name);
};

class VEBXfer : public OnlineInstructionStore {
 public:
  explicit VEBXfer(const char* name);
};
