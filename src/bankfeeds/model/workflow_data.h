// The bank-feeds centre's state for the one account it shows: its transactions, the candidates
// that may match them, the pairs matching found or the user took apart, the lists and rules
// the front end needs, the match window and the text of the last failed save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/list_collections.h"

// Workflow result codes of the data object.
constexpr int32_t kWorkflowUnexpected = -101;
constexpr int32_t kWorkflowMatchNotFound = -116;
constexpr int32_t kWorkflowDownloadedNotFound = -117;
constexpr int32_t kWorkflowLXTxnNotFound = -119;
constexpr int32_t kWorkflowDeleteNotFound = -189;

// Two values read as a pair: the match window's dates, or its margins in days.
class COLBDatePair {
 public:
  COLBDatePair(uint32_t first, uint32_t second) : m_first(first), m_second(second) {}
  static int32_t GetFirst(const COLBDatePair& pair, uint32_t& out) {
    out = pair.m_first;
    return 0;
  }
  static int32_t GetSecond(const COLBDatePair& pair, uint32_t& out) {
    out = pair.m_second;
    return 0;
  }

 private:
  uint32_t m_first;
  uint32_t m_second;
};

struct T_stPairMatchScores {
  uint32_t downloadedId = 0;
  uint32_t lxId = 0;
  int32_t score = 0;
  uint8_t keep = 0;
};

class COLBWorkflowData {
 public:
  using PartialPairs = std::multimap<int32_t, int32_t>;
  using PartialRange = std::pair<PartialPairs::const_iterator, PartialPairs::const_iterator>;

  COLBWorkflowData();
  ~COLBWorkflowData();
  COLBWorkflowData(const COLBWorkflowData&) = delete;
  COLBWorkflowData& operator=(const COLBWorkflowData&) = delete;

  // ---- the current account ----
  int32_t GetCurrentAccountRecNum() const { return m_currentAccountRecNum; }
  int32_t SetCurrentAccountRecNum(int32_t recNum);
  int32_t GetCurrentAccountTypeName(Util::TString& out) const;
  int32_t SetCurrentAccountTypeName(const Util::TString& name);
  Util::TString GetCurrentAccountName() const { return m_currentAccountName; }
  int32_t SetCurrentAccountName(Util::TString name);
  int32_t GetRetainedEarningsAccountName(Util::TString& out) const;
  int32_t SetRetainedEarningsAccountName(const Util::TString& name);

  // ---- collections, owned here ----
  COLBDataCollectionDownloadedTxns* GetDownloadedTxns() { return m_downloadedTxns.get(); }
  std::unique_ptr<COLBDataCollectionDownloadedTxns>* GetDownloadedTxnsSlot() {
    return &m_downloadedTxns;
  }
  COLBDataCollectionLXTxns* GetLXTxns() { return m_lxTxns.get(); }
  COLBDataCollectionLXRegisterTxns* GetLXRegisterTxns() { return m_registerTxns.get(); }
  CAliases& GetAliases() { return m_aliases; }
  CLXAccounts& GetLXAccounts() { return m_accounts; }
  CLXAccountAssociations& GetAccountAssociations() { return m_associations; }
  CLXAliasRules& GetAliasRules() { return m_aliasRules; }
  CLXConstraints& GetConstraints() { return m_constraints; }
  CLXOnlineEnabledAccount& GetOnlineEnabledAccount() { return m_onlineAccount; }
  const std::map<int32_t, int32_t>& GetMatchedPairs() const { return m_matchedPairs; }
  std::vector<T_stPairMatchScores>& GetPairMatchScores() { return m_pairScores; }
  COLBDatePair GetMatchDateRange() const;
  COLBDatePair GetMatchDateMargins() const;
  bool HasMatchStartDate() const { return m_hasStartDate; }

  // ---- setting ----
  void SetAliases(const CAliases& aliases) { m_aliases = aliases; }
  int32_t SetConstraint(const Util::TString& name, const Util::TString& value);
  int32_t SetMatchStartDate(DateType32 date);
  int32_t SetMatchEndDate(DateType32 date);
  int32_t SetMatchDaysBefore(uint32_t days);
  int32_t SetMatchDaysAfter(uint32_t days);
  void SetLastErrorText(const Util::TString& text) { m_lastErrorText = text; }
  Util::TString GetLastErrorText() const { return m_lastErrorText; }
  bool HasLastErrorText() const { return !m_lastErrorText.IsEmpty(); }
  // The renaming rules in use; borrowed, their owner keeps them.
  void SetRuleItemList(const std::vector<CAliasTxnRule*>& rules) { m_ruleItems = rules; }
  std::vector<CAliasTxnRule*>& GetRuleItemList() { return m_ruleItems; }

  // ---- advanced rules: owned here; a rule removed, replaced or cleared is deleted ----
  void AddAdvancedRule(CAdvancedRule* rule);
  void RemoveAdvancedRule(const int32_t& id);
  // Puts the rule in place of the first one of its id; without one nothing changes and the
  // caller keeps the rule.
  void ReplaceAdvancedRule(CAdvancedRule* rule);
  // The last rule of the id, when it still names an element; else null.
  CAdvancedRule* FindValidAdvancedRule(const int32_t& id);
  // Brings the rule's names up to date from its record numbers; true while one of them
  // still names a visible element.
  bool AreAdvancedRuleItemsValid(CAdvancedRule* rule);
  std::vector<CAdvancedRule*>& PurgeInvalidAdvancedRules();
  // Deletes the rules held, then takes over those of the list.
  void ClearAdvancedRules(std::vector<CAdvancedRule*>& rules);

  // ---- downloaded transactions ----
  int32_t AddOrUpdateDownloadedTxn(CDownloadedTxnItem item);
  int32_t DeleteDownloadedTxn(int32_t id);
  int32_t ClearDownloadedTxns();
  int32_t GetDownloadedTxnList(std::vector<CDownloadedTxnItem>& out) const;
  int32_t GetDownloadedTxnByID(int32_t id, CDownloadedTxnItem& out) const;
  int32_t SetDownloadedTxnStatus(int32_t id, uint16_t status);
  // Each (id, status) in turn, as SetDownloadedTxnStatus would; ids without an item are passed.
  void SetDownloadedTxnStatuses(const std::vector<std::pair<int32_t, uint16_t>>& statuses);
  // While on, adding a downloaded or register row finds the row of its id through an index, so
  // that a read of thousands of rows does not walk the list for each; off drops the index.
  void SetDownloadedBulkRead(bool on);
  void SetRegisterBulkRead(bool on);
  // While on, candidates added go into their buckets together when it goes off (or once the
  // buckets are looked at).
  void SetCandidatesBulkRead(bool on);
  // Room for the rows a list is about to add, told by the caller that knows their count.
  void ReserveLXRegisterTxns(size_t rows);
  void ReserveLXTxns(size_t rows);
  int32_t GetDownloadedTxnAddFlag(const CDownloadedTxnItem& item, int& out) const;
  // The item id of a bank-feeds service transaction: one given before, else the next (the first
  // id of an empty map is 2), so a transaction downloaded again keeps its item.
  int32_t ServiceTxnItemId(const std::string& serviceId);

  // ---- the register list of the manual match ----
  int32_t AddOrUpdateLXRegisterTxn(CLXRegisterTxnItem item);
  // A row of a bulk read made in place at the end of the list, for the reader to fill; it is
  // then kept (as AddOrUpdateLXRegisterTxn keeps a row) or dropped. The reference holds until
  // then.
  CLXRegisterTxnItem& StartLXRegisterTxn();
  void EndLXRegisterTxn(bool keep);
  int32_t DeleteLXRegisterTxn(int32_t id);
  int32_t ClearLXRegisterTxns();
  int32_t GetLXRegisterTxnByID(int32_t id, CLXRegisterTxnItem& out) const;
  int32_t FindLXRegisterTxnIDBySecondID(int32_t secondId, int32_t& id) const;
  int32_t GetLXRegisterTxnSecondIDByID(int32_t id, int32_t& secondId) const;
  int32_t GetLXRegisterTxnTextByID(int32_t id, Util::TString& text) const;
  // Each register transaction's matched text by whether it is paired.
  void MarkMatchedRegisterTxns();

  // ---- match candidates, bucketed by amount ----
  int32_t AddLXTxnItem(const CLXTxnItem& item);
  int32_t AddLXTxnItem(CLXTxnItem&& item);
  // In a bulk read of candidates, an item made in place among those waiting, for the reader
  // to fill, then kept or dropped; null outside one. The pointer holds until then.
  CLXTxnItem* StartLXTxnItem();
  void EndLXTxnItem(bool keep);
  int32_t DeleteLXTxnItem(const CLXTxnItem& item);
  int32_t ClearLXTxns();
  int32_t FindLXTxnItemsByAmount(const BalType& amount, std::vector<CLXTxnItem>& out) const;
  // The same without a copy, null when none; it holds until the candidates change.
  const std::vector<CLXTxnItem>* LXTxnItemsOfAmount(const BalType& amount) const;
  // Searches every bucket; when several items carry the id the last one visited counts.
  int32_t GetLXTxnItemByID(int32_t id, CLXTxnItem& out) const;
  int32_t FindLXTxnIDBySecondID(int32_t secondId, int32_t& id) const;
  int32_t GetLXTxnSecondIDByID(int32_t id, int32_t& secondId) const;
  int32_t GetLXTxnTextByID(int32_t id, Util::TString& text) const;

  // ---- pairs ----
  // Keeps an existing pair of the downloaded transaction.
  int32_t SetMatchedPair(int32_t downloadedId, int32_t lxId);
  int32_t GetMatchedLXTxnID(int32_t downloadedId, int32_t& lxId) const;
  // Only in the advanced bank-feeds mode (-101 otherwise).
  int32_t DeleteMatchedPair(int32_t downloadedId);
  // At most the partial-match limit of pairs per downloaded transaction (-101 beyond it).
  int32_t SetPartiallyMatchedPair(int32_t downloadedId, int32_t lxId);
  PartialRange GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(int32_t downloadedId) const;
  int32_t AddUnmatchedPair(int32_t downloadedId, int32_t lxId);
  bool IsUnmatchedPair(int32_t downloadedId, int32_t lxId) const;
  // Paired by a matched pair, or in the advanced mode by a partial pair.
  bool IsMatchedLXTxn(int32_t lxId) const;
  // Empties the matched and partial pairs and the scores; pairs taken apart stay.
  int32_t ClearMatchState();

 private:
  int32_t m_currentAccountRecNum = -1;
  Util::TString m_currentAccountTypeName;
  Util::TString m_currentAccountName;
  Util::TString m_retainedEarningsAccountName;
  std::unique_ptr<COLBDataCollectionDownloadedTxns> m_downloadedTxns;
  std::unique_ptr<COLBDataCollectionLXTxns> m_lxTxns;
  std::unique_ptr<COLBDataCollectionLXRegisterTxns> m_registerTxns;
  std::map<int32_t, int32_t> m_matchedPairs;
  // How many matched pairs hold each register transaction: a register read asks of each row.
  std::unordered_map<int32_t, int32_t> m_matchedLX;
  PartialPairs m_partialPairs;
  CAliases m_aliases;
  std::vector<CAliasTxnRule*> m_ruleItems;
  std::vector<CAdvancedRule*> m_advancedRules;
  CLXAccounts m_accounts;
  CLXAccountAssociations m_associations;
  CLXAliasRules m_aliasRules;
  DateType32 m_startDate;
  bool m_hasStartDate = false;
  DateType32 m_endDate;
  uint32_t m_daysBefore = 0;
  uint32_t m_daysAfter = 0;
  CLXOnlineEnabledAccount m_onlineAccount;
  CLXConstraints m_constraints;
  std::vector<T_stPairMatchScores> m_pairScores;
  std::map<int32_t, std::vector<int32_t>> m_unmatchedPairs;
  Util::TString m_lastErrorText;
  PartialPairs m_noPairs;  // the empty range's home
  std::map<std::string, int32_t> m_serviceTxnIds;
  // The position of the first row of each id, while a bulk read is on. Rows read in rising id
  // order (as the lists read them) need no map: an id above the last one is new, and the map
  // is made only once a row comes out of order.
  struct BulkIndex {
    bool on = false;
    bool rising = false;  // the rows' ids rise; first is then empty
    std::unordered_map<int32_t, size_t> first;
  };
  BulkIndex m_downloadedIndex;
  BulkIndex m_registerIndex;
};
