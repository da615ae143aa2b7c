// What the centre offers the host's pages by name: the URL commands that select a bank and
// record the supplies store's check-reorder values, the account documents of "lxx:"
// addresses, the toolbar command that opens the centre, and the sink that publishes the
// check-reorder state into the company's global values.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/uicmd.h"
#include "host/win.h"

#include "centre/signup.h"

constexpr int32_t kCentreBatchCommandType = 51;

class OLBSelectCommand : public LXCommand {
 public:
  explicit OLBSelectCommand(HINSTANCE instance);
  long Execute(const CArguments& args, const LXCommandMap* map) override;
};

class SetCheckReorderCommand : public LXCommand {
 public:
  explicit SetCheckReorderCommand(HINSTANCE instance);
  long Execute(const CArguments& args, const LXCommandMap* map) override;
};

class SetKMAccountUniqueIDCommand : public LXCommand {
 public:
  explicit SetKMAccountUniqueIDCommand(HINSTANCE instance);
  long Execute(const CArguments& args, const LXCommandMap* map) override;
};

// The toolbar's command that opens (or reopens) the centre.
class OnlineBankingCenterBatchCommand : public BatchCommand {
 public:
  OnlineBankingCenterBatchCommand() : BatchCommand(kCentreBatchCommandType) {}
  void Run() override;
  int32_t DefaultIconID() const override { return 10153; }
  int32_t DefaultFeatureArea() const override { return 5; }
  int32_t GetIconType() const override { return 13; }
};

class OnlineBankingCenterBatchHandler : public TBarHandler {
 public:
  OnlineBankingCenterBatchHandler() : TBarHandler(kCentreBatchCommandType, 60) {}
  BatchCommand* MakeCommand() override;
};

// Publishes whether checks are ordered from within the program each time a company file opens.
class CheckReorderNotify : public CNotify<CNotifyDataOpenSystem> {
 public:
  void OnNotify(const CNotifyDataOpenSystem* data) override;
};

// The documents of "lxx://Lists/Accounts.xml" and "lxx://Lists/PVSAccounts.xml": the bank,
// credit-card and current-liability accounts of the company.
long AccountsXMLProvider(const CArguments& args, char** buffer, uint32_t* size);
long PVSAccountsXMLProvider(const CArguments& args, char** buffer, uint32_t* size);
constexpr const char* kAccountsXMLAddress = "lxx://Lists/Accounts.xml";
constexpr const char* kPVSAccountsXMLAddress = "lxx://Lists/PVSAccounts.xml";

// The values web content may store through the check-reorder commands: a supplies-store id of
// 1 to 64 letters, digits, '-', '_' and '.', and a check number of 1 to 10 digits that fits
// 32 bits.
bool IsSuppliesStoreId(const std::string& text);
bool IsCheckReorderNumber(const std::string& text);

// The setup interview's use case for the page's account type: 3 "bank", 2 "cc", else 1.
OLInterviewFIUseCase SignupUseCase(const std::string& accountType);
