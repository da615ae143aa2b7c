// The setup's data provider over the directory files and the online engine: the institution
// list, the selected institution's profile, fee texts, HTML pieces, special PIN code, service
// map, logo and Web Connect login address. Texts of the directory are placed in HTML escaped,
// and addresses in host-command links percent-encoded, so that a downloaded value can change
// neither the markup nor the command's arguments.
#include "setup/engine/setup_data_provider.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/values.h"
#include "host/utilcore/ini.h"
#include "host/xmltools.h"

#include "accounts/enumeration.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/online_manager.h"
#include "connect/web_connect_controller.h"
#include "directory/fi_directory_update.h"
#include "directory/fi_list_items.h"
#include "directory/setup_logs.h"

namespace {

constexpr short kLoginDifferent = 2;
constexpr short kSupportLink = 3;
constexpr short kSignUpPhone = 4;
constexpr short kLoginSame = 26;
constexpr short kNoFee = 27;
constexpr short kFeeLink = 28;
constexpr short kImage = 29;
constexpr short kNoFeeToDownload = 63;
constexpr short kFeesMayApply = 64;
constexpr int32_t kLogoFeature = 14;
constexpr uint16_t kUnknownHandle = 0xFFFE;
constexpr OETagID kBankingSiteTag = 667;
constexpr OETagID kCardSiteTag = 255;
constexpr size_t kBankNameRoom = 80;

void Insert(COLBSetupData::TextMap& map, const char* key, const Util::TString& value) {
  map.emplace(Util::TString(key), value);
}

const Util::TString& Either(const Util::TString& first, const Util::TString& second) {
  return first.IsEmpty() ? second : first;
}

// The address prefix of the shared profile server ([FIDirectory] SharedProfileServer of
// lxw.ini); empty when none is set.
std::string SharedProfileServer() {
  char value[1024] = {};
  _UtilGetPrivateProfileString("FIDirectory", "SharedProfileServer", "", value, sizeof value,
                               GetLXDataIniFileName());
  return value;
}

}  // namespace

Util::TString FillText(const Util::TString& format, const char* first, const char* second) {
  Util::TString out;
  FormatTString(out, format, first ? first : "", second ? second : "");
  return out;
}

Util::TString SetupText(short entry, const char* first, const char* second) {
  Util::TString format;
  format.LoadStringA(GetOnlineInstance(), StringList::kSetupTexts, entry);
  return FillText(format, first, second);
}

Util::TString HtmlEscaped(const Util::TString& text) {
  Util::TString escaped = text;
  CLXXMLBuilder::ConvertReservedChars(escaped);
  return escaped;
}

Util::TString LinkValue(const Util::TString& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char* c = text.c_str(); *c; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (std::isalnum(u) || u == '-' || u == '_' || u == '.' || u == '~') {
      out += static_cast<char>(u);
    } else {
      out += '%';
      out += digits[u >> 4];
      out += digits[u & 15];
    }
  }
  return Util::TString(out.c_str());
}

enumOLBSetup_Error COLBSetupDataProvider::ReadFIList(COLBSetupData* data) {
  m_eLastStatus = kOLBSetupSuccess;
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  EnsureBundledFIDirectory();
  Util::TString path(GetFIListFilePath().c_str());
  std::vector<IFIRecord*> records;
  FIListFileImpl reader;
  if (!reader.ReadFIList(path, records)) {
    for (IFIRecord* record : records) delete record;
    return Keep(kOLBSetupErrorReadingFIDir);
  }
  const bool logging = SetupLogs::Get().IsEnabled();
  if (logging) DumpFIRecordsToXML(GetFIRecordsDumpPath(), records);
  CFIListRuleEngine engine;
  auto status = static_cast<enumOLBSetup_Error>(engine.Run(data->m_FIListItems, records));
  if (logging) engine.DumpPostProcessedList(data->m_FIListItems);
  return Keep(status);
}

COLBSetupData::TextMap COLBSetupDataProvider::BuildProfile(const IFIRecord& record,
                                                           IBlueprintInfo& blueprint,
                                                           const Util::TString& bankId) {
  COLBSetupData::TextMap profile;
  Insert(profile, "Bank ID", bankId);
  Insert(profile, "FI Website", record.GetHomeURL());
  Insert(profile, "FI Support Phone", record.GetPhone());
  Insert(profile, "FI Sign Up Phone", blueprint.GetSupportPhoneNumber());
  Insert(profile, "FI Enrollment Website", Either(blueprint.GetSupportURL(), record.GetHomeURL()));
  Insert(profile, "Customer ID Label", blueprint.GetCustomerIDLabel());
  Insert(profile, "PIN Label", blueprint.GetPINLabel());
  Insert(profile, "Support URL", blueprint.GetSupportURL());
  Insert(profile, "PreferredContactMethod", blueprint.GetPreferredContactMethod());
  Insert(profile, "LX Special Instructions", blueprint.GetSpecialSignupInstructions());
  Insert(profile, "Sign Up PIN Delivery Method", blueprint.GetPINDeliveryMethod());
  Util::TString support = blueprint.GetSupportURL();
  Insert(profile, "Fees", Either(blueprint.GetFeeInfoURL(), Either(support, record.GetHomeURL())));
  BuildFeeDisplayTexts(profile, record.GetBankName(), blueprint.IsBankDataFeeRequired(),
                       blueprint.IsBillPayFeeRequired());
  return profile;
}

void COLBSetupDataProvider::ApplyBlueprintFlags(COLBSetupData& data,
                                                const IBlueprintInfo& blueprint, bool bankDataFee) {
  data.SetLXSeperateSignOn(blueprint.IsClientLoginDifferentThanWebsite());
  data.SetPINDeliveryDays(blueprint.GetPINDeliveryDays());
  if (bankDataFee) data.SetBankDataFeeRequired(blueprint.IsBankDataFeeRequired());
}

enumOLBSetup_Error COLBSetupDataProvider::ReadInfoForSelectedFI(IFIRecord* record,
                                                                COLBSetupData* data) {
  m_eLastStatus = kOLBSetupSuccess;
  if (!record || !data) return Keep(kOLBSetupErrorUnexpected);
  IBlueprintInfoCollection* collection = BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(
      Util::TString(GetFIBlueprintFilePath().c_str()));
  const IBlueprintInfo* found = nullptr;
  // Looked up by the BID's number: the collection keys BIDs of fewer than five digits, or with
  // leading zeros, by "%05d" of their number, which their text would never find.
  uint32_t bid = static_cast<uint32_t>(std::strtoul(record->GetBID().c_str(), nullptr, 10));
  if (!collection || !collection->GetFIBlueprintInfo(static_cast<int32_t>(bid), &found) || !found)
    return Keep(kOLBSetupErrorReadingBlueprint);
  auto* blueprint = const_cast<IBlueprintInfo*>(found);
  COLBSetupData::TextMap profile = BuildProfile(*record, *blueprint, record->GetBID());
  ApplyBlueprintFlags(*data, *blueprint, true);
  data->SetFIProfile(profile);
  enumOLBSetup_Error status = GetSetupHTML(data, record, blueprint);
  collection->ResetCollection();
  return Keep(status);
}

void COLBSetupDataProvider::BuildFeeDisplayTexts(COLBSetupData::TextMap& profile,
                                                 const Util::TString& bankName, bool bankFee,
                                                 bool billPayFee) {
  std::string text =
      std::string("The services that ") + bankName.c_str() + " offers for Lorvanix include:";
  text += "\n   -Download bank activity          ";
  if (bankFee) text += "Likely fee*";
  text += "\n   -Pay vendors online              ";
  if (billPayFee) text += "Likely fee*";
  if (bankFee || billPayFee)
    text += std::string("\n\n *The ") + bankName.c_str() + " website has information on fees. " +
            bankName.c_str() + " also offers free and discounted services.";
  Insert(profile, "First Slide Display Text", Util::TString(text.c_str()));
  Insert(profile, "Connection Type Page Bank Fee Display Text",
         SetupText(bankFee ? kFeesMayApply : kNoFeeToDownload));
}

COLBSetupData::TextMap COLBSetupDataProvider::BuildSetupHTML(
    const Util::TString& fiName, const Util::TString& supportUrl, const Util::TString& supportPhone,
    const Util::TString& loginText, const Util::TString& feeText, const Util::TString& feeUrl) {
  Util::TString name = HtmlEscaped(fiName);
  Util::TString image = SetupText(kImage, "#5157");
  Util::TString login = FillText(loginText, name.c_str());
  Util::TString support = SetupText(kSupportLink, LinkValue(supportUrl).c_str(), name.c_str());
  Util::TString signUp = SetupText(kSignUpPhone, HtmlEscaped(supportPhone).c_str());
  Util::TString fee = FillText(feeText, LinkValue(feeUrl).c_str());
  COLBSetupData::TextMap html;
  Insert(html, "SetupAccountInfoHTML", image + signUp + fee);
  Insert(html, "SetupAccountLoginInfoHTML", login);
  Insert(html, "SetupAccountSupportURLInfoHTML", support);
  return html;
}

enumOLBSetup_Error COLBSetupDataProvider::GetSetupHTML(COLBSetupData* data, IFIRecord* record,
                                                       IBlueprintInfo* blueprint) {
  if (!data || !record || !blueprint) return Keep(kOLBSetupErrorUnexpected);
  enumOLBSetup_Error status = MapBIDToHandle(record, data);
  if (status != kOLBSetupSuccess) return Keep(status);
  bool special = blueprint->IsSpecialSignupRequired();
  bool different = blueprint->IsClientLoginDifferentThanWebsite();
  data->SetSpecialPINCode(different ? (special ? 17 : 18) : (special ? 1 : 2));
  Util::TString loginFormat;
  loginFormat.LoadStringA(GetOnlineInstance(), StringList::kSetupTexts,
                          different ? kLoginDifferent : kLoginSame);
  Util::TString feeFormat;
  feeFormat.LoadStringA(GetOnlineInstance(), StringList::kSetupTexts,
                        blueprint->IsBankDataFeeRequired() ? kFeeLink : kNoFee);
  Util::TString support = blueprint->GetSupportURL();
  Util::TString feeUrl = Either(blueprint->GetFeeInfoURL(), Either(support, record->GetHomeURL()));
  data->SetSetupHTML(BuildSetupHTML(data->m_strFIName, Either(support, record->GetHomeURL()),
                                    Either(blueprint->GetSupportPhoneNumber(), record->GetPhone()),
                                    loginFormat, feeFormat, feeUrl));
  COLBSetupData::ServiceMap services;
  status = BuildAccountTypeServiceMap(data->GetOLBTargetBID(), services);
  if (status == kOLBSetupSuccess) data->SetAccountTypeServices(services);
  return Keep(status);
}

enumOLBSetup_Error COLBSetupDataProvider::BuildAccountTypeServiceMap(
    uint32_t bid, COLBSetupData::ServiceMap& services) {
  services.clear();
  char name[kBankNameRoom] = {};
  if (!EBCache::MapBIDToBankName(name, bid)) return kOLBSetupErrorBrandingInfo;
  uint16_t handle = EBCache::MapBankNameToHandle(name);
  for (int32_t type = 0; type <= 4; ++type) {
    bool download = EBCache::IsServiceSupported(name, kEBServiceBanking) &&
                    EBCache::IsAcctTypeSupportedForService(handle, type, kEBServiceBanking);
    bool billPay = EBCache::IsServiceSupported(name, kEBServiceBillPay) &&
                   EBCache::IsAcctTypeSupportedForService(handle, type, kEBServiceBillPay);
    services.emplace(type, std::make_pair(download, billPay));
  }
  return kOLBSetupSuccess;
}

enumOLBSetup_Error COLBSetupDataProvider::MapBIDToHandle(IFIRecord* record, COLBSetupData* data) {
  if (!record || !data) return Keep(kOLBSetupErrorUnexpected);
  enumOLBSetup_Error status = kOLBSetupSuccess;
  uint32_t bid = static_cast<uint32_t>(std::strtoul(record->GetBID().c_str(), nullptr, 10));
  LXBOnlineManager* manager = ModuleOnlineManager().get();
  if (!manager || !manager->StartBrandingSession(bid)) {
    status = kOLBSetupErrorBrandingServers;
  } else if (EBCache::MapBIDToHandle(bid) == kUnknownHandle) {
    status = kOLBSetupErrorBrandingServers;
  } else {
    HBITMAP logo = nullptr;
    GetBankBitmap(&logo, bid, kLogoFeature);
    data->SetFILogo(logo);
  }
  Keep(status);
  data->SetAccountInfoSupported(IsAccountInfoRequestSupported(*data));
  return status;
}

bool COLBSetupDataProvider::IsAccountInfoRequestSupported(COLBSetupData& data) {
  bool directory = false;
  IFIRecord* record = nullptr;
  if (data.GetSelectedFIRecord(&record) == kOLBSetupSuccess && record)
    directory = record->SupportsService(kFIConnectionType_Direct, kFIServiceType_AccountInfo);
  int16_t flag = 0;
  bool engine = EBCache::IsBankEnabledForAccountInfoRequest(data.GetOLBTargetBID(), &flag);
  if (flag != 1) return false;
  OEBrenBrandDetails* brand =
      OlBrandList::TheOlBrandList()->GetBrandDetails(data.GetOLBTargetBID());
  if (!brand) return engine;
  // A bank served from the shared profile server, or moving to it, answers as the directory
  // says.
  std::string shared = SharedProfileServer();
  if (shared.empty()) return engine;
  if (brand->GetFIProfileURL().find(shared) != std::string::npos) return directory;
  const OEBrenSPChange* change = brand->GetSPChange();
  if (change && change->GetSpProfileURL().find(shared) != std::string::npos) return directory;
  return engine;
}

enumOLBSetup_Error COLBSetupDataProvider::GetFILoginURL(COLBSetupData* data, Util::TString& url) {
  url.Clear();
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  IFIRecord* record = nullptr;
  enumOLBSetup_Error status = data->GetSelectedFIRecord(&record);
  if (status != kOLBSetupSuccess || !record) return Keep(kOLBSetupErrorFINotFound);
  char name[kBankNameRoom] = {};
  std::snprintf(name, sizeof name, "%s", record->GetBankName().c_str());
  StretchyString text;
  WebConnectController::GetBrowserCentricURL(name, text, kBankingSiteTag);
  if (text.IsEmpty()) WebConnectController::GetBrowserCentricURL(name, text, kCardSiteTag);
  if (!text.IsEmpty()) url = text.c_str();
  return Keep(kOLBSetupSuccess);
}
