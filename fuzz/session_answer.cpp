// A bank server's answer as a session reads it: the reader, then everything the session makes
// of the answer (statements for the host, other aggregates, account lists, the bank's messages
// and its replies to messages sent).
#include <cstdint>
#include <string>
#include <string_view>

#include "olengine/session/ofx_exchange.h"
#include "olengine/session/ofx_mail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (bool requireEnd : {false, true}) {
    OlSession::Response answer = OlSession::ReadResponse(input, requireEnd);
    for (Ofx::Statement& statement : answer.statements) {
      OEMessageSetRs set = OlSession::ToMessageSet(statement, "BANKMSGSRSV1");
      (void)set.GetMaskedAccount();
    }
    for (const OlSession::Response::Aggregate& aggregate : answer.aggregates) {
      OEMessageSetRs set = OlSession::ToOtherSet(aggregate);
      if (aggregate.tree.Name() == "ACCTINFOTRNRS") OlSession::AccountsOf(aggregate.tree);
      if (aggregate.tree.Name() == "MAILSYNCRS") {
        std::string token;
        OlSession::MailOf(aggregate.tree, &token);
      }
      OEEmailMessage reply;
      (void)OlSession::MailReplyOf(aggregate.tree, "Was it paid?", reply);
    }
  }
  return 0;
}
