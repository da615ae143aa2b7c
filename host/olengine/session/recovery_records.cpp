// The records of connections in flight (engine type 1012, one per bank by its BID): the
// user id and each request's document are enciphered with the company's data access key;
// no PIN is ever written. The tags are those of the engine's error-recovery record: 0 the
// session time, 1 each service in flight, 2 the status, 3 the user id, 5 the bank id, 9 the
// sign-on realm, 16 a PIN change in progress, 210 the OFX requests (one nested part each).
#include "olengine/session/recovery_records.h"

#include <algorithm>
#include <memory>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/utilcore/diagnostics.h"

#include "olengine/bank_cache.h"
#include "olengine/ofx/ofx_reader.h"
#include "olengine/ofx/ofx_writer.h"
#include "preflib/personal_values.h"

namespace OlRecovery {

namespace {

constexpr short kEngineTypeRecovery = 1012;
// Stands in for a BID when Banks walks the records of all banks.
constexpr uint32_t kAllIds = 0xFFFFFFFF;
// A document is sealed in pieces that the personal-data cipher takes, one a line.
constexpr size_t kSealPiece = 256;
// A record's data stay within what one engine record holds.
constexpr size_t kMaxSealedDocument = 16000;

// These numbers are stored in the company's records. Read skips a tag it does not know, so a new
// one can be added, but renumbering an existing one would make Read miss or misread that field in
// records already written.
enum Tag : uint16_t {
  kTagSessionTime = 0,
  kTagRecoveryType = 1,
  kTagStatus = 2,
  kTagUserId = 3,
  kTagBankId = 5,
  kTagRealm = 9,
  kTagPinChange = 16,
  kTagOfxParts = 210,
};

// kPartEntry and kPartKind may both be 1 because they live on different levels: the first marks an
// entry in the list of parts, the others are fields inside one entry.
enum PartTag : uint16_t {
  kPartEntry = 1,
  kPartKind = 1,
  kPartReference = 2,
  kPartTrnUid = 3,
  kPartMessageSet = 4,
  kPartDocument = 5,
  kPartWhat = 6,
  kPartService = 7,
};

void LogProblem(const std::string& text) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE, "OLEngine: " + text);
}

// Cuts the text into pieces of 256 bytes, seals each and joins them with newlines: 600 bytes
// become pieces of 256, 256 and 88. OpenDocument splits at the newlines, so a sealed piece must
// not contain one. After a false return, sealed may hold only part of the document.
bool SealDocument(const std::string& plain, std::string& sealed) {
  sealed.clear();
  for (size_t at = 0; at < plain.size(); at += kSealPiece) {
    std::string piece;
    if (!Prefs::SealPersonal(plain.substr(at, kSealPiece), piece)) return false;
    if (!sealed.empty()) sealed += '\n';
    sealed += piece;
    // The limit applies to the sealed text, not the plain one. Going over it makes Write fail and
    // with it Note, so the request is not sent.
    if (sealed.size() > kMaxSealedDocument) return false;
  }
  return true;
}

bool OpenDocument(const std::string& sealed, std::string& plain) {
  plain.clear();
  // The comparison includes the end, so an empty text still makes one pass with an empty piece.
  // After the last piece, at is one past the size and the loop stops.
  for (size_t at = 0; at <= sealed.size();) {
    size_t end = sealed.find('\n', at);
    if (end == std::string::npos) end = sealed.size();
    std::string piece;
    if (!Prefs::OpenPersonal(sealed.substr(at, end - at), piece)) return false;
    plain += piece;
    // The piece is request text in the clear, so it is wiped before its memory is given back.
    Prefs::WipeText(piece);
    at = end + 1;
  }
  return true;
}

// Any field that cannot be put ends the write with false, and out is then incomplete; Store gives
// up without touching the stored record.
bool Write(const Connection& c, TagBuff& out) {
  std::string user;
  if (!Prefs::SealPersonal(c.userId, user)) return false;
  if (out.PutI32(kTagSessionTime, static_cast<int32_t>(c.sessionTime)) != kTagOk ||
      out.PutU32(kTagBankId, c.bid) != kTagOk || out.PutText(kTagUserId, user.c_str()) != kTagOk ||
      out.PutText(kTagRealm, c.realm.c_str()) != kTagOk || out.PutI16(kTagStatus, 0) != kTagOk ||
      out.PutI16(kTagPinChange, c.pinChange ? 1 : 0) != kTagOk)
    return false;
  uint16_t services = 0;
  for (const Part& p : c.parts) services |= p.service;
  // Each service in flight gets its own kTagRecoveryType. The loop ends at kRecoveryCreditCard, so
  // a service with a higher bit would not be written unless the bound is raised. The test for 0
  // ends the loop if the shift runs out of 16 bits. Read skips these tags, and Describe works the
  // services out from the parts.
  for (uint16_t bit = 1; bit != 0 && bit <= kRecoveryCreditCard;
       bit = static_cast<uint16_t>(bit << 1))
    if ((services & bit) && out.PutI16(kTagRecoveryType, static_cast<int16_t>(bit)) != kTagOk)
      return false;
  TagBuff parts;
  for (const Part& p : c.parts) {
    std::string sealed;
    if (!SealDocument(p.document, sealed)) return false;
    TagBuff entry;
    if (entry.PutI16(kPartKind, p.kind) != kTagOk ||
        entry.PutI32(kPartReference, p.reference) != kTagOk ||
        entry.PutU16(kPartService, p.service) != kTagOk ||
        entry.PutText(kPartTrnUid, p.trnUid.c_str()) != kTagOk ||
        entry.PutText(kPartMessageSet, p.messageSet.c_str()) != kTagOk ||
        entry.PutText(kPartDocument, sealed.c_str()) != kTagOk ||
        entry.PutText(kPartWhat, p.what.c_str()) != kTagOk ||
        parts.PutNested(kPartEntry, entry) != kTagOk)
      return false;
  }
  return out.PutNested(kTagOfxParts, parts) == kTagOk;
}

// Fields may come in any order and unknown ones are skipped; a missing one keeps its default.
bool ReadPart(TagBuff& in, Part& p) {
  uint16_t tag = 0;
  while (in.GetNextTag(&tag) == kTagOk) {
    short r = kTagOk;
    OEString text;
    switch (tag) {
      case kPartKind:
        r = in.Read(p.kind);
        break;
      case kPartReference:
        r = in.Read(p.reference);
        break;
      case kPartService:
        r = in.Read(p.service);
        break;
      case kPartTrnUid:
      case kPartMessageSet:
      case kPartDocument:
      case kPartWhat:
        r = in.ReadString(text);
        // This leaves only the switch; the check below it turns the failure into a false return.
        if (r != kTagOk) break;
        if (tag == kPartTrnUid) p.trnUid = text.c_str();
        if (tag == kPartMessageSet) p.messageSet = text.c_str();
        if (tag == kPartWhat) p.what = text.c_str();
        if (tag == kPartDocument && !OpenDocument(text.c_str(), p.document)) return false;
        break;
      default:
        r = in.SkipTag();
        break;
    }
    if (r != kTagOk) return false;
  }
  // A part needs both: the transaction id to match its answer and to be cleared by, the document
  // to be sent again.
  return !p.trnUid.empty() && !p.document.empty();
}

// One unreadable field or part fails the whole record, so a connection is not completed with some
// of its requests missing. After a false return, c may be partly filled and must not be used.
bool Read(const void* data, uint32_t size, Connection& c) {
  c = Connection();
  TagBuff in(size, data, 0);
  if (!in.IsValid()) return false;
  uint16_t tag = 0;
  while (in.GetNextTag(&tag) == kTagOk) {
    short r = kTagOk;
    switch (tag) {
      // Write stores the time as 32 bits, so it has to be read at that width before it is widened.
      case kTagSessionTime: {
        int32_t time = 0;
        r = in.Read(time);
        c.sessionTime = time;
        break;
      }
      case kTagBankId:
        r = in.Read(c.bid);
        break;
      case kTagUserId: {
        OEString text;
        r = in.ReadString(text);
        if (r == kTagOk && !Prefs::OpenPersonal(text.c_str(), c.userId)) return false;
        break;
      }
      case kTagRealm: {
        OEString text;
        r = in.ReadString(text);
        c.realm = text.c_str();
        break;
      }
      case kTagPinChange: {
        int16_t flag = 0;
        r = in.Read(flag);
        c.pinChange = flag != 0;
        break;
      }
      case kTagOfxParts: {
        TagBuff parts;
        r = in.ReadNested(parts);
        if (r != kTagOk) break;
        uint16_t entryTag = 0;
        while (parts.GetNextTag(&entryTag) == kTagOk) {
          // Only entries are parts; anything else in the list is skipped so that it does not spoil
          // the record.
          if (entryTag != kPartEntry) {
            if (parts.SkipTag() != kTagOk) return false;
            continue;
          }
          TagBuff entry;
          if (parts.ReadNested(entry) != kTagOk) return false;
          Part p;
          if (!ReadPart(entry, p)) return false;
          c.parts.push_back(std::move(p));
        }
        break;
      }
      default:
        r = in.SkipTag();
        break;
    }
    if (r != kTagOk) return false;
  }
  // Note refuses a BID of 0, so a record without a bank id does not count as readable.
  return c.bid != 0;
}

// Reads the bank's record from an open store: 1 read, 0 none, -1 there but unreadable.
int LoadFrom(AppStore& store, uint32_t bid, Connection& c) {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (!store.GetRecord(kEngineTypeRecovery, bid, nullptr, &data, &size, &id, nullptr, 0, 0))
    return 0;
  // The BID inside the record must match the one it is filed under; otherwise the record counts as
  // unreadable, not as absent.
  bool ok = data && Read(data, size, c) && c.bid == bid;
  store.FreeBuffer(data);
  return ok ? 1 : -1;
}

// The data are built completely before the store is touched, so a failed sealing leaves the bank's
// previous record in place.
bool Store(AppStore& store, const Connection& c) {
  TagBuff data;
  if (!Write(c, data)) return false;
  return store.PutRecord(data.GetCurrentOffset(), kEngineTypeRecovery, c.bid, nullptr,
                         const_cast<void*>(data.GetBufferPointer()), kVEBSearchDefault, 1) != 0;
}

}  // namespace

// The names must match exactly. Everything else counts as banking, so each part has a service and
// SendQ::Populate can select it by its flags.
uint16_t ServiceOf(const std::string& messageSet) {
  if (messageSet == "CREDITCARDMSGSRQV1") return kRecoveryCreditCard;
  if (messageSet == "BILLPAYMSGSRQV1") return kRecoveryBillPay;
  if (messageSet == "EMAILMSGSRQV1") return kRecoveryEmail;
  if (messageSet == "INVSTMTMSGSRQV1") return kRecoveryInvest;
  return kRecoveryBanking;
}

// Reads the bank's record, merges the new parts into it and writes it back, so requests left from
// an earlier connection are not lost when another one starts.
bool Note(const Connection& connection) {
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store || connection.bid == 0) return false;
  Connection merged;
  // An unreadable record is treated like none and is replaced by the write below. The reset
  // matters because a failed read may have left some fields filled.
  if (LoadFrom(*store, connection.bid, merged) != 1) merged = Connection();
  if (merged.parts.empty()) {
    merged = connection;
  } else {
    // The record keeps the sign-on it began with; later parts join it.
    for (const Part& p : connection.parts) {
      // With A and B recorded, noting B and C leaves A, the new B, and C. Replacing by transaction
      // id keeps a request that is sent again from being recorded twice.
      auto same = std::find_if(merged.parts.begin(), merged.parts.end(),
                               [&](const Part& q) { return q.trnUid == p.trnUid; });
      if (same != merged.parts.end())
        *same = p;
      else
        merged.parts.push_back(p);
    }
    // Once set, the mark stays for as long as the record is merged into, even if a later
    // connection changes no PIN.
    merged.pinChange = merged.pinChange || connection.pinChange;
  }
  bool ok = Store(*store, merged);
  if (!ok)
    LogProblem("the requests in flight to bank " + std::to_string(connection.bid) +
               " could not be recorded");
  return ok;
}

// False with damaged unset means that there is no record or that the store could not be opened;
// the two are not told apart. connection is only meaningful after true.
bool Load(uint32_t bid, Connection& connection, bool* damaged) {
  if (damaged) *damaged = false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  int read = LoadFrom(*store, bid, connection);
  if (read < 0 && damaged) *damaged = true;
  return read == 1;
}

std::vector<uint32_t> Banks() {
  std::vector<uint32_t> bids;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return bids;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  // The first call passes 0 to start the walk and later ones pass 1 to go on, until GetRecord
  // finds no more.
  for (short next = 0; store->GetRecord(kEngineTypeRecovery, kAllIds, nullptr, &data, &size, &id,
                                        nullptr, next, 0) != 0;
       next = 1) {
    // Only the ids are wanted here, so a damaged record is listed too; FindRecord relies on that
    // to report it.
    if (id != 0 && std::find(bids.begin(), bids.end(), id) == bids.end()) bids.push_back(id);
    store->FreeBuffer(data);
    data = nullptr;
  }
  return bids;
}

// Having no record counts as success, so clearing twice does no harm. False means that the store
// could not be opened or the change could not be written.
bool Clear(uint32_t bid, const std::vector<std::string>* trnUids) {
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  Connection c;
  int read = LoadFrom(*store, bid, c);
  if (read == 0) return true;
  // With A, B and C recorded, clearing A and B writes the record back with C alone; clearing C
  // then empties it and falls through to the deletion.
  if (read == 1 && trnUids) {
    std::erase_if(c.parts, [&](const Part& p) {
      return std::find(trnUids->begin(), trnUids->end(), p.trnUid) != trnUids->end();
    });
    if (!c.parts.empty()) return Store(*store, c);
  }
  // Also reached for an unreadable record, even when ids were given: its parts cannot be told
  // apart, so it goes as a whole.
  return store->DeleteRecord(kEngineTypeRecovery, bid, nullptr, 0) != 0;
}

// Decides whether Exchange keeps the requests recorded after a failed post. True leaves them to be
// sent again under the same ids; false lets them be cleared.
bool MayHaveArrived(const OENetResult& result) {
  switch (result.error) {
    case OENetError::kOk:
    case OENetError::kHttpStatus:  // the server answered: the exchange is over
    case OENetError::kBadAddress:
    case OENetError::kSetup:
    case OENetError::kResolve:
    case OENetError::kNotTrusted:
    case OENetError::kHandshake:
      return false;
    // These count as possibly arrived whatever bytesSent says.
    case OENetError::kTimeout:
    case OENetError::kCutShort:
    case OENetError::kTooLarge:
      return true;
    default:
      // For the remaining errors, kConnect among them, the byte count decides: with nothing sent,
      // the bank cannot have seen the request.
      return result.bytesSent > 0;
  }
}

// Wraps the aggregate as OFX, message set, aggregate, the shape AggregateOf reads back. No sign-on
// goes in; Exchange writes a new one when the request is sent again.
std::string DocumentOf(const std::string& messageSet, const Ofx::Element& aggregate) {
  Ofx::Element root("OFX");
  root.Add(messageSet).Add(aggregate);
  Ofx::WriteOptions options;
  options.format = Ofx::WriteFormat::kXml;
  return Ofx::WriteDocument(root, options);
}

namespace {

// Keeps the last aggregate the reader reports and counts them all, so AggregateOf can tell one
// from several. The message set's name is copied because a string_view does not own its text.
class Collector : public Ofx::Handler {
 public:
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    ++count;
    set = std::string(messageSet);
    element = aggregate;
  }
  int count = 0;
  std::string set;
  Ofx::Element element;
};

}  // namespace

bool AggregateOf(const std::string& document, std::string& messageSet, Ofx::Element& aggregate) {
  Collector collector;
  Ofx::ReaderOptions options;
  options.keepExtensionElements = true;
  options.keepTransactionsInTrees = true;
  Ofx::ReadResult read = Ofx::ReadBuffer(document, &collector, options);
  // A document with no aggregate or with two is refused, and the caller's messageSet and aggregate
  // are then left unchanged.
  if (read.status != Ofx::ReadStatus::kOk || collector.count != 1) return false;
  messageSet = collector.set;
  aggregate = std::move(collector.element);
  return true;
}

// The services are the union over the parts. The number of parts is capped at 65535 because a
// plain cast to 16 bits would turn 65536 into 0.
void Describe(const Connection& connection, const char* bankName, RecoveryInfo& info) {
  uint16_t services = 0;
  for (const Part& p : connection.parts) services |= p.service;
  info.Set(connection.bid, bankName ? bankName : "", connection.userId, connection.realm, services,
           static_cast<uint16_t>(std::min<size_t>(connection.parts.size(), 0xFFFF)),
           connection.sessionTime);
}

// Rebuilds the list entry by entry in a second buffer, keeping the order of entries and fields.
// nested is overwritten only at the very end, so a failure halfway leaves it whole.
bool ReSealParts(std::vector<unsigned char>& nested,
                 bool (*reseal)(const std::string& sealed, std::string& resealed, void* context),
                 void* context) {
  if (!reseal) return false;
  TagBuff in(static_cast<uint32_t>(nested.size()), nested.data(), 0);
  TagBuff out;
  uint16_t tag = 0;
  while (in.GetNextTag(&tag) == kTagOk) {
    // A nested state of another layout holds no request documents: it stays as it is.
    if (tag != kPartEntry || in.GetCurrentKind() != kTagNested) return true;
    TagBuff entry;
    if (in.ReadNested(entry) != kTagOk) return false;
    TagBuff fresh;
    uint16_t field = 0;
    while (entry.GetNextTag(&field) == kTagOk) {
      short r = kTagOk;
      switch (field) {
        case kPartKind: {
          int16_t kind = 0;
          // A failed read is turned into kTagCorrupt, so the one check after the switch covers
          // reading and writing alike.
          r = entry.Read(kind) == kTagOk ? fresh.PutI16(field, kind) : kTagCorrupt;
          break;
        }
        case kPartReference: {
          int32_t reference = 0;
          r = entry.Read(reference) == kTagOk ? fresh.PutI32(field, reference) : kTagCorrupt;
          break;
        }
        case kPartService: {
          uint16_t service = 0;
          r = entry.Read(service) == kTagOk ? fresh.PutU16(field, service) : kTagCorrupt;
          break;
        }
        case kPartDocument: {
          OEString text;
          if (entry.ReadString(text) != kTagOk) return false;
          std::string sealed = text.c_str();
          std::string joined;
          // Splits at the same newlines as OpenDocument and keeps the number of pieces, so the
          // result still opens piece by piece; a resealed piece may differ in length.
          for (size_t at = 0; at <= sealed.size();) {
            size_t end = sealed.find('\n', at);
            if (end == std::string::npos) end = sealed.size();
            std::string piece;
            if (!reseal(sealed.substr(at, end - at), piece, context)) return false;
            // at is 0 only for the first piece, so a newline goes between pieces and not before
            // the first.
            if (at > 0) joined += '\n';
            joined += piece;
            at = end + 1;
          }
          r = fresh.PutText(field, joined.c_str());
          break;
        }
        // Every field without its own case is copied as text. A new numeric field in PartTag
        // therefore needs a case here as well as in Write and ReadPart.
        default: {
          OEString text;
          r = entry.ReadString(text) == kTagOk ? fresh.PutText(field, text.c_str()) : kTagCorrupt;
          break;
        }
      }
      if (r != kTagOk) return false;
    }
    if (out.PutNested(kPartEntry, fresh) != kTagOk) return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(out.GetBufferPointer());
  nested.assign(bytes, bytes + out.GetCurrentOffset());
  return true;
}

}  // namespace OlRecovery
