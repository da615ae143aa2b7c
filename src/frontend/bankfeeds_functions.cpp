// The flat interface's bank-feeds functions: the advanced rules read and changed through the
// workflow's provider, an account's workflow document, the bank-feeds service's transactions,
// a confirmed match, and the credit-card statement the front end hands over as OFX text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/oleauto.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "connect/web_connect_controller.h"
#include "frontend/flat_texts.h"
#include "lxonline/frontend.h"

namespace {

constexpr int32_t kServiceUpdateFailed = -147;
constexpr int kDataFolder = 9;  // the redirected data folder: the settings folder

COLBWorkflowMasterController& Workflow() { return *COLBWorkflowMasterController::GetInstance(); }

std::string Text(const char* text) { return text ? text : ""; }

// Frees the rules it holds.
struct RuleList {
  std::vector<CAdvancedRule*> rules;
  ~RuleList() { COLBWorkflowDataProvider::FreeAdvancedRules(rules); }
};

// The rules as the front end's document; "" when they cannot be written.
int32_t RulesDocument(const std::vector<CAdvancedRule*>& rules, std::string& out) {
  Util::TString document;
  enumAdvancedOLBWorkflow_Error status =
      CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->CreateJSONFromRuleObject(rules,
                                                                                         document);
  out = status == kAdvancedRuleOk ? document.c_str() : "";
  return status;
}

// The local copy the front end takes, stored whatever the status.
int32_t HandOut(char** out, const std::string& text, int32_t status) {
  char* copy = LocalCopy(text);
  if (out)
    *out = copy;  // the caller's, freed with LocalFree
  else
    LocalFree(copy);
  return status;
}

// The folder of the credit-card statement file, made when missing: in the user's own data
// folder (the settings folder), never the installation, which may be read-only.
std::string StatementFolder() {
  std::string folder = Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "components";
  Util::_LX_mkdir(folder.c_str());
  folder += "/olb";
  Util::_LX_mkdir(folder.c_str());
  return folder;
}

}  // namespace

extern "C" LX_EXPORT int32_t AddOrModifyAdvancedRules(const char* rulesJson, int32_t* id) {
  return Guarded(LX_HERE, "AOLB::AddOrModifyAdvancedRules", int32_t{kAdvancedRuleStoreFailed}, [&] {
    RuleList read;
    bool isModify = false;
    int32_t stored = -1;
    enumAdvancedOLBWorkflow_Error status = Workflow().GetProvider().AddOrModifyAdvancedRules(
        Text(rulesJson).c_str(), &stored, read.rules, isModify);
    if (status != kAdvancedRuleOk) return static_cast<int32_t>(status);
    if (id) *id = stored;
    // The open workflow's copy follows the store: the saved rule as stored.
    if (COLBWorkflowData* data = Workflow().GetWorkflowData(); data && stored > 0) {
      RuleList fresh;
      if (Workflow().GetProvider().QueryAdvancedRules(
              fresh.rules, true, static_cast<uint32_t>(stored)) == kAdvancedRuleOk &&
          !fresh.rules.empty()) {
        CAdvancedRule* rule = fresh.rules.front();
        fresh.rules.erase(fresh.rules.begin());
        data->RemoveAdvancedRule(stored);
        data->AddAdvancedRule(rule);  // the data owns it from here
      }
    }
    return int32_t{kAdvancedRuleOk};
  });
}

extern "C" LX_EXPORT int32_t BatchDeleteAdvancedRules(const char* idListJson) {
  return Guarded(LX_HERE, "AOLB::BatchDeleteAdvancedRules", int32_t{kAdvancedRuleStoreFailed}, [&] {
    std::vector<int32_t> ids;
    enumAdvancedOLBWorkflow_Error status =
        Workflow().GetProvider().BatchDeleteAdvancedRules(Text(idListJson).c_str(), ids);
    if (status == kAdvancedRuleOk)
      if (COLBWorkflowData* data = Workflow().GetWorkflowData())
        for (int32_t ruleId : ids) data->RemoveAdvancedRule(ruleId);
    return static_cast<int32_t>(status);
  });
}

extern "C" LX_EXPORT int32_t DeleteAdvancedRule(uint32_t id) {
  return Guarded(LX_HERE, "AOLB::DeleteAdvancedRule", int32_t{kAdvancedRuleStoreFailed}, [id] {
    const auto ruleId = static_cast<int32_t>(id);
    enumAdvancedOLBWorkflow_Error status = Workflow().GetProvider().DeleteAdvancedRule(ruleId);
    if (status == kAdvancedRuleOk)
      if (COLBWorkflowData* data = Workflow().GetWorkflowData()) data->RemoveAdvancedRule(ruleId);
    return static_cast<int32_t>(status);
  });
}

extern "C" LX_EXPORT int32_t GetAdvancedRules(char** out) {
  std::string document;
  int32_t status =
      Guarded(LX_HERE, "AOLB::GetAdvancedRules", int32_t{kAdvancedRuleSetupFailed}, [&] {
        RuleList stored;
        enumAdvancedOLBWorkflow_Error read =
            Workflow().GetProvider().QueryAllAdvancedRules(stored.rules);
        if (read != kAdvancedRuleOk) return static_cast<int32_t>(read);
        return RulesDocument(stored.rules, document);
      });
  return HandOut(out, document, status);
}

extern "C" LX_EXPORT int32_t LoadAdvancedRuleById(char** out, uint32_t id) {
  std::string document;
  int32_t status =
      Guarded(LX_HERE, "AOLB::LoadAdvancedRuleById", int32_t{kAdvancedRuleCannotRead}, [&] {
        RuleList stored;
        enumAdvancedOLBWorkflow_Error read =
            Workflow().GetProvider().QueryAdvancedRules(stored.rules, true, id);
        if (read != kAdvancedRuleOk) return static_cast<int32_t>(read);
        if (stored.rules.empty()) return int32_t{kAdvancedRuleIncomplete};
        return RulesDocument(stored.rules, document);
      });
  return HandOut(out, document, status);
}

extern "C" LX_EXPORT char* getTransactions(int32_t recordNumber, bool open) {
  Util::TString document;
  GuardedVoid(LX_HERE, "AOLB::error in getTransactions", [&] {
    std::string account = std::to_string(recordNumber);
    if (open)
      Workflow().OpenWorkflowForAccount(account.c_str(), document);
    else
      Workflow().RefreshWorkflowXML(account.c_str(), document);
  });
  return LocalCopy(document.c_str());  // the caller's, freed with LocalFree
}

extern "C" LX_EXPORT bool isIdxTxn() {
  return Guarded(LX_HERE, "AOLB::error in isIdxTxn", false, [] { return Workflow().GetIdxFlag(); });
}

extern "C" LX_EXPORT int32_t updateBulkIdxTransaction() {
  return Guarded(LX_HERE, "AOLB::error in updateBulkIdxTransaction", kServiceUpdateFailed, [] {
    return Workflow().UpdateBulkIdxTransaction() ? int32_t{0} : kServiceUpdateFailed;
  });
}

extern "C" LX_EXPORT bool SetOlbLxdtMatchedPairOnceConfirmMatch(const char* downloadedId,
                                                                const char* registerId) {
  return Guarded(LX_HERE, "AOLB::error in SetOlbLxdtMatchedPairOnceConfirmMatch", false, [&] {
    long downloaded = std::atol(Text(downloadedId).c_str());
    long lx = std::atol(Text(registerId).c_str());
    return Workflow().SetOlbLxdtTxnPairOnConfirmedMatchNative(downloaded, lx) == 0;
  });
}

extern "C" LX_EXPORT int32_t SaveCCTransactionsDetailsToDB(int32_t first, const char* ofx,
                                                           int32_t second, const char* firstText,
                                                           const char* secondText) {
  return Guarded(LX_HERE, "AOLB::SaveCCTransactionsDetailsToDB", kFrontEndStatementNotWritten, [&] {
    const std::string text = StatementFileText(Text(ofx));
    // A file of its own, made exclusively and readable by its owner alone, so that no other
    // process can read or replace the statement before it is imported.
    std::string path;
    FILE* file = Util::_LXCreateUniqueFile(StatementFolder().c_str(), "cctrans", ".lxo", path);
    if (!file) {
      LogError(LX_HERE, "AOLB::SaveCCTransactionsDetailsToDB: the statement file cannot be made");
      return kFrontEndStatementNotWritten;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written) {
      // A statement cut short is never imported: part of it would land in the register.
      LXunlink(path.c_str());
      LogError(LX_HERE, "AOLB::SaveCCTransactionsDetailsToDB: the statement file was not written");
      return kFrontEndStatementNotWritten;
    }
    long status = 0;
    try {
      status = WebConnectController::LXImportCustomerCentertransactions(
          first, path.c_str(), second, Text(firstText).c_str(), Text(secondText).c_str());
    } catch (...) {
      LXunlink(path.c_str());
      throw;
    }
    LXunlink(path.c_str());
    return static_cast<int32_t>(status);
  });
}
