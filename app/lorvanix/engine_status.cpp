// Words for the engine's statuses.
#include "engine_status.h"

#include "host/olengine/net.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"

namespace {

// Turns an engine status number into a phrase for the user, with the number kept in it. A failed
// connection is first looked up by the error of the last session exchange, which is more exact;
// all other statuses, and connection errors without words of their own, go to a fixed table. A
// number found in neither still gets a generic sentence, so the result is never empty.
struct StatusWords {
  EBStatus status;
  const char* words;
};

// The search takes the first row that matches, so a second row for the same status would never be
// shown.
constexpr StatusWords kWords[] = {
    {kEBStatusOk, "done"},
    {kEBStatusProfileChanged, "the bank's profile or branding information changed"},
    {kEBStatusNoDialogData, "the engine had no data for the session's window"},
    {kEBStatusCancelled, "cancelled"},
    {kEBStatusNoErrorDialog, "stopped; nothing was lost"},
    {kEBStatusNoNewTransactions, "no new transactions"},
    {kEBStatusInternal, "an internal error of the online engine"},
    {kEBStatusNotHandled, "the bank's answer said nothing about the request"},
    {kEBStatusNothingToSend, "nothing to send"},
    {kEBStatusConnectFailed, "the bank's server could not be reached"},
    {kEBStatusBrokenLink, "the bank's server address does not answer"},
    {kEBStatusTimeout, "the bank's server did not answer in time"},
    {kEBStatusReadReplyFailed, "the bank's answer was cut, damaged or not OFX"},
    {kEBStatusFIRefused, "the bank refused the request"},
    {kEBStatusProfileExpired, "the bank's profile has expired"},
    {kEBStatusBrandingExpired, "the bank's branding has expired"},
    {kEBStatusAccountUnknown, "the bank does not know the account"},
    {kEBStatusSPChangeOK, "the bank's service provider changed"},
    {kEBStatusSignOnRefused, "the bank refused the sign-on (user ID or PIN)"},
    {kEBStatusMustChangePin, "the bank asks for a new PIN"},
    {kEBStatusPinLocked, "the PIN is locked at the bank"},
    {kEBStatusPinChangeFailed, "the PIN change failed"},
    {kEBStatusNotOfx, "the file is not an OFX file"},
    {kEBStatusDamagedFile, "the file is cut short or damaged"},
    {kEBStatusUnreadable, "the file could not be read"},
    {kEBStatusNotSetUp, "no account of the company file is linked to the statement's account"},
    {kEBStatusNotStored, "the statement could not be stored in the company file"},
};

// A connection that failed, in the words of what failed in the last exchange.
const char* ConnectionWords() {
  switch (LastSessionExchangeError()) {
    case OENetError::kNotTrusted:
      return "the bank's server is not trusted: no root of the module's root list vouches for its "
             "certificate";
    case OENetError::kHandshake:
      return "no secure connection could be made with the bank's server";
    case OENetError::kResolve:
      return "the name of the bank's server could not be found";
    case OENetError::kSetup:
      return "the connection to the bank's server could not be prepared";
    // Null is no failure here: it sends the caller on to the table's general words for a failed
    // connection.
    default:
      return nullptr;
  }
}

}  // namespace

std::string EngineStatusWords(int32_t status) {
  // The exchange error is asked for only when the status is a failed connection; otherwise an
  // error left from an earlier exchange could replace the words of an unrelated status.
  if (const char* words = status == kEBStatusConnectFailed ? ConnectionWords() : nullptr)
    return std::string(words) + " (" + std::to_string(status) + ")";
  for (const StatusWords& w : kWords)
    if (w.status == status) return std::string(w.words) + " (" + std::to_string(status) + ")";
  // A status without a row keeps its number, the one thing that can still identify it.
  return "status " + std::to_string(status) + " of the online engine";
}
