// "inquiry BANK --payment N [--text T]": asks the bank about a sent bill payment (its
// transaction number in the register): a plain inquiry, or a message with the user's text, sent
// with the next send; prints the payment's status as the bank last gave it.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_entry.h"

namespace {

// Bytes of the buffer the module writes the payment's status into; its size goes along with the
// pointer.
constexpr size_t kStatusSize = 256;
// Counted after conversion to Windows-1252, where each character is one byte. The help text of
// --text spells out the same 1080, so the two change together.
constexpr size_t kMaxText = 1080;

int CmdInquiry(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("BANK");
  const std::string id = parsed.Value("--payment");
  // Digits only, so a sign, a blank or a letter is refused, and nine of them at most keep the
  // number at 999999999 or less, within 32 bits.
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos)
    return Fail(
        "inquiry needs --payment N, the transaction number of a sent bill payment "
        "(lorvanix register ACCOUNT lists them)");
  // Converted before it is measured: an é is two bytes in UTF-8 but one here, so 1080 of them
  // still pass.
  std::string text = Util::Utf8ToCp1252(parsed.Value("--text"));
  if (text.size() > kMaxText)
    return Fail("an inquiry's text has at most " + std::to_string(kMaxText) + " characters");
  auto inquire = LX_MODULE_ENTRY(console.module(), LXBPaymentInquiry);
  if (!inquire) return Fail("the online module sends no payment inquiries");
  std::string bank = Util::Utf8ToCp1252(given);
  char status[kStatusSize] = {};
  // One result carries three outcomes: negative is a failure, 0 a plain inquiry, and above 0 the
  // number of the saved message. Without --text the text passed is empty.
  int64_t saved = inquire(bank.c_str(), PaymentLineOf(id), text.c_str(), status, sizeof status);
  // The two specific codes are tested before the general negative case, which would otherwise
  // swallow them.
  if (saved == -2) return Fail("no sent bill payment " + id + " at " + given);
  if (saved == -3) return Fail("a stop payment is pending for payment " + id);
  if (saved < 0) return Fail("the inquiry could not be saved");
  std::printf("%s\n", Util::Cp1252ToUtf8(status).c_str());
  if (saved)
    std::printf("Inquiry message %lld about payment %s waits to be sent to %s.\n",
                static_cast<long long>(saved), id.c_str(), given.c_str());
  else
    std::printf("A payment inquiry about payment %s waits to be sent to %s.\n", id.c_str(),
                given.c_str());
  return kExitDone;
}

CommandRegistrar kInquiryCommands({
    {362,
     "inquiry",
     {Word("BANK").Required(),
      Option("--payment", "N", "the sent bill payment: its transaction number in the register")
          .Required(),
      Option("--text", "T", "the message, at most 1080 characters")},
     "asks the bank about a sent bill payment, with or without a message",
     "Shows the payment's status and queues the inquiry for the bank's next send: without\n"
     "--text a plain inquiry on the payment, with it a message of the text. The bank's answer\n"
     "comes with that send: a payment the bank canceled or failed is marked stopped in the\n"
     "register, an alert says why (lorvanix alerts), and the status then reads Canceled; a\n"
     "reply the bank writes to the message is an inquiry answer in lorvanix inbox BANK.\n",
     CompanyUse::kChanges,
     true,
     CmdInquiry},
});

}  // namespace
