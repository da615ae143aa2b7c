// Brandings of banks as the branding server sends them: the download, the reading of the
// document and what it changes in the bank's profile, and the notice to the adapter.
#include "olengine/session/branding.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/net.h"
#include "host/olengine/profiles.h"
#include "host/olengine/sessions.h"
#include "host/utilcore/codepage.h"

#include "olengine/ofx/ofx_reader.h"

namespace OlSession {

namespace {

constexpr size_t kMaxBrandingBytes = 1u << 20;
constexpr size_t kMaxTextBytes = 255;

// The BRANDRS aggregates of a document, by the message set they came in.
class BrandingHandler : public Ofx::Handler {
 public:
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    if (messageSet.rfind("BRANDMSGSRS", 0) == 0 && aggregate.Name() == "BRANDRS")
      found.push_back(aggregate);
  }
  std::vector<Ofx::Element> found;
};

// A text of the branding in the host's code page, cut to a bound.
std::string Text(const Ofx::Element& e, const char* name) {
  std::string text = Util::Utf8ToCp1252(e.TextAt(name));
  if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);
  return text;
}

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

bool TakeBranding(uint32_t bid, std::string_view document, std::string& problem) {
  BrandingHandler handler;
  Ofx::ReadResult read = Ofx::ReadBuffer(document, &handler);
  if (read.status == Ofx::ReadStatus::kNotOfx || read.status == Ofx::ReadStatus::kUnreadable) {
    problem = "The branding server's answer is not a branding document.";
    return false;
  }
  const Ofx::Element* mine = nullptr;
  for (const Ofx::Element& brand : handler.found)
    if (std::strtoul(brand.TextAt("BID").c_str(), nullptr, 10) == bid) mine = &brand;
  EBBankProfile bank;
  if (!mine || !EBCache::GetBankProfile(bid, bank)) {
    problem = "The branding server's answer holds no branding of the financial institution.";
    return false;
  }
  OlBrandDetails before;
  if (OEBrenBrandDetails* details = OlBrandList::TheOlBrandList()->GetBrandDetails(bid))
    before = *details;

  const Ofx::Element& b = *mine;
  if (!b.TextAt("NAME").empty()) bank.brandName = Text(b, "NAME");
  // Only an https address may become the bank's server or site.
  if (std::string profileUrl = Text(b, "FIPROFILEURL"); IsHttps(profileUrl)) bank.url = profileUrl;
  if (std::string site = Text(b, "URL"); IsHttps(site)) bank.brandUrl = site;
  if (b.Find("CSPHONE")) bank.customerServicePhone = Text(b, "CSPHONE");
  if (b.Find("TSPHONE")) bank.technicalServicePhone = Text(b, "TSPHONE");
  if (b.Find("BILLPAYPROCESSOR")) bank.billPayProcessor = Text(b, "BILLPAYPROCESSOR");
  if (b.Find("NPC")) bank.brandNpcFlag = b.TextAt("NPC") == "Y" ? 1 : 0;
  if (b.Find("WEBCONNECT")) bank.webConnectPreferred = b.TextAt("WEBCONNECT") == "Y";
  if (const Ofx::Element* change = b.Child("SPCHANGE")) {
    std::string intro = Text(*change, "INTRO");
    std::string finish = Text(*change, "FINISH");
    // A change announced anew starts its migration; one under way keeps its status, and one
    // done is not started again while the branding still tells of it.
    bool done =
        bank.spMigrationStatus == 3 && intro == bank.spChangeIntro && finish == bank.spChangeFinish;
    if (!bank.spChange && !done) {
      bank.spChange = true;
      bank.spMigrationStatus = 1;  // announced: the first step
      long type = std::strtol(change->TextAt("MIGRATIONTYPE").c_str(), nullptr, 10);
      bank.spMigrationType = type == 2 ? 2 : 1;
    }
    bank.spChangeIntro = intro;
    bank.spChangeFinish = finish;
    // Only an https address may become the new provider's profile server.
    std::string spProfile = Text(*change, "SPPROFILEURL");
    bank.spProfileUrl = IsHttps(spProfile) ? spProfile : std::string();
  } else {
    bank.spChangeIntro.clear();
    bank.spChangeFinish.clear();
    bank.spProfileUrl.clear();
  }
  if (EBCache::AddBankProfile(bank) == kUnknownBankHandle) {
    problem = "The branding of the financial institution could not be stored.";
    return false;
  }
  if (AppProfBrand* adapter = GetEngineGlobals().profBrand) {
    OlBrandDetails after;
    if (OEBrenBrandDetails* details = OlBrandList::TheOlBrandList()->GetBrandDetails(bid))
      after = *details;
    adapter->NewBrandingInfo(&before, &after, bid);
  }
  return true;
}

bool DownloadBranding(uint32_t bid, std::string& problem) {
  AppProfBrand* adapter = GetEngineGlobals().profBrand;
  OEString server;
  if (!adapter || !adapter->GetBrandingServerURL(server) || server.IsEmpty()) {
    problem = "No branding server is named.";
    return false;
  }
  std::string url = server.c_str();
  url += url.find('?') == std::string::npos ? "?" : "&";
  url += "BID=" + std::to_string(bid);
  VFNNetRequest request;
  if (!request.SetURL(url.c_str())) {
    problem = "The branding server's address is not an https address.";
    return false;
  }
  request.SetMethod("GET");
  request.SetHeaderLines({"Accept: application/x-ofx, application/xml, */*"});
  if (AppSession* session = GetEngineGlobals().session) session->AddBrenvoBrandingRoots(&request);
  OENetResult result = request.Send();
  if (!result.Succeeded()) {
    problem = result.errorText.empty() ? "The branding server did not answer." : result.errorText;
    return false;
  }
  if (result.body.size() > kMaxBrandingBytes) {
    problem = "The branding server's answer is larger than " + std::to_string(kMaxBrandingBytes) +
              " bytes.";
    return false;
  }
  return TakeBranding(bid, result.body, problem);
}

}  // namespace OlSession
