// Online work still waiting on an account: register targets not yet sent (or with an inquiry
// or stop payment pending) and stored mail about the account.
#include "payments/account_pending.h"

#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/trancore.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/record_store.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"

namespace {

// Answers whether an account still has online work waiting, from two sources: its register targets
// and the stored mail of its bank. Targets are reduced to type, online state and two payment
// flags, on which FilterPendingOnlineTarg decides. Mail is found by bank name, so each item is
// then matched to the account itself. Both exported checks run guarded, with 0 as the fallback
// answer.
PendingOnlineTarg PendingOf(const TargType& target) {
  return PendingOnlineTarg{static_cast<int16_t>(target.GetType()),
                           static_cast<int16_t>(target.GetOnlineState()),
                           OnlinePayment::IsPaymentInquiry(target.GetThisTarg()),
                           OnlinePayment::IsStopPaymentPending(target.GetThisTarg())};
}

}  // namespace

unsigned char LXBAnyUnsentTransForAccnt(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBAnyUnsentTransForAccnt", static_cast<unsigned char>(0), [&] {
    if (!GetPDynPrefs()->GetOnlineEver() || account.GetRecNum() <= 0)
      return static_cast<unsigned char>(0);
    TargCriteria criteria;
    criteria.account = account.GetRecNum();
    std::vector<uint32_t> ids = FindTargs(criteria);
    // The first pending target settles the answer; one that cannot be read is passed over.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      TargType target;
      if (target.ReadThis(*it) && FilterPendingOnlineTarg(PendingOf(target)))
        return static_cast<unsigned char>(1);
    }
    return static_cast<unsigned char>(0);
  });
}

unsigned char LXBAnyEmailForAccnt(const CAccnt& account, uint32_t mask) {
  return Guarded(LX_HERE, "OLB::LXBAnyEmailForAccnt", static_cast<unsigned char>(0), [&] {
    LXBAccntTag record{};
    bool read = LXBReadAccount(account, &record) != 0;
    std::string bank = record.bankName;
    // Wiped before the read is judged, so a failed read is covered too; the bank name has been
    // copied out by then.
    WipeSensitiveBuffer(&record, sizeof record);
    if (!read) return static_cast<unsigned char>(0);
    StoreCursor cursor;  // one store for both walks
    bool found = false;
    {
      HBMailOutboxListItem mail;
      // The next mail is read before found is tested, so after a match the item may already hold a
      // later message.
      for (uint32_t id = ReadFirstHBMailForBank(cursor, bank.c_str(), mask, &mail); id && !found;
           id = ReadNextHBMailForBank(cursor, bank.c_str(), mask, &mail))
        found = mail.m_account == account;
    }
    if (!found) {
      PIMailOutboxListItem inquiry;
      for (uint32_t id = ReadFirstPIMailForBank(cursor, bank.c_str(), mask, &inquiry); id && !found;
           id = ReadNextPIMailForBank(cursor, bank.c_str(), mask, &inquiry))
        found =
            inquiry.m_payment.IsNotBlank() && inquiry.m_payment.GetAccnt() == account.GetRecNum();
    }
    return static_cast<unsigned char>(found ? 1 : 0);
  });
}

bool OnlineWorkPendingForAccnt(const CAccnt& account) {
  // The mail is searched only when the register has nothing pending.
  return LXBAnyUnsentTransForAccnt(account) || LXBAnyEmailForAccnt(account, 1);
}
