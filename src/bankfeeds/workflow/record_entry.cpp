// The console's way to record what the front end confirms: a document of one transaction, or
// of several, recorded through the workflow controller's creation commands into the account's
// register as one batch of date questions, each answered with its record number or refusal.
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

std::string Refusal(const CCreatedTransactionRecord& outcome) {
  std::string line = "refused: " + std::to_string(outcome.result);
  Util::TString text = COLBWorkflowMasterController::GetErrorText(outcome.result);
  if (!text.IsEmpty()) line += std::string(" ") + text.c_str();
  // The host's own reason of a refused save, when it gave one.
  if (!outcome.errorText.empty() && outcome.errorText != text.c_str())
    line += " (" + outcome.errorText + ")";
  return line;
}

int32_t Record(int32_t recNum, const char* document, LXBFeedsTextFn each, void* context) {
  auto say = [&](const std::string& line) {
    if (each) each(context, line.c_str());
  };
  CAccnt account(recNum);
  if (!account.IsValid()) return kProviderUnknownAccount;
  // One transaction, or a list of them, as the front end sends either.
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  stNewTransaction one;
  const char* command = "CreateTransaction";
  int32_t parsed = converter->ParseTransaction(document, one);
  if (parsed != 0) {
    std::vector<stNewTransaction> transactions;
    if (converter->ParseTransactions(document, transactions) != 0 || transactions.empty())
      return parsed;
    command = "CreateMultipleTransactions";
  }
  auto* controller = COLBWorkflowMasterController::GetInstance();
  int32_t status = controller->StartWorkflow(recNum);
  if (status != 0) return status;
  // Each run of the console is a batch of its own, as the front end starts one.
  Util::TString text;
  controller->ExecuteCmd("ResetOneTimeMessage", text);
  text = document;
  controller->ExecuteCmd(command, text);
  const auto& created = controller->GetCreatedTransactions();
  int refused = 0;
  for (size_t i = 0; i < created.size(); ++i) {
    std::string prefix = "transaction " + std::to_string(i + 1) + ": ";
    if (created[i].result == 0) {
      say(prefix + "recorded " + created[i].recNum);
    } else {
      ++refused;
      say(prefix + Refusal(created[i]));
    }
  }
  size_t total = created.size();
  if (command != std::string("CreateTransaction")) {
    std::vector<stNewTransaction> transactions;
    converter->ParseTransactions(document, transactions);
    // A transaction that cannot be built ends the batch: those after it are not tried.
    for (size_t i = total; i < transactions.size(); ++i, ++refused)
      say("transaction " + std::to_string(i + 1) + ": not tried after the one before");
    total = transactions.size();
  }
  controller->CleanUpWorkflow();
  if (refused == 0) return 0;
  return refused == static_cast<int>(total) ? -2 : -3;
}

int32_t RunCommand(int32_t recNum, const char* command, const char* argument, LXBFeedsTextFn each,
                   void* context) {
  if (!CAccnt(recNum).IsValid()) return kProviderUnknownAccount;
  auto* controller = COLBWorkflowMasterController::GetInstance();
  // A name the table lacks gets no reply, so that it is told apart from a command whose own
  // answer is -103 with its text.
  if (!controller->HasCommand(command)) return kWorkflowUnknownCommand;
  int32_t status = controller->StartWorkflow(recNum);
  if (status != 0) return status;
  Util::TString text(argument);
  auto result = static_cast<int32_t>(controller->ExecuteCmd(command, text));
  if (each) each(context, text.c_str());
  controller->CleanUpWorkflow();
  return result;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsRunCommand(int32_t recordNumber, const char* command,
                                                const char* argument, LXBFeedsTextFn each,
                                                void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsRunCommand", kWorkflowUnexpected, [&] {
    return RunCommand(recordNumber, command ? command : "", argument ? argument : "", each,
                      context);
  });
}

extern "C" LX_EXPORT int32_t LXBFeedsRecordDocument(int32_t recordNumber, const char* document,
                                                    LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsRecordDocument", kWorkflowUnexpected,
                 [&] { return Record(recordNumber, document ? document : "", each, context); });
}
