// Product update's entry points and host commands.
//
//   start and stop     OLBrowserInitMod, OLBrowserTermMod, the product context, the sink
//   the window         "UpdateLorvanix", LXUpdateService, ShowSharedUpdatesHint
//   explanations       "osu_link_geterror" (GetErrorLink)
//   the rest           OLUpdateConfigure, OLPatchNumToReleaseNum
#include "update/update_commands.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/components.h"
#include "host/editioncore.h"
#include "host/formlib.h"
#include "host/netclient.h"
#include "host/oleauto.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "update/critical_update.h"
#include "update/update_dialog.h"
#include "update/update_errors.h"

namespace {

constexpr size_t kMaxMessage = 1000;
constexpr const char* kGeneralError =
    "Lorvanix could not complete this update. Try updating later to see if the problem has "
    "resolved.";

// Program features of the host's permission gate.
constexpr int32_t kFeatureUpdate = 123;
constexpr int32_t kFeatureInternetSetup = 1068;

std::unique_ptr<CLXNOnlineSystemNotificationSink>& Sink() {
  static std::unique_ptr<CLXNOnlineSystemNotificationSink> sink;
  return sink;
}

// ---- the host's components ---------------------------------------------------------------------

// A BSTR of host text, freed with the object.
class Bstr {
 public:
  explicit Bstr(const std::string& cp1252) {
    std::u16string text = Util::Cp1252ToUtf16(cp1252);
    m_text = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
  }
  Bstr() = default;
  ~Bstr() { SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return m_text; }
  BSTR* out() { return &m_text; }
  std::string Text() const {
    return m_text ? Util::Utf16ToCp1252(std::u16string_view(m_text, SysStringLen(m_text))) : "";
  }

 private:
  BSTR m_text = nullptr;
};

// Releases an interface when it goes.
template <class Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (m_object) m_object->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Interface* get() const { return m_object; }
  Interface** out() { return &m_object; }
  void** any() { return reinterpret_cast<void**>(&m_object); }
  Interface* operator->() const { return m_object; }

 private:
  Interface* m_object = nullptr;
};

// The object the locator registered for the class, as the interface asked for.
int32_t LocateComponent(const char* classId, const char* interfaceId, void** object) {
  using namespace HostComponents;
  Held<IComponentLocator> locator;
  int32_t result =
      CoCreateInstance(kLocatorClass, kClassContextInProcess, kLocatorInterface, locator.any());
  if (result < 0) return result;
  Held<IUnknownLike> found;
  Bstr id(classId);
  result = locator->GetObject(id.get(), found.out());
  if (result < 0) return result;
  return found->QueryInterface(interfaceId, object);
}

int32_t GetProductContextComponent(const char* classId, HostComponents::IProductContext** out) {
  return LocateComponent(classId, HostComponents::kProductContextInterface,
                         reinterpret_cast<void**>(out));
}

// Operation 6: the host's major version, the installed edition's name, the installation folder.
int32_t InitialiseProductContext(HostComponents::IProductContext& context) {
  const CLXSysVersion* version = GetCurrentSystemVersion();
  Bstr edition(CActiveSKU::Get().GetEditionName());
  Bstr folder(GetStartupDir() ? GetStartupDir() : "");
  return context.Initialise(version ? version->major : 0, edition.get(), folder.get());
}

void PrimeProductContext() {
  Held<HostComponents::IProductContext> context;
  if (GetProductContextComponent(HostComponents::kProductContextClass, context.out()) < 0) return;
  if (InitialiseProductContext(*context.get()) < 0) return;
  Bstr none(kAnonymousUserKey);
  context->SetCompany(none.get());
  Held<HostComponents::IProductUsers> users;
  if (context->GetUsers(users.out()) < 0) return;
  Held<HostComponents::IProductUser> user;
  if (users->GetUser(none.get(), user.out()) < 0) return;
  Bstr value(kAnonymousUserPlaceholder);
  user->SetUserValue(value.get());
  user->SetUserId(value.get());
}

}  // namespace

// ---- start and stop ---------------------------------------------------------------------------

UpdateLorvanixLXCommand::UpdateLorvanixLXCommand(HINSTANCE instance)
    : LXCommand(instance, "UpdateLorvanix") {}

long UpdateLorvanixLXCommand::Execute(const CArguments& /*args*/, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::UpdateLorvanix", 0L, [] {
    if (ApproveLaunchFeature(kFeatureUpdate, 0, true).ApproveAll().Succeeded()) LXUpdateService();
    return 0L;
  });
}

void CLXNOnlineSystemNotificationSink::OnNotify(const CNotifyDataOpenSystem* data) {
  GuardedVoid(LX_HERE, "OLB::CLXNOnlineSystemNotificationSink::OnNotify", [data] {
    if (data && data->OpenAgainSoon()) return;
    std::string company;
    {
      Held<HostComponents::ICompanyFileComponent> file;
      if (LocateComponent(HostComponents::kCompanyFileClass, HostComponents::kCompanyFileInterface,
                          file.any()) < 0)
        return;
      Bstr value;
      if (file->GetCompanyValue(value.out()) >= 0) company = value.Text();
    }
    Held<HostComponents::IProductContext> context;
    if (GetProductContextComponent(HostComponents::kProductContextClass, context.out()) < 0) return;
    if (InitialiseProductContext(*context.get()) < 0) return;
    Bstr value(company.empty() ? kAnonymousUserKey : company);
    context->SetCompany(value.get());
  });
}

void OLBrowserInitMod(Util::TString& /*unused*/) {
  GuardedVoid(LX_HERE, "OLB::OLBrowserInitMod", [] {
    LXCommands.Add(new UpdateLorvanixLXCommand(GetOnlineInstance()));  // the map owns it
    PrimeProductContext();
    Sink() = std::make_unique<CLXNOnlineSystemNotificationSink>();
  });
}

extern "C" LX_EXPORT void OLBrowserTermMod() {
  GuardedVoid(LX_HERE, "OLB::OLBrowserTermMod", [] {
    CloseUpdateDlg();
    EndCriticalUpdate();
    Sink().reset();
  });
}

// ---- the window -------------------------------------------------------------------------------

void ShowSharedUpdatesHint() {
  if (!MultiUserMode() || ICNeedsInternetSetup() == 0) return;
  MessageContextContainer::InfoMsgTextO(
      "Get Updates Without an Internet Connection",
      "If you do not have an Internet connection and want to receive Lorvanix\nupdates that are "
      "shared by others in your multi-user environment, please select\n\"Other Internet "
      "connection\" in Internet Connection Setup.");
}

extern "C" LX_EXPORT void LXUpdateService() {
  GuardedVoid(LX_HERE, "OLB::LXUpdateService", [] {
    ShowSharedUpdatesHint();
    ShowOneStepUpdateDlg();
    CNotifyNudgeHighlighter opened("ManualUpdateOpened", 0);
    CNotify<CNotifyNudgeHighlighter>::NotifyAll(&opened);
  });
}

// ---- explanations ------------------------------------------------------------------------------

void RegisterOsuLinkGetErrorCommand() {
  LXCommands.Add(new LXGenericCommand(GetOnlineInstance(), "osu_link_geterror", GetErrorLink));
}

UpdateStatusExplanation ExplainUpdateStatus(const char* error, const char* status) {
  static const struct {
    const char* status;
    const char* text;
  } kStatusTexts[] = {
      {"New files installed",
       "New files were received and installed on Last Checked date and time."},
      {"Install pending",
       "New files have been downloaded for this update.  You must exit and restart Lorvanix to "
       "complete the update."},
      {"Update is not available", "New files will not be downloaded for this update."},
      {"Nothing new downloaded", "No files received as of Last Checked date and time."},
  };
  UpdateStatusExplanation out{4, ""};
  for (const auto& entry : kStatusTexts) {
    if (Util::CompareStrings(status ? status : "", entry.status, 0) == Util::kEqual) {
      out.text = entry.text;
      return out;
    }
  }
  std::string number = error ? error : "";
  bool digits = true;
  for (char c : number) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) {
    out.text = kGeneralError;
    return out;
  }
  out.iconType = 3;
  errno = 0;
  long value = number.empty() ? 0 : std::strtol(number.c_str(), nullptr, 10);
  if (errno == ERANGE || value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  out.text = Util::FormatString("[Error %d]  ", static_cast<int>(value));
  // The table's ids are 16-bit; a larger number has no text of its own.
  char entry[kMaxMessage] = {};
  if (value > 0 && value <= 0x7FFF)
    GetIndStringC(entry, GetOnlineInstance(), StringList::kUpdateErrorNumbers,
                  static_cast<short>(value), sizeof entry);
  out.text += *entry ? WithSupportPage(entry) : kGeneralError;
  if (out.text.size() > kMaxMessage) out.text.resize(kMaxMessage);
  return out;
}

long GetErrorLink(const CArguments& args, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::GetErrorLink", 0L, [&args] {
    Util::TString error;
    Util::TString status;
    args.GetString("Error", error);
    args.GetString("Status", status);
    UpdateStatusExplanation shown = ExplainUpdateStatus(error.c_str(), status.c_str());
    MessageContextContainer::LXMSG_MessageO(GetLXWinInstance(), nullptr, shown.iconType, 3, 5100,
                                            "Lorvanix Update", shown.text.c_str());
    return 0L;
  });
}

// ---- the rest ----------------------------------------------------------------------------------

extern "C" LX_EXPORT void OLUpdateConfigure() {
  GuardedVoid(LX_HERE, "OLB::OLUpdateConfigure", [] {
    if (ApproveLaunchFeature(kFeatureInternetSetup, 0, true).ApproveAll().Failed()) return;
    DWORD result = ICRunInternetSetup(WMFrontWindow(), 0, 0);
    switch (result) {
      case 0:
      case 0x4000002:
      case 0x400002E:
      case 0x400002F:
      case 0x400003C:
        return;
      default:
        ErrorHandler(1673, static_cast<int32_t>(result), false);
    }
  });
}

extern "C" LX_EXPORT int OLPatchNumToReleaseNum(int patchNumber) { return patchNumber / 10; }
