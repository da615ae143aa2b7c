// Discovery messages: customer and experiment groups kept in the host's value store, the
// message from the host's content component or the built-in one, the pop-up and the link.
// The content component's text is outside input: it is read with bounded fields, and its
// address is taken only when it is an https address of the maker's domain.
#include "payments/discovery_opportunity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/content.h"
#include "host/formlib.h"
#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/variant.h"
#include "host/vexil.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/known_banks.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/service_url.h"
#include "lxonline/entry_points.h"

namespace {

constexpr const char* kStoreName = "LXCCBP Discovery AVM Cache";
constexpr int32_t kStoreKind = 3;
constexpr int32_t kStoreWarning = 1660;
constexpr const char* kBillPayGroupName = "LXBPGroup";
constexpr const char* kExperimentValue = "AB1";
constexpr const char* kFlagFeature = "TSBSettings";
constexpr const char* kAlwaysOnFlag = "TSB.DiscoveryAlwaysOn";
constexpr const char* kBillPayGroupFlag = "LXBP.DiscoveryGroup";
constexpr const char* kCardGroupFlag = "LXCC.DiscoveryGroup";
constexpr const char* kBillPayBank = "Lorvanix Bill Pay";

constexpr const char* kRegistryClass = "{E53C85D6-E6D9-4BCF-A623-72062A99AA7F}";
constexpr const char* kRegistryInterface = "{79B4435F-6D87-4240-93A2-0482494B44A9}";
constexpr const char* kComponentId = "{E1A173E3-D957-4C3E-A098-43756A3DB454}";
constexpr const char* kComponentInterface = "{D6575EE4-3B78-4FB4-B47D-352871CB6AD3}";

constexpr int32_t kForm = 3400;
constexpr int32_t kTextObject = 3402;
constexpr int32_t kCheckObject = 3404;
constexpr size_t kTextSize = 512;  // the pop-up's room for each text
constexpr size_t kShownTextSize = 256;
// One less than the link buffer, which leaves room for the terminating zero.
constexpr size_t kLinkLength = kDiscoveryLinkSize - 1;
constexpr int32_t kE_FAIL = static_cast<int32_t>(0x80004005);

constexpr const char* kBillPayCommand = "lxw:BillPayServiceInfo";
constexpr const char* kCreditCardCommand = "lxw:CreditCardServiceInfo";

// The module-wide store and its sink.
CPersistentAggregateValueManager* g_store = nullptr;
// The reference to the owning pointer itself is returned, so callers can both test and fill it
// (ensureAVMcache) or empty it (EndDiscoveryMessages).
std::unique_ptr<CLXCCBPDiscoverySystemNotificationSink>& Sink() {
  static std::unique_ptr<CLXCCBPDiscoverySystemNotificationSink> sink;
  return sink;
}

// The caller owns the new string and must free it with SysFreeString, by way of FreedBstr or a
// message's FreeTexts.
BSTR NewBstr(const std::string& cp1252) {
  std::u16string wide = Util::Cp1252ToUtf16(cp1252);
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

// Null stays null, which getLinkURL relies on to tell a missing address from a present one. The
// copy goes by the stored length and not by a terminating zero.
BSTR CopyBstr(BSTR text) { return text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr; }

std::string Narrow(BSTR text) {
  return text ? Util::Utf16ToCp1252(std::u16string_view(text, SysStringLen(text))) : "";
}

// False means the flag gave no value; callers then work the answer out themselves.
bool FlagText(const char* name, std::string& value) {
  return Vexil::VexilAccess::GetFeatureParamAsString(kFlagFeature, name, value);
}

// The three fields of a content text "text1:<a>|text2:<b>|URL:<c>", each cut to its room, as
// the pattern "text1:%[^|]|text2:%[^|]|URL:%s" reads them; false when fewer than three are
// there.
bool ParseContent(const std::string& text, std::string& first, std::string& second,
                  std::string& address) {
  const std::string kFirst = "text1:";
  const std::string kSecond = "|text2:";
  const std::string kAddress = "|URL:";
  // The labels must stand in this exact order with nothing before them. For example,
  // "text1:Hi|text2:More|URL:2" gives "Hi", "More" and "2". On false some of the outputs may
  // already be set, so the caller must not use them.
  if (text.compare(0, kFirst.size(), kFirst) != 0) return false;
  size_t start = kFirst.size();
  size_t bar = text.find('|', start);
  // An empty field fails as a missing one does, since %[^|] needs at least one character.
  if (bar == std::string::npos || bar == start) return false;
  first = text.substr(start, bar - start);
  if (text.compare(bar, kSecond.size(), kSecond) != 0) return false;
  start = bar + kSecond.size();
  bar = text.find('|', start);
  if (bar == std::string::npos || bar == start) return false;
  second = text.substr(start, bar - start);
  if (text.compare(bar, kAddress.size(), kAddress) != 0) return false;
  // As %s does, this skips leading white space and stops at the next: "URL: abc def" gives "abc".
  // A bar does not end this field, so an address may hold one.
  start = text.find_first_not_of(" \t\r\n\f\v", bar + kAddress.size());
  if (start == std::string::npos) return false;
  size_t end = text.find_first_of(" \t\r\n\f\v", start);
  address = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The cuts come after the whole text is split, so an overlong field loses its own end and does
  // not disturb the fields after it.
  if (first.size() > kTextSize - 1) first.resize(kTextSize - 1);
  if (second.size() > kTextSize - 1) second.resize(kTextSize - 1);
  if (address.size() > kLinkLength) address.resize(kLinkLength);
  return true;
}

// The tag of the offer: which message, group and experiment led to the link.
std::string OfferTag(const LXCCBPDiscoveryMessage& m) {
  // Offer 1 of kind 2 for group 3 in experiment 4 gives "tag=o1_k2_g3_s4_d"; with experiment 0 it
  // would end in "_s0_s".
  return Util::FormatString("tag=o%d_k%d_g%d_s%d_%s", m.offerNumber, m.kind, m.customerGroup,
                            m.experimentalGroup, m.experimentalGroup != 0 ? "d" : "s");
}

LXCCBPDiscoveryMessage MakeBuiltIn() {
  LXCCBPDiscoveryMessage m;
  m.offerNumber = 1;
  m.kind = kDiscoveryKindBillPay;
  m.customerGroup = BillpayNonUser;
  m.experimentalGroup = kNoExperimentalGroup;
  // With dynamic 0 the getters read the plain text pointers, so these must point at text that
  // lives as long as the module, as string literals do.
  m.dynamic = 0;
  m.text1 =
      "Online bill payment with Lorvanix Bill Pay can help you save time on routine tasks such "
      "as writing checks and paying bills, so you can focus on growing your business.";
  m.text2 = "Learn More";
  m.linkKind = 1;
  return m;
}

// Releases a content-component object when its user is done with it.
template <class T>
struct Released {
  // Filled through its address by the call that hands out the object. The struct must not be
  // copied, since both copies would release the same reference.
  T* object = nullptr;
  ~Released() {
    if (object) object->Release();
  }
};

// The same idea for a BSTR: it frees the text on every way out of the function, including the
// early returns. SysFreeString accepts null, so an unfilled one does no harm.
struct FreedBstr {
  BSTR text = nullptr;
  ~FreedBstr() { SysFreeString(text); }
};

}  // namespace

// ---- messages -------------------------------------------------------------------------------

const LXCCBPDiscoveryMessage& BuiltInDiscoveryMessage() {
  // Built at the first call and kept from then on, so an opportunity can hold a plain pointer to
  // it without owning it.
  static const LXCCBPDiscoveryMessage builtIn = MakeBuiltIn();
  return builtIn;
}

LXCCBPDiscoveryMessage::LXCCBPDiscoveryMessage(const LXCCBPDiscoveryMessage& other)
    : offerNumber(other.offerNumber),
      kind(other.kind),
      customerGroup(other.customerGroup),
      experimentalGroup(other.experimentalGroup),
      dynamic(other.dynamic),
      text1(other.text1),
      text2(other.text2),
      linkKind(other.linkKind),
      reserved1(other.reserved1),
      reserved2(other.reserved2) {
  CopyTexts(other);
}

LXCCBPDiscoveryMessage& LXCCBPDiscoveryMessage::operator=(const LXCCBPDiscoveryMessage& other) {
  // Without this test an assignment to itself would free the texts and then try to copy them.
  if (this == &other) return *this;
  // CopyTexts overwrites the three pointers without freeing them, so the old texts must go first.
  FreeTexts();
  offerNumber = other.offerNumber;
  kind = other.kind;
  customerGroup = other.customerGroup;
  experimentalGroup = other.experimentalGroup;
  dynamic = other.dynamic;
  text1 = other.text1;
  text2 = other.text2;
  linkKind = other.linkKind;
  reserved1 = other.reserved1;
  reserved2 = other.reserved2;
  CopyTexts(other);
  return *this;
}

LXCCBPDiscoveryMessage::~LXCCBPDiscoveryMessage() { FreeTexts(); }

void LXCCBPDiscoveryMessage::FreeTexts() {
  SysFreeString(dynamicText1);
  SysFreeString(dynamicText2);
  SysFreeString(linkAddress);
  // The pointers are cleared because FreeTexts can run again on the same object, at the latest in
  // the destructor.
  dynamicText1 = dynamicText2 = linkAddress = nullptr;
}

void LXCCBPDiscoveryMessage::CopyTexts(const LXCCBPDiscoveryMessage& other) {
  // Each copy owns its own texts, so none is freed twice.
  dynamicText1 = CopyBstr(other.dynamicText1);
  dynamicText2 = CopyBstr(other.dynamicText2);
  linkAddress = CopyBstr(other.linkAddress);
}

void LXCCBPDiscoveryMessage::initToReasonableValues(int32_t index,
                                                    LXCCBPDiscoveryMessageKind messageKind,
                                                    LXCCBPDiscoveryCustomerGroup group,
                                                    LXCCBPDiscoveryExperimentalGroup experiment) {
  // Any component texts are dropped here, but the dynamic flag is left as it was. A caller that
  // wants a dynamic message sets the flag and the texts after this call.
  FreeTexts();
  // The index counts from 0 and the offer number from 1: index 0 becomes offer 1.
  offerNumber = index + 1;
  kind = messageKind;
  customerGroup = group;
  experimentalGroup = experiment;
  text1 = "Lorvanix Bill Pay Services";
  text2 = "Learn more";
  linkKind = 1;
  reserved1 = 4;
  reserved2 = 0;
}

void LXCCBPDiscoveryMessage::getText1(char* buffer, uint64_t length) const {
  // The dynamic flag alone picks the source. A dynamic message without its text gives an empty
  // string and does not fall back to text1.
  CopyOutText(buffer, length, dynamic ? Narrow(dynamicText1) : std::string(text1 ? text1 : ""));
}

void LXCCBPDiscoveryMessage::getText2(char* buffer, uint64_t length) const {
  CopyOutText(buffer, length, dynamic ? Narrow(dynamicText2) : std::string(text2 ? text2 : ""));
}

void LXCCBPDiscoveryMessage::maybeWarnTextTooLong(const char* /*text*/, size_t /*length*/,
                                                  const char* /*other*/) {}

void LXCCBPDiscoveryMessage::maybeWarnURLTooLong(const char* /*url*/) {}

void LXCCBPDiscoveryMessage::getLinkURL(const LXCCBPDiscoveryMessage* message, char* out,
                                        int32_t direct) {
  if (!out) return;
  // Emptied before the guarded part, so the caller has a terminated string even when the message
  // is null or the work below fails. The buffer must hold kDiscoveryLinkSize characters, as no
  // length is passed in.
  out[0] = '\0';
  GuardedVoid(LX_HERE, "OLB::LXCCBPDiscoveryMessage::getLinkURL", [&] {
    if (!message) return;
    bool alwaysOn = false;
    Vexil::VexilAccess::GetFeatureParamAsBool(kFlagFeature, kAlwaysOnFlag, alwaysOn);
    // The always-on flag drops the hideurl argument from the browser command. It has no effect on
    // a direct link or on the built-in commands.
    std::string hide = alwaysOn ? "" : "&hideurl=y";
    std::string link;
    std::string address;
    bool tagged = false;
    switch (message->linkKind) {
      case 1:
        link = kBillPayCommand;
        break;
      case 2:
        link = kCreditCardCommand;
        break;
      case 0:
        if (message->dynamic && message->linkAddress) {
          address = Narrow(message->linkAddress);
          // The cut comes before ServiceUrl, so the address that is checked is the very one that
          // goes into the link.
          if (address.size() > kLinkLength) address.resize(kLinkLength);
          // Only an https address of the maker's opens; any other gets the built-in link.
          address = ServiceUrl(address);
          if (address.empty())
            link = kBillPayCommand;
          else
            tagged = true;
        } else {
          // Kind 0 without a dynamic address leads to the credit card command, while an address
          // that ServiceUrl turns down leads to the bill pay one.
          link = kCreditCardCommand;
        }
        break;
      default:
        tagged = true;  // with an empty address
        break;
    }
    if (tagged) {
      // The tag has to join a query that is already there: "page?a=1" becomes "page?a=1&tag=...",
      // and "page" becomes "page?tag=...".
      char separator = address.find('?') == std::string::npos ? '?' : '&';
      std::string target = address + separator + OfferTag(*message);
      // The address is one value of the browser command: it cannot add arguments to it.
      link =
          direct ? target : "lxw:lxbrowser?unique=y" + hide + "&url=" + PercentEncodeValue(target);
    }
    // Every branch ends in this one copy, so the size limit holds for built-in commands and
    // addresses alike.
    CopyOutText(out, kDiscoveryLinkSize, link);
  });
}

// ---- the opportunity ------------------------------------------------------------------------

LXCCBPDiscoveryOpportunity::LXCCBPDiscoveryOpportunity(const LXCCBPDiscoveryOpportunity& other)
    : m_store(other.m_store), m_rendered(other.m_rendered) {
  // An owned message is cloned, because two opportunities can't own the same one. A borrowed
  // message is only pointed at, so both then share it.
  if (other.m_ownedMessage)
    SetCurrentMessage(std::make_unique<LXCCBPDiscoveryMessage>(*other.m_ownedMessage), nullptr);
  else
    m_message = other.m_message;
}

LXCCBPDiscoveryOpportunity& LXCCBPDiscoveryOpportunity::operator=(
    const LXCCBPDiscoveryOpportunity& other) {
  if (this == &other) return *this;
  // The store pointer is shared and not owned, so copying it is enough; its end is handled by the
  // module-wide code below.
  m_store = other.m_store;
  m_rendered = other.m_rendered;
  if (other.m_ownedMessage)
    SetCurrentMessage(std::make_unique<LXCCBPDiscoveryMessage>(*other.m_ownedMessage), nullptr);
  else
    SetCurrentMessage(nullptr, other.m_message);
  return *this;
}

LXCCBPDiscoveryOpportunity::~LXCCBPDiscoveryOpportunity() = default;

void LXCCBPDiscoveryOpportunity::SetCurrentMessage(std::unique_ptr<LXCCBPDiscoveryMessage> owned,
                                                   const LXCCBPDiscoveryMessage* borrowed) {
  m_ownedMessage = std::move(owned);
  // An owned message wins over a borrowed one. The former owned message is destroyed by the line
  // above, so pointers taken from it earlier no longer hold. A borrowed message must outlive this
  // opportunity.
  m_message = m_ownedMessage ? m_ownedMessage.get() : borrowed;
}

void LXCCBPDiscoveryOpportunity::ensureAVMcache() {
  GuardedVoid(LX_HERE, "OLB::LXCCBPDiscoveryOpportunity::ensureAVMcache", [this] {
    if (!g_store) {
      g_store = CPersistentAggregateValueManager::Create(kStoreName, kStoreKind);
      // The sink doubles as the mark of a first attempt: it is made right after this, so a store
      // that can't be created is reported once, and later calls try again without a warning.
      if (!g_store && !Sink()) LXWarnMsgO(kStoreWarning);
    }
    if (!Sink()) Sink() = std::make_unique<CLXCCBPDiscoverySystemNotificationSink>();
    // The member is a copy of the shared pointer, which is replaced when the store is closed and
    // made anew. Methods therefore call ensureAVMcache before they use m_store.
    m_store = g_store;
  });
}

LXCCBPDiscoveryCustomerGroup LXCCBPDiscoveryOpportunity::getCustomerGroup(const char* groupName) {
  return Guarded(LX_HERE, "OLB::LXCCBPDiscoveryOpportunity::getCustomerGroup", BillpayNonUser,
                 [&]() -> LXCCBPDiscoveryCustomerGroup {
                   std::string name = groupName ? groupName : "";
                   // Any other name, a null one included, is treated as the card group. The name
                   // is also the key under which the group is stored.
                   bool billPay = name == kBillPayGroupName;
                   std::string forced;
                   // A flag with a known group name decides at once, and neither the accounts nor
                   // the store are touched. An unknown name falls through to the normal way below.
                   if (billPay && FlagText(kBillPayGroupFlag, forced)) {
                     if (forced == "BillpayNonUser") return BillpayNonUser;
                     if (forced == "FIBillpayUser") return FIBillpayUser;
                     if (forced == "LXBPUser") return LXBPUser;
                   } else if (!billPay && FlagText(kCardGroupFlag, forced)) {
                     if (forced == "LXCCNonUser") return LXCCNonUser;
                     if (forced == "LXCCUser") return LXCCUser;
                   }
                   ensureAVMcache();
                   Util::Variant stored;
                   // The stored value never decides the answer; it is read only to see whether a
                   // write is needed.
                   bool kept = m_store && m_store->ReadValue(name.c_str(), stored);
                   LXCCBPDiscoveryCustomerGroup group;
                   if (billPay) {
                     group = BillpayNonUser;
                     // For example, two banks with bill pay accounts, neither of them
                     // kBillPayBank, give FIBillpayUser. One account at kBillPayBank gives
                     // LXBPUser whatever the others are. No such bank leaves BillpayNonUser.
                     if (GetNumBanksWithOnlineAccnts(kServiceBillPay) > 0)
                       group = GetNumAccntsForBank(kServiceBillPay, kBillPayBank) > 0
                                   ? LXBPUser
                                   : FIBillpayUser;
                   } else {
                     group = LXCCNonUser;
                     char bankName[65] = {};
                     // The tests run from left to right, and each needs the one before: the name
                     // is filled by the mapping and only then used to count accounts. Exactly one
                     // known bank id is not enough and leaves LXCCNonUser.
                     if (LXKnownBidInfo::GetNumberKnownBIDs(true) > 1 &&
                         EBCache::MapBIDToBankName(bankName, LXKnownBidInfo::GetFirstKnownBID()) &&
                         bankName[0] && GetNumAccntsForBank(kServiceBanking, bankName) > 0)
                       group = LXCCUser;
                   }
                   // Written only when nothing was stored or the group has changed, so repeated
                   // calls with the same accounts leave the store alone.
                   if (m_store && (!kept || stored.GetLong() != group))
                     m_store->WriteValue(name.c_str(), Util::Variant(static_cast<int32_t>(group)));
                   return group;
                 });
}

int32_t LXCCBPDiscoveryOpportunity::setCustomerGroup(LXCCBPDiscoveryCustomerGroup group,
                                                     const char* groupName) {
  GuardedVoid(LX_HERE, "OLB::LXCCBPDiscoveryOpportunity::setCustomerGroup", [&] {
    ensureAVMcache();
    if (m_store && groupName)
      m_store->WriteValue(groupName, Util::Variant(static_cast<int32_t>(group)));
  });
  // The answer is 0 even when there was no store or no name and so nothing was written.
  return 0;
}

// ---- the pop-up -----------------------------------------------------------------------------

LearnMoreWhenDonePopup::~LearnMoreWhenDonePopup() = default;

LXCCBPDiscoveryExperimentalGroup LearnMoreWhenDonePopup::ensureABtestGroup() {
  return Guarded(
      LX_HERE, "OLB::LearnMoreWhenDonePopup::ensureABtestGroup", kExperimentalGroupA, [this] {
        ensureAVMcache();
        Util::Variant stored;
        // The group is drawn once and then kept, so a customer stays in the same experiment
        // between runs. A stored value that is neither A nor B is ignored and replaced by a new
        // draw.
        if (m_store && m_store->ReadValue(kExperimentValue, stored) &&
            (stored.GetLong() == kExperimentalGroupA || stored.GetLong() == kExperimentalGroupB))
          return static_cast<LXCCBPDiscoveryExperimentalGroup>(stored.GetLong());
        unsigned char draw = 0;
        if (!LXRandomBytes(&draw, sizeof draw))
          LogError(LX_HERE, "%s", "OLB::ensureABtestGroup: no random byte; group A");
        auto group = (draw & 1) ? kExperimentalGroupA : kExperimentalGroupB;
        // Without a store the draw is not remembered, and the next call may give the other group.
        if (m_store)
          m_store->WriteValue(kExperimentValue, Util::Variant(static_cast<int32_t>(group)));
        return group;
      });
}

// Fetches the message from the host's content component: registry, component, key, item, text,
// then the split into fields. A failure at any step gives null, which
// getIndexedDiscoveryMessageIfAny takes as the sign to use the built-in message.
std::unique_ptr<LXCCBPDiscoveryMessage> LearnMoreWhenDonePopup::getDynamicDiscoveryMessage(
    LXCCBPDiscoveryCustomerGroup group, LXCCBPDiscoveryExperimentalGroup experiment,
    int32_t index) {
  Released<Content::IComponentRegistry> registry;
  if (Content::CreateComponentRegistry(kRegistryClass, kRegistryInterface, &registry.object) !=
          Content::kS_OK ||
      !registry.object)
    return nullptr;
  Released<Content::IContentComponent> component;
  FreedBstr id{NewBstr(kComponentId)};
  int32_t got = registry.object->GetComponent(id.text, kComponentInterface, &component.object);
  // The registry is needed only to reach the component and is released early. Clearing the pointer
  // keeps the destructor of Released from releasing it a second time.
  if (registry.object) {
    registry.object->Release();
    registry.object = nullptr;
  }
  if (got != Content::kS_OK || !component.object) return nullptr;

  // Group A with index 0 asks for "LXCCBPDiscovery.LMWD.BillpayNonUserA.0". Every experiment other
  // than A reads the B texts. The customer group is fixed in the key, which fits because the
  // caller asks only for BillpayNonUser.
  std::string key = Util::FormatString("LXCCBPDiscovery.LMWD.BillpayNonUser%s.%d",
                                       experiment == kExperimentalGroupA ? "A" : "B", index);
  FreedBstr keyText{NewBstr(key)};
  int32_t number = 0;
  if (component.object->LookupKey(keyText.text, &number) != Content::kS_OK) return nullptr;
  // Declared after the component, so it is destroyed before it: the item is given back while the
  // component is still held.
  Released<Content::IContentItem> item;
  if (component.object->GetItem(number, &item.object) != Content::kS_OK || !item.object)
    return nullptr;
  FreedBstr text;
  if (item.object->GetText(&text.text) != Content::kS_OK || !text.text) return nullptr;

  std::string first;
  std::string second;
  std::string address;
  if (!ParseContent(Narrow(text.text), first, second, address)) return nullptr;
  auto message = std::make_unique<LXCCBPDiscoveryMessage>();
  // This must come before the fields below, since it frees the dynamic texts and sets linkKind
  // itself.
  message->initToReasonableValues(index, kDiscoveryKindBillPay, group, experiment);
  message->dynamic = 1;
  message->dynamicText1 = NewBstr(first);
  message->dynamicText2 = NewBstr(second);
  // The third field is either an address or a short link number. "2" gives link kind 2, while "7"
  // or "x" gives kind 1. Anything longer than two characters is kept as an address with kind 0,
  // and getLinkURL checks it before use.
  if (address.size() > 2) {
    message->linkAddress = NewBstr(address);
    message->linkKind = 0;
  } else {
    long kind = std::strtol(address.c_str(), nullptr, 10);
    message->linkKind = kind == 1 || kind == 2 ? static_cast<int32_t>(kind) : 1;
  }
  return message;
}

// Works out both groups, finds the message for them and makes it the current one. It has to run
// before renderDiscoveryMessaging, which fails without a current message. When there is no offer,
// the former message is cleared as well.
int32_t LearnMoreWhenDonePopup::timeForDiscoveryMessaging() {
  return Guarded(LX_HERE, "OLB::LearnMoreWhenDonePopup::timeForDiscoveryMessaging", 0, [this] {
    LXCCBPDiscoveryCustomerGroup group = getCustomerGroup(kBillPayGroupName);
    LXCCBPDiscoveryExperimentalGroup experiment = ensureABtestGroup();
    std::unique_ptr<LXCCBPDiscoveryMessage> owned;
    const LXCCBPDiscoveryMessage* message =
        getIndexedDiscoveryMessageIfAny(group, experiment, 0, owned);
    // A message from the component is handed over to this object; the built-in one is only
    // borrowed. After the move, message still points at the same object, so the test in the return
    // holds.
    if (owned)
      SetCurrentMessage(std::move(owned), nullptr);
    else
      SetCurrentMessage(nullptr, message);
    return message ? 1 : 0;
  });
}

const LXCCBPDiscoveryMessage* LearnMoreWhenDonePopup::getIndexedDiscoveryMessageIfAny(
    LXCCBPDiscoveryCustomerGroup group, LXCCBPDiscoveryExperimentalGroup experiment, int32_t index,
    std::unique_ptr<LXCCBPDiscoveryMessage>& owned) {
  // Emptied first because the caller tells the two sources apart by it: filled means a message to
  // take over, empty means a borrowed one or none.
  owned.reset();
  // Only customers without bill pay get an offer; for the other groups the component is not even
  // asked.
  if (group != BillpayNonUser) return nullptr;
  owned = getDynamicDiscoveryMessage(group, experiment, index);
  if (owned) return owned.get();
  // The built-in list holds the one message of index 0.
  return index == 0 ? &BuiltInDiscoveryMessage() : nullptr;
}

int32_t LearnMoreWhenDonePopup::renderDiscoveryMessaging(HWND parent) {
  return Guarded(LX_HERE, "OLB::LearnMoreWhenDonePopup::renderDiscoveryMessaging", kE_FAIL, [&] {
    if (!m_message) return kE_FAIL;
    // Set before the form is created, so it records the attempt to show the message and not how it
    // ended.
    m_rendered = 1;
    // The form carries this object as its reference value, and LearnMoreWhenDoneFormProc gets it
    // back from there. The popup must therefore stay alive for as long as the form can send
    // events.
    FormWinCreate(GetOnlineInstance(), kForm, &LearnMoreWhenDoneFormProc, this, nullptr, parent,
                  true, nullptr, {{kBindBinder, kCheckObject, LearnMoreWhenDoneBinder(), 0}});
    return 0;
  });
}

int32_t LearnMoreWhenDonePopup::bumpDiscoveryState(LXCCBPDiscoveryOutcome /*outcome*/,
                                                   int32_t /*value*/) {
  // Neither the outcome nor the value is kept, so calling this changes nothing in the object or
  // the store.
  return 0;
}

int32_t LearnMoreWhenDonePopup::OnCreate(HWND /*form*/) { return 0; }

int32_t LearnMoreWhenDonePopup::SetLearnMoreWhenDone(const unsigned char& value,
                                                     CBFunctor0 /*notify*/) {
  // Any nonzero value is stored as 1. The notify functor is not called.
  m_learnMoreWhenDone = value != 0 ? 1 : 0;
  return 0;
}

unsigned char LearnMoreWhenDonePopup::GetLearnMoreWhenDone() { return m_learnMoreWhenDone; }

void LearnMoreWhenDonePopup::OnClose(int16_t /*value*/) {}

FOBinderBase* LearnMoreWhenDonePopup::LearnMoreWhenDoneBinder() {
  using Binder = FOBinder<unsigned char, unsigned char, const unsigned char&>;
  // Links the check box to m_learnMoreWhenDone in both directions. Both functions hold this
  // pointer, so the binder must not be used once the popup is gone.
  return new Binder(
      [this] { return GetLearnMoreWhenDone(); },
      [this](const unsigned char& value) { return SetLearnMoreWhenDone(value, CBFunctor0()); });
}

long LearnMoreWhenDonePopup::OnButtonClick(int16_t object) {
  // The check box gets -1 and every other button the accepting answer, so ticking the box is not
  // taken for the end of the form.
  return object == kCheckObject ? -1 : kFormAnswerAccept;
}

long LearnMoreWhenDonePopup::LearnMoreWhenDoneFormProc(HWND form, short event, int32_t object,
                                                       intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::LearnMoreWhenDoneFormProc", 0L, [&]() -> long {
    auto* popup = static_cast<LearnMoreWhenDonePopup*>(FormWinGetRefCon(form));
    // A form without its reference value gets 0 for every event, since all the handlers below need
    // the popup.
    if (!popup) return 0;
    switch (event) {
      case kFormEventInit:
        return popup->OnCreate(form);
      case kFormEventButton:
        return popup->OnButtonClick(static_cast<int16_t>(object));
      case 16:
        return 1;
      case kFormEventGetData:
        popup->OnGetData(form);
        return 0;
      default:
        return 0;
    }
  });
}

void LearnMoreWhenDonePopup::OnGetData(HWND form) {
  // This test protects showCurrentDiscoveryMessages, which uses m_message without checking it.
  if (m_message) showCurrentDiscoveryMessages(form);
}

void LearnMoreWhenDonePopup::showCurrentDiscoveryMessages(HWND form) {
  // The form shows at most 255 characters, although a text from the component may be up to 511
  // long.
  char text[kShownTextSize] = {};
  m_message->getText1(text, sizeof text);
  FormMgrSetObjTitle(form, kTextObject, text);
  FormMgrShowObj(form, kTextObject);
}

// ---- the module-wide store ------------------------------------------------------------------

void CLXCCBPDiscoverySystemNotificationSink::OnNotify(const CNotifyDataCloseSystem* /*data*/) {
  GuardedVoid(LX_HERE, "OLB::CLXCCBPDiscoverySystemNotificationSink::OnNotify", [] {
    // EndDiscoveryMessages may have closed the store already; whichever comes first does the work
    // and the other finds null.
    if (!g_store) return;
    // Saving has to come before Destroy, after which the pointer can't be used. Clearing it lets
    // ensureAVMcache create a new store if one is needed later.
    g_store->Save(1);
    CPersistentAggregateValueManager::Destroy(g_store);
    g_store = nullptr;
  });
}

void EndDiscoveryMessages() {
  if (g_store) {
    g_store->Save(1);
    CPersistentAggregateValueManager::Destroy(g_store);
    g_store = nullptr;
  }
  // Dropped even when no store was ever made. Since the sink also marks the first attempt, a
  // failed creation after this would be reported again.
  Sink().reset();
}

// ---- the console host's offer -----------------------------------------------------------------

extern "C" LX_EXPORT int32_t LXBRunDiscoveryOffer(int32_t direct, LXBDiscoveryOffer* offer) {
  return Guarded(LX_HERE, "OLB::LXBRunDiscoveryOffer", 0, [&] {
    if (!offer) return 0;
    *offer = LXBDiscoveryOffer{};
    LearnMoreWhenDonePopup popup;
    // Chooses the current message, which the text, the pop-up and the link below all work from.
    offer->offered = popup.timeForDiscoveryMessaging();
    // Both groups are filled in before the return below, so the caller learns them even when
    // nothing is offered.
    offer->customerGroup = popup.getCustomerGroup(kBillPayGroupName);
    offer->experimentalGroup = popup.ensureABtestGroup();
    // From here on there is a current message, so it can be used without a test for null.
    if (!offer->offered) return 0;
    popup.GetCurrentMessage()->getText1(offer->text, sizeof offer->text);
    popup.renderDiscoveryMessaging(WMFrontWindow());
    // The value is the one the check box binder set. Without a tick it stays 0, and the link stays
    // empty as it was cleared at the start.
    offer->learnMore = popup.GetLearnMoreWhenDone();
    if (offer->learnMore)
      LXCCBPDiscoveryMessage::getLinkURL(popup.GetCurrentMessage(), offer->link, direct);
    return 1;
  });
}
