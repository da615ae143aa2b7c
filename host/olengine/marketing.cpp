// The engine's marketing messages: the stored features (engine type 999 records under their
// key names), the engine's own answers of the index reader and the queue item, and the update
// of a bank's index and content from its marketing server.
#include "host/olengine/marketing.h"

#include <cctype>
#include <iterator>
#include <memory>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/net.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/utilcore/files.h"

#include "olengine/bank_cache.h"

namespace {

// Keeps a bank's marketing features as tagged records and refreshes them from the server.
// UpdateMarketingMessages drives the path: the index file is fetched when forced or expired,
// parsed, and then each feature's item is asked by IsValidItem whether it needs fetching. Fetched
// content goes to ProcessResponse, which writes the content file first and the record after it.
// That record, read back through ReadFeatureData, is what the next run compares the index against.
// A failure with the index ends the run, while a failed item only marks its own report line.
constexpr short kEngineTypeMarketing = 999;
constexpr const char* kDefaultMarketingServer = "https://branding.brenvo.example/marketing/";

// The engine's feature key names by feature id.
constexpr const char* kKeyNames[] = {"",         "SPLASH",   "FINFOTAB", "OCBANNER", "UPDTSTS",
                                     "RECONCIL", "COLLPLAN", "REFIPLAN", "RETIPLAN", "INVSPLAN",
                                     "LOANPLAN", "INFIMG",   "OLCLOGO",  "BIGLOGO",  "REGLOGO"};

// Tags of a stored feature.
enum : uint16_t {
  // These numbers are the stored format. Renumbering one would make ReadFeatureData misread the
  // records already in the store.
  kTagSource = 1,
  kTagLink = 2,
  kTagContentType = 3,
  kTagLocalFile = 4,
  kTagExpires = 5,
  kTagTimeStamp = 6,
  kTagEmbedded = 7,
  kTagEmbeddedIndex = 8,
};

// Gives 0 to 15, or -1 for a character that is no hex digit: 'F' is lowered to 'f' and gives 'f' -
// 'a' + 10 = 15. The cast to unsigned char is needed because tolower is undefined for negative
// values.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes in a single pass, so output is not decoded again: "a%20b" becomes "a b" and "%2541"
// becomes "%41". A '%' without two hex digits behind it is copied as it stands.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound keeps both digits inside the text, so "%4" at the very end is taken literally.
    int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
    int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (high >= 0 && low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// False means that the clock gave no valid date. Callers differ in what they make of that:
// HasIndexExpired then reports the index as expired, while IsValidItem skips its expiration check.
bool Now(OEDateTime& now) {
  now = OEDateTime::FromSecondsSince1970(GetLXSystemTime64());
  return now.IsValid();
}

// The server's address that the index file name is put after.
std::string MarketingServer() {
  OEString test;
  AppTest* tests = GetEngineGlobals().test;
  if (tests && tests->GetTestBrandingServerURL(test) && !test.IsEmpty()) return test.c_str();
  return kDefaultMarketingServer;
}

// Cuts at the last slash of either kind. A path without one is returned whole, and one that ends
// in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One GET of the marketing server or a content address.
OENetResult Fetch(const std::string& url, size_t limit) {
  VFNNetRequest request;
  OENetResult result;
  // A refused address returns here, before anything is sent.
  if (!request.SetURL(url.c_str())) {
    result.error = OENetError::kBadAddress;
    result.errorText = "only https addresses are allowed";
    return result;
  }
  request.SetMethod("GET");
  request.SetHeaderLines({"Accept: */*"});
  // The roots the session adapter hands out for the branding server and for banks' servers.
  if (AppSession* session = GetEngineGlobals().session) {
    session->AddBrenvoBrandingRoots(&request);
    session->AddVeriSignOFXCARoots(&request);
  }
  result = request.Send();
  // The caller's limit is applied after the whole answer has arrived; Send has its own cap on what
  // it gathers. A body of exactly the limit passes.
  if (result.Succeeded() && result.body.size() > limit) {
    result.error = OENetError::kTooLarge;
    result.errorText = "the answer is larger than " + std::to_string(limit) + " bytes";
    result.body.clear();
  }
  return result;
}

}  // namespace

// ---- features -------------------------------------------------------------------------------

const char* MarketingFeature::GetKeyName() const {
  // Id 0, negative ids and ids beyond the table give "", which the read, write and delete calls
  // take as "no record can exist". Id 1 gives "SPLASH".
  if (m_id <= 0 || static_cast<size_t>(m_id) >= std::size(kKeyNames)) return "";
  return kKeyNames[m_id];
}

// Replaces this object only after a record was found and its buffer accepted. When it returns
// false, the fields are as they were.
bool MarketingFeature::ReadFeatureData() {
  if (!*GetKeyName()) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t recordId = 0;
  if (!store->GetRecord(kEngineTypeMarketing, m_bid, GetKeyName(), &data, &size, &recordId, nullptr,
                        0, 0))
    return false;
  TagBuff buffer(size, data, 0);
  store->FreeBuffer(data);
  if (!buffer.IsValid()) return false;
  // Tags are gathered in a fresh object, so a tag absent from the record leaves its default and
  // not an old value. WriteFeatureData leaves out invalid dates, so this case does occur.
  MarketingFeature read(m_bid, m_id);
  uint16_t tag = 0;
  while (buffer.GetNextTag(&tag) == kTagOk) {
    int32_t number = 0;
    uint8_t flag = 0;
    switch (tag) {
      case kTagSource:
        buffer.ReadString(read.m_source);
        break;
      case kTagLink:
        buffer.ReadString(read.m_link);
        break;
      case kTagLocalFile:
        buffer.ReadString(read.m_localFile);
        break;
      case kTagContentType:
        // A number outside the known range is dropped, so the cast below cannot produce a value
        // that is no content type.
        if (buffer.Read(number) == kTagOk && number >= kMktContentNone && number <= kMktContentJpeg)
          read.m_contentType = static_cast<MarketingContentType>(number);
        break;
      case kTagExpires:
        buffer.ReadDate(read.m_expires);
        break;
      case kTagTimeStamp:
        buffer.ReadDate(read.m_timeStamp);
        break;
      case kTagEmbedded:
        if (buffer.Read(flag) == kTagOk) read.m_embedded = flag != 0;
        break;
      case kTagEmbeddedIndex:
        buffer.Read(read.m_embeddedIndex);
        break;
      default:
        // Steps over the value of an unknown tag, so that the loop can go on to the tag behind it.
        buffer.SkipTag();
        break;
    }
  }
  *this = read;
  return true;
}

bool MarketingFeature::WriteFeatureData() const {
  if (!*GetKeyName()) return false;
  TagBuff buffer;
  short r = kTagOk;
  // Keeps the first error. Later puts still run but cannot hide it, and the record is stored only
  // when every put succeeded.
  auto put = [&r](short result) {
    if (r == kTagOk) r = result;
  };
  put(buffer.PutString(kTagSource, m_source));
  put(buffer.PutString(kTagLink, m_link));
  put(buffer.PutI32(kTagContentType, m_contentType));
  put(buffer.PutString(kTagLocalFile, m_localFile));
  if (m_expires.IsValid()) put(buffer.PutDate(kTagExpires, m_expires));
  if (m_timeStamp.IsValid()) put(buffer.PutDate(kTagTimeStamp, m_timeStamp));
  put(buffer.PutU8(kTagEmbedded, m_embedded ? 1 : 0));
  put(buffer.PutI32(kTagEmbeddedIndex, m_embeddedIndex));
  if (r != kTagOk) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  return store &&
         store->PutRecord(buffer.GetCurrentOffset(), kEngineTypeMarketing, m_bid, GetKeyName(),
                          const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0);
}

bool MarketingFeature::DeleteFeatureData() const {
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  return store && *GetKeyName() &&
         store->DeleteRecord(kEngineTypeMarketing, m_bid, GetKeyName(), 0);
}

OEString MarketingFeature::GetContentName() const {
  std::string address = m_source.c_str();
  address = address.substr(0, address.find_first_of("?#"));
  size_t scheme = address.find("://");
  size_t pathStart = scheme == std::string::npos ? 0 : address.find('/', scheme + 3);
  if (pathStart == std::string::npos) return OEString();
  std::string last = address.substr(address.find_last_of('/') + 1);
  last = PercentDecode(last);
  if (last.find('\0') != std::string::npos) return OEString();  // no name a file can have
  size_t dot = last.find_last_of('.');
  // Only the last extension goes ("a.b.png" gives "a.b"), and a leading dot is kept, so ".png"
  // does not become empty.
  if (dot != std::string::npos && dot > 0) last.resize(dot);
  return OEString(last.c_str());
}

// ---- the engine's own index reader and item ---------------------------------------------------

short ParseMktMsgIndex::HasIndexExpired() {
  OEString file = GetIndexFileName();
  // Whatever leaves the index's age in doubt counts as expired: no file name, no file, no valid
  // expiration date or no usable clock.
  if (file.IsEmpty() || Util::_LX_stat(file.c_str()) != 0) return 1;
  OEDateTime expires;
  GetIndexExpirationDate(expires);
  OEDateTime now;
  if (!expires.IsValid() || !Now(now)) return 1;
  // The expiration moment itself already counts as expired.
  return now < expires ? 0 : 1;
}

// Returns 1 when the item's content should be fetched. 0 covers both an item not worth fetching
// (no source, or expired) and one whose local copy is current.
short OnlineQItemMktMsgs::IsValidItem() {
  const MarketingFeature& item = m_marketingFeature;
  if (item.GetSourceAddress().IsEmpty()) return 0;
  OEDateTime now;
  if (item.GetExpirationDate().IsValid() && Now(now) && !(now < item.GetExpirationDate())) return 0;
  MarketingFeature stored(m_bid, m_feature);
  if (!stored.ReadFeatureData()) return 1;
  // A record alone is not enough. If its content file has gone from the disk, the content is
  // fetched again.
  if (stored.GetLocalFile().IsEmpty() || Util::_LX_stat(stored.GetLocalFile().c_str()) != 0)
    return 1;
  // An index stamp newer than the stored one, or a stored record without a stamp, asks for a
  // fetch. If the index gives no stamp, the local copy stands.
  if (item.GetTimeStamp().IsValid() &&
      (!stored.GetTimeStamp().IsValid() || stored.GetTimeStamp() < item.GetTimeStamp()))
    return 1;
  return 0;
}

EBStatus OnlineQItemMktMsgs::ProcessResponse(EBStatus status, OEBuffer& content,
                                             OnlineQ* /*queue*/) {
  // A failed exchange passes its status through and leaves file and record untouched.
  if (status != kEBStatusOk) return status;
  OEString path = GetLocalFileName();
  if (path.IsEmpty()) return kEBStatusMktNoLocalFile;
  // The file is written before the record is updated, so a failed write leaves the earlier record
  // in place.
  if (!Util::_LXWriteFileAtomically(path.c_str(), content.GetData(), content.GetSize()))
    return kEBStatusReadReplyFailed;
  m_marketingFeature.SetLocalFile(path);
  m_marketingFeature.WriteFeatureData();
  return kEBStatusOk;
}

// Compares the bare type without parameters, blanks or case: "Image/PNG; q=1" becomes "image/png".
// An unknown type leaves the item's content type as it was.
void OnlineQItemMktMsgs::SetContentType(const OEString& type) {
  std::string text = type.c_str();
  text = text.substr(0, text.find(';'));
  std::string lower;
  for (char c : text)
    if (c != ' ' && c != '\t')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    const char* mime;
    MarketingContentType type;
  } kTypes[] = {{"text/html", kMktContentHtml},
                {"image/bmp", kMktContentBmp},
                {"image/png", kMktContentPng},
                {"image/jpeg", kMktContentJpeg}};
  for (const auto& known : kTypes)
    if (lower == known.mime) m_marketingFeature.SetContentType(known.type);
}

// ---- the update -------------------------------------------------------------------------------

MktMsgReport UpdateMarketingMessages(uint32_t bid, bool force) {
  MktMsgReport report;
  AppClass& classes = EngineClasses();
  std::unique_ptr<MktMsgSettings> settings(classes.NewMktMsgSettings());
  if (settings) {
    // The primary bank is only reported; nothing below depends on it.
    settings->DeterminePrimaryFI();
    int32_t status = 0;
    report.hasPrimary = settings->GetPrimaryFI(&report.primaryBid, &status);
  }
  std::unique_ptr<ParseMktMsgIndex> index(classes.NewParseMktMsgIndex(bid));
  report.indexFile = index ? index->GetIndexFileName().c_str() : "";
  if (report.indexFile.empty()) {
    report.status = kEBStatusInternal;
    report.error = "the bank's marketing index has no place (no company file is open)";
    return report;
  }
  if (force || index->HasIndexExpired()) {
    std::string server = MarketingServer();
    if (!server.empty() && server.back() != '/') server += '/';
    std::string url = server + FileNameOf(report.indexFile);
    OENetResult fetched = Fetch(url, kMaxMktIndexSize);
    // Returning before the write keeps the index file from an earlier run on disk.
    if (!fetched.Succeeded()) {
      report.status = kEBStatusConnectFailed;
      report.error = "the marketing index " + OENetLogAddress(url.c_str()) +
                     " could not be fetched: " + fetched.errorText;
      return report;
    }
    if (!Util::_LXWriteFileAtomically(report.indexFile.c_str(), fetched.body.data(),
                                      fetched.body.size())) {
      report.status = kEBStatusInternal;
      report.error = "the marketing index could not be written to " + report.indexFile;
      return report;
    }
    report.indexFetched = true;
  }
  // Parsing has to follow the fetch, so that the items come from the file just written.
  index->ParseIndex();
  index->GetIndexExpirationDate(report.expires);

  for (MarketingFeatureID id = 0; id < kMaxMarketingFeatures; ++id) {
    // Items are used only while the index object lives and are not deleted here.
    OnlineQItemMktMsgs* item = index->GetItemForFeature(static_cast<uint16_t>(id));
    if (!item) continue;
    MktMsgItemReport line;
    line.feature = id;
    line.keyName = item->GetMarketingFeature().GetKeyName();
    std::string url = item->GetMarketingFeature().GetSourceAddress().c_str();
    line.url = OENetLogAddress(url.c_str());
    // An item that needs no fetch keeps the line's default outcome and shows the file already
    // stored, if there is one.
    if (!item->IsValidItem()) {
      MarketingFeature stored(bid, id);
      if (stored.ReadFeatureData()) line.localFile = stored.GetLocalFile().c_str();
      report.items.push_back(line);
      continue;
    }
    OENetResult fetched = Fetch(url, kMaxMktContentSize);
    if (!fetched.Succeeded()) {
      line.outcome = MktMsgItemReport::Outcome::kFailed;
      line.why = fetched.errorText;
      report.items.push_back(line);
      continue;
    }
    // The type must be set before ProcessResponse, which writes it into the record along with the
    // rest of the feature.
    item->SetContentType(OEString(fetched.contentType.c_str()));
    OEBuffer content(0, 4096);
    if (!content.Write(fetched.body.data(), static_cast<uint32_t>(fetched.body.size()))) {
      line.outcome = MktMsgItemReport::Outcome::kFailed;
      line.why = "no memory for its content";
      report.items.push_back(line);
      continue;
    }
    EBStatus stored = item->ProcessResponse(kEBStatusOk, content, nullptr);
    // Having no usable file name is reported as a refusal, apart from failures to write.
    if (stored == kEBStatusMktNoLocalFile) {
      line.outcome = MktMsgItemReport::Outcome::kRefused;
      line.why = "no safe file can be named for its content";
    } else if (stored != kEBStatusOk) {
      line.outcome = MktMsgItemReport::Outcome::kFailed;
      line.why = "its content could not be written";
    } else {
      line.outcome = MktMsgItemReport::Outcome::kFetched;
      line.localFile = item->GetMarketingFeature().GetLocalFile().c_str();
    }
    report.items.push_back(line);
  }
  return report;
}
