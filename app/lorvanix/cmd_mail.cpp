// "mail BANK [--compose ACCOUNT --subject S --text FILE or --write or --view N or --print N or
// --delete N]": the messages exchanged with a bank by their id. --compose keeps a message about
// the account to send with the next download (it shows in "outbox BANK"); --write opens the
// message window at the terminal; --view opens a message's window (one still to send for
// editing, the others for reading); --print writes the message to a PDF file and says where;
// --delete deletes it after its question.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"
#include "hostenv/printing.h"

#include "console.h"
#include "output.h"
#include "store_failure.h"

namespace {

// A bound in bytes on the file as read, before conversion. It is far wider than the 2000
// characters a message may have; that limit comes back from the module as kSaveMessageTooLong.
constexpr size_t kMaxTextFile = 64 * 1024;
// ListMessage compares with the bare numbers 8 and 3 for these two kinds, so a change here has to
// be made there too.
constexpr int32_t kBroadcastKind = 8;
constexpr int32_t kInquiryKind = 3;
using DisplayMessageFn = HWND (*)(char* bankName, uint32_t id);

// Only 1 and 2 are told apart; every other state reads as received.
const char* StateName(int32_t state) {
  switch (state) {
    case 1:
      return "to send";
    case 2:
      return "sent";
    default:
      return "received";
  }
}

// Called back by the module for the messages of the bank. The context is the listing string of
// CmdMail, and each call appends one line to it, so the lines keep the order in which the module
// reports them.
void ListMessage(void* context, uint32_t id, int32_t kind, int32_t state, const char* date,
                 const char* text) {
  std::string line = EscapeText(Util::Cp1252ToUtf8(text ? text : ""));
  // Text that is empty or all blanks gives npos, and substr(npos) would throw, so that case
  // becomes an empty string. Only leading blanks are dropped.
  size_t start = line.find_first_not_of(' ');
  line = start == std::string::npos ? std::string() : line.substr(start);
  char head[48];
  // The id is right-aligned to four places and the date padded to ten, so id 7 is preceded by five
  // blanks in all. snprintf cuts an overlong date instead of running past the buffer.
  std::snprintf(head, sizeof head, "  %4u  %-10s  ", id, date);
  *static_cast<std::string*>(context) += head + line + "  (" +
                                         (kind == 8   ? "broadcast, "
                                          : kind == 3 ? "payment inquiry, "
                                                      : "") +
                                         StateName(state) + ")\n";
}

// Reads the file in binary, so its line ends reach the message unchanged. On false, error holds
// the sentence to show; a file of exactly 65536 bytes still passes.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), {});
  if (text.size() > kMaxTextFile) {
    error = path + " is longer than a message can be";
    return false;
  }
  return true;
}

// Options, account, file and letters are checked in that order before the module is asked to save,
// so a refusal up to there leaves nothing stored.
int Compose(Console& console, const std::string& bank, const std::string& account,
            const std::string& subject, const std::string& file) {
  if (subject.empty() || file.empty()) return Fail("--compose takes --subject S and --text FILE");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(account));
  if (!recNum) return Fail("no account named " + account);
  std::string text;
  std::string error;
  if (!ReadText(file, text, error)) return Fail(error);
  // Subject and text are checked while still UTF-8, ahead of the conversion to Windows-1252
  // further down.
  if (std::string refusal = TextNotHeld("--subject", subject); !refusal.empty())
    return Fail(refusal);
  // The letters are named; the whole text is not repeated.
  if (std::string letters = LettersNotHeld(text); !letters.empty())
    return Fail("the text of " + file +
                " has letters the company file cannot hold (it keeps Western European text, "
                "Windows-1252): " +
                letters);
  auto save = LX_MODULE_ENTRY(console.module(), LXBSaveBankMessage);
  if (!save) return Fail("the online module cannot keep messages");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  std::string hostText = Util::Utf8ToCp1252(text);
  std::string hostSubject = Util::Utf8ToCp1252(subject);
  // The sender is the company, as the message window and the payment inquiries give it.
  int32_t id = save(hostBank.c_str(), recNum, nullptr, hostSubject.c_str(), hostText.c_str());
  // The result is either one of the named failure codes or the new message's id. Whatever has no
  // case here is printed as an id, so a further failure code needs its own case.
  switch (id) {
    case kSaveMessageNoAccount:
      return Fail("no account named " + account);
    case kSaveMessageNotAtBank:
      return Fail(account + " is not an online account at " + bank);
    case kSaveMessageTooLong:
      return Fail("a message has a subject of at most 70 and a text of at most 2000 characters");
    case kSaveMessageNotStored:
      return Fail(NotStoredMessage("the message"));
    case kSaveMessageNotTaken:
      return Fail(bank + " takes no messages: its profile offers none");
    case kSaveMessageInRecovery:
      return Fail("online data cannot be changed until the last online connection is completed");
    default:
      std::printf("Message %d to %s is kept until the next download sends it.\n", id, bank.c_str());
      return kExitDone;
  }
}

// The kind of the bank's message of the id (-1 when there is none).
int32_t KindOf(const ModuleLoader& m, const std::string& hostBank, uint32_t id) {
  // Carries the wanted id into the callback and the kind out of it; kind stays -1 if no message
  // matches.
  struct Found {
    uint32_t id;
    int32_t kind = -1;
  } found{id};
  auto list = LX_MODULE_ENTRY(m, LXBListBankMail);
  if (!list) return -1;
  // The lambda captures nothing, so it converts to the plain function pointer the module takes,
  // and its state travels through the context pointer. The list's own result is not looked at: for
  // an unknown bank, too, the answer is the -1 set beforehand.
  list(
      hostBank.c_str(),
      [](void* context, uint32_t each, int32_t kind, int32_t, const char*, const char*) {
        auto* f = static_cast<Found*>(context);
        if (each == f->id) f->kind = kind;
      },
      &found);
  return found.kind;
}

// Opens a message window of the module and puts it to the user until it is closed.
int RunMessageWindow(Console& console, const char* entry, const std::string& hostBank,
                     uint32_t id) {
  // The caller names the entry, because the two message windows share one signature and differ
  // only by name.
  auto display = console.module().FindAs<DisplayMessageFn>(entry);
  if (!display) return Fail("the online module has no message windows");
  // The entry takes a non-const char*, so it is given a writable copy rather than the caller's
  // string.
  std::string bank = hostBank;
  HWND window = display(bank.data(), id);
  // Pumped before the null test, so messages posted during the attempt are handled even when no
  // window came back.
  Host::PumpMessages();
  if (!window) return Fail("the message window did not open");
  Host::RunWindow(window);
  Host::PumpMessages();
  std::printf("The message window is closed.\n");
  return kExitDone;
}

int CmdMail(Console& console, const ParsedArgs& parsed) {
  const std::string bank = parsed.Value("BANK");
  std::string action;
  // Leaves action empty when none of the five is given, which means listing. A new action option
  // must be added here as well as to the registration below.
  for (const char* option : {"--compose", "--write", "--view", "--print", "--delete"})
    if (parsed.Given(option)) action = option;
  // Handled before the shared conversion and number parsing: Compose converts the bank name itself
  // and takes an account, not a message number.
  if (action == "--compose")
    return Compose(console, bank, parsed.Value("--compose"), parsed.Value("--subject"),
                   parsed.Value("--text"));

  std::string hostBank = Util::Utf8ToCp1252(bank);
  const ModuleLoader& m = console.module();
  if (action == "--write") {
    // The window entry returns only a handle, which could not tell an unknown bank from a window
    // that failed to open. Id 0, passed next, stands for no existing message.
    if (EBCache::MapBankNameToBID(hostBank.c_str()) == 0)
      return Fail("there is no online bank named " + bank);
    return RunMessageWindow(console, "DisplayHomeBankingMsg", hostBank, 0);
  }
  if (action.empty()) {
    auto list = LX_MODULE_ENTRY(m, LXBListBankMail);
    if (!list) return Fail("the online module has no messages");
    std::string listing;
    // Negative means an unknown bank, 0 a known bank without messages; the latter is a normal
    // result and exits as done.
    int32_t count = list(hostBank.c_str(), ListMessage, &listing);
    if (count < 0) return Fail("there is no online bank named " + bank);
    if (count == 0) {
      std::printf("No messages with %s are kept.\n", bank.c_str());
      return kExitDone;
    }
    Page("Messages with " + bank + ":\n" + listing);
    return kExitDone;
  }
  // From here on the action is --view, --print or --delete, each with a message id as its value.
  // strtoul leaves end at the first character it did not use, so "12x" stops at the x and is
  // refused, as are an empty value and 0.
  char* end = nullptr;
  const std::string& given = parsed.Value(action);
  unsigned long n = std::strtoul(given.c_str(), &end, 10);
  if (given.empty() || !end || *end || n == 0 || n > 0xFFFFFFFFul)
    return Fail("a message number is its id");
  uint32_t id = static_cast<uint32_t>(n);
  if (action == "--view") {
    if (EBCache::MapBankNameToBID(hostBank.c_str()) == 0)
      return Fail("there is no online bank named " + bank);
    // The kind is looked up first because it decides which window entry opens the message, and
    // whether one does at all.
    int32_t kind = KindOf(m, hostBank, id);
    if (kind < 0) return Fail(bank + " has no message " + std::to_string(id));
    if (kind == kInquiryKind)
      return Fail("a payment inquiry is shown by lorvanix inbox BANK --view");
    return RunMessageWindow(
        console, kind == kBroadcastKind ? "DisplayBroadcastMsg" : "DisplayHomeBankingMsg", hostBank,
        id);
  }
  // Both entries must be present even though only one is called, so a module lacking either
  // refuses both actions.
  auto print = LX_MODULE_ENTRY(m, LXBPrintBankMail);
  auto remove = LX_MODULE_ENTRY(m, LXBDeleteBankMail);
  if (!print || !remove) return Fail("the online module has no messages");
  // The result is dropped on purpose: it clears what was recorded earlier, so the call after
  // printing reports this message's file.
  Host::TakePrintedFiles();
  int32_t done = (action == "--print" ? print : remove)(hostBank.c_str(), id);
  Host::PumpMessages();
  if (done < 0) return Fail("there is no online bank named " + bank);
  if (done == 0) return Fail(bank + " has no message " + std::to_string(id));
  if (action == "--print") {
    std::vector<std::string> printed = Host::TakePrintedFiles();
    // Tested before back() is used, which is undefined on an empty vector. A print that produced
    // no file is thus a failure even though the module found the message.
    if (printed.empty()) return Fail("message " + std::to_string(id) + " could not be printed");
    std::printf("Printed message %u to %s\n", id, printed.back().c_str());
  }
  return kExitDone;
}

// The five actions share group 1 of OneOf, while --subject and --text are tied to --compose. The
// 70 and 2000 in these texts are repeated in Compose's error message and must stay in step with
// it.
CommandRegistrar kMailCommands({
    {134,
     "mail",
     {Word("BANK", "the name of a bank").Required(),
      Option("--compose", "ACCOUNT",
             "keeps a message about the account until the next download sends it (it shows in "
             "lorvanix outbox BANK)")
          .OneOf(1)
          .Writes(),
      Option("--subject", "S", "the subject of the message --compose keeps, at most 70 characters")
          .Required()
          .With("--compose"),
      Option("--text", "FILE", "the file of its text, at most 2000 characters")
          .Required()
          .With("--compose"),
      Flag("--write",
           "opens the message window: the bank, From, Subject, the account it is about and the "
           "Message, then OK keeps it to send (Print prints)")
          .OneOf(1)
          .Writes(),
      Option("--view", "N",
             "opens message N's window: one still to send for editing, the others for reading")
          .OneOf(1),
      Option("--print", "N",
             "writes message N to a PDF file in the settings folder's Prints/ folder and says "
             "where")
          .OneOf(1),
      Option("--delete", "N", "deletes message N after its question").OneOf(1).Writes()},
     "lists the messages with the bank, writes one, shows, prints or deletes one",
     "Without options the messages with the bank are listed by their id: saved to send, sent\n"
     "and received, then the broadcast messages.\n",
     CompanyUse::kExisting,
     true,
     CmdMail},
});

}  // namespace
