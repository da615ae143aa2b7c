// The console's way to record what the front end confirms: a document of one transaction, or
// of several, recorded one after the other into the account's register as one batch of date
// questions, each answered with its record number or its refusal.
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/controller/workflow_controller.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "core/boundary.h"
#include "core/module_state.h"
#include "core/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

std::string Refusal(long code, const COLBWorkflowData& data) {
  std::string line = "refused: " + std::to_string(code);
  Util::TString text;
  // The error list holds the text of code -(N + 100) as entry N.
  if (code < -100 && code > -32768 + 100 &&
      text.LoadStringA(Module().instance, StringList::kWorkflowErrors,
                       static_cast<short>(-code - 100)) &&
      !text.IsEmpty())
    line += std::string(" ") + text.c_str();
  if (data.HasLastErrorText()) line += std::string(" (") + data.GetLastErrorText().c_str() + ")";
  return line;
}

int32_t Record(int32_t recNum, const char* document, LXBFeedsTextFn each, void* context) {
  auto say = [&](const std::string& line) {
    if (each) each(context, line.c_str());
  };
  CAccnt account(recNum);
  if (!account.IsValid()) return kProviderUnknownAccount;
  // One transaction, or a list of them, as the front end sends either.
  std::vector<stNewTransaction> transactions;
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  stNewTransaction one;
  int32_t parsed = converter->ParseTransaction(document, one);
  if (parsed == 0) {
    transactions.push_back(std::move(one));
  } else {
    transactions.clear();
    if (converter->ParseTransactions(document, transactions) != 0 || transactions.empty())
      return parsed;
  }
  auto* controller = COLBWorkflowMasterController::GetInstance();
  int32_t status = controller->StartWorkflow(recNum);
  if (status != 0) return status;
  COLBWorkflowData& data = *controller->GetWorkflowData();
  Util::TString accountName = account.GetQualifiedName();
  // Each command is a batch of its own: a date answer never outlives it.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  int refused = 0;
  for (size_t i = 0; i < transactions.size(); ++i) {
    COLBWorkFlowValidationRuleEngine writer;
    CNewLXTransaction record;
    data.SetLastErrorText("");
    long result = writer.BuildNewLXTransaction(accountName, transactions[i], record);
    Util::TString number;
    if (result == 0) result = controller->GetProvider().CreateTransaction(data, record, number);
    std::string prefix = "transaction " + std::to_string(i + 1) + ": ";
    if (result == 0) {
      say(prefix + "recorded " + number.c_str());
    } else {
      ++refused;
      say(prefix + Refusal(result, data));
    }
  }
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  controller->CleanUpWorkflow();
  if (refused == 0) return 0;
  return refused == static_cast<int>(transactions.size()) ? -2 : -3;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsRecordDocument(int32_t recordNumber, const char* document,
                                                    LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsRecordDocument", kWorkflowUnexpected,
                 [&] { return Record(recordNumber, document ? document : "", each, context); });
}
