// The checks every road to the online engine runs first: whether the host may go online now
// (taking exclusive use for the session), and whether the outbox has anything ticked. Each
// check writes its line to the host's log, so a support reader sees which one stopped a
// connection.
#pragma once

#include <cstdint>

class BankInternals;
class OLBItemList;

class OLConnectionController {
 public:
  enum SessionType : int32_t { kWebConnect = 0, kDirectConnect = 1 };

  // The checks in their order; the first that fails ends them with false. takeLock takes the
  // exclusive use of the session type (context 16 Direct Connect, 15 Web Connect), which stays
  // taken for the caller to release. Without a bank (file imports) the checks end after the
  // lock. With one, a success leaves the bank context without items.
  static bool CanGoOnline(SessionType type, BankInternals* bank, bool takeLock);
  // An unprocessed service-provider change of the bank stops going online: its alert is shown
  // and the centre refreshed afterwards.
  static bool CheckForMigrationAlerts(const BankInternals* bank);
  // True when an item of the outbox is ticked; else warning 107/23.
  static bool HasItemsToSend(const OLBItemList& outbox);
};

// Whether a company file is open, as the going-online checks ask it.
bool olbIsSystemOpen();
