// The one table from OFX status codes to engine statuses, and the statuses of exchanges
// that failed. The module acts on the engine statuses (PIN change on 331, cache refresh on
// 236, no dialog on 82); the texts are what the user reads.
#include "olengine/session/session_status.h"

#include <ctime>
#include <string>

#include "host/olengine/net.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"

namespace OlSession {

namespace {

struct CodeRow {
  int code;
  EBStatus status;
  const char* text;
};

// OFX code -> engine status, text for the user.
constexpr CodeRow kCodes[] = {
    {0, kEBStatusOk, ""},
    {1, kEBStatusOk, ""},  // the client is up to date
    {2000, kEBStatusFIRefused, "The financial institution could not process the request."},
    {2001, kEBStatusAccountUnknown, "The financial institution reports the account as not valid."},
    {2002, kEBStatusAccountUnknown, "The financial institution reports an error with the account."},
    {2003, kEBStatusAccountUnknown, "The financial institution could not find the account."},
    {2004, kEBStatusAccountUnknown, "The financial institution reports the account as closed."},
    {2005, kEBStatusAccountUnknown, "The account is not authorized for online access."},
    {2006, kEBStatusAccountUnknown, "The financial institution could not find the source account."},
    {2007, kEBStatusAccountUnknown, "The source account is closed."},
    {2008, kEBStatusAccountUnknown, "The source account is not authorized for online access."},
    {2009, kEBStatusAccountUnknown,
     "The financial institution could not find the destination account."},
    {2010, kEBStatusAccountUnknown, "The destination account is closed."},
    {2011, kEBStatusAccountUnknown, "The destination account is not authorized."},
    {2012, kEBStatusFIRefused, "The financial institution does not accept the amount."},
    {2014, kEBStatusFIRefused, "The date of the request is too soon."},
    {2015, kEBStatusFIRefused, "The date of the request is too far in the future."},
    {2016, kEBStatusFIRefused, "The transaction was already committed."},
    {2017, kEBStatusFIRefused, "The transaction was already cancelled."},
    {2018, kEBStatusFIRefused, "The financial institution does not know the transaction."},
    {2019, kEBStatusNoErrorDialog, "The financial institution had already received this request."},
    {2020, kEBStatusFIRefused, "The financial institution does not accept the date."},
    {2021, kEBStatusFIRefused,
     "The financial institution does not support this version of the request."},
    {2027, kEBStatusFIRefused, "The financial institution does not accept the date range."},
    {2028, kEBStatusFIRefused,
     "The financial institution does not know an element of the request."},
    {13504, kEBStatusFIRefused,
     "The sign-on did not name the financial institution as the institution expects."},
    {15000, kEBStatusMustChangePin, "The financial institution requires you to change your PIN."},
    {15500, kEBStatusSignOnRefused, "The user ID or PIN is not correct."},
    {15501, kEBStatusSignOnRefused, "The customer account is already in use."},
    {15502, kEBStatusPinLocked, "Your PIN is locked. Contact your financial institution."},
    {15503, kEBStatusPinChangeFailed, "The financial institution could not change your PIN."},
    {15504, kEBStatusFIRefused, "The financial institution could not complete the sign-on."},
    {15505, kEBStatusFIRefused, "The financial institution does not support this country."},
    {15506, kEBStatusSignOnRefused,
     "The financial institution does not accept a sign-on without user ID and PIN."},
    {15507, kEBStatusMustChangePin, "The financial institution requires you to change your PIN."},
    {15508, kEBStatusSignOnRefused, "The transfer password is not correct."},
    {15510, kEBStatusSignOnRefused, "The financial institution does not accept this application."},
    {15511, kEBStatusFIRefused, "Contact your financial institution before you sign on again."},
    {15512, kEBStatusSignOnRefused, "The financial institution requires an authentication token."},
    {15513, kEBStatusSignOnRefused, "The authentication token is not valid."},
};

constexpr size_t kMaxBankMessage = 255;

std::string WithBankMessage(std::string text, const std::string& message) {
  if (message.empty()) return text;
  std::string said = message.substr(0, kMaxBankMessage);
  return text + " The financial institution says: \"" + said + "\"";
}

}  // namespace

StatusOutcome OfStatusCode(int code, const std::string& message) {
  for (const CodeRow& row : kCodes)
    if (row.code == code) return {row.status, row.status ? WithBankMessage(row.text, message) : ""};
  // Codes the table lacks: sign-on codes refuse the sign-on, the others the request.
  EBStatus status = code >= 15000 && code < 16000 ? kEBStatusSignOnRefused : kEBStatusFIRefused;
  return {status,
          WithBankMessage("The financial institution reported error " + std::to_string(code) + ".",
                          message)};
}

StatusOutcome OfNetResult(const OENetResult& result) {
  // The network's own words follow the engine's sentence.
  const std::string detail = result.errorText.empty() ? "" : " Details: " + result.errorText + ".";
  switch (result.error) {
    case OENetError::kOk:
      return {kEBStatusOk, ""};
    case OENetError::kBadAddress:
      return {kEBStatusBrokenLink,
              "Lorvanix has no secure (https) address for the financial institution's server."};
    case OENetError::kSetup:
      return {kEBStatusConnectFailed, "The connection could not be prepared." + detail};
    case OENetError::kResolve:
      return {kEBStatusConnectFailed,
              "The name of the financial institution's server could not be found." + detail};
    case OENetError::kConnect:
      return {kEBStatusConnectFailed,
              "Lorvanix could not connect to the financial institution's server." + detail};
    case OENetError::kNotTrusted:
      return {kEBStatusConnectFailed,
              "The financial institution's server could not be verified: its certificate is not "
              "trusted. Nothing was sent." +
                  detail};
    case OENetError::kHandshake:
      return {kEBStatusConnectFailed,
              "A secure connection to the financial institution's server could not be made. "
              "Nothing was sent." +
                  detail};
    case OENetError::kTimeout:
      return {kEBStatusTimeout, "The financial institution's server did not answer in time."};
    case OENetError::kCutShort:
      return {kEBStatusReadReplyFailed,
              "The connection was cut before the answer was complete; nothing of it was kept."};
    case OENetError::kTooLarge:
      return {kEBStatusReadReplyFailed, "The financial institution's answer is too large."};
    case OENetError::kHttpStatus:
      if (result.httpStatus == 404 || result.httpStatus == 410)
        return {kEBStatusBrokenLink,
                "The financial institution's server address is out of date." + detail};
      return {kEBStatusReadReplyFailed,
              "The financial institution's server answered with an error." + detail};
    case OENetError::kAborted:
      return {kEBStatusCancelled, "The connection was stopped."};
  }
  return {kEBStatusConnectFailed, "The exchange with the financial institution failed."};
}

namespace {

OENetError g_lastExchange = OENetError::kOk;

}  // namespace

void NoteExchange(OENetError error) { g_lastExchange = error; }

namespace {

StatusOutcome& LastError() {
  static StatusOutcome last{kEBStatusOk, ""};
  return last;
}

}  // namespace

void NoteLastError(EBStatus status, const std::string& text) { LastError() = {status, text}; }

std::string LastErrorText(EBStatus status) {
  return LastError().status == status ? LastError().text : std::string();
}

std::string SessionTimeText(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%m/%d/%Y at %H:%M", &tm);
  return text;
}

}  // namespace OlSession

std::string GetEBStatusText(EBStatus status) {
  switch (status) {
    case kEBStatusOk:
      return "";
    case kEBStatusCancelled:
      return "The online session was stopped.";
    case kEBStatusNoNewTransactions:
      return "There were no new transactions.";
    case kEBStatusInternal:
      return "The online session could not be run.";
    case kEBStatusNotHandled:
      return "The financial institution did not answer a request.";
    case kEBStatusNothingToSend:
      return "There was nothing to send.";
    case kEBStatusConnectFailed:
      return "Lorvanix could not connect to the financial institution's server.";
    case kEBStatusBrokenLink:
      return "The financial institution's server address is not usable.";
    case kEBStatusTimeout:
      return "The financial institution's server did not answer in time.";
    case kEBStatusReadReplyFailed:
      return "The financial institution's answer could not be read.";
    case kEBStatusFIRefused:
      return "The financial institution could not process the request.";
    case kEBStatusAccountUnknown:
      return "The financial institution does not know the account.";
    case kEBStatusSignOnRefused:
      return "The user ID or PIN is not correct.";
    case kEBStatusMustChangePin:
      return "The financial institution requires you to change your PIN.";
    case kEBStatusPinLocked:
      return "Your PIN is locked. Contact your financial institution.";
    case kEBStatusPinChangeFailed:
      return "The financial institution could not change your PIN.";
    case kEBStatusNotOfx:
      return "The file is not an OFX file.";
    case kEBStatusDamagedFile:
      return "The file is incomplete or damaged.";
    case kEBStatusUnreadable:
      return "The file could not be read.";
    case kEBStatusNotSetUp:
      return "The account is not set up for online banking.";
    default:
      return "The online session ended with error " + std::to_string(status) + ".";
  }
}

OENetError LastSessionExchangeError() { return OlSession::g_lastExchange; }
