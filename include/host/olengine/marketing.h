// olengine: the marketing messages of banks. A bank's marketing server offers an index file
// ("mkx%05d.ini") that lists its features (splash page, banners, logos ...) with the address
// of each one's content; the engine fetches the index when it has expired, lets the host's
// adapters read it, and fetches the content of each feature they say must be fetched into
// the file they name. What the engine stored of each feature is an engine record (type 999)
// under the feature's key name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/olengine/queues.h"
#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// The engine's features run from 1; an index can name ids below this bound.
constexpr MarketingFeatureID kMaxMarketingFeatures = 24;

// What a feature's content is.
enum MarketingContentType : int32_t {
  kMktContentNone = 0,
  kMktContentHtml = 1,
  kMktContentBmp = 2,
  kMktContentPng = 3,
  kMktContentJpeg = 4,
};

// One marketing feature of a bank: where its content comes from, what it is and where it was
// stored.
class MarketingFeature {
 public:
  MarketingFeature() = default;
  MarketingFeature(uint32_t bid, MarketingFeatureID id) : m_bid(bid), m_id(id) {}
  uint32_t GetBID() const { return m_bid; }
  MarketingFeatureID GetID() const { return m_id; }
  MarketingFeatureID GetFeatureID() const { return m_id; }
  void SetFeatureID(MarketingFeatureID id) { m_id = id; }
  // The engine's key name of the feature ("SPLASH"); "" for an id it has none for.
  const char* GetKeyName() const;

  // Reads what the engine stored of the feature; false (the feature left as it was) when
  // nothing is stored.
  bool ReadFeatureData();
  bool WriteFeatureData() const;
  bool DeleteFeatureData() const;

  const OEString& GetSourceAddress() const { return m_source; }
  void SetSourceAddress(const OEString& address) { m_source = address; }
  const OEString& GetLinkURL() const { return m_link; }
  void SetLinkURL(const OEString& url) { m_link = url; }
  MarketingContentType GetContentType() const { return m_contentType; }
  void SetContentType(MarketingContentType type) { m_contentType = type; }
  // The content's name: the last part of the source address's path (without query or
  // fragment), percent-decoded, without its extension; "" when there is none. It is the
  // bank's text, so whoever makes a file name of it checks it first.
  OEString GetContentName() const;
  // Content embedded in a page (a picture of an HTML page) and its number in the page. The
  // engine fetches no embedded content yet, so it never sets these.
  bool IsImbeddedContent() const { return m_embedded; }
  int32_t GetImbeddedContentIndex() const { return m_embeddedIndex; }
  void SetImbeddedContent(bool embedded, int32_t index) {
    m_embedded = embedded;
    m_embeddedIndex = index;
  }
  // The file the content was stored in.
  const OEString& GetLocalFile() const { return m_localFile; }
  void SetLocalFile(const OEString& path) { m_localFile = path; }
  const OEDateTime& GetExpirationDate() const { return m_expires; }
  void SetExpirationDate(const OEDateTime& date) { m_expires = date; }
  const OEDateTime& GetTimeStamp() const { return m_timeStamp; }
  void SetTimeStamp(const OEDateTime& date) { m_timeStamp = date; }

 private:
  uint32_t m_bid = 0;
  MarketingFeatureID m_id = 0;
  OEString m_source;
  OEString m_link;
  MarketingContentType m_contentType = kMktContentNone;
  bool m_embedded = false;
  int32_t m_embeddedIndex = 0;
  OEString m_localFile;
  OEDateTime m_expires;
  OEDateTime m_timeStamp;
};

// The request of a bank's marketing content of one feature. The host's adapter subclasses it
// (the class factory makes it) to name the file that receives the content.
class OnlineQItemMktMsgs : public OnlineQItem {
 public:
  OnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature)
      : OnlineQItem(kMktMsgs), m_bid(bid), m_feature(feature), m_marketingFeature(bid, feature) {}
  uint32_t GetBID() const { return m_bid; }
  MarketingFeatureID GetFeature() const { return m_feature; }
  MarketingFeature& GetMarketingFeature() { return m_marketingFeature; }
  const MarketingFeature& GetMarketingFeature() const { return m_marketingFeature; }

  void SetFeatureURL(const OEString& url) { m_marketingFeature.SetSourceAddress(url); }
  void SetLinkURL(const OEString& url) { m_marketingFeature.SetLinkURL(url); }
  void SetExpirationDate(const OEDateTime& date) { m_marketingFeature.SetExpirationDate(date); }
  void SetTimeStamp(const OEDateTime& date) { m_marketingFeature.SetTimeStamp(date); }

  using OnlineQItem::ProcessResponse;
  // Whether the content must be fetched: never without a source address or once the item has
  // expired; otherwise when nothing is stored of the feature, its stored file is gone, or the
  // item is newer (its time stamp) than what was stored.
  short IsValidItem() override;
  // Stores fetched content: writes it (readable by its owner only) to the file GetLocalFileName
  // names and keeps what the engine knows of the feature. kEBStatusMktNoLocalFile when no file
  // is named; status itself when it is not kEBStatusOk.
  virtual EBStatus ProcessResponse(EBStatus status, OEBuffer& content, OnlineQ* queue);
  // The file that receives the content; "" for none (the engine's own names none).
  virtual OEString GetLocalFileName() { return OEString(); }
  // The content type of an answer's Content-Type ("text/html" 1, "image/bmp" 2, "image/png" 3,
  // "image/jpeg" 4; parameters ignored, letter case too); any other leaves it as it was.
  virtual void SetContentType(const OEString& type);

 private:
  uint32_t m_bid;
  MarketingFeatureID m_feature;
  MarketingFeature m_marketingFeature;
};

// No file can be named for a marketing item's content.
constexpr EBStatus kEBStatusMktNoLocalFile = 360;

// The reader of a bank's marketing index. The engine's own knows no index: it names no file
// and reads nothing.
class ParseMktMsgIndex {
 public:
  explicit ParseMktMsgIndex(uint32_t bid) : m_bid(bid) {}
  virtual ~ParseMktMsgIndex() = default;
  ParseMktMsgIndex(const ParseMktMsgIndex&) = delete;
  ParseMktMsgIndex& operator=(const ParseMktMsgIndex&) = delete;
  uint32_t GetBID() const { return m_bid; }
  uint32_t GetBank() const { return m_bid; }
  // The full path of the bank's index file; "" for none.
  virtual OEString GetIndexFileName() { return OEString(); }
  // Reads the index into items; non-zero when read.
  virtual short ParseIndex() { return 0; }
  virtual short DeleteIndexFile() { return 0; }
  // The item of a feature after ParseIndex; null when there is none. The reader keeps it.
  virtual OnlineQItemMktMsgs* GetItemForFeature(uint16_t /*feature*/) { return nullptr; }
  // When the index expires; invalid when it says nothing.
  virtual void GetIndexExpirationDate(OEDateTime& date) { date.SetInvalid(); }
  // Whether a new index must be fetched: there is no index file, or its expiration is not
  // later than now.
  virtual short HasIndexExpired();
  // The marketing feature of a section key of the index; 0 for a key it does not know.
  virtual MarketingFeatureID GetFeatureIDForKey(const char* /*key*/) const { return 0; }

 private:
  uint32_t m_bid;
};

// What the engine keeps about the bank whose marketing messages are shown: the source of the
// product (2: a bank was named as the source, with its BID) and the primary bank. The engine's
// own decides nothing and has its messages off.
class MktMsgSettings {
 public:
  MktMsgSettings() = default;
  virtual ~MktMsgSettings() = default;
  MktMsgSettings(const MktMsgSettings&) = delete;
  MktMsgSettings& operator=(const MktMsgSettings&) = delete;
  virtual void DeterminePrimaryFI() {}
  virtual void GetProductSrcFromUser() {}
  virtual short AreMktMsgsEnabled() { return 0; }

  int32_t GetSourceFI(uint32_t* bid) const {
    if (bid) *bid = m_sourceBid;
    return m_source;
  }
  void SetSourceFI(uint32_t bid, int32_t source) {
    m_sourceBid = bid;
    m_source = source;
  }
  void SetPrimaryFI(uint32_t bid, int32_t status) {
    m_primaryBid = bid;
    m_primaryStatus = status;
    m_hasPrimary = true;
  }
  // The primary bank's BID; false when none was set.
  bool GetPrimaryFI(uint32_t* bid, int32_t* status) const {
    if (bid) *bid = m_primaryBid;
    if (status) *status = m_primaryStatus;
    return m_hasPrimary;
  }

 private:
  uint32_t m_sourceBid = 0;
  int32_t m_source = 0;
  uint32_t m_primaryBid = 0;
  int32_t m_primaryStatus = 0;
  bool m_hasPrimary = false;
};

// ---- bringing a bank's marketing messages up to date ----------------------------------------

// What became of one item of the index.
struct MktMsgItemReport {
  enum class Outcome { kFetched, kUpToDate, kRefused, kFailed };
  MarketingFeatureID feature = 0;
  std::string keyName;
  std::string url;        // the content's address (as logs may show it: no query)
  std::string localFile;  // where the content is (fetched or before)
  Outcome outcome = Outcome::kUpToDate;
  std::string why;  // for kRefused and kFailed
};

struct MktMsgReport {
  EBStatus status = 0;  // kEBStatusOk when the index could be read
  std::string error;    // why not, for the user
  bool hasPrimary = false;
  uint32_t primaryBid = 0;
  std::string indexFile;
  bool indexFetched = false;
  OEDateTime expires;  // when the index expires (invalid: at once)
  std::vector<MktMsgItemReport> items;
};

// The largest index and content the engine takes.
constexpr size_t kMaxMktIndexSize = 64 * 1024;
constexpr size_t kMaxMktContentSize = 4 * 1024 * 1024;

// Brings the bank's marketing messages up to date through the class factory's adapters: asks
// the settings for the primary bank, fetches the bank's index from the marketing server when
// it has expired (or always, with force), reads it, and fetches the content of each item that
// must be fetched. The marketing server is the branding server (AppTest's test address when
// the test adapter names one); every exchange is HTTPS.
MktMsgReport UpdateMarketingMessages(uint32_t bid, bool force);

#pragma GCC visibility pop
