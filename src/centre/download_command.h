// The host command "download_transactions": downloads the statement of an account, opens
// the centre on a bank, or starts the sign-up.
#pragma once

#include "host/listlib.h"
#include "host/uicmd.h"

class CDownloadTransactionsCmd : public LXCommand {
 public:
  CDownloadTransactionsCmd(HINSTANCE instance, const char* name) : LXCommand(instance, name) {}
  ~CDownloadTransactionsCmd() override = default;
  // 0 when handled, 1 when the account argument is refused.
  long Execute(const CArguments& args, const LXCommandMap* map) override;
  void ExecuteForAccount(const CAccnt& account);
  void ExecuteForBID(const CArguments& args);
};

bool IsDownloadAccountType(const CAccnt& account);

class BankInternals;
class OLBItemList;
// The Web Connect road of a send: the bank's download page for the ticked items; true when
// the page was opened.
bool SendByWebConnect(OLBItemList& outbox, BankInternals& bank);
