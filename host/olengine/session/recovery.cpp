// The engine's side of error recovery: what it tells of an interrupted connection, whether
// one is to be completed, and the send queue that completes it with the requests as they
// were sent.
#include "host/olengine/recovery.h"

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/preflib.h"
#include "host/utilcore/diagnostics.h"
#include "hostenv/clock.h"

#include "olengine/session/recovery_records.h"

namespace {

// The bank's BID, or 0 for a null or empty name (any bank).
uint32_t BidOf(const char* bankName) {
  if (!bankName || !*bankName) return 0;
  return EBCache::MapBankNameToBID(bankName);
}

// The first record of the named bank (any bank for no name).
bool FindRecord(const char* bankName, OlRecovery::Connection& connection, bool& damaged) {
  damaged = false;
  uint32_t wanted = BidOf(bankName);
  if (bankName && *bankName && wanted == 0) return false;
  for (uint32_t bid : OlRecovery::Banks()) {
    if (wanted && bid != wanted) continue;
    bool bad = false;
    if (OlRecovery::Load(bid, connection, &bad)) return true;
    if (bad) {
      connection = OlRecovery::Connection();
      connection.bid = bid;
      damaged = true;
      return true;
    }
  }
  return false;
}

const char* NameOf(uint32_t bid) {
  const char* name = EBCache::MapBIDToBankName(bid);
  return name ? name : "";
}

}  // namespace

short GetRecoveryInfo(const char* bankName, RecoveryInfo& info) {
  info.Clear();
  OlRecovery::Connection connection;
  bool damaged = false;
  if (!FindRecord(bankName, connection, damaged)) return 0;
  OlRecovery::Describe(connection, NameOf(connection.bid), info);
  return 1;
}

short NPCRecoveryDesired(const char* bankName, RecoveryInfo& info, int64_t timeLimit) {
  info.Clear();
  OlRecovery::Connection connection;
  bool damaged = false;
  if (!FindRecord(bankName, connection, damaged)) return 0;
  OlRecovery::Describe(connection, NameOf(connection.bid), info);
  // A record that cannot be read, of a bank the engine no longer knows, or without requests
  // cannot be completed.
  if (damaged || !EBCache::MapBIDToBankName(connection.bid) || connection.parts.empty()) return 2;
  if (timeLimit > 0 && Host::Now() - connection.sessionTime > timeLimit) return 2;
  return 1;
}

namespace {

short ClearOf(uint32_t bid) {
  bool ok = OlRecovery::Clear(bid);
  Util::GetOps().Log(
      Util::kLevelInfo, Util::kEventFlow, LX_HERE,
      "OLEngine: the interrupted connection of bank " + std::to_string(bid) + " was cleared");
  return ok ? 1 : 0;
}

}  // namespace

short ClearErrorRecovery(const char* bankName) {
  uint32_t bid = BidOf(bankName);
  return bid ? ClearOf(bid) : 0;
}

short ClearErrorRecovery(const RecoveryInfo& info) {
  return info.GetBID() ? ClearOf(info.GetBID()) : 0;
}

OnlineQItemRecovered::~OnlineQItemRecovered() {
  if (!m_document.empty()) WipeSensitiveBuffer(m_document.data(), m_document.size());
}

short SendQ::Populate(SendQ* queue, uint16_t flags) {
  if (!queue) return 0;
  uint32_t bid = queue->GetBID() ? queue->GetBID() : BidOf(queue->GetBankName().c_str());
  if (!bid) return 0;
  OlRecovery::Connection connection;
  bool damaged = false;
  if (!OlRecovery::Load(bid, connection, &damaged)) return damaged ? 0 : 1;
  uint16_t wanted = 0;
  if (flags & 128) wanted |= kRecoveryBanking | kRecoveryCreditCard | kRecoveryInvest;
  if (flags & 16) wanted |= kRecoveryEmail;
  if (flags & 8) wanted |= kRecoveryBillPay;
  for (OlRecovery::Part& part : connection.parts) {
    if (!(part.service & wanted)) continue;
    bool queued = false;
    for (short i = 0; i < queue->NumItems() && !queued; ++i)
      queued = queue->GetItem(i)->GetTransUID() == OEString(part.trnUid.c_str());
    if (queued) continue;
    auto* item = new OnlineQItemRecovered(static_cast<OnlineQItem::Kind>(part.kind), part.reference,
                                          part.messageSet, std::move(part.document), part.what);
    item->SetTransUID(OEString(part.trnUid.c_str()));
    item->SetDataSrc(kDataSrcDirectConnect);
    if (!queue->AddItem(item)) return 0;  // the queue deleted it
  }
  return 1;
}
