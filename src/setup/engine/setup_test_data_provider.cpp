// The canned cases of the setup's test data provider. Ten variants of PIN change, account
// information and account list make the cases; a few cases add a special PIN code.
#include "setup/engine/setup_test_data_provider.h"

#include <cstdio>
#include <string>

#include "host/olengine/caches.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/online_manager.h"
#include "directory/fi_directory_update.h"
#include "directory/fi_list_items.h"

namespace {

constexpr uint16_t kUnknownHandle = 0xFFFE;
constexpr short kLoginDifferent = 2;
constexpr short kLoginSame = 26;
constexpr short kNoFee = 27;
constexpr short kFeeLink = 28;

COLBFIAccountInfo Account(int32_t type, const char* number, const char* routing, bool billPay) {
  COLBFIAccountInfo account;
  account.Set("", number, routing, type);
  account.SetDownloadSupported(true);
  account.SetBillPaySupported(billPay);
  return account;
}

std::vector<COLBFIAccountInfo> ListA() {
  return {Account(0, "100200300", "111156789", true), Account(1, "200200301", "222256789", true),
          Account(2, "300200302", "333356789", true), Account(3, "400200303", "444456789", true),
          Account(4, "500200304", "555556789", true)};
}

std::vector<COLBFIAccountInfo> ListC() {
  std::vector<COLBFIAccountInfo> list;
  const char* routing[] = {"123456789", "223456789", "323456789", "423456789", "523456789"};
  for (int round = 0; round < 2; ++round)
    for (int32_t type = 0; type <= 4; ++type) {
      std::string number = "1002003" + std::to_string(round * 2) + std::to_string(type);
      list.push_back(Account(type, number.c_str(), routing[type], round == 0));
    }
  return list;
}

std::vector<COLBFIAccountInfo> ListB() {
  std::vector<COLBFIAccountInfo> list;
  for (const COLBFIAccountInfo& account : ListC())
    if (account.GetType() != COLBFIAccountInfo::kCreditCard) list.push_back(account);
  return list;
}

// Variants 1 to 10 of the cases: PIN change required, account information, accounts.
COLBSetupTestCase Variant(int variant) {
  COLBSetupTestCase c;
  c.m_bPinChangeRequired = variant % 2 == 0 ? 1 : 0;
  c.m_bAccountInfoSupported = variant >= 3 ? 1 : 0;
  switch (variant) {
    case 3:
    case 4:
      c.m_vecFIAccounts = ListC();
      break;
    case 5:
    case 6:
      c.m_vecFIAccounts = ListA();
      break;
    case 9:
    case 10:
      c.m_vecFIAccounts = ListB();
      break;
    default:
      break;
  }
  return c;
}

}  // namespace

std::string GetFIListTestFilePath() {
  std::string path = FIDirectoryFilePath(GetFIListDirectory(), "dbg/fidir_UITest.txt");
  if (Util::_LX_stat(path.c_str()) != 0) {
    std::string bundled = GetStartupDir() ? GetStartupDir() : "";
    if (!bundled.empty() && bundled.back() != '/') bundled += '/';
    std::string source = bundled + "share/lorvanix/fidir/fidir_UITest.txt";
    std::string text;
    if (FILE* in = Util::_LXfopen(source.c_str(), "rb", LX_HERE)) {
      char chunk[65536];
      size_t got = 0;
      while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
      std::fclose(in);
      Util::_LX_mkdir((GetFIListDirectory() + "dbg").c_str());
      Util::_LXWriteFileAtomically(path.c_str(), text.data(), text.size());
    }
  }
  return path;
}

enumOLBSetup_Error COLBSetupTestDataProvider::Init() {
  Reset();
  auto add = [this](const std::string& name, COLBSetupTestCase c) {
    m_mapTestCases.emplace(Util::TString(name.c_str()), std::make_unique<COLBSetupTestCase>(c));
  };
  for (int v = 1; v <= 10; ++v) add("Test Case - S" + std::to_string(v), Variant(v));
  add("Test Case - S11", COLBSetupTestCase());
  for (int v = 1; v <= 10; ++v) add("Test Case - M" + std::to_string(v), Variant(v));
  add("Test Case - M11", Variant(10));
  add("Test Case - Parent with branches", COLBSetupTestCase());
  for (int v = 1; v <= 10; ++v) add("Test Case - B" + std::to_string(v), Variant(v));
  add("Test Case - B11", COLBSetupTestCase());
  for (int v = 1; v <= 10; ++v) add("Test Case - B" + std::to_string(v + 11), Variant(v));
  add("Test Case - B22", Variant(10));
  auto special = [](int32_t code) {
    COLBSetupTestCase c = Variant(9);
    c.m_nSpecialPINCode = code;
    return c;
  };
  add("Test Case - S12 No Special Access Required Different PIN", special(18));
  add("Test Case - S13 Must Sign Up For LX PIN The Same", special(1));
  add("Test Case - S14 Must Sign Up For LX PIN different", special(17));
  add("1", special(16));
  add("&", special(16));
  return m_eLastStatus;
}

void COLBSetupTestDataProvider::SelectTestCase(const Util::TString& name) {
  auto found = m_mapTestCases.find(name);
  if (found != m_mapTestCases.end()) m_CurrentCase = *found->second;
}

enumOLBSetup_Error COLBSetupTestDataProvider::ReadFIList(COLBSetupData* data) {
  m_eLastStatus = kOLBSetupSuccess;
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  std::vector<IFIRecord*> records;
  if (!FIListFileImpl().ReadFIList(Util::TString(GetFIListTestFilePath().c_str()), records)) {
    for (IFIRecord* record : records) delete record;
    return Keep(kOLBSetupErrorReadingFIDir);
  }
  CFIListRuleEngine engine;
  return Keep(static_cast<enumOLBSetup_Error>(engine.Run(data->m_FIListItems, records)));
}

enumOLBSetup_Error COLBSetupTestDataProvider::ReadInfoForSelectedFI(IFIRecord* record,
                                                                    COLBSetupData* data) {
  m_eLastStatus = kOLBSetupSuccess;
  if (!record || !data) return Keep(kOLBSetupErrorUnexpected);
  SelectTestCase(data->m_strFIName);
  data->SetAccountInfoSupported(m_CurrentCase.m_bAccountInfoSupported != 0);
  IBlueprintInfoCollection* collection = BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(
      Util::TString(GetFIBlueprintFilePath().c_str()));
  if (!collection) return Keep(kOLBSetupErrorReadingBlueprint);
  uint32_t bid = static_cast<uint32_t>(std::strtoul(record->GetBID().c_str(), nullptr, 10));
  const IBlueprintInfo* found = nullptr;
  if (!collection->GetFIBlueprintInfo(static_cast<int32_t>(bid), &found) || !found)
    return kOLBSetupSuccess;  // a blueprint without records: no profile
  auto* blueprint = const_cast<IBlueprintInfo*>(found);
  COLBSetupData::TextMap profile =
      BuildProfile(*record, *blueprint, std::to_string(m_CurrentCase.m_nBID).c_str());
  ApplyBlueprintFlags(*data, *blueprint, false);
  data->SetFIProfile(profile);
  enumOLBSetup_Error status = GetSetupHTML(data, record, blueprint);
  collection->ResetCollection();
  return Keep(status);
}

enumOLBSetup_Error COLBSetupTestDataProvider::GetSetupHTML(COLBSetupData* data, IFIRecord* record,
                                                           IBlueprintInfo* /*blueprint*/) {
  if (!data || !record) return Keep(kOLBSetupErrorUnexpected);
  enumOLBSetup_Error status = MapBIDToHandle(record, data);
  if (status != kOLBSetupSuccess) return Keep(status);
  data->SetSpecialPINCode(m_CurrentCase.m_nSpecialPINCode);
  data->SetPinChangePending(m_CurrentCase.m_bPinChangeRequired != 0);
  bool same = m_CurrentCase.m_bLoginSameAsWebsite &&
              (m_CurrentCase.m_nSpecialPINCode == 1 || m_CurrentCase.m_nSpecialPINCode == 2);
  Util::TString login;
  login.LoadStringA(GetOnlineInstance(), StringList::kSetupTexts,
                    same ? kLoginSame : kLoginDifferent);
  Util::TString fee;
  fee.LoadStringA(GetOnlineInstance(), StringList::kSetupTexts,
                  m_CurrentCase.m_bBankFeeRequired ? kFeeLink : kNoFee);
  data->SetSetupHTML(BuildSetupHTML(data->m_strFIName, record->GetHomeURL(), record->GetPhone(),
                                    login, fee, record->GetHomeURL()));
  data->SetAccountTypeServices(m_CurrentCase.m_mapAccountTypeServices);
  return Keep(kOLBSetupSuccess);
}

enumOLBSetup_Error COLBSetupTestDataProvider::MapBIDToHandle(IFIRecord* /*record*/,
                                                             COLBSetupData* data) {
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  LXBOnlineManager* manager = ModuleOnlineManager().get();
  if (!manager || !manager->StartBrandingSession(m_CurrentCase.m_nBID))
    return Keep(kOLBSetupErrorBrandingServers);
  if (EBCache::MapBIDToHandle(m_CurrentCase.m_nBID) == kUnknownHandle)
    return Keep(kOLBSetupErrorBrandingServers);
  data->SetFILogo(nullptr);
  return Keep(kOLBSetupSuccess);
}

bool COLBSetupTestDataProvider::IsPasswordChangeRequiredOnFirstConnect(COLBSetupData* data) {
  bool required = m_CurrentCase.m_bPinChangeRequired != 0;
  BANK_PIN_PARAMS params{};
  if (data &&
      EBCache::GetPinParamsByHandle(EBCache::MapBIDToHandle(m_CurrentCase.m_nBID), &params, 'B') &&
      params.changePinFirst == 1) {
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    required = manager && !manager->DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(
                              m_CurrentCase.m_nBID, data->m_strUserID);
  }
  return required;
}

enumOLBSetup_Error COLBSetupTestDataProvider::GetFIAccountsInfo(COLBSetupData* data) {
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  if (m_CurrentCase.m_bFailAccountInfoRequest || m_CurrentCase.m_bFailAccountInfo)
    return Keep(kOLBSetupErrorFIInfo);
  data->SetFIAccounts(m_CurrentCase.m_vecFIAccounts);
  return m_eLastStatus;
}

enumOLBSetup_Error COLBSetupTestDataProvider::DoDownloadAcctTransactions(COLBSetupData* /*data*/) {
  return Keep(m_CurrentCase.m_bFailDownload ? kOLBSetupErrorDownloadFailed : kOLBSetupSuccess);
}
