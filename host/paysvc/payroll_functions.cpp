// The payroll library's functions beside its queue: the service's statuses and features as
// the company's record keeps them, the service record, tax tables, preferences, the exchange
// with the service, and the host commands of its pages: the sign-up landing page (where the
// company's payroll service PIN is made), the PIN reset and the usage data.
#include <sqlite3.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/net.h"
#include "host/paykit.h"
#include "host/paysvc.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/uicmd.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"

#include "company/company_file.h"
#include "formlib/messages.h"
#include "paysvc/payroll_exchange.h"
#include "paysvc/payroll_record.h"
#include "preflib/personal_values.h"
#include "uicmd/host_commands.h"

using PaySvc::Log;
using PaySvc::Tell;

namespace {

constexpr int32_t kTimeoutMs = 60000;
int g_taxTableUpdates = 0;
int g_patchChecks = 0;

std::string Masked(const std::string& id) {
  return id.size() <= 4 ? id : std::string(id.size() - 4, '*') + id.substr(id.size() - 4);
}

// The sign-up landing page: the payroll service makes the company's PIN on its own site;
// here the company's payroll service ID is recorded once it has one.
long RunLanding(const CArguments& /*args*/) {
  constexpr int kIdField = 1;
  constexpr int kRecord = 51;
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kForm;
  prompt.title = "Payroll Service Sign-Up";
  prompt.lines = {
      "Create your payroll service PIN at the Lorvanix Payroll Service, then enter the payroll "
      "service ID it gave you."};
  Host::PromptField id;
  id.id = kIdField;
  id.label = "Payroll service ID";
  id.maxLength = static_cast<int>(PaySvc::kMaxServiceIdLength);
  prompt.fields = {id};
  prompt.buttons = {{kRecord, "Record", true, false}, {52, "Cancel", false, true}};
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given || answer.button != kRecord) return 0;
  std::string typed;
  for (const auto& [field, value] : answer.fields)
    if (field == kIdField) typed = Util::Utf8ToCp1252(value);
  if (!PaySvc::IsServiceId(typed)) {
    Tell("A payroll service ID is made of letters, digits and hyphens, at most 32 of them.");
    return 0;
  }
  if (!PaySvc::SetServiceId(typed)) {
    Tell("The payroll service ID could not be recorded in the company file.");
    return 0;
  }
  return 1;
}

long RunResetPin(const CArguments& /*args*/) {
  Tell(
      "To reset your payroll service PIN, sign in at the Lorvanix Payroll Service and choose "
      "Reset PIN. Your new PIN takes effect with your next send.");
  return 1;
}

// The usage data alone, sent when a send of payroll data did not go out.
long RunUsageData(const CArguments& args) {
  Util::TString usage;
  Util::TString only;
  args.GetString("sendUsageData", usage);
  args.GetString("sendOnlyUsageData", only);
  std::string address = PaySvc::ServiceAddress();
  if (address.empty() || std::string(usage.c_str()) != "true") return 0;
  nlohmann::json body = {{"company", PaySvc::CompanyFileId()},
                         {"usageOnly", std::string(only.c_str()) == "true"},
                         {"employees", CPayrollEmployee(1).GetCount()}};
  OENetResult result = PaySvc::Post(address + "/usage", body.dump());
  Log(result.Succeeded() ? Util::kLevelInfo : Util::kLevelError,
      result.Succeeded() ? "usage data sent" : "usage data not sent: " + result.errorText);
  return result.Succeeded() ? 1 : 0;
}

const HostCommands::Registrar kLanding("PayrollOnlineOfflineLanding", RunLanding);
const HostCommands::Registrar kResetPin("reset_pin", RunResetPin);
const HostCommands::Registrar kUsageData("process_payroll_usage_data", RunUsageData);

}  // namespace

namespace PaySvc {

std::string ServiceAddress() {
  char address[1024] = {};
  _UtilGetPrivateProfileString("PayrollService", "Address", "", address, sizeof address,
                               GetLXDataIniFileName());
  std::string text = address;
  while (!text.empty() &&
         (text.back() == '/' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.pop_back();
  return text;
}

// A request whose copy of the body (which may hold the PIN) is wiped with it.
class WipedRequest : public VFNNetRequest {
 public:
  ~WipedRequest() override { WipeSensitiveBuffer(m_body.data(), m_body.size()); }
};

OENetResult Post(const std::string& url, const std::string& body) {
  WipedRequest request;
  OENetResult refused;
  refused.error = OENetError::kBadAddress;
  refused.errorText = "the payroll service's address is not an https address.";
  if (!request.SetURL(url.c_str())) return refused;
  OENetAddSystemRoots(request);
  char roots[1024] = {};
  _UtilGetPrivateProfileString("WebServices", "TrustedRootsFile", "", roots, sizeof roots,
                               GetLXDataIniFileName());
  if (roots[0]) OENetAddRootsFromPemFile(request, roots, 0);
  request.SetHeaderLines({"Content-Type: application/json", "Accept: application/json"});
  request.SetMethod("POST");
  request.SetBody(body.data(), static_cast<uint32_t>(body.size()));
  request.SetTimeouts(0, kTimeoutMs);
  OENetResult result = request.Send();
  Log(Util::kLevelInfo, OENetLogAddress(url.c_str()) + " answered " +
                            std::to_string(result.httpStatus) +
                            (result.Succeeded() ? "" : " (" + result.errorText + ")"));
  return result;
}

void Tell(const std::string& text) {
  Forms::AskMessage("Payroll Service", text, {{1, "OK", true}}, 1);
}

void Log(int level, const std::string& text) {
  Util::GetOps().Log(level, level == Util::kLevelError ? Util::kEventDiagnostic : Util::kEventFlow,
                     LX_HERE, "PayrollService: " + text);
}

void NotePatchCheck() { ++g_patchChecks; }
int PatchChecks() { return g_patchChecks; }

}  // namespace PaySvc

// ---- the service's statuses and features ---------------------------------------------------

bool COnlineFeatureSendStatus::GetShowDDAndUsageDataInSendCenter() {
  return PaySvc::Flag("ShowDDAndUsageData");
}
bool COnlineFeatureSendStatus::GetShowDD4VInSendCenter() { return PaySvc::Flag("ShowDD4V"); }
bool COnlineFeatureSendStatus::GetIsCloudV2Offered() { return PaySvc::Flag("CloudV2Offered"); }
bool COnlineFeatureSendStatus::GetShowCloudInSendCenter() { return PaySvc::Flag("ShowCloud"); }

bool PSTestServiceStatus(int32_t serviceType, int32_t status) {
  return PaySvc::Flag(
      ("ServiceStatus." + std::to_string(serviceType) + "." + std::to_string(status)).c_str());
}

bool IsFeatureAvailable(int32_t feature) {
  return PaySvc::Flag(("Feature." + std::to_string(feature)).c_str());
}

bool IsDirectDepositApplied() { return PaySvc::Flag(PaySvc::kKeyDirectDeposit); }

bool ExistPaychecksToSend() {
  if (!Company::Db()) return false;
  Company::Stmt q("SELECT 1 FROM paychecks WHERE sent = 0 LIMIT 1");
  return q.Step() == SQLITE_ROW;
}

// A tax table the service offered is installed: it becomes the one in use.
void UpdateTaxTableOnly(int32_t /*flags*/) {
  ++g_taxTableUpdates;
  std::string offered = PaySvc::Value(PaySvc::kKeyNewTaxTable);
  if (offered.empty()) return;
  CompanyWriteScope write;
  bool ok = write.Began() && PaySvc::SetValue(PaySvc::kKeyTaxTable, offered) &&
            PaySvc::SetValue(PaySvc::kKeyNewTaxTable, "");
  if (!write.End(ok)) Log(Util::kLevelError, "the tax table could not be recorded");
}

int32_t TaxTableUpdateCount() { return g_taxTableUpdates; }

void DoPayrollServicesPreferences() {
  std::string id;
  PaySvc::ServiceId(id);
  std::string kind = PaySvc::Value(PaySvc::kKeyServiceKind);
  Tell("Payroll service ID: " + (id.empty() ? std::string("(none)") : Masked(id)) +
       "\nService: " + (kind.empty() ? std::string("(none)") : kind));
  Prefs::WipeText(id);
}

namespace PaycheckManagement {
namespace HistoricalPaychecksMarking {
int32_t PrepareHistoricalPaychecksForCloudUpload() { return 0; }
}  // namespace HistoricalPaychecksMarking
namespace EmployeeModForDOBSync {
int32_t PrepareDataForEmployeeMod() { return 0; }
}  // namespace EmployeeModForDOBSync
}  // namespace PaycheckManagement

void DDSendHelper::ForceMarkPayrollEntities() {}

void PerformanceDataMonitor::ClearTrackingData() {}

CClassicServiceRecord CachedClassicServiceRecord() {
  CClassicServiceRecord record;
  std::string id;
  if (PaySvc::ServiceId(id)) record.serviceId = id.c_str();
  Prefs::WipeText(id);
  return record;
}

Util::TString ESGService::GetEsPayServUserID(const CClassicServiceRecord& record) {
  return record.serviceId;
}

PayrollValidator* PayrollValidator::GetPayrollValidator() { return new PayrollValidator(); }

void PayrollValidator::GetCurrentTaxTableVersion(Util::TString& version) const {
  version = PaySvc::Value(PaySvc::kKeyTaxTable).c_str();
}

void PSRestrictionsPasswordManager::Unsuspend() {}
void PSRestrictionsPasswordManager::UnsuspendLimitedRestrictions() {}

void PayrollWarningMessageHandler::ShowMessage(Util::TString text) {
  Forms::AskMessage("Payroll Warning", text.c_str(), {{1, "OK", true}}, 1);
}
