// Going online from the online banking centre for its selected bank: the items the user marked
// to be sent, kind after kind, go by the road the bank's accounts prefer (the Web Connect
// provider, through the bank-feeds service or the bridge's download; Web Connect; or Direct
// Connect, with the unmatched downloads counted before and after), then the new downloads are
// categorized and announced. The sends and downloads are those of the going-online
// controllers; this only builds their send list and chooses the road.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"

#include "centre/master_controller.h"

class COLBCenterData;
class OutboxListItem;

// Which items the user marked to be sent (the centre's to-be-sent marks). An unset test marks
// every item, as a centre freshly loaded does.
struct CentreSendMarks {
  // Whether the statement of the account (record number) is downloaded.
  std::function<bool(int32_t accountRecNum)> download;
  // Whether the register item (a payment, transfer, inquiry or cancellation, by the target's
  // id) or the message (by its id) of the outbox kind goes.
  std::function<bool(short itemKind, uint32_t id)> send;
  // The last day the account's statement was brought up to date; the null date when unknown.
  std::function<DateType32(int32_t accountRecNum)> lastUpdated;
};

// The marks of the centre's data: its download choices, the to-be-sent flags of its queued
// requests (an item the data does not hold is not sent) and its accounts' last updates.
// The data must outlive the marks.
CentreSendMarks MarksFromCenterData(const COLBCenterData& data);

// How a run went, for the console: the send list as it was built, the road taken, the unmatched
// downloads of the bank's accounts before and after, and the session's text.
struct CentreGoOnlineReport {
  enum class Road { kNone, kProviderFeeds, kProviderBridge, kWebConnect, kDirectConnect };
  struct Item {
    std::string text;
    int32_t kind = 0;
    bool selected = false;
  };
  std::vector<Item> items;
  Road road = Road::kNone;
  bool lockFailed = false;
  bool sent = false;
  long unmatchedBefore = 0;
  long unmatchedAfter = 0;
  // The accounts whose downloads were announced, in order.
  std::vector<int32_t> announced;
  std::string sessionText;
  // What an interrupted connection completed before the run; empty when none was.
  std::string recoveryText;
};

// Goes online for the bank: 0, or the centre's code (-304 a name of 64 characters or more or no
// bank with online accounts, -309 a bank without an id, -310 a Direct Connect send that did not
// complete), or the engine's last error of the session. data (may be null) receives the
// bank-feeds service's accounts the provider road reads, widens the counts to the bank's every
// account in the advanced mode when its default download flag is set, and has every online
// payment marked to be sent again after a run that answered 0.
long CentreRunGoOnline(const std::string& fiName, const CentreSendMarks& marks,
                       COLBCenterData* data, CentreGoOnlineReport* report);

// While a run talks to the bank: the centre's windows refuse to close.
bool IsCentreLiveConnection();

// The unmatched downloaded rows of every online banking account of the bank added to count: 0,
// -1 when the last account's record was not valid, -301 when the rows could not be read.
long GetDownloadedTransactionsCountForSyncAll(const char* fiName, long& count);

// The dates of a download from the Web Connect provider: the last update's day from midnight,
// and the local time now, each as yyyy-mm-ddThh:mm:ss.
std::string ProviderStartText(const DateType32& lastUpdated);
std::string ProviderEndText();

// The front end's "RunGoOnline": in the advanced mode with categorization the user must be
// signed in (asked once; a refusal answers 0 and goes nowhere); an empty argument answers -305;
// else the run for the data's selected bank with its marks, whose code is the answer; after a
// run that answered 0 the reloaded centre's document is the reply and goes to the front end.
long RunGoOnlineCommand(Util::TString& argument, COLBCenterData& data);
