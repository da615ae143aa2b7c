// Selection of a financial institution: the selectors run in a fixed order (the embedded
// directory, the downloaded FI list, the number dialog), each answering whether it finished,
// failed or cannot be used here. Links the directory's pages open are watched: branding links
// name BIDs and an enrolment address, and addresses of the directory server take the route
// parameter once. Only links of the directory server over https are acted on.
//
//   the selection      FISelect, DoFISelection
//   links              ParseBrandingLink, ApplyRouteToURL, the navigation callbacks
//   selectors          embedded directory, FI list (form 550), number dialog (form 625)
#include "setup/interview/fi_selection.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/browlib.h"
#include "host/formlib.h"
#include "host/netclient.h"
#include "host/olengine/queues.h"
#include "host/toollib/progress.h"
#include "host/toollib/strings.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"

#include "accounts/lock_manager.h"
#include "accounts/profiles.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/usage_event.h"
#include "connect/online_manager.h"
#include "connect/prof_brand_adapter.h"
#include "setup/interview/usage_metrics.h"
#include "update/launch_browser.h"

namespace {

constexpr short kKeyDialogOnly = 13;
constexpr size_t kAddressRoom = 2083;  // the most of an address the callbacks look at
// The Internet Explorer window opens only for a version above this number, so 302 itself does not
// qualify.
constexpr int32_t kMinimumVersion = 302;
constexpr uint32_t kDirectoryWindowId = 0x80830031;
constexpr int32_t kDirectoryPosition = 2;
constexpr uint32_t kDirectoryOptions = 0x30000;
constexpr uint32_t kStatusQuit = 503;
constexpr int kAnswerQuit = 4;

// Texts of StringList::kOnlineTexts.
constexpr short kTextDirectoryTitle = 106;
constexpr short kTextListHeading = 109;
constexpr short kTextSelectForm = 110;
constexpr short kTextAddForm = 111;

// Form 550, the FI information form.
constexpr int32_t kFormFIList = 550;
constexpr int32_t kObjHeading = 551;
constexpr int32_t kObjList = 552;
constexpr int32_t kObjSelectClose = 553;
constexpr int32_t kObjApplicationInfo = 554;
constexpr int32_t kObjAddDone = 555;
constexpr int32_t kObjAdd = 556;
// Form 625, the number dialog.
constexpr int32_t kFormNumber = 625;
constexpr int32_t kObjNumber = 627;
// Both bounds are allowed values. NumberProc repeats them as the texts "1000" and "65536" in its
// warning, so a change here needs the same change there.
constexpr long kLowestBID = 1000;
constexpr long kHighestBID = 65536;
constexpr short kHostTexts = 12100;
constexpr short kHostTextNumberRange = 30;

// Returns the part after "://" up to the first "/", "?", "#" or ":", in lower case so that callers
// can compare with ==. Text without "://" gives an empty string, and two empty results compare
// equal, so callers test for empty first.
std::string HostOf(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#:", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
  // above 127 can be.
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

bool IsHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

// The value of a parameter of the query: what follows the next "=" after the name, up to the
// next "&". Names are matched at the start of a parameter.
std::vector<std::string> Values(const std::string& query, const std::string& name) {
  // A match counts only at the start of a parameter and with "=" directly after the name. For the
  // name BID, "BID=12&XBID=3&BID=7" gives "12" and "7", since the middle match follows an "X".
  // Values are not percent-decoded. The name must not be empty, or the search would never move on.
  std::vector<std::string> found;
  size_t at = 0;
  while ((at = query.find(name, at)) != std::string::npos) {
    bool boundary = at == 0 || query[at - 1] == '&' || query[at - 1] == '?';
    size_t eq = query.find('=', at + name.size());
    if (boundary && eq == at + name.size()) {
      size_t amp = query.find('&', eq + 1);
      found.push_back(
          query.substr(eq + 1, amp == std::string::npos ? std::string::npos : amp - eq - 1));
    }
    at += name.size();
  }
  return found;
}

// A missing parameter and one with an empty value both give an empty string, so callers cannot
// tell them apart.
std::string FirstValue(const std::string& query, const std::string& name) {
  std::vector<std::string> v = Values(query, name);
  return v.empty() ? std::string() : v.front();
}

// "%2F" and "%3A" of an encoded enrolment address; other escapes stay.
std::string DecodeEnrollment(std::string text) {
  if (text.find('%') == std::string::npos) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both characters after the "%" must exist; a cut-off escape at the end of the text is copied
    // as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      std::string code = text.substr(i + 1, 2);
      for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (code == "2F" || code == "3A") {
        out += code == "2F" ? '/' : ':';
        // Together with the loop's own step this skips all three characters of the escape.
        // Decoding is a single pass: "%3a%2Fx%20y" becomes ":/x%20y", and "%252F" stays unchanged.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Looks at the host alone, while Navigate searches the whole address for the same word.
bool IsRedirect(const std::string& url) {
  return HostOf(url).find("redirect") != std::string::npos;
}

// What both navigation callbacks do with an address the directory is about to open: its
// metrics, then a branding link's enrolment address or the route parameter. False when a
// branding link gave no address to go on to.
bool Navigate(BIDSelector& selector, std::string& address, const std::string& current) {
  if (address.size() > kAddressRoom) address.resize(kAddressRoom);
  PostFIListMetric(address.c_str());
  PostFIDetailMetric(address.c_str());
  // The selector must have been built with a selection, because the pointer is followed here
  // without a test.
  FISelect& selection = *selector.GetSelection();
  std::string enrollment;
  // This call has a side effect: the BIDs of a branding link join the selection even when no
  // enrolment address comes back and the function answers false.
  if (ParseBrandingLink(selection, address, enrollment)) {
    if (enrollment.empty()) return false;
    ApplyRouteToURL(enrollment);
    address = enrollment;
    return true;
  }
  // The route is considered for an address opened from a page of the directory host, when that
  // address contains neither this host nor "redirect" anywhere in its text. Other addresses pass
  // through unchanged.
  std::string host = selection.GetDirectoryHost();
  bool onDirectory = !host.empty() && HostOf(current) == host;
  if (!host.empty() && address.find(host) == std::string::npos &&
      address.find("redirect") == std::string::npos && onDirectory)
    ApplyRouteToURL(address);
  return true;
}

// ICConnect runs only when ICOpenInet answers 0, while ICCloseInet runs either way. The selectors
// call this last, after ICSetStayConnected(1), when no BID was selected.
void ReopenInternet() {
  if (ICOpenInet() == 0) ICConnect(0);
  ICCloseInet();
}

// The pointer is borrowed from the module's holder and can be null, so callers test it before use.
LXBOnlineManager* Manager() { return ModuleOnlineManager().get(); }

// ---- form 550: the FI list ----------------------------------------------------------------

struct FIListForm {
  // Bound to the pick list with a size of 4 bytes in LorvanixBIDSelector::Select, so the type must
  // keep that size. It indexes the vector behind the list pointer.
  int32_t row = 0;
  bool addForm = false;
  BIDSelector* selector = nullptr;
  // Borrowed from LorvanixBIDSelector::Select, which deletes the entries after the form call
  // returns.
  std::vector<OlFIListEntry*>* list = nullptr;
  HFONT nameFont = nullptr;
  HFONT lineFont = nullptr;
};

// Null when there is no list or the row lies outside it; the result stays owned by the list.
const OlFIListEntry* SelectedEntry(const FIListForm& data) {
  if (!data.list || data.row < 0 || static_cast<size_t>(data.row) >= data.list->size())
    return nullptr;
  return (*data.list)[static_cast<size_t>(data.row)];
}

long FIListProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<FIListForm*>(FormProcGetDataHandle(form));
  if (!data) return 0;
  switch (event) {
    case kFormEventInit: {
      data->nameFont = GDrawCreateFont(GetDefFontName(), -8, 700);
      data->lineFont = GDrawCreateFont(GetDefFontName(), -8, 400);
      Util::TString part = GetIndString(GetOnlineInstance(), StringList::kOnlineTexts,
                                        data->addForm ? kTextAddForm : kTextSelectForm);
      char heading[1024];
      GetIndStringC(heading, GetOnlineInstance(), StringList::kOnlineTexts, kTextListHeading,
                    sizeof heading);
      ParamString(heading, sizeof heading, part.c_str());
      FormMgrSetObjTitle(form, kObjHeading, heading);
      // The add form shows the Add and Done buttons, the select form shows Close and Application
      // Info.
      if (data->addForm) {
        FormMgrShowObj(form, kObjAddDone);
        FormMgrShowObj(form, kObjAdd);
      } else {
        FormMgrShowObj(form, kObjSelectClose);
        FormMgrShowObj(form, kObjApplicationInfo);
      }
      return 0;
    }
    case kFormEventButton: {
      if (object != kObjApplicationInfo && object != kObjAdd) return 0;
      const OlFIListEntry* entry = SelectedEntry(*data);
      if (!Verify(entry != nullptr, LX_HERE, "pBankListItem")) return 0;
      // Only the Application Info button opens the institution's page, and only when the entry has
      // one. Both buttons then go on to add the BID, so asking for information also selects the
      // institution.
      if (object == kObjApplicationInfo && !entry->url.empty())
        LaunchBrowser(nullptr, entry->url.c_str(), 0, 0, 1);
      data->selector->GetSelection()->AddBID(entry->bid);
      return 0;
    }
    // Releases the fonts created at the init event; clearing the handles keeps a later use from
    // reaching deleted objects.
    case kFormEventDestroy:
      DeleteObject(data->nameFont);
      DeleteObject(data->lineFont);
      data->nameFont = data->lineFont = nullptr;
      return 0;
    default:
      return 0;
  }
}

// The rows of the list: name, then the phone and the further line where there are any.
PickListHandle FIListItems(const std::vector<OlFIListEntry*>& list) {
  PickListHandle items = PickListNew();
  if (!items) return nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string text = list[i]->name;
    if (!list[i]->phone.empty()) text += "  " + FIListPhoneText(list[i]->phone);
    if (!list[i]->text.empty()) text += "  " + list[i]->text;
    // Each row's number is its index in the vector. SelectedEntry uses the bound row as that
    // index, so rows must not be skipped or reordered here.
    PickListAddItem(items, static_cast<int32_t>(i), text.c_str());
  }
  return items;
}

// ---- form 625: the number dialog --------------------------------------------------------------

struct NumberForm {
  // Room for seven characters and the terminator, enough for the five digits of the highest BID.
  // It starts zeroed, so an untouched field reads as empty and is refused.
  char number[8] = {};
};

// The whole text must be a number: "12a" fails because parsing stops at the "a". The value is
// written even when the range refuses it, as 999 is for "999", so callers use it only after a true
// answer. Empty or null text leaves it untouched.
bool NumberInRange(const char* text, long& value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= kLowestBID && value <= kHighestBID;
}

long NumberProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<NumberForm*>(FormProcGetDataHandle(form));
  if (!data) return 0;
  long value = 0;
  // The number is checked when its field is validated and again on OK. A number out of range
  // brings the warning and the answer 1; otherwise the answer is 0.
  if ((event == kFormEventValidate && object == kObjNumber) || event == kFormEventOK) {
    if (NumberInRange(data->number, value)) return 0;
    char message[256];
    GetIndStringC(message, GetLXWinInstance(), kHostTexts, kHostTextNumberRange, sizeof message);
    ParamString(message, sizeof message, "1000", "65536");
    LXWarnMsgO(form, LX_HERE, message, false);
    return 1;
  }
  return 0;
}

}  // namespace

// ---- the selection -----------------------------------------------------------------------------

FISelect::FISelect(FISelectMode mode, HWND parent)
    : m_requests(OlBIDRequestList::TheOlBIDRequestList()), m_mode(mode), m_parent(parent) {}

void FISelect::AddBID(uint32_t bid) {
  // Zero is what atoi gives for a BID that is not a number, so such a link value is neither
  // requested nor counted.
  if (bid == 0) return;
  if (m_requests) m_requests->AddBID(bid);
  // Counts calls, not distinct BIDs: adding the same one twice gives 2. The callers only test the
  // count against zero.
  ++m_selected;
}

std::string FISelect::GetDirectoryHost() const { return HostOf(m_url); }

unsigned char FISelect::PopulateBIDList() {
  if (!Verify(m_mode != None, LX_HERE, "m_mode != FISelect::None")) return 0;
  LXBOnlineManager* manager = Manager();
  LXBProfBrand* brand = manager ? manager->GetProfBrand() : nullptr;
  OEString url;
  short have = brand ? (m_mode == Add ? brand->GetFIAddURL(url) : brand->GetFISelectURL(url)) : 0;
  // Without a directory address no selector runs, not even the number dialog. The answer is still
  // 1, but DoFISelection reports 0 because nothing was counted.
  if (!have || url.IsEmpty()) return 1;  // nothing to do
  // Must be set before a selector is built: the BIDSelector constructor copies the address, and
  // GetDirectoryHost derives the server from it.
  m_url = url.c_str();
  // With this override the number dialog runs alone, and the directory and the list are passed
  // over.
  if (KeyboardOverride(kKeyDialogOnly)) {
    DialogBIDSelector dialog(this, m_parent);
    return dialog.Select() == BIDSelector::kFinished ? 1 : 0;
  }
  // Only kCannotBeUsed passes control to the next selector. If the directory gives kCannotBeUsed
  // and the list gives kFailed, the dialog is not shown and the answer is 0. A user who closes a
  // selector without choosing still counts as finished.
  int answer = EmbeddedBIDSelector(this, m_parent).Select();
  if (answer == BIDSelector::kCannotBeUsed) answer = LorvanixBIDSelector(this, m_parent).Select();
  if (answer == BIDSelector::kCannotBeUsed) answer = DialogBIDSelector(this, m_parent).Select();
  return answer == BIDSelector::kFinished ? 1 : 0;
}

extern "C" LX_EXPORT unsigned char DoFISelection(FISelect::FISelectMode mode, HWND parent) {
  return Guarded(LX_HERE, "OLB::DoFISelection", static_cast<unsigned char>(0), [&] {
    OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
    LXBOnlineManager* manager = Manager();
    if (!requests || !manager || !manager->CheckICConnection(0))
      return static_cast<unsigned char>(0);
    auto selection = std::make_unique<FISelect>(mode, parent);
    // A finished run without any BID ends here too, so saving and aligning the accounts happen
    // only after a real selection. BIDs added before a selector failed have already gone to the
    // request list, but are not saved here.
    if (!selection->PopulateBIDList() || selection->GetSelectedCount() == 0)
      return static_cast<unsigned char>(0);
    requests->Save();
    SyncProfilesToAccounts();
    return static_cast<unsigned char>(1);
  });
}

BIDSelector::BIDSelector(FISelect* selection, HWND parent)
    : m_selection(selection),
      m_parent(parent),
      m_url(selection ? selection->GetDirectoryURL() : "") {}

// ---- links -------------------------------------------------------------------------------------

bool ParseBrandingLink(FISelect& selection, const std::string& address, std::string& enrollment) {
  // Cleared first, so that each early return leaves it empty and only an accepted https address
  // fills it.
  enrollment.clear();
  size_t at = address.find("/?");
  if (at == std::string::npos) return false;
  // A link counts only from the directory server over https: any other page could name BIDs
  // and an address to open.
  std::string host = selection.GetDirectoryHost();
  if (!IsHttps(address) || host.empty() || HostOf(address) != host) return false;
  std::string query = address.substr(at + 2);
  std::string app = FirstValue(query, "APP");
  // A prefix test, so "Branding1" and "Branding2" both pass; a missing or shorter APP does not. It
  // comes before the loop below so that other links add no BIDs.
  if (app.compare(0, 8, "Branding") != 0) return false;
  for (const std::string& bid : Values(query, "BID"))
    selection.AddBID(static_cast<uint32_t>(std::atoi(bid.c_str())));
  // Cuts the tail of a request line from the value: "Branding1 HTTP/1.1" becomes "Branding1",
  // which the exact comparison below needs.
  size_t protocol = app.find(" HTTP");
  if (protocol != std::string::npos) app.resize(protocol);
  // Other branding links are done once their BIDs are added; the empty enrolment address makes
  // Navigate answer false.
  if (app != "Branding1") return true;
  std::string target = DecodeEnrollment(FirstValue(query, "ENROLL"));
  // Tested after decoding, because an address still written with "https%3A%2F%2F" would not match.
  if (!IsHttps(target)) {
    if (!target.empty())
      LogProgress(LX_HERE, "OLB::FI selection: an enrolment address that is not https was refused");
    return true;
  }
  enrollment = target;
  return true;
}

void ApplyRouteToURL(std::string& url) {
  // An address that already carries a route, or whose host is a redirecting one, is left exactly
  // as it came.
  if (url.empty() || url.find("FAR=") != std::string::npos || IsRedirect(url)) return;
  // Runs before the route is read, so the address can change even when no route is waiting.
  MorphURL(url);
  char path[kLXMaxPath] = {};
  if (!LXGetMetricIniFileName(path)) return;
  int32_t route = _UtilGetPrivateProfileInt("Online", "ApplyRoute", 0, path);
  // Searched only after MorphURL, since the position must fit the text as it is now.
  size_t at = url.find("/?");
  if (route == 0 || at == std::string::npos) return;
  std::string rest = url.substr(at + 2);
  // With route 7, "X/?a=1" becomes "X/cdat=FAR=7/?a=1". If "cdat=" is already there, only the FAR
  // part is added: "X/cdat=5;/?a=1" becomes "X/cdat=5;FAR=7/?a=1".
  std::string mark = url.find("cdat=") != std::string::npos ? "FAR=" : "/cdat=FAR=";
  url = url.substr(0, at) + mark + std::to_string(route) + "/?" + rest;
  // Reset only when the route was really inserted; an address without "/?" returns earlier and
  // leaves it for the next one.
  _UtilWritePrivateProfileString("Online", "ApplyRoute", "0", path);
}

std::string FIListPhoneText(const std::string& stored) {
  for (char c : stored)
    if (std::isalpha(static_cast<unsigned char>(c))) return stored;
  std::string digits;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i == 0 && stored[i] == '1') continue;  // the leading 1 of the stored text
    if (std::isdigit(static_cast<unsigned char>(stored[i]))) digits += stored[i];
  }
  // Fewer than ten digits cannot fill the pattern below, whose substr calls rely on this length.
  if (digits.size() < 10) return stored;
  std::string out =
      "1 (" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6, 4);
  // Digits after the tenth become the extension: "8005550199 42" gives "1 (800) 555-0199 x42". The
  // "1" in front is printed whether or not the stored text had one.
  if (digits.size() > 10) out += " x" + digits.substr(10);
  return out;
}

int EmbeddedBIDSelectCEFCallback(int event, std::string& address, AppShellBrowser* browser,
                                 void* selector) {
  return Guarded(LX_HERE, "OLB::EmbeddedBIDSelectCEFCallback", 1, [&] {
    // The pointer is the "this" that EmbeddedBIDSelector::Select gave the builder. Casting it back
    // from void* relies on BIDSelector being the first base of that class.
    auto* self = static_cast<BIDSelector*>(selector);
    if (event != kCEFEventNavigate || !self) return 1;
    // Read before SetCurrentURL replaces it, because Navigate needs the page being left, not the
    // one about to open.
    std::string current = browser ? browser->GetCurrentURL() : std::string();
    if (address.size() > kAddressRoom) address.resize(kAddressRoom);
    if (browser) browser->SetCurrentURL(address);
    // Any new address goes back to the browser through the reference. The browser object keeps the
    // address as it was before this change.
    Navigate(*self, address, current);
    return 1;
  });
}

int EmbeddedBIDSelectCallback(int event, std::string* address, LXWebBrowser* window) {
  return Guarded(LX_HERE, "OLB::EmbeddedBIDSelectCallback", 1, [&] {
    // Select stores the selector in the window before browsing starts; without it every event gets
    // the neutral answer 1.
    auto* self = window ? static_cast<BIDSelector*>(window->GetRefCon()) : nullptr;
    if (!self) return 1;
    switch (event) {
      case kBrowserEventBeforeNavigate:
        if (!address) return 1;
        return Navigate(*self, *address, self->GetCurrentURL()) ? 1 : 0;
      case kBrowserEventNavigated:
        if (!address) return 1;
        // Remembered for the next before-navigate event, where it serves as the page the user is
        // leaving.
        self->SetCurrentURL(*address);
        // The extra window options are on only while the directory's exact start address is shown.
        // Setting and clearing just these bits keeps the window's other options.
        if (*address == self->GetSelection()->GetDirectoryURL())
          window->SetUIOptions(window->GetUIOptions() | kDirectoryOptions);
        else
          window->SetUIOptions(window->GetUIOptions() & ~kDirectoryOptions);
        return 1;
      case kBrowserEventQuit:
        // Tells Select that the user quit, so that it does not reopen the connection afterwards.
        self->SetStatus(kStatusQuit);
        return kAnswerQuit;
      default:
        return 1;
    }
  });
}

// ---- selectors ---------------------------------------------------------------------------------

int EmbeddedBIDSelector::Select() {
  // Paired with the call that sets it back to 1 near the end; a return added in between would
  // leave the setting at 0.
  ICSetStayConnected(0);
  // Stays in force when the first browser does not start and the Internet Explorer version is too
  // low, which sends PopulateBIDList on to the FI list.
  int answer = kCannotBeUsed;
  AppShellBrowserBuilder builder("EmbeddedBIDSelectCEFCallback", EmbeddedBIDSelectCEFCallback,
                                 this);
  builder.SetStringArgument("url", m_url.c_str())
      .SetStringArgument("Title", "Financial_Institutions")
      .SetStringArgument("modal", "y")
      .SetStringArgument("TitleChangeSupported", "0")
      .SetStringArgument("ShowNavigationBar", "1")
      .SetStringArgument("ShowAddressBar", "0")
      .SetStringArgument("ShowStatusBar", "0");
  if (builder.StartCEFBrowsing(m_url.c_str(), 0, 0, builder.Arguments()) == 0) {
    answer = kFinished;
  } else if (GetIEVersion(1) > kMinimumVersion) {
    auto window = std::make_unique<LXWebBrowser>(GetOnlineInstance(), kDirectoryWindowId,
                                                 EmbeddedBIDSelectCallback, m_parent,
                                                 kDirectoryPosition, 0, 0);
    window->SetTitle(
        GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kTextDirectoryTitle).c_str());
    // Must come before StartBrowsing, since the callback finds the selector through this value.
    window->SetRefCon(this);
    int r = window->StartBrowsing(m_url.c_str(), -1, -1, 0, 0, 0);
    AppShellBrowserBuilder::EnableCEFBrowserTracking("IE_BROWSING", "EmbeddedBIDSelectCallback",
                                                     m_url.c_str());
    // An answer from -4 to -1 lets the next selector try; any other value except 0, such as -5 or
    // 3, is a failure and ends the selection.
    answer = r == 0 ? kFinished : (r >= -4 && r <= -1 ? kCannotBeUsed : kFailed);
  }
  ICSetStayConnected(1);
  if (m_selection->GetSelectedCount() == 0 && answer == kFinished && m_status != kStatusQuit)
    ReopenInternet();
  return answer;
}

int LorvanixBIDSelector::Select() {
  ICSetStayConnected(0);
  // Without the lock or a manager this answer stands: nothing is downloaded or shown, and the
  // number dialog does not follow.
  int answer = kFinished;
  LXBOnlineManager* manager = Manager();
  if (OLBLockMgr::IsLocked() && manager) {
    EBVoidPtrArray institutions;
    short downloaded = manager->DownloadFIList(&institutions);
    manager->DeleteSendQ();
    std::vector<OlFIListEntry*> list;
    // Collected before the download result is looked at, so that entries delivered by a failed
    // download are deleted below as well.
    for (int i = 0; i < institutions.GetCount(); ++i)
      list.push_back(static_cast<OlFIListEntry*>(institutions.GetAt(i)));
    if (!downloaded) {
      answer = kFailed;
    } else if (list.empty()) {
      // A list without institutions leaves nothing to pick: the number dialog follows.
      answer = kCannotBeUsed;
    } else {
      FIListForm data;
      data.addForm = m_selection->GetMode() == FISelect::Add;
      data.selector = this;
      data.list = &list;
      PickListHandle items = FIListItems(list);
      short result = 0;
      FormWinCreate(GetOnlineInstance(), kFormFIList, FIListProc, this, &data, m_parent, true,
                    &result, {{kBindPickList, kObjList, &data.row, 4, items}});
      // The rows are needed until the form call has returned, so they are released only here.
      PickListDelete(items);
    }
    for (OlFIListEntry* entry : list) delete entry;  // the list's receiver deletes its entries
  }
  ICSetStayConnected(1);
  // Unlike the directory selector, this one also reopens the connection when the list was empty,
  // and it does not look at the quit status.
  if (m_selection->GetSelectedCount() == 0 && answer != kFailed) ReopenInternet();
  return answer;
}

int DialogBIDSelector::Select() {
  NumberForm data;
  short result = 0;
  FormWinCreate(GetOnlineInstance(), kFormNumber, NumberProc, this, &data, m_parent, true, &result,
                {{kBindText, kObjNumber, data.number, sizeof data.number}});
  long value = 0;
  // The text is parsed again because the form procedure keeps no value. Leaving the dialog by
  // anything but OK adds no BID.
  if (result == kFormObjOK && NumberInRange(data.number, value))
    m_selection->AddBID(static_cast<uint32_t>(value));
  // Cancelling counts as finished too; DoFISelection notices it by the count of selected BIDs.
  return kFinished;
}
