// The centre's item commands: the collections listed as documents, the outbox items marked to
// be sent, the account chosen for download, items deleted, and the centre and its form
// closed. Marks live in the centre data only; closing gives back the centre's exclusive use at
// once and, in multi-user mode, offers to release the online feature's exclusive use after the
// command has returned.
// Map: listing; marking; deleting (the item operations); closing and the testing mode.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/records.h"

#include "accounts/lock_manager.h"
#include "accounts/lock_messages.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_item_operations.h"
#include "centre/data/center_data_provider.h"
#include "centre/inbox_items.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "centre/model/center_xml.h"
#include "payments/outbox_items.h"

namespace {

constexpr short kReleaseTitle = 46;
constexpr short kReleaseText = 47;

using Converter = COLBCenterXMLConverterRuleEngine;

bool EqualsNoCase(const Util::TString& a, const char* b) {
  return Util::CompareStrings(a.c_str(), b, 0) == 0;
}

// An item id as the front end sends it: its leading digits, as atoi reads them.
uint32_t ItemId(const Util::TString& text) {
  return static_cast<uint32_t>(std::atoi(text.c_str()));
}

}  // namespace

// ---- listing
// -------------------------------------------------------------------------------------

long COLBCenterMasterController::WriteDocument(Util::TString& inOut, DocumentWriter writer) {
  if (!m_centerData) return kCentreInitialization;
  Util::TString document;
  long result = (Converter::GetInstance()->*writer)(*m_centerData, document);
  inOut = document;
  return result;
}

long COLBCenterMasterController::GetOnlineAccountsCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOnlineAccountsXML);
}
long COLBCenterMasterController::GetOutboxOnlinePaymentsCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxOnlinePaymentsXML);
}
long COLBCenterMasterController::GetOutboxBillPaymentsCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxBillPaymentsXML);
}
long COLBCenterMasterController::GetOutboxTransfersCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxTransfersXML);
}
long COLBCenterMasterController::GetOutboxMessagesCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxMessagesXML);
}
long COLBCenterMasterController::GetOutboxPICollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxPIXML);
}
long COLBCenterMasterController::GetOutboxPCCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateOutboxPCXML);
}
long COLBCenterMasterController::GetInboxMessageCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateInboxMessagesXML);
}
long COLBCenterMasterController::GetInboxPIResponseCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateInboxPIResponsesXML);
}
long COLBCenterMasterController::GetInboxAlertCollectionXML(Util::TString& inOut) {
  return WriteDocument(inOut, &Converter::CreateInboxAlertsXML);
}

long COLBCenterMasterController::WriteHistory(Util::TString& inOut, HistoryBuilder build,
                                              DocumentWriter writer) {
  if (!m_centerData || !m_provider) return kCentreInitialization;
  long built = (m_provider.get()->*build)(*m_centerData);
  if (built != 0) return built;
  return WriteDocument(inOut, writer);
}

long COLBCenterMasterController::GetTransactionHistoryForPICreationXML(Util::TString& inOut) {
  return WriteHistory(inOut, &COLBCenterDataProvider::BuildTransactionHistoryForPICreation,
                      &Converter::CreateTransactionHistoryForPIXML);
}
long COLBCenterMasterController::GetTransactionHistoryForPCCreationXML(Util::TString& inOut) {
  return WriteHistory(inOut, &COLBCenterDataProvider::BuildTransactionHistoryForPCCreation,
                      &Converter::CreateTransactionHistoryForPCXML);
}

// ---- marking ---------------------------------------------------------------------------------

long COLBCenterMasterController::PushCentreDocument(Util::TString& reply) {
  // With the front end loaded it is handed the document too; the console's centre, opened
  // without one, gets the reply alone.
  if (m_bridge) return NotifyOLBCenterData(reply);
  Util::TString document;
  if (Converter::GetInstance()->CreateCenterDataXML(*m_centerData, document) != 0)
    return kCentreXmlConversion;
  reply = document;
  return 0;
}

long COLBCenterMasterController::MarkOutboxItems(Util::TString& inOut, SendFlagSetter setter,
                                                 SendFlagSetter fallback, bool unlessFalse,
                                                 SummaryRecount recount) {
  if (!m_centerData) return kCentreInitialization;
  CDataTableCenter table;
  int32_t parsed = Converter::GetInstance()->ParseDataTable(inOut, table);
  if (parsed != 0) return parsed;
  long last = 0;
  for (const OLBKeyValueMap& row : table.GetRows()) {
    auto sent = row.find(Util::TString("ToBeSent"));
    bool marked = unlessFalse ? !(sent != row.end() && EqualsNoCase(sent->second, "FALSE"))
                              : (sent != row.end() && EqualsNoCase(sent->second, "TRUE"));
    auto id = row.find(Util::TString("ItemID"));
    uint32_t itemId = id == row.end() ? 0 : ItemId(id->second);
    last = (m_centerData.get()->*setter)(marked ? 1 : 0, itemId);
    if (last == kCentreItemNotFound && fallback)
      last = (m_centerData.get()->*fallback)(marked ? 1 : 0, itemId);
  }
  // As the front end expects: only the last row's outcome is answered.
  if (last != 0) return last;
  if (m_provider) (m_provider.get()->*recount)(*m_centerData);
  return PushCentreDocument(inOut);
}

long COLBCenterMasterController::UpdateOutboxOnlinePaymentsCollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetOnlinePaymentToBeSent, nullptr, false,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForOnlinePayments);
}
long COLBCenterMasterController::UpdateOutboxBillPaymentsCollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetBillPaymentToBeSent, nullptr, false,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForBillPayments);
}
long COLBCenterMasterController::UpdateOutboxTransfersCollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetTransferToBeSent, nullptr, false,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForTransfers);
}
long COLBCenterMasterController::UpdateOutboxMessagesCollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetOutboxMessageToBeSent, nullptr, false,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForMessages);
}
long COLBCenterMasterController::UpdateOutboxPICollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetPaymentInquiryToBeSent,
                         &COLBCenterData::SetPITransactionToBeSent, true,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForPaymentInquiries);
}
long COLBCenterMasterController::UpdateOutboxPCCollection(Util::TString& inOut) {
  return MarkOutboxItems(inOut, &COLBCenterData::SetPaymentCancellationToBeSent, nullptr, false,
                         &COLBCenterDataProvider::UpdateOutboxSummaryForPaymentCancellations);
}

long COLBCenterMasterController::UpdateOnlineAccountsCollection(Util::TString& inOut) {
  if (!m_centerData) return kCentreInitialization;
  // "record#flag": repeated or leading separators are skipped; a missing record number reads
  // as 0, a missing flag as -1.
  std::string text = inOut.c_str();
  std::string pieces[2];
  size_t count = 0, start = 0;
  while (count < 2 && start < text.size()) {
    size_t at = text.find_first_not_of('#', start);
    if (at == std::string::npos) break;
    size_t end = text.find('#', at);
    pieces[count++] = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    start = end == std::string::npos ? text.size() : end;
  }
  int32_t recNum = count > 0 ? std::atoi(pieces[0].c_str()) : 0;
  int32_t flag = count > 1 ? std::atoi(pieces[1].c_str()) : -1;
  long result = m_centerData->SelectAccountForDownload(recNum, flag != 0 ? 1 : 0);
  if (result != 0) return result;
  return PushCentreDocument(inOut);
}

long COLBCenterMasterController::SetDownloadForAllFIs(Util::TString& inOut) {
  if (!m_centerData) return kCentreInitialization;
  m_centerData->SetDefaultDownloadFlag(std::atoi(inOut.c_str()) != 0 ? 1 : 0);
  return 0;
}

// ---- deleting
// --------------------------------------------------------------------------------------

long COLBCenterMasterController::RefreshAfterDelete(Util::TString& reply) {
  if (m_bridge) return RefreshOLBCenterAndReply(reply);
  long loaded = ReloadCentreData();
  if (loaded != 0) return kCentreXmlConversion;
  return PushCentreDocument(reply);
}

long COLBCenterMasterController::DeleteItem(Util::TString& inOut, ItemOperation operation,
                                            bool refresh) {
  if (inOut.IsEmpty()) return kCentreNoInput;
  if (!m_centerData) return kCentreInitialization;
  // The items' deletes answer nothing: a write the file refused on the way is the failure.
  const uint32_t refusedBefore = CompanyWritesRefused();
  long result = operation(inOut, *m_centerData);
  if (result == 0 && CompanyWritesRefused() != refusedBefore) result = kCentreNotWritten;
  if (result != 0 || !refresh) return result;
  return RefreshAfterDelete(inOut);
}

long COLBCenterMasterController::DeleteOnlinePaymentItem(Util::TString& inOut) {
  return DeleteItem(inOut, &COLBCenterItemOperations::DeleteOnlinePaymentItem, false);
}
long COLBCenterMasterController::DeleteBillPaymentItem(Util::TString& inOut) {
  return DeleteItem(inOut, &COLBCenterItemOperations::DeleteBillPaymentItem, false);
}
long COLBCenterMasterController::DeleteTransferItem(Util::TString& inOut) {
  return DeleteItem(inOut, &COLBCenterItemOperations::DeleteTransferItem, false);
}
long COLBCenterMasterController::DeleteMessageItem(Util::TString& inOut) {
  return DeleteItem(inOut, &COLBCenterItemOperations::DeleteMessageItem, true);
}
long COLBCenterMasterController::DeletePIItem(Util::TString& inOut) {
  return DeleteItem(inOut, &COLBCenterItemOperations::DeletePIItem, true);
}
long COLBCenterMasterController::DeletePCItem(Util::TString& inOut) {
  // The reload rebuilds the payments with an inquiry or a pending stop.
  if (m_provider) m_provider->SetInquiryRebuildFlag(true);
  long result = DeleteItem(inOut, &COLBCenterItemOperations::DeletePCItem, true);
  if (m_provider) m_provider->SetInquiryRebuildFlag(false);
  return result;
}
long COLBCenterMasterController::DeleteMessageReceivedItem(Util::TString& inOut) {
  return DeleteItem(
      inOut,
      [](const Util::TString& id, COLBCenterData& data) {
        return COLBCenterItemOperations::DeleteInboxItem(id, kInboxMessagesReceived, data);
      },
      true);
}
long COLBCenterMasterController::DeletePIResponseItem(Util::TString& inOut) {
  return DeleteItem(
      inOut,
      [](const Util::TString& id, COLBCenterData& data) {
        return COLBCenterItemOperations::DeleteInboxItem(id, kInboxPIResponses, data);
      },
      true);
}
long COLBCenterMasterController::DeleteAlertItem(Util::TString& inOut) {
  return DeleteItem(
      inOut,
      [](const Util::TString& id, COLBCenterData& data) {
        return COLBCenterItemOperations::DeleteInboxItem(id, kInboxAlerts, data);
      },
      true);
}

// ---- closing
// ---------------------------------------------------------------------------------------

long COLBCenterMasterController::ClosingOLBCenter(Util::TString& /*inOut*/) {
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
  if (MultiUserMode() &&
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions, kReleaseTitle,
                                         kReleaseText, 1, false) != 0)
    new LXOLDelayedExclusiveLockReleaseHandler();  // posted by its construction; the host frees it
  Cleanup();
  ReleaseBridge();
  return 0;
}

long COLBCenterMasterController::DoCloseLXForm(Util::TString& /*inOut*/) {
  HWND form = FormWinIsOpen(m_centreForm)     ? m_centreForm
              : FormWinIsOpen(m_advancedForm) ? m_advancedForm
                                              : nullptr;
  if (!form) return kCentreCloseFailed;
  FormWinClose(form);
  return 0;
}

long COLBCenterMasterController::SetTestingEnvironment(Util::TString& /*inOut*/) {
  COLBWorkflowMasterController::GetInstance()->SetTestingMode();
  return 0;
}
