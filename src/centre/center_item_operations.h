// The item operations behind the centre's delete and open commands: each finds the item in the
// centre data, or makes the send-queue item of a stored message, and lets the item act; the
// items ask the user where they must (a deletion is confirmed, a pending payment is not
// changed).
#pragma once

#include <cstdint>

#include "host/utilcore/tstring.h"

class COLBCenterData;

struct COLBCenterItemOperations {
  // ---- deleting: 0, or the lookup's code when no record has the id (nothing deleted) ----
  static long DeleteOnlinePaymentItem(const Util::TString& id, COLBCenterData& data);  // -117
  static long DeleteBillPaymentItem(const Util::TString& id, COLBCenterData& data);    // -117
  static long DeleteTransferItem(const Util::TString& id, COLBCenterData& data);       // -117
  // The payment-cancellation record's item, whose deletion withdraws the pending stop; -311.
  static long DeletePCItem(const Util::TString& id, COLBCenterData& data);
  // The stored message to the bank of the id. 0.
  static long DeleteMessageItem(const Util::TString& id, COLBCenterData& data);
  // The payment with an inquiry (its deletion withdraws the inquiry), else the stored inquiry
  // message of the id. 0.
  static long DeletePIItem(const Util::TString& id, COLBCenterData& data);
  // Kind 2 a received message, 3 an inquiry's answer, 4 an alert (a ";" in the id deletes one
  // that asks to be acted on first). 0.
  static long DeleteInboxItem(const Util::TString& id, uint32_t kind, COLBCenterData& data);

  // ---- opening: the item's window, with the selected institution's name or that of the
  // item's own account; a name that does not fit 63 characters opens nothing ----
  static long OpenLXFormForEditingOnlinePaymentItem(const Util::TString& id, COLBCenterData& data);
  static long OpenLXFormForEditingBillPaymentItem(const Util::TString& id, COLBCenterData& data);
  static long OpenLXFormForEditingTransferItem(const Util::TString& id, COLBCenterData& data);
  static long OpenLXFormForEditingMessageItem(const Util::TString& id, COLBCenterData& data);
  static long OpenLXFormForEditingPIItem(const Util::TString& id, COLBCenterData& data);
  // A sent payment of the payment history or of the sent-not-delivered one in the register's
  // form; -117 for no such line.
  static long OpenLXFormForEditingSentTransaction(const Util::TString& id, COLBCenterData& data);
  static long OpenLXFormForEditingSentButNotDelieveredTransaction(const Util::TString& id,
                                                                  COLBCenterData& data);
  // A new inquiry about a payment of the history: -117, -303 without the right or when no
  // inquiry may be sent for it.
  static long OpenLXFormForCreatingPaymentInquiry(const Util::TString& id, COLBCenterData& data);
  // A stop of a sent-not-delivered payment, while this user holds exclusive use of online
  // banking (else exclusive use is asked for and nothing opens): -117, -322 without the right.
  static long OpenLXFormForCreatingPaymentCancellation(const Util::TString& id,
                                                       COLBCenterData& data);
  // Kind 2 a received message, 3 an inquiry's answer, 4 an alert. 0.
  static long OpenLXFormForViewingInboxItem(const Util::TString& id, uint32_t kind,
                                            COLBCenterData& data);
  // The card payment of an account's downloaded statement: -117 for no account line of the
  // record number, -314 for a line without payment information.
  static long OpenCCPaymentInfoForm(const Util::TString& id, COLBCenterData& data);
};
