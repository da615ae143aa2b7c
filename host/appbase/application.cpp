// Application state the module asks about: rights of the current user, modes, the open
// company file and the host's version.
#include <sqlite3.h>
#include <strings.h>

#include <string>

#include "host/appbase.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"

#include "company/company_file.h"
#include "formlib/messages.h"
#include "win32/hosted_windows.h"

namespace {

bool g_webConnectMode = false;

// Register views and the features (and permission areas) that govern them.
struct ViewFeature {
  int32_t view;
  int32_t feature;
  const char* area;
};
constexpr ViewFeature kViewFeatures[] = {
    {1, 81, "Credit Cards"},       {2, 80, "Banking"},   {3, 80, "Banking"},
    {4, 81, "Credit Cards"},       {7, 82, "Customers"}, {26, 80, "Banking"},
    {5, 83, "Accountant & Taxes"},
};

}  // namespace

int32_t TViewToFeature(int32_t view) {
  for (const ViewFeature& v : kViewFeatures)
    if (v.view == view) return v.feature;
  return 0;
}

std::string FeaturePermissionAreaName(int32_t feature) {
  for (const ViewFeature& v : kViewFeatures)
    if (v.feature == feature) return v.area;
  return "";
}

const CUser* GetCurrentUser() {
  static CUser current(0, "");
  const std::string& name = Host::UserName();
  int64_t id = 1;
  if (Company::Db()) {
    Company::Stmt find("SELECT id FROM users WHERE name = ?");
    find.Bind(1, name);
    if (find.Step() == SQLITE_ROW) {
      id = find.Int(0);
    } else if (CompanyWriteScope write; write.Began()) {
      Company::Stmt add("INSERT INTO users(name) VALUES(?)");
      add.Bind(1, name);
      bool added = add.Run();
      if (added) id = Company::LastInsertRowId();
      write.End(added);
    }
  }
  current = CUser(static_cast<int16_t>(id - 1), name);
  return &current;
}

bool FeaturePermissionAvailable(int32_t feature, int32_t action, int32_t showRefusal) {
  bool allowed = true;  // rights not recorded are granted, as to the file's administrator
  if (Company::Db()) {
    Company::Stmt q(
        "SELECT allowed FROM user_rights WHERE user = ? AND feature = ? AND action = ?");
    q.Bind(1, Host::UserName()).Bind(2, feature).Bind(3, action);
    if (q.Step() == SQLITE_ROW) allowed = q.Int(0) != 0;
  }
  if (!allowed && showRefusal)
    Forms::AskMessage("Permission Denied",
                      "You do not have permission to use this feature. Ask your Lorvanix "
                      "administrator to give you access.",
                      {{1, "OK", true}}, 1);
  return allowed;
}

bool ListPermissionAvailable(short listType, int32_t /*view*/, int32_t action,
                             const CAbstractEdListElement* /*element*/, bool showRefusal,
                             int32_t /*reserved*/) {
  constexpr int32_t kListFeatureBase = 90;
  return FeaturePermissionAvailable(kListFeatureBase + listType, action, showRefusal ? 1 : 0);
}

bool CurrentUserIsAdminUser() {
  const std::string& name = Host::UserName();
  return name.size() == 5 && strncasecmp(name.c_str(), "Admin", 5) == 0;
}

bool AccountPermissionAvailable(int32_t accountType, int32_t /*accountRecNum*/, int32_t action,
                                int32_t showRefusal) {
  constexpr int32_t kCreditCardType = 6;
  constexpr int32_t kBankingFeature = 80;
  constexpr int32_t kCreditCardFeature = 81;
  return FeaturePermissionAvailable(
      accountType == kCreditCardType ? kCreditCardFeature : kBankingFeature, action, showRefusal);
}

Util::Status ApproveLaunchFeature::ApproveAll() const {
  if (FeaturePermissionAvailable(m_feature, m_action, m_showRefusal ? 1 : 0))
    return Util::Status::GetSucceeded();
  return Util::Status::Failure(-1, "feature " + std::to_string(m_feature) + " not permitted");
}

bool SystemIsOpen() { return Host::CompanyIsOpen(); }

bool IsWebConnectMode() { return g_webConnectMode; }

void SetWebConnectMode(bool on) { g_webConnectMode = on; }

namespace {
bool g_webConnectAutoClose = false;
}  // namespace

bool IsWebConnectAutoCloseCheck() { return g_webConnectAutoClose; }

void SetWebConnectAutoCloseCheck(bool on) { g_webConnectAutoClose = on; }

const char* GetLXCurDataFSSpec() { return Host::CompanyPath().c_str(); }

extern "C" const LXResourceSection LXHostResources;

HINSTANCE GetLXWinInstance() {
  static HINSTANCE instance = LXRegisterModule("liblxhost", &LXHostResources);
  return instance;
}

const CLXSysVersion* GetCurrentSystemVersion() {
  static const CLXSysVersion version{1, 34, 0};
  return &version;
}

const LXSystemMetricsTag* LXGetSystemMetrics() {
  static LXSystemMetricsTag metrics{};
  metrics.smallDisplay =
      HostedWindows::ScreenWidth() < 1024 || HostedWindows::ScreenHeight() < 768 ? 1 : 0;
  return &metrics;
}
