// The centres' chosen banks and the classic centre's window data; the inbox and outbox lists
// are payments/item_list.cpp, the metrics INI path base/usage_event.cpp.
#include "centre/center_state.h"

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/trancore.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "accounts/lock_manager.h"
#include "centre/center_messages.h"
#include "centre/inbox_items.h"
#include "payments/bank_internals.h"

LX_EXPORT uint32_t LXOnlineBanking::m_adviseBID = 0;
LX_EXPORT uint32_t LXOnlineBanking::m_BID = 0;

TBarHandler* g_olbcToolbarHandler = nullptr;

// ---- the window data ---------------------------------------------------------------------

namespace {

constexpr int32_t kSelectorCentreLists = 1;
constexpr int32_t kSelectorThird = 2;
constexpr uint32_t kOneFlag = 0x1;
constexpr uint32_t kTwoFlags = 0x3;
constexpr short kHostWindowFaceColour = 3;

// The views are taken by value and moved in, so callers can pass a braced list; an empty one
// leaves the criteria without any view.
std::unique_ptr<TCritType> Criteria(std::vector<int32_t> views, int32_t selector, uint32_t flags) {
  auto criteria = std::make_unique<TCritType>();
  criteria->search.views = std::move(views);
  criteria->selector = selector;
  criteria->flags = flags;
  return criteria;
}

}  // namespace

// The flag is only stored here: the constructor takes no lock, so whoever passes true must already
// hold the centre's exclusive use.
OnlineBankingType::OnlineBankingType(bool releasesCentreLock)
    : m_inbox(std::make_unique<OLBItemList>()),
      m_outbox(std::make_unique<OLBItemList>()),
      m_transferCriteria(Criteria({kViewTransfer}, kSelectorCentreLists, kOneFlag)),
      m_paymentCriteria(
          Criteria({kViewBillPayment, kViewOnlineBillPayment}, kSelectorCentreLists, kTwoFlags)),
      m_thirdCriteria(Criteria({}, kSelectorThird, kOneFlag)),
      m_releasesCentreLock(releasesCentreLock) {
  m_paymentDialogData = std::make_unique<CreditCardPaymentUIDataTag>();
  m_colours[0] = GetRGBForColor(kHostWindowFaceColour);
  m_colours[1] = GlueColorFromRGB(255, 255, 255);
  m_colours[2] = GlueColorFromRGB(0, 0, 0);
  m_colours[3] = GlueColorFromRGB(255, 255, 192);
  m_colours[4] = GlueColorFromRGB(255, 128, 64);
  m_colours[5] = GlueColorFromRGB(0, 64, 128);
  // Unlike the plain colour values above, these handles are created resources that the destructor
  // has to give back.
  m_colourHandles[0] = CreateTollaColor(GlueColorFromRGB(255, 255, 192));
  m_colourHandles[1] = CreateTollaColor(GlueColorFromRGB(255, 128, 64));
  m_colourHandles[2] = CreateTollaColor(GlueColorFromRGB(255, 251, 240));
}

// The teardown order is deliberate: the pending update is cancelled first, the lists and sinks go
// before the data they serve, and the lock is released last.
OnlineBankingType::~OnlineBankingType() {
  // A pending outbox update must not reach the data once it has gone.
  if (m_pendingUpdate) m_pendingUpdate->cancelled = 1;
  // The update is not owned, so it is flagged and forgotten, never deleted here.
  m_pendingUpdate = nullptr;
  m_views.reset();
  // Going through pointers to the members lets the loop null the members themselves; a list that
  // was never opened is skipped.
  for (TxListTag** list : {&m_paymentList, &m_transferList}) {
    if (*list) CloseTxList(*list);
    *list = nullptr;
  }
  // The sinks go before the inbox and outbox, so no notice reaching them can find those lists
  // already destroyed.
  m_listSink.reset();
  m_emailSink.reset();
  m_paymentSink.reset();
  m_bankContext.reset();
  m_inbox.reset();
  m_outbox.reset();
  m_transferCriteria.reset();
  m_paymentCriteria.reset();
  m_thirdCriteria.reset();
  // A zero handle was never created and is skipped.
  for (short handle : m_colourHandles)
    if (handle) DestroyTollaColor(handle);
  // Another centre can take context 1 only after everything above is gone. A record made with
  // false must not unlock here, or it would end the exclusive use of a window still open.
  if (m_releasesCentreLock) OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
}
