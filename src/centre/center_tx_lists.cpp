// The centre's transaction-list procedures. Each answers the host's list messages by a table:
// which messages ask the centre for a refresh, with or without a reload now, and what the
// procedure answers. Messages not in the table answer 0.
#include "centre/center_tx_lists.h"

#include "base/boundary.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"

namespace {

enum class Refresh { kNone, kLater, kNow };

// One message's row: the refresh it asks for and the answer.
struct Row {
  int32_t message;
  Refresh refresh;
  int64_t answer;
};

// What the set-up messages (268, 270) switch on; 0 for nothing.
struct SetUp {
  uint32_t first;
  uint32_t more;
};

constexpr int32_t kDateOrder = 4;
constexpr int32_t kFirstChange = 257;

template <size_t N>
int64_t Answer(const char* where, const Row (&rows)[N], const SetUp& setUp, int32_t message,
               void* data, int64_t belowAnswer) {
  return Guarded(LX_HERE, where, int64_t{0}, [&]() -> int64_t {
    if (message < kFirstChange) return belowAnswer;
    if (message == kTxListSetUp || message == kTxListSetUpMore) {
      auto* criteria = static_cast<TCritType*>(data);
      uint32_t options = message == kTxListSetUp ? setUp.first : setUp.more;
      if (criteria) criteria->options |= options;
      return 0;
    }
    for (const Row& row : rows) {
      if (row.message != message) continue;
      if (row.refresh != Refresh::kNone)
        COLBCenterMasterController::GetInstance()->RequestRefresh(row.refresh == Refresh::kNow);
      return row.answer;
    }
    return 0;
  });
}

constexpr SetUp kSetUpAC{kCentreListOptionsA, kCentreListOptionC};

}  // namespace

int64_t OLBCenterPaymentsListProc(TxListTag* /*list*/, int32_t message, void* data,
                                  int64_t /*extra*/) {
  static const Row kRows[] = {{257, Refresh::kLater, 0}, {258, Refresh::kNow, 0},
                              {259, Refresh::kLater, 0}, {262, Refresh::kLater, 0},
                              {265, Refresh::kNow, 0},   {266, Refresh::kLater, 1}};
  return Answer("OLB::OLBCenterPaymentsListProc", kRows, kSetUpAC, message, data, 0);
}

int64_t OLBCenterTransfersListProc(TxListTag* /*list*/, int32_t message, void* data,
                                   int64_t /*extra*/) {
  static const Row kRows[] = {{257, Refresh::kLater, 0}, {258, Refresh::kNow, 0},
                              {259, Refresh::kLater, 0}, {262, Refresh::kLater, 0},
                              {265, Refresh::kNow, 0},   {266, Refresh::kLater, 0}};
  return Answer("OLB::OLBCenterTransfersListProc", kRows, kSetUpAC, message, data, 0);
}

int64_t OLBCenterInquiriesListProc(TxListTag* /*list*/, int32_t message, void* data,
                                   int64_t /*extra*/) {
  static const Row kRows[] = {{257, Refresh::kLater, 0}};
  return Answer("OLB::OLBCenterInquiriesListProc", kRows, kSetUpAC, message, data, 0);
}

int64_t OLBCenterSentNotDeliveredListProc(TxListTag* /*list*/, int32_t message, void* data,
                                          int64_t /*extra*/) {
  static const Row kRows[] = {{257, Refresh::kLater, 1},
                              {258, Refresh::kLater, 1},
                              {259, Refresh::kLater, 1},
                              {265, Refresh::kNone, 1},
                              {266, Refresh::kNone, 1}};
  // The list is kept in date order; its set-up switches on the smaller set only (a list
  // without criteria gets none).
  static const SetUp kSetUp{kCentreListOptionsB, 0};
  return Answer("OLB::OLBCenterSentNotDeliveredListProc", kRows, kSetUp, message, data,
                message == kDateOrder ? 1 : 0);
}

int64_t OLBCenterSentHistoryListProc(TxListTag* /*list*/, int32_t message, void* data,
                                     int64_t /*extra*/) {
  static const Row kRows[] = {{257, Refresh::kLater, 0}, {258, Refresh::kLater, 0},
                              {259, Refresh::kLater, 0}, {262, Refresh::kLater, 0},
                              {265, Refresh::kLater, 0}, {266, Refresh::kLater, 1}};
  return Answer("OLB::OLBCenterSentHistoryListProc", kRows, kSetUpAC, message, data, 0);
}

void InstallCentreListProcs() {
  CenterDataProviderHooks hooks = COLBCenterDataProvider::GetHooks();
  hooks.paymentListProc = OLBCenterPaymentsListProc;
  hooks.transferListProc = OLBCenterTransfersListProc;
  hooks.inquiryListProc = OLBCenterInquiriesListProc;
  hooks.historyListProc = OLBCenterSentHistoryListProc;
  hooks.notDeliveredListProc = OLBCenterSentNotDeliveredListProc;
  COLBCenterDataProvider::SetHooks(hooks);
}
