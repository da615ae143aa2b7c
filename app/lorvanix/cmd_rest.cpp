// "rest METHOD PATH [--body TEXT]": one call of the maker's EWS service through the module's
// REST client (PATH below the service's base URL, [EWS] "EWSEndPointURL"), or of a whole URL.
// Only https addresses of the service domain are sent. "rest token [NAME]" keeps a token of
// the host's token store (NAME "PayrollService" by default), read from standard input without
// echo.
#include <cstdio>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"
#include "terminal_user.h"

namespace {

void PrintReply(void* /*context*/, const char* body) {
  if (body && *body) std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(body)).c_str());
}

int CmdToken(Console& /*console*/, const ParsedArgs& args) {
  std::string name = args.Value("NAME", "PayrollService");
  std::fprintf(stderr, "Token for %s: ", name.c_str());
  std::string token;
  if (!ReadTerminalLine(token, true)) return Fail("no token was given");
  if (!SimpleAuthTokenStore::GetInstance().SetSimpleAuthToken(name.c_str(), token))
    return Fail("the token store cannot keep the token");
  std::printf("%s %s.\n", token.empty() ? "Removed the token of" : "Kept the token of",
              name.c_str());
  return kExitDone;
}

int CmdRest(Console& console, const ParsedArgs& args) {
  auto call = LX_MODULE_ENTRY(console.module(), LXBRestCall);
  if (!call) return Fail("the online module has no REST client");
  std::string body = args.Value("--body");
  const char* headers = body.empty() ? "" : "Content-Type: application/json\n";
  int32_t result = call(args.Value("METHOD").c_str(), args.Value("PATH").c_str(), body.c_str(),
                        headers, PrintReply, nullptr);
  switch (result) {
    case 1:
      return kExitDone;
    case -1:
      return Fail("the URL is refused: only https addresses of the service domain are sent");
    case -2:
      return Fail(
          "the client cannot call: no API key in the token store, or a URL that does "
          "not parse");
    default:
      return Fail("the call failed (see Logs/lorvanix.log)");
  }
}

CommandRegistrar kRestCommands({
    {146,
     "rest",
     {Word("METHOD").Required(), Word("PATH").Required(),
      Option("--body", "TEXT", "the request's body, sent as JSON")},
     "calls the maker's EWS service through the module's REST client",
     "PATH is below the service's base URL ([EWS] EWSEndPointURL), with the API key of the\n"
     "token store as the query, or a whole URL (sent without the key). Only https addresses\n"
     "of the service domain are sent; anything else is refused before a connection is made.\n"
     "lorvanix rest token keeps the tokens the client signs in with.\n",
     CompanyUse::kExisting,
     true,
     CmdRest},
    {147,
     "rest token",
     {Word("NAME")},
     "keeps a token of the host's token store for the REST client",
     "Reads the token without echo and keeps it under NAME (PayrollService by default), in a\n"
     "file only its owner may read; an empty token removes it.\n",
     CompanyUse::kExisting,
     true,
     CmdToken},
});

}  // namespace
