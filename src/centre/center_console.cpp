// The console's doors to the online banking centre's front-end commands: the centre opened
// without a window on a bank, as its front end has it, its commands run by name, an item acted
// on by its id in whichever collection holds it, and the centre closed again.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/listlib.h"
#include "host/toollib/money.h"

#include "base/boundary.h"
#include "centre/data/center_data_provider.h"
#include "centre/data/center_view.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "lxonline/entry_points.h"

namespace {

// The controller is one shared instance, so the exports below all work on the same centre data,
// provider and commands.
COLBCenterMasterController* Centre() { return COLBCenterMasterController::GetInstance(); }

// The callback may be null, in which case the text is dropped. The pointer it gets belongs to the
// caller's string, so a receiver that keeps the text must copy it.
void Hand(LXBFeedsTextFn each, void* context, const std::string& text) {
  if (each) each(context, text.c_str());
}

std::string Amount(const BalType& amount) {
  char text[kMoneyTextSize] = {};
  Money2Str(text, amount, 0);
  return text;
}

// An item of the centre data by its id: the kind's name, a line that shows it, and the
// commands that mark and delete it (empty: the kind has none).
struct FoundItem {
  // The kind and the line are owned strings because FindItem often fills them from local vectors
  // that are gone when it returns.
  std::string kind;
  std::string line;
  // Both names point to string literals and are never null, so a test of the first character is
  // enough to see whether the kind has the command.
  const char* mark = "";
  const char* remove = "";
  bool marked = false;
};

// Looks through the collections in a fixed order and stops at the first that holds the id, so an
// id present in two is answered from the earlier one. The Find calls report success with 0. When
// nothing matches, found is left as it was.
bool FindItem(const COLBCenterData& data, uint32_t id, FoundItem& found) {
  COLBPaymentOutboxItem* payment = nullptr;
  if (data.FindOnlinePayment(id, payment) == 0) {
    found = {
        "online payment", payment->PayeeName.c_str() + std::string(", ") + Amount(payment->Amount),
        "UpdateOutboxOnlinePaymentsCollection", "DeleteOnlinePaymentItem", payment->ToBeSent != 0};
    return true;
  }
  if (data.FindBillPayment(id, payment) == 0) {
    found = {"bill payment",
             payment->PayeeName.c_str() + std::string(", ") + Amount(payment->Amount),
             "UpdateOutboxBillPaymentsCollection", "DeleteBillPaymentItem", payment->ToBeSent != 0};
    return true;
  }
  // A transfer has no payee, so its line names both accounts, in the form "Checking to Savings, "
  // followed by the amount.
  COLBTransferOutboxItem* transfer = nullptr;
  if (data.FindTransfer(id, transfer) == 0) {
    found = {"transfer",
             std::string(transfer->FromAccntName.c_str()) + " to " + transfer->ToAccntName.c_str() +
                 ", " + Amount(transfer->Amount),
             "UpdateOutboxTransfersCollection", "DeleteTransferItem", transfer->ToBeSent != 0};
    return true;
  }
  // Outbox messages are fetched as a whole list and searched by ItemID here, unlike the payments
  // and transfers, which have a lookup by id.
  std::vector<COLBMessageOutboxItem> messages;
  data.GetOutboxMessageItems(messages);
  for (const COLBMessageOutboxItem& message : messages)
    if (message.ItemID == id) {
      found = {"message to the bank", message.Subject.c_str(), "UpdateOutboxMessagesCollection",
               "DeleteMessageItem", message.ToBeSent != 0};
      return true;
    }
  std::vector<COLBInquiryOutboxItem> inquiries;
  data.GetPaymentInquiryItems(inquiries);
  for (const COLBInquiryOutboxItem& inquiry : inquiries)
    if (inquiry.ItemID == id) {
      found = {"payment inquiry", inquiry.PayeeName.c_str(), "UpdateOutboxPICollection",
               "DeletePIItem", inquiry.ToBeSent != 0};
      return true;
    }
  // The second place an inquiry can be found. It is shown by its amount, but it takes the same two
  // commands as the inquiries above.
  COLBInquiryOutboxItem* pending = nullptr;
  if (data.FindPITransaction(id, pending) == 0) {
    found = {"payment inquiry", Amount(pending->Amount), "UpdateOutboxPICollection", "DeletePIItem",
             pending->ToBeSent != 0};
    return true;
  }
  if (data.FindPaymentCancellation(id, pending) == 0) {
    found = {"payment cancellation", Amount(pending->Amount), "UpdateOutboxPCCollection",
             "DeletePCItem", pending->ToBeSent != 0};
    return true;
  }
  std::vector<COLBMessageInboxItem> received;
  data.GetInboxMessageItems(received);
  for (const COLBMessageInboxItem& message : received)
    if (message.ItemID == id) {
      // The empty mark name is what makes LXBCentreItem answer that there is nothing to mark.
      // Received items, here and below, can only be deleted.
      found = {"message received", message.Subject.c_str(), "", "DeleteMessageReceivedItem"};
      return true;
    }
  std::vector<COLBPIResponseInboxItem> responses;
  data.GetPIResponseItems(responses);
  for (const COLBPIResponseInboxItem& response : responses)
    if (response.ItemID == id) {
      found = {"payment inquiry response", response.Subject.c_str(), "", "DeletePIResponseItem"};
      return true;
    }
  COLBAlertInboxItem* alert = nullptr;
  if (data.FindAlert(id, alert) == 0) {
    found = {"alert", alert->Subject.c_str(), "", "DeleteAlertItem"};
    return true;
  }
  return false;
}

}  // namespace

// Returns 0 or a centre code. The order counts: rights are checked before OKToOpen, so a user
// without them gets kCentreNoPermission before any lock is asked for or any question is shown.
extern "C" LX_EXPORT int32_t LXBCentreOpen(const char* bankName) {
  return Guarded(
      LX_HERE, "OLB::LXBCentreOpen", static_cast<int32_t>(kCentreUnexpected), [&]() -> int32_t {
        COLBCenterMasterController* centre = Centre();
        if (IsOLBCenterAccessRestricted()) return kCentreNoPermission;
        if (!centre->OKToOpen()) return kCentreNameTooLongOrNoBank;
        // The display is off only around the run, so the centre starts without its window, and it
        // is on again for whatever comes later.
        centre->SetDisplay(false);
        centre->RunWPFOLBCenter(nullptr, 0);
        centre->SetDisplay(true);
        // Data and provider are made only where the controller has none, so what an earlier open
        // left is kept. Both must exist before the load below, which dereferences them.
        if (!centre->GetCenterData()) centre->SetCenterData(std::make_unique<COLBCenterData>());
        if (!centre->GetDataProvider())
          centre->SetDataProvider(std::make_unique<COLBCenterDataProvider>());
        // A bank named is the front end's choice of institution; without one the centre
        // loads as it opens.
        if (bankName && *bankName) {
          // ExecuteCommand writes its reply into the text it is given, so the name needs a
          // variable of its own. The reply is not passed on; the caller gets only the code.
          Util::TString name(bankName);
          long chosen = centre->ExecuteCommand("HandleFISelectionChange", name);
          return static_cast<int32_t>(chosen);
        }
        return LoadCentreData(*centre->GetCenterData(), *centre->GetDataProvider(), bankName);
      });
}

// Runs any command of the controller's table by name. A null argument becomes an empty text. The
// reply is handed over on failure too: it is then the error text, or the argument unchanged when
// the name is not in the table.
extern "C" LX_EXPORT int32_t LXBCentreRun(const char* command, const char* argument,
                                          LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "OLB::LXBCentreRun", static_cast<int32_t>(kCentreUnexpected), [&] {
    Util::TString text(argument ? argument : "");
    long result = Centre()->ExecuteCommand(command, text);
    Hand(each, context, text.c_str());
    return static_cast<int32_t>(result);
  });
}

// Does one of three things to the item: "delete" deletes it, "mark" marks it to be sent, and any
// other action, null included, takes the mark off. The action is compared with letter case.
extern "C" LX_EXPORT int32_t LXBCentreItem(const char* action, uint32_t itemId, LXBFeedsTextFn each,
                                           void* context) {
  return Guarded(
      LX_HERE, "OLB::LXBCentreItem", static_cast<int32_t>(kCentreUnexpected), [&]() -> int32_t {
        COLBCenterData* data = Centre()->GetCenterData();
        // There is no centre data to search until a centre has been opened.
        if (!data) return kCentreInitialization;
        FoundItem found;
        if (!FindItem(*data, itemId, found)) return kCentreItemNotFound;
        std::string what = action ? action : "";
        std::string id = std::to_string(itemId);
        Util::TString text;
        long result = 0;
        if (what == "delete") {
          text = id.c_str();
          result = Centre()->ExecuteCommand(found.remove, text);
          // The queued payments' deletes leave the data as it was: read it again to tell.
          if (result == 0) Centre()->ReloadCentreData();
          // A result of 0 does not prove that the item went, so the id is looked up again in the
          // reloaded data. An item still found is reported as kept, and the code returned is still
          // 0.
          FoundItem after;
          bool gone = result == 0 && !FindItem(*data, itemId, after);
          // A refused write gets wording of its own here. For other failures, text already holds
          // the error text that ExecuteCommand put in place of the id.
          std::string why = result == kCentreNotWritten
                                ? std::string("the company file refused the deletion")
                                : std::string(text.c_str());
          Hand(each, context,
               "Item " + id + " (" + found.kind + ": " + found.line + ") " +
                   (result != 0 ? "was not deleted: " + why
                    : gone      ? "was deleted."
                                : "was kept."));
          return static_cast<int32_t>(result);
        }
        // This test comes after the delete branch because received items can be deleted but not
        // marked.
        if (!*found.mark) {
          Hand(each, context,
               "Item " + id + " (" + found.kind + ") is received from the bank: nothing to mark.");
          return kCentreWrongItemType;
        }
        bool mark = what == "mark";
        // The update commands take a small table document instead of a bare id. Marking item 42
        // sends ItemID 42 with ToBeSent TRUE. The id is made of digits only, so it needs no
        // escaping.
        std::string document = "<NewDataSet><Table><ItemID>" + id + "</ItemID><ToBeSent>" +
                               (mark ? "TRUE" : "FALSE") + "</ToBeSent></Table></NewDataSet>";
        text = document.c_str();
        result = Centre()->ExecuteCommand(found.mark, text);
        Hand(each, context,
             "Item " + id + " (" + found.kind + ": " + found.line + ") " +
                 (result != 0 ? std::string("was not changed: ") + text.c_str()
                  : mark      ? "is marked to be sent."
                              : "is not marked to be sent."));
        return static_cast<int32_t>(result);
      });
}

// The closing command runs first, while the controller has not yet been reset. Its result is not
// looked at, so Reset follows even when the command fails.
extern "C" LX_EXPORT void LXBCentreClose() {
  GuardedVoid(LX_HERE, "OLB::LXBCentreClose", [] {
    Util::TString none;
    Centre()->ExecuteCommand("ClosingOLBCenter", none);
    Centre()->Reset();
  });
}
