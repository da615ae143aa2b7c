// Reading the blueprint file: the root's first child may be FEATURE_SETTINGS (the defaults),
// every later child named E<digits> is one institution keyed by its BID. The DOM reads the
// document alone (no document type, no entities of its own) within its bounds.
#include "directory/fi_blueprint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/xmltools.h"

#include "base/log.h"

namespace {

// Only the single letter counts: "YES", "true" and an empty text are all no.
bool IsYes(const std::string& text) { return text == "Y" || text == "y"; }

// A missing node and an empty one both give an empty string, which the callers take as "not
// given". The DOM holds UTF-8, while the records keep Windows-1252.
std::string TextOf(const MSXML2::IXMLDOMNode& node, const char* path) {
  MSXML2::IXMLDOMNode found;
  std::string text;
  if (node.selectSingleNode(path, &found) == S_OK && found) found.get_text(&text);
  return Util::Utf8ToCp1252(text);
}

// A node that is no element, such as a comment between two institutions, gives an empty tag. That
// matches neither FEATURE_SETTINGS nor an institution, so the walk passes over it.
std::string TagOf(const MSXML2::IXMLDOMNode& node) {
  MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
  HRESULT hr = node.get_nodeType(&type);
  if (!Verify(SUCCEEDED(hr) && type == MSXML2::NODE_ELEMENT, LX_HERE,
              "SUCCEEDED(hr) && (type == MSXML2::NODE_ELEMENT)"))
    return {};
  std::string name;
  node.get_nodeName(&name);
  return name;
}

// The digits after "E", or false when the tag is no institution's.
bool InstitutionBid(const std::string& tag, std::string& digits) {
  // "E01234" gives "01234", leading zeros kept; "EBBIDS" fails at its second letter.
  if (tag.empty() || tag[0] != 'E') return false;
  for (size_t i = 1; i < tag.size(); ++i)
    if (tag[i] < '0' || tag[i] > '9') return false;
  digits = tag.substr(1);
  return true;
}

// The file's text as the DOM reads it (UTF-8), from the encoding it names; false, with the
// reason, when it cannot be read or passes the DOM's size bound.
bool ReadDocument(const std::string& path, std::string& utf8, std::string& reason) {
  FILE* in = Util::_LXfopen(path.c_str(), "rb", LX_HERE);
  if (!in) {
    reason = "it cannot be opened";
    return false;
  }
  std::string bytes;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    bytes.append(chunk, got);
    // The bound is tested after each chunk, so an oversized file is given up at most one chunk
    // past it instead of being read whole.
    if (bytes.size() > MSXML2::kMaxDocumentBytes) {
      std::fclose(in);
      reason = "it is larger than a blueprint may be";
      return false;
    }
  }
  std::fclose(in);
  std::string host;
  // The text goes through Windows-1252 and is then encoded as UTF-8, so loadXML gets the same
  // encoding whatever the file was written in.
  if (!Util::XMLDocumentToHostText(bytes, host, nullptr, reason)) return false;
  utf8 = Util::Cp1252ToUtf8(host);
  return true;
}

void ShowError(const std::string& text) { LXErrorMsgO(nullptr, LX_HERE, text.c_str(), false); }

}  // namespace

IBlueprintInfo::IBlueprintInfo() = default;
IBlueprintInfo::~IBlueprintInfo() = default;
IBlueprintInfoCollection::IBlueprintInfoCollection() = default;
BlueprintInfoImpl::BlueprintInfoImpl(const BlueprintValues& values) : m_values(values) {}
BlueprintInfoImpl::~BlueprintInfoImpl() = default;
IBlueprintInfoCollection::~IBlueprintInfoCollection() = default;

// Owns the current collection. Replacing or resetting it destroys the object, and with it the
// records callers got from it.
BlueprintInfoCollectionXMLImpl* BlueprintInfoCollectionXMLImpl::s_pBlueprintInfoCollection =
    nullptr;

// Reads one document into a collection.
class BlueprintParser {
 public:
  explicit BlueprintParser(BlueprintInfoCollectionXMLImpl& collection) : m_c(collection) {}

  // The defaults must be in place before the first institution is parsed, because ParseInstitution
  // copies them into each record whose own value is missing. That is why FEATURE_SETTINGS counts
  // only as the first child; the loop starts at the node after it.
  void ParseAll(const MSXML2::IXMLDOMNode& root) {
    MSXML2::IXMLDOMNode node;
    if (root.get_firstChild(&node) != S_OK || !node) return;
    if (TagOf(node) == "FEATURE_SETTINGS") {
      // Once FEATURE_SETTINGS is there, an element missing from it means no, even where Init had
      // set the default to true.
      m_c.m_billPayFeeRequired = IsYes(TextOf(node, "BILL_PAY_FEE_REQUIRED"));
      m_c.m_bankDownloadFeeRequired = IsYes(TextOf(node, "BANK_DOWNLOAD_FEE_REQUIRED"));
      m_c.m_clientRequiresSpecialSignup = IsYes(TextOf(node, "CLIENT_REQUIRES_SPECIAL_SIGNUP"));
      m_c.m_clientLoginSameAsWebsite = IsYes(TextOf(node, "CLIENT_LOGIN_SAME_AS_WEBSITE"));
    }
    for (;;) {
      MSXML2::IXMLDOMNode next;
      HRESULT hr = node.get_nextSibling(&next);
      // A failure here ends the walk but keeps the institutions read so far.
      if (!Verify(SUCCEEDED(hr), LX_HERE, "SUCCEEDED(hr)")) return;
      if (!next) return;
      node = next;
      std::string digits;
      if (InstitutionBid(TagOf(node), digits)) ParseInstitution(digits, node);
    }
  }

 private:
  // A keyed extra of CUSTOM_DATA: the VALUE of the first child whose NAME is the name.
  std::string Custom(const MSXML2::IXMLDOMNode& institution, const char* name) {
    MSXML2::IXMLDOMNode data;
    if (institution.selectSingleNode("BID_DATA/CUSTOM_DATA", &data) != S_OK || !data) return {};
    MSXML2::IXMLDOMNode child;
    data.get_firstChild(&child);
    while (child) {
      MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
      child.get_nodeType(&type);
      // NAME and VALUE are looked for at any depth below the child, so the tag of the entry itself
      // does not matter.
      if (type == MSXML2::NODE_ELEMENT &&
          Util::CompareStrings(TextOf(child, ".//NAME").c_str(), name, 0) == Util::kEqual) {
        MSXML2::IXMLDOMNode value;
        if (child.selectSingleNode(".//VALUE", &value) == S_OK && value) {
          std::string text;
          value.get_text(&text);
          return Util::Utf8ToCp1252(text);
        }
        // A matching entry without a VALUE is reported but does not end the search; a later entry
        // of the same name can still supply the text.
        Verify(false, LX_HERE, "pValueNode != NULL");
      }
      MSXML2::IXMLDOMNode next;
      child.get_nextSibling(&next);
      child = next;
    }
    return {};
  }

  // Separates "not given" from "no": with a fallback of true, an empty text gives true and "N"
  // gives false.
  bool Flag(const std::string& text, bool fallback) {
    return text.empty() ? fallback : IsYes(text);
  }

  // Builds one record from three sorts of value: flags that fall back to the collection's
  // defaults, flags that are simply no when missing, and texts that stay empty when missing.
  void ParseInstitution(const std::string& digits, const MSXML2::IXMLDOMNode& node) {
    BlueprintValues v;
    v.specialSignupRequired =
        Flag(TextOf(node, "BID_DATA/PIN_INFO/REQUIRE_SIGNUP"), m_c.m_specialSignupRequired);
    v.clientLoginDifferent =
        Flag(TextOf(node, "BID_DATA/PIN_INFO/REQUIRE_PRODUCT_SIGNUP"), m_c.m_clientLoginDifferent);
    std::string days = TextOf(node, "BID_DATA/PIN_INFO/DELIVERY/DAYS");
    // -1 stands for "not given", which keeps it apart from a stated 0. Text that does not start
    // with a number also becomes 0.
    v.pinDeliveryDays =
        days.empty() ? -1 : static_cast<int32_t>(std::strtoul(days.c_str(), nullptr, 10));
    std::string method = TextOf(node, "BID_DATA/PIN_INFO/DELIVERY/METHOD");
    v.pinDeliveryMethod = method.empty() ? "None" : method.c_str();
    v.customerIdLabel = TextOf(node, "BID_DATA/NOMENCLATURE/CUST_ID").c_str();
    v.pinLabel = TextOf(node, "BID_DATA/NOMENCLATURE/PIN").c_str();
    // These two have no default to fall back on: a listed institution without ONLINE_FEE needs no
    // fee, whereas the default record for unlisted ones says it does.
    v.onlineFeeRequired = IsYes(TextOf(node, "BID_DATA/VEMBREL_CONNECTIVITY/ONLINE_FEE"));
    v.accountInfoSupported = IsYes(TextOf(node, "BID_DATA/VEMBREL_CONNECTIVITY/ACCOUNT_INFO"));
    v.specialSignupInstructions = TextOf(node, "BID_DATA/SIGNUP/SPECIAL_INSTRUCTIONS").c_str();
    v.supportPhoneNumber = TextOf(node, "BID_DATA/SIGNUP/PHONE_NUMBER").c_str();
    v.supportUrl = TextOf(node, "BID_DATA/SIGNUP/SUPPORT_URL").c_str();
    v.preferredContactMethod = TextOf(node, "BID_DATA/SIGNUP/PREFERRED").c_str();
    // The entries carry the same names as the elements of FEATURE_SETTINGS, so an institution
    // overrides the general setting by repeating it in its CUSTOM_DATA.
    v.bankDataFeeRequired =
        Flag(Custom(node, "BANK_DOWNLOAD_FEE_REQUIRED"), m_c.m_bankDownloadFeeRequired);
    v.billPayFeeRequired = Flag(Custom(node, "BILL_PAY_FEE_REQUIRED"), m_c.m_billPayFeeRequired);
    v.customTagSpecialSignupRequired =
        Flag(Custom(node, "CLIENT_REQUIRES_SPECIAL_SIGNUP"), m_c.m_clientRequiresSpecialSignup);
    v.customTagClientLoginSameAsWebsite =
        Flag(Custom(node, "CLIENT_LOGIN_SAME_AS_WEBSITE"), m_c.m_clientLoginSameAsWebsite);
    v.feeInfoUrl = Custom(node, "LXW_SITE_FEE_INFO").c_str();
    v.xppEnabled = IsYes(Custom(node, "XPP_ENABLED"));
    v.xppUrl = Custom(node, "XPP_URL").c_str();
    v.xppFrequency = Custom(node, "XPP_FREQUENCY").c_str();
    // A BID past 32 bits wraps as the 32-bit conversion does.
    int32_t bid = static_cast<int32_t>(std::strtoull(digits.c_str(), nullptr, 10));
    // The key comes from the number, not from the tag's digits, so E1234 and E01234 both become
    // "01234". As an example of the wrap, 4294967297 becomes 1 and is keyed "00001".
    v.bankId = BlueprintInfoCollectionXMLImpl::KeyOf(bid);
    Util::TString key = v.bankId;
    // The first record of a key wins; later duplicates are dropped.
    if (!m_c.m_records.count(key))
      m_c.m_records.emplace(key, std::make_unique<BlueprintInfoImpl>(v));
  }

  BlueprintInfoCollectionXMLImpl& m_c;
};

// Pads to at least five digits and never cuts: 42 gives "00042", 123456 stays "123456". Records
// are stored under this form, so callers of the text overload must pass it too.
Util::TString BlueprintInfoCollectionXMLImpl::KeyOf(int32_t bid) {
  return Util::TString(Util::FormatString("%05d", bid).c_str());
}

BlueprintInfoCollectionXMLImpl::BlueprintInfoCollectionXMLImpl(const Util::TString& path)
    : m_path(path) {
  // Init is virtual, but during construction the call reaches this class's version, not an
  // override in a derived class.
  Init();
}

BlueprintInfoCollectionXMLImpl::~BlueprintInfoCollectionXMLImpl() {
  // Keeps the static pointer from outliving its object when the collection is deleted directly, as
  // GetBlueprintInfoCollection does.
  if (s_pBlueprintInfoCollection == this) s_pBlueprintInfoCollection = nullptr;
}

IBlueprintInfoCollection* BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(
    const Util::TString& path) {
  std::string file = Util::ReDirectFile::GetRedirectedFileWithSourceInfo(path.c_str(), LX_HERE);
  // The file is opened once as a test before the old collection is given up, so a wrong path
  // leaves the current one in use.
  FILE* probe = file.empty() ? nullptr : Util::_LXfopen(file.c_str(), "rb", LX_HERE);
  if (!probe) return nullptr;
  std::fclose(probe);
  delete s_pBlueprintInfoCollection;
  s_pBlueprintInfoCollection = new BlueprintInfoCollectionXMLImpl(Util::TString(file.c_str()));
  return s_pBlueprintInfoCollection;
}

void BlueprintInfoCollectionXMLImpl::Init() {
  m_billPayFeeRequired = true;
  m_bankDownloadFeeRequired = true;
  m_clientRequiresSpecialSignup = true;
  m_clientLoginSameAsWebsite = false;
  m_xppEnabled = false;
  // No element of FEATURE_SETTINGS sets these two, so they stay true and serve as fallback for the
  // PIN_INFO flags.
  m_specialSignupRequired = true;
  m_clientLoginDifferent = true;
  std::unique_ptr<MSXML2::IXMLDOMDocument2> document;
  if (FAILED(Util::MSXML_XML::CreateDOMDocument(&document)) || !document) {
    ShowError("Failed to initialize MSXML DOM parser");
    return;
  }
  // With asynchronous loading off, loadXML has finished parsing when it returns, so its result and
  // the parse error can be read at once.
  document->put_async(false);
  document->put_validateOnParse(false);
  document->put_resolveExternals(false);
  std::string text;
  std::string reason;
  bool loaded = false;
  if (ReadDocument(m_path.c_str(), text, reason)) {
    document->loadXML(text, &loaded);
    MSXML2::IXMLDOMParseError error;
    document->get_parseError(&error);
    if (error.errorCode != 0) {
      std::string detail =
          Util::FormatString("XML parsing error %s in line %d at pos %d",
                             Util::Utf8ToCp1252(error.srcText).c_str(), error.line, error.linepos);
      // A document that loaded but still reports an error is dropped with the parser's message.
      // One that did not load goes on to the branch below, where the detail reaches the log and
      // the user sees only the general message with the path.
      if (loaded) {
        ShowError(detail);
        return;
      }
      reason = detail;
    }
  }
  if (!loaded) {
    LogError(LX_HERE, "OLB::Blueprint: %s: %s", m_path.c_str(), reason.c_str());
    ShowError(std::string("Blueprint file is missing or not readable: \n") + m_path.c_str());
    return;
  }
  MSXML2::IXMLDOMElement root;
  if (document->get_documentElement(&root) != S_OK || !root) {
    ShowError("No <EBBIDS> Node found");
    return;
  }
  BlueprintParser(*this).ParseAll(root);
}

bool BlueprintInfoCollectionXMLImpl::GetFIBlueprintInfo(int32_t bid, const IBlueprintInfo** out) {
  return GetFIBlueprintInfo(KeyOf(bid), out);
}

bool BlueprintInfoCollectionXMLImpl::GetFIBlueprintInfo(const Util::TString& key,
                                                        const IBlueprintInfo** out) {
  // Here out is left untouched, so callers must check the result before using it.
  if (m_records.empty()) return false;
  auto found = m_records.find(key);
  if (found != m_records.end()) {
    // The record stays owned by the collection. A null out merely asks for the answer, but true
    // does not prove that the institution is listed, since unknown keys get true as well.
    if (out) *out = found->second.get();
    return true;
  }
  // The bank ID is not filled in, so the record does not say which key was asked for. The two
  // labels have wording here, while a listed institution without NOMENCLATURE has empty ones.
  BlueprintValues v;
  v.specialSignupRequired = m_specialSignupRequired;
  v.clientLoginDifferent = m_clientLoginDifferent;
  v.pinDeliveryDays = -1;
  v.customerIdLabel = "Customer ID";
  v.pinLabel = "PIN";
  v.onlineFeeRequired = true;
  v.accountInfoSupported = false;
  v.bankDataFeeRequired = m_bankDownloadFeeRequired;
  v.billPayFeeRequired = m_billPayFeeRequired;
  v.customTagSpecialSignupRequired = m_clientRequiresSpecialSignup;
  v.customTagClientLoginSameAsWebsite = m_clientLoginSameAsWebsite;
  v.xppEnabled = false;
  // Runs for each key without a record, even with a null out, and destroys the default record
  // handed out before.
  m_default = std::make_unique<BlueprintInfoImpl>(v);
  if (out) *out = m_default.get();
  Util::GetOps().Log(
      Util::kLevelTrace, Util::kEventDiagnostic, LX_HERE,
      Util::FormatString("Returning default Blueprint info for bank ID %s.", key.c_str()));
  return true;
}

void BlueprintInfoCollectionXMLImpl::ResetCollection() {
  // The pointer is cleared before the delete, so it never refers to a collection being destroyed.
  // The object deleted may be this one, so no member may be touched afterwards.
  BlueprintInfoCollectionXMLImpl* current = s_pBlueprintInfoCollection;
  s_pBlueprintInfoCollection = nullptr;
  delete current;
}
