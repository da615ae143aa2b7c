// The matching commands: accepting a pair (the register transaction cleared as downloaded, the
// downloaded one settled in the store or with the bank-feeds service, all in one write of the
// company file or nothing), pairing by hand, undoing a pair, the register data of a pair and
// of partial candidates, and deleting downloaded transactions. Map: the accepts, the service's
// pending updates, the commands, their table.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/log.h"

namespace {

using Controller = COLBWorkflowMasterController;

constexpr long kUnexpected = -101;
constexpr long kNoInput = -105;
constexpr long kConversion = -109;
constexpr long kWriteFailed = kLXBFeedsNotWritten;
constexpr long kNoMatch = -116;
constexpr long kNoDownloaded = -117;
constexpr long kBadId = -118;
constexpr long kNoLXTxn = -119;
constexpr long kUpdateFailed = -147;
constexpr long kLockError = -177;
constexpr int16_t kServiceAccepted = 2;

// A whole decimal number of 32 bits, blanks around it allowed; false for anything else.
bool ParseId(const std::string& text, int32_t& out) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  size_t end = text.find_last_not_of(" \t\r\n");
  std::string digits = text.substr(begin, end - begin + 1);
  errno = 0;
  char* stop = nullptr;
  long long value = std::strtoll(digits.c_str(), &stop, 10);
  if (stop == digits.c_str() || *stop != '\0' || errno == ERANGE) return false;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool ParseId(const Util::TString& text, int32_t& out) {
  return ParseId(std::string(text.c_str()), out);
}

// "d, x" or "d,x": both pieces whole numbers.
bool ParsePair(const Util::TString& text, int32_t& first, int32_t& second) {
  std::string s = text.c_str();
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  return ParseId(s.substr(0, comma), first) && ParseId(s.substr(comma + 1), second);
}

bool Advanced(const Controller& c) { return c.GetBankFeedsMode() == kAdvancedBankFeedsMode; }

void CentreRefresh() {
  // The centre reloads only while its window is shown.
  const AdvancedCentreListener& centre = GetAdvancedCentreListener();
  if (centre.running && centre.running() && centre.transactionListChanged)
    centre.transactionListChanged();
}

}  // namespace

// ---- accepting
// -----------------------------------------------------------------------------------

long Controller::AcceptDownloadedTxnMatch(int32_t downloadedId, int32_t lxId, bool deferIdxUpdate) {
  if (!m_data || !m_engine) return kNoInput;
  CLXTxnItem candidate;
  if (m_data->GetLXTxnItemByID(lxId, candidate) != 0) return kNoLXTxn;
  CDownloadedTxnItem downloaded;
  if (m_data->GetDownloadedTxnByID(downloadedId, downloaded) != 0) return kNoDownloaded;
  if (long r = m_engine->ValidateMatch(downloaded, candidate, m_data->GetPairMatchScores(),
                                       eRuleTypeAmountOnly))
    return r;
  Util::TString idx = downloaded.serviceTransactionId;
  bool pending = !idx.IsEmpty() && deferIdxUpdate;
  long result = 0;
  {
    // The cleared mark and the settled row land together, or neither does.
    CompanyWriteScope write;
    if (!write.Began()) return kWriteFailed;
    result = m_provider->SetAutoMatchTargetAsDownloaded(static_cast<uint32_t>(lxId));
    if (result == 0 && idx.IsEmpty())
      result = m_provider->SaveDownloadedTxnAsMatched(m_data->GetCurrentAccountRecNum(), downloaded)
                   ? kUpdateFailed
                   : 0;
    // A deferred accept is kept to tell with the cleared mark, so that no run loses it: a
    // batch keeps its own at its end, inside its write.
    if (result == 0 && pending) {
      if (m_acceptsToKeep)
        m_acceptsToKeep->push_back(idx);
      else
        result = m_provider->KeepAcceptToTell(m_data->GetCurrentAccountRecNum(), idx);
    }
    // The service hears last: a refusal still undoes the company file's part.
    if (result == 0 && !idx.IsEmpty() && !pending)
      result = m_provider->UpdateIdxTransactionState({idx}, kServiceAccepted) ? kUpdateFailed : 0;
    if (!write.End(result == 0) && result == 0) result = kUpdateFailed;
  }
  if (result != 0) {
    // The lists saw the cleared mark before it was undone: they read the register again.
    m_provider->RefreshMatchLists();
    if (m_data->GetLXTxnItemByID(lxId, candidate) != 0) m_data->AddLXTxnItem(candidate);
    return result;
  }
  if (pending) {
    m_idxFlag = true;
    m_pendingIdxUpdates[downloadedId] = idx;
  }
  // Its register line is cleared: the row is not offered again, pending or settled.
  m_data->DeleteDownloadedTxn(downloadedId);
  return 0;
}

long Controller::AcceptDownloadedTxnManualMatch(int32_t downloadedId, int32_t registerId) {
  if (!m_data) return kNoInput;
  CDownloadedTxnItem downloaded;
  if (m_data->GetDownloadedTxnByID(downloadedId, downloaded) != 0) return kNoDownloaded;
  Util::TString idx = downloaded.serviceTransactionId;
  long result = 0;
  {
    CompanyWriteScope write;
    if (!write.Began()) return kWriteFailed;
    result = m_provider->SetRegisterTargetAsDownloaded(static_cast<uint32_t>(registerId));
    if (result == 0)
      result = idx.IsEmpty()
                   ? (m_provider->SaveDownloadedTxnAsMatched(m_data->GetCurrentAccountRecNum(),
                                                             downloaded)
                          ? kUpdateFailed
                          : 0)
                   : (m_provider->UpdateIdxTransactionState({idx}, kServiceAccepted) ? kUpdateFailed
                                                                                     : 0);
    if (!write.End(result == 0) && result == 0) result = kUpdateFailed;
  }
  if (result != 0) {
    m_provider->RefreshMatchLists();
    return result;
  }
  // The row has its match: it leaves the list the front end reviews.
  m_data->DeleteDownloadedTxn(downloadedId);
  return 0;
}

long Controller::DoAcceptMatchSpecialHandling(uint32_t downloadedId, uint32_t recordNumber,
                                              bool deleteDownloaded, CLXTxnItem* accepted) {
  if (!m_data || !m_engine) return kNoInput;
  CLXTxnItem candidate;
  if (long r = m_provider->ReadLXTxnItemFromMaster(recordNumber, candidate)) return r;
  CDownloadedTxnItem downloaded;
  if (m_data->GetDownloadedTxnByID(static_cast<int32_t>(downloadedId), downloaded) != 0)
    return kNoDownloaded;
  if (long r = m_engine->ValidateMatch(downloaded, candidate, m_data->GetPairMatchScores(),
                                       eRuleTypeAmountOnly))
    return r;
  Util::TString idx = downloaded.serviceTransactionId;
  long result = 0;
  {
    // Inside the caller's write when there is one: the recording and the settled row together.
    CompanyWriteScope write;
    if (!write.Began()) return kWriteFailed;
    result = m_provider->SetTargetAsDownloadedByRecNum(recordNumber);
    if (result == 0)
      result = idx.IsEmpty() ? m_provider->SaveDownloadedTxnAsMatched(
                                   m_data->GetCurrentAccountRecNum(), downloaded)
                             : m_provider->UpdateIdxTransactionState({idx}, kServiceAccepted);
    if (result == 0 && deleteDownloaded)
      result = idx.IsEmpty() ? m_provider->DeleteDownloadedTxnRecord(downloadedId)
                             : m_provider->UpdateIdxTransactionStateFive({idx});
    if (!write.End(result == 0) && result == 0) result = kUpdateFailed;
  }
  if (result != 0) return result;
  m_data->DeleteDownloadedTxn(static_cast<int32_t>(downloadedId));
  if (accepted) *accepted = candidate;
  return 0;
}

long Controller::NotifyUIAfterMatchChange() {
  if (!m_reactToRegisterChanges) return 0;
  if (GetBankFeedsMode() == kAdvancedBankFeedsMode)
    NotifyAdvancedCentreListChanged();
  else
    PostRefreshUINotification(false, false);
  return 0;
}

long Controller::SetLXTxnInfoForOLBTxn(int32_t downloadedId, uint32_t masterRecordNumber,
                                       const Util::TString& typeCode) {
  m_lxTxnInfo.erase(downloadedId);
  m_lxTxnInfo.emplace(downloadedId, MatchedTxnInfo{masterRecordNumber, typeCode});
  return 0;
}

long Controller::GetConfirmedMatchPair(int downloadedTxnId, unsigned& masterRecordNumber,
                                       Util::TString& typeCode) const {
  auto found = m_lxTxnInfo.find(downloadedTxnId);
  if (found == m_lxTxnInfo.end()) return kNoMatch;
  masterRecordNumber = found->second.masterRecordNumber;
  typeCode = found->second.typeCode;
  return 0;
}

long Controller::SetOlbLxdtTxnPairOnConfirmedMatchNative(long downloadedId, long lxId) {
  try {
    if (!m_data) return kNoMatch;
    m_data->SetMatchedPair(static_cast<int32_t>(downloadedId), static_cast<int32_t>(lxId));
    return 0;
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in SetOlbLxdtTxnPairOnConfirmedMatchNative: %s", e.what());
    return kNoMatch;
  }
}

bool Controller::UpdateBulkIdxTransaction() {
  std::vector<int32_t> keys;
  std::vector<Util::TString> ids;
  const int32_t account = m_data ? m_data->GetCurrentAccountRecNum() : 0;
  if (m_data) ids = m_provider->ReadAcceptsToTell(account);
  std::unordered_set<std::string> listed;
  for (const Util::TString& id : ids) listed.insert(id.c_str());
  for (const auto& [downloadedId, idx] : m_pendingIdxUpdates) {
    keys.push_back(downloadedId);
    if (listed.insert(idx.c_str()).second) ids.push_back(idx);
  }
  long rc = m_provider->UpdateIdxTransactionState(ids, kServiceAccepted);
  m_pendingIdxUpdates.clear();
  m_idxFlag = false;
  // What the service refused stays kept in the company file: its register partners are
  // cleared already, so the rows are not offered again, and the next open tells it.
  if (rc != 0) return false;
  if (m_data) {
    if (m_provider->ForgetAcceptsTold(account, ids) != 0)
      LogError(LX_HERE, "BankFeeds: the accepts told to the service stay kept to tell again");
    for (int32_t key : keys) m_data->DeleteDownloadedTxn(key);
  }
  return true;
}

// ---- the commands
// --------------------------------------------------------------------------------

namespace {

// The register transaction behind a matched or partial candidate, read afresh when the lists
// it names changed since it was read.
long CandidateItem(Controller& c, int32_t lxId, CLXTxnItem& item) {
  COLBWorkflowData& data = *c.GetWorkflowData();
  if (c.NamesChanged() || c.ClassesChanged() || c.AccountsChanged()) {
    CLXTxnItem fresh;
    if (long r = c.GetProvider().ReadAutoMatchLXTxnItemByRecNum(lxId, fresh)) return r;
    CLXTxnItem stale;
    stale.id = lxId;
    if (long r = data.DeleteLXTxnItem(stale)) return r;
    data.AddLXTxnItem(fresh);
    item = fresh;
    return 0;
  }
  return data.GetLXTxnItemByID(lxId, item) == 0 ? 0 : kNoLXTxn;
}

long AcceptMatch(Controller& c, Util::TString& io) {
  if (io.IsEmpty()) return kNoInput;
  if (!c.GetWorkflowData()) return kNoInput;
  int32_t d = 0;
  if (!ParseId(io, d)) return kBadId;
  int32_t x = 0;
  if (c.GetWorkflowData()->GetMatchedLXTxnID(d, x) != 0) return kNoMatch;
  CLXTxnItem candidate;
  c.GetWorkflowData()->GetLXTxnItemByID(x, candidate);
  long rc = 0;
  {
    CReactToRegisterChangesOff quiet(c);
    rc = c.AcceptDownloadedTxnMatch(d, x, false);
  }
  if (rc != 0) return rc;
  if (Advanced(c))
    c.SetLXTxnInfoForOLBTxn(d, static_cast<uint32_t>(candidate.secondId), candidate.type);
  c.NotifyUIAfterMatchChange();
  CentreRefresh();
  return 0;
}

long AcceptManualMatch(Controller& c, Util::TString& io) {
  if (io.IsEmpty() || !c.GetWorkflowData()) return kNoInput;
  std::vector<Util::TString> pieces;
  TokenizeTString(io, ",", pieces);
  int32_t d = 0;
  int32_t r = 0;
  if (pieces.size() < 2 || !ParseId(pieces[0], d) || !ParseId(pieces[1], r)) return kNoInput;
  COLBWorkflowData& data = *c.GetWorkflowData();
  int32_t master = -1;
  Util::TString type;
  bool found = data.GetLXRegisterTxnSecondIDByID(r, master) == 0;
  data.GetLXRegisterTxnTextByID(r, type);
  long rc = 0;
  {
    CReactToRegisterChangesOff quiet(c);
    rc = c.AcceptDownloadedTxnManualMatch(d, r);
  }
  if (rc != 0) return rc;
  // Only a pair that was accepted, with the register transaction it names.
  if (Advanced(c) && found && master >= 0)
    c.SetLXTxnInfoForOLBTxn(d, static_cast<uint32_t>(master), type);
  CentreRefresh();
  if (!Advanced(c)) rc = c.NotifyUIAfterMatchChange();
  return rc;
}

// Every pair of the list is tried; the answer is the first failure when any step failed, and
// each refused row is kept with its code for the caller to name.
long AcceptMultipleMatches(Controller& c, Util::TString& io) {
  c.BatchRefusals().clear();
  if (io.IsEmpty() || !c.GetWorkflowData()) return kNoInput;
  std::vector<Util::TString> texts;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseValues(io, texts)) return r;
  COLBWorkflowData& data = *c.GetWorkflowData();
  long firstFailure = 0;
  Util::TString firstText;  // the host's text of the first failure answers the batch
  int32_t row = 0;          // the row the step is about (0: an id that is no number)
  auto failed = [&](long code) {
    if (code == 0) return;
    Util::TString text = data.GetLastErrorText();
    data.SetLastErrorText("");
    if (firstFailure == 0) {
      firstFailure = code;
      firstText = text;
    }
    c.BatchRefusals().push_back({row, code, text.c_str()});
  };
  struct Pair {
    int32_t d;
    int32_t x;
    CLXTxnItem candidate;
    std::unique_ptr<CNewLXTransaction> update;
  };
  std::vector<Pair> pairs;
  for (const Util::TString& text : texts) {
    Pair pair{};
    CDownloadedTxnItem downloaded;
    row = 0;
    if (!ParseId(text, pair.d)) {
      failed(kBadId);
      continue;
    }
    row = pair.d;
    if (data.GetMatchedLXTxnID(pair.d, pair.x) != 0) {
      failed(kNoMatch);
      continue;
    }
    if (data.GetDownloadedTxnByID(pair.d, downloaded) != 0) {
      failed(kNoDownloaded);
      continue;
    }
    if (data.GetLXTxnItemByID(pair.x, pair.candidate) != 0) {
      failed(kNoLXTxn);
      continue;
    }
    bool needsName = pair.candidate.payee.IsEmpty() &&
                     !(downloaded.description.IsEmpty() && downloaded.payee.IsEmpty());
    bool needsMemo = pair.candidate.memo.IsEmpty() && !downloaded.memo.IsEmpty();
    if (needsName || needsMemo) {
      pair.update = std::make_unique<CNewLXTransaction>();
      COLBWorkFlowValidationRuleEngine writer;
      if (long r = writer.FillMatchUpdateRecord(downloaded, pair.candidate, *pair.update)) {
        failed(r);
        continue;
      }
    }
    pairs.push_back(std::move(pair));
  }
  // The batch is one write: the accepts whose service update waits are kept once, at its end,
  // with the cleared marks; a file that refuses that write undoes the whole batch.
  std::vector<Util::TString> toKeep;
  std::vector<int32_t> accepted;
  CompanyWriteScope batch;
  if (batch.Began()) c.KeepAcceptsAtTheEnd(&toKeep);
  {
    CReactToRegisterChangesOff quiet(c);
    for (Pair& pair : pairs) {
      long rc = 0;
      row = pair.d;
      if (pair.update) {
        // The name and memo written and the pair accepted in one write.
        CompanyWriteScope write;
        if (!write.Began()) {
          failed(kWriteFailed);
          continue;
        }
        rc = c.GetProvider().UpdateTransaction(
            *pair.update, static_cast<uint32_t>(pair.candidate.secondId), data);
        if (rc == 0) rc = c.AcceptDownloadedTxnMatch(pair.d, pair.x, true);
        if (!write.End(rc == 0) && rc == 0) rc = kUpdateFailed;
        if (rc != 0 && c.GetBridge().resetUnmatchedFlag)
          c.GetBridge().resetUnmatchedFlag(std::to_string(pair.d).c_str());
      } else {
        rc = c.AcceptDownloadedTxnMatch(pair.d, pair.x, true);
      }
      if (rc == 0 && Advanced(c))
        c.SetLXTxnInfoForOLBTxn(pair.d, static_cast<uint32_t>(pair.candidate.secondId),
                                pair.candidate.type);
      if (rc == 0) accepted.push_back(pair.d);
      failed(rc);
    }
  }
  c.KeepAcceptsAtTheEnd(nullptr);
  if (batch.Began()) {
    long kept = toKeep.empty()
                    ? 0
                    : c.GetProvider().KeepAcceptsToTell(data.GetCurrentAccountRecNum(), toKeep);
    if (!batch.End(kept == 0) || kept != 0) {
      // Nothing of the batch stayed: each pair accepted is refused, and the lists are read again.
      for (int32_t d : accepted) {
        c.PendingIdxUpdates().erase(d);
        row = d;
        failed(kUpdateFailed);
      }
      c.LoadWorkflowData();
    }
  }
  if (firstFailure == 0) CentreRefresh();
  data.SetLastErrorText(firstText);
  return firstFailure;
}

long UnmatchDownloadedTransaction(Controller& c, Util::TString& io) {
  if (io.IsEmpty()) return kBadId;
  if (!c.GetWorkflowData()) return kNoInput;
  int32_t d = 0;
  if (!ParseId(io, d)) return kBadId;
  int32_t x = 0;
  if (c.GetWorkflowData()->GetMatchedLXTxnID(d, x) != 0) return kNoMatch;
  c.GetWorkflowData()->AddUnmatchedPair(d, x);
  long rc = c.ReloadDownloadedTransactions();
  if (rc == 0) rc = c.ApplyRulesAndMatch();
  c.SendRefreshNotification(false, false);
  return rc;
}

long ManualMatchLXTransactionToDownloadedTransaction(Controller& c, Util::TString& io) {
  if (io.IsEmpty() || !c.GetWorkflowData()) return kNoInput;
  int32_t d = 0;
  int32_t x = 0;
  // Split at the comma: "12 34" names no pair rather than transaction 1.
  if (!ParsePair(io, d, x)) return kNoInput;
  return c.AcceptDownloadedTxnMatch(d, x, false);
}

long GetLXDataForSelectedDownloadedTxnItem(Controller& c, Util::TString& io) {
  if (io.IsEmpty()) return kBadId;
  if (!c.GetWorkflowData()) return kNoInput;
  COLBWorkflowData& data = *c.GetWorkflowData();
  int32_t d = 0;
  if (!ParseId(io, d)) return kBadId;
  CDownloadedTxnItem downloaded;
  if (data.GetDownloadedTxnByID(d, downloaded) != 0) return kNoDownloaded;
  int32_t x = 0;
  if (data.GetMatchedLXTxnID(d, x) != 0) return kNoMatch;
  CLXTxnItem item;
  if (long r = CandidateItem(c, x, item)) return r;
  OLBRow row;
  COLBDataCollectionLXTxns::BuildRow(item, row);
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateSingleRowXML(
      data.GetLXTxns()->GetTableName(), COLBDataCollectionLXTxns::GetCachedColumns(), row, io);
}

long GetLXDataForPartialTxnForSelectedDownloadedTxnItem(Controller& c, Util::TString& io) {
  if (io.IsEmpty()) return kBadId;
  if (!c.GetWorkflowData()) return kNoInput;
  try {
    COLBWorkflowData& data = *c.GetWorkflowData();
    int32_t d = 0;
    if (!ParseId(io, d)) return kBadId;
    CDownloadedTxnItem downloaded;
    if (data.GetDownloadedTxnByID(d, downloaded) != 0) return kNoDownloaded;
    OLBRows rows;
    std::vector<int32_t> ids;
    auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(d);
    for (auto it = first; it != last; ++it) ids.push_back(it->second);
    for (int32_t x : ids) {
      CLXTxnItem item;
      if (long r = CandidateItem(c, x, item)) return r;
      OLBRow row;
      COLBDataCollectionLXTxns::BuildRow(item, row);
      rows.push_back(row);
    }
    if (rows.empty()) return 0;
    try {
      return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateDataTable(
          data.GetLXTxns()->GetTableName(), COLBDataCollectionLXTxns::GetCachedColumns(), rows, io);
    } catch (const std::exception& e) {
      LogError(LX_HERE, "AOLB::error in BuildXMLStringForPartialTxn: %s", e.what());
      return kConversion;
    }
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in GetLXDataForPartialTxnForSelectedDownloadedTxnItem: %s",
             e.what());
    return kNoMatch;
  }
}

long DeleteOlbLxdtTxnPairOnConfirmedMatchDoneNative(Controller& c, Util::TString& io) {
  if (!c.GetWorkflowData()) return kNoInput;
  int32_t d = 0;
  if (!ParseId(io, d)) return kBadId;
  return c.GetWorkflowData()->DeleteMatchedPair(d);
}

long UpdateManualMatch(Controller& c, Util::TString& io, bool withResolve) {
  if (!c.GetWorkflowData()) return kNoInput;
  std::string text = io.c_str();
  size_t comma = text.find(',');
  int32_t r = 0;
  if (comma == std::string::npos || !ParseId(text.substr(0, comma), r)) {
    if (withResolve) {
      LogError(LX_HERE, "AOLB::no LXDT txn id is found in UpdateManualMatchTransactionWithResolve");
      return kUnexpected;
    }
    return kNoInput;
  }
  try {
    stNewTransaction parsed;
    Util::TString xml(text.substr(comma + 1).c_str());
    if (long rc = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(xml, parsed))
      return rc;
    COLBWorkflowData& data = *c.GetWorkflowData();
    CReactToRegisterChangesOff quiet(c);
    CNewLXTransaction record;
    COLBWorkFlowValidationRuleEngine writer;
    if (long rc = writer.BuildNewLXTransaction(data.GetCurrentAccountName(), parsed, record))
      return rc;
    int32_t d = 0;
    if (!ParseId(record.m_downloadedId, d)) return kBadId;
    int32_t master = -1;
    long rc = data.GetLXRegisterTxnSecondIDByID(r, master) == 0 ? 0 : kNoDownloaded;
    Util::TString type;
    data.GetLXRegisterTxnTextByID(r, type);
    long release = kLockError;
    if (rc == 0) {
      {
        // The register's new text and the accepted pair land together.
        CompanyWriteScope write;
        rc = write.Began() ? 0 : kWriteFailed;
        if (rc == 0) rc = c.GetProvider().LockRegisterTarget(static_cast<uint32_t>(r));
        if (rc == 0)
          rc = withResolve ? c.GetProvider().UpdateManualMatchTransactionWithResolve(
                                 record, static_cast<uint32_t>(master), data)
                           : c.GetProvider().UpdateManualMatchTransaction(
                                 record, static_cast<uint32_t>(master), data);
        release = c.GetProvider().ReleaseTargetLocks();
        if (rc == 0) rc = c.AcceptDownloadedTxnManualMatch(d, r);
        if (write.Began() && !write.End(rc == 0) && rc == 0) rc = kUpdateFailed;
      }
      if (rc == 0) {
        if (Advanced(c)) c.SetLXTxnInfoForOLBTxn(d, static_cast<uint32_t>(master), type);
        CentreRefresh();
      }
    }
    if (rc == 0 && release == 0 && !Advanced(c)) {
      c.SetReactToRegisterChanges(true);
      rc = c.NotifyUIAfterMatchChange();
    }
    return rc;
  } catch (const std::exception& e) {
    if (!withResolve) throw;
    LogError(LX_HERE,
             "AOLB::error in UpdateManualMatchTransactionWithResolve from master controller %s",
             e.what());
    return kUnexpected;
  }
}

long UpdateManualMatchTransaction(Controller& c, Util::TString& io) {
  return UpdateManualMatch(c, io, false);
}

long UpdateManualMatchTransactionWithResolve(Controller& c, Util::TString& io) {
  return UpdateManualMatch(c, io, true);
}

// Whether the account's downloaded transactions live at the bank-feeds service.
bool DeletesAtService(int32_t recNum) {
  CAccnt account(recNum, 1);
  if (!account.IsValid()) return false;
  char tpAccount[20] = {};
  bool hasTpAccount = EBCache::GetTPAccountIdForExpWebConnect(recNum, tpAccount) && tpAccount[0];
  return EBCache::IsExpWebConnectPreferred(recNum) &&
         CBankFeedsService::IsFdpSupported(account.GetOnlineBankID()) && !hasTpAccount;
}

long DeleteDownloadedTransactions(Controller& c, Util::TString& io) {
  c.SetIdxFlag(false);
  if (io.IsEmpty()) return kBadId;
  if (!c.GetWorkflowData()) return kNoInput;
  std::vector<Util::TString> texts;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseValues(io, texts)) return r;
  COLBWorkflowData& data = *c.GetWorkflowData();
  long deleted = 0;
  {
    CReactToRegisterChangesOff quiet(c);
    if (DeletesAtService(data.GetCurrentAccountRecNum())) {
      c.SetIdxFlag(true);
      std::vector<Util::TString> ids;
      for (const Util::TString& text : texts) {
        int32_t d = 0;
        // An id that is no number deletes nothing, and neither do the others.
        if (!ParseId(text, d)) return kBadId;
        CDownloadedTxnItem item;
        if (data.GetDownloadedTxnByID(d, item) != 0) return kNoDownloaded;
        ids.push_back(item.serviceTransactionId);
      }
      deleted = c.GetProvider().UpdateIdxTransactionStateFive(ids);
    } else {
      // Every row goes, or none does.
      CompanyWriteScope write;
      deleted = write.Began() ? c.GetProvider().DeleteDownloadedTransaction(
                                    data.GetCurrentAccountRecNum(), texts)
                              : kWriteFailed;
      if (write.Began() && !write.End(deleted == 0) && deleted == 0) deleted = kWriteFailed;
    }
  }
  if (deleted == 0) CentreRefresh();
  long rc = c.ReloadDownloadedTransactions();
  if (rc == 0) rc = c.ApplyRulesAndMatch();
  if (rc == 0) c.PostRefreshUINotification(false, false);
  // A delete that failed is reported, whatever the reload answered.
  return deleted != 0 ? deleted : rc;
}

}  // namespace

void COLBWorkflowMasterController::InsertMatchingCommands() {
  const std::pair<const char*, CommandHandler> kCommands[] = {
      {"AcceptMatch", AcceptMatch},
      {"AcceptManualMatch", AcceptManualMatch},
      {"AcceptMultipleMatches", AcceptMultipleMatches},
      {"GetLXDataForSelectedDownloadedTxnItem", GetLXDataForSelectedDownloadedTxnItem},
      {"GetLXDataForPartialTxnForSelectedDownloadedTxnItem",
       GetLXDataForPartialTxnForSelectedDownloadedTxnItem},
      {"UpdateManualMatchTransaction", UpdateManualMatchTransaction},
      {"UpdateManualMatchTransactionWithResolve", UpdateManualMatchTransactionWithResolve},
      {"DeleteDownloadedTransactions", DeleteDownloadedTransactions},
      {"UnmatchDownloadedTransaction", UnmatchDownloadedTransaction},
      {"ManualMatchLXTransactionToDownloadedTransaction",
       ManualMatchLXTransactionToDownloadedTransaction},
      {"DeleteOlbLxdtTxnPairOnConfirmedMatchDoneNative",
       DeleteOlbLxdtTxnPairOnConfirmedMatchDoneNative},
  };
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, handler);
}
