// What the bank-feeds model reads of the company file for one account, behind one narrow
// interface: the module's own reads through the workflow controller's data provider.
#pragma once

#include <cstdint>

#include "bankfeeds/model/list_collections.h"
#include "bankfeeds/model/workflow_data.h"

// Workflow codes of the reading.
constexpr int32_t kWorkflowCannotReadDownloaded = -106;
constexpr int32_t kWorkflowUnknownAccount = -133;

class IWorkflowDataSource {
 public:
  virtual ~IWorkflowDataSource() = default;
  // The current account: record number, name, type name and the account row the centre
  // shows; -133 for an account that is not stored.
  virtual int32_t ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) = 0;
  // The current account's downloaded transactions still to review; -106 for an account that
  // is not stored.
  virtual int32_t ReadDownloadedTransactions(COLBWorkflowData& data) = 0;
  // The register list of the manual match, and as candidates the transactions inside the
  // match window.
  virtual int32_t ReadRegisterTransactions(COLBWorkflowData& data) = 0;
  // The account tree into the data's accounts.
  virtual int32_t ReadAccounts(COLBWorkflowData& data) = 0;
  virtual int32_t ReadClasses(CLXClasses& root) = 0;
  // The company preferences the front end obeys.
  virtual int32_t ReadConstraints(COLBWorkflowData& data) = 0;
};

// The source in use; null puts the module's own back.
IWorkflowDataSource& GetWorkflowDataSource();
void SetWorkflowDataSource(IWorkflowDataSource* source);

// Fills a new workflow data for the account as the centre opens it: the account, margins of
// 60 days before and 30 after, its downloaded transactions, a match window over their dates,
// the register, the account tree and the constraints. 0, or the code of the first read that
// failed.
int32_t LoadWorkflowData(int32_t recNum, COLBWorkflowData& data);
