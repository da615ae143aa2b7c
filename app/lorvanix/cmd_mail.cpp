// "mail BANK [--compose ACCOUNT --subject S --text FILE | --print N | --delete N]": the
// messages exchanged with a bank by their id. --compose keeps a message about the account to
// send with the next download (it shows in "outbox BANK"); --print writes the message to a PDF
// file and says where; --delete deletes it after its question.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

// The module's messages (accounts/mail_list.h).
using MailItemProc = void (*)(void* context, uint32_t id, int32_t kind, int32_t state,
                              const char* date, const char* text);
using ListMailFn = int32_t (*)(const char* bank, MailItemProc proc, void* context);
using SaveMessageFn = int32_t (*)(const char* bank, int32_t account, const char* from,
                                  const char* subject, const char* text);
using MailItemFn = int32_t (*)(const char* bank, uint32_t id);

constexpr size_t kMaxTextFile = 64 * 1024;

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

void PrintMessage(void* context, uint32_t id, int32_t kind, int32_t state, const char* date,
                  const char* text) {
  auto* headed = static_cast<std::pair<std::string, bool>*>(context);
  if (!headed->second) {
    std::printf("Messages with %s:\n", headed->first.c_str());
    headed->second = true;
  }
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  size_t start = line.find_first_not_of(' ');
  line = start == std::string::npos ? std::string() : line.substr(start);
  std::printf("  %4u  %-10s  %s  (%s%s)\n", id, date, line.c_str(),
              kind == 8   ? "broadcast, "
              : kind == 3 ? "payment inquiry, "
                          : "",
              StateName(state));
}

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

int Compose(Console& console, const std::string& bank, const std::string& account,
            const std::string& subject, const std::string& file) {
  if (subject.empty() || file.empty()) return Fail("--compose takes --subject S and --text FILE");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(account));
  if (!recNum) return Fail("no account named " + account);
  std::string text;
  std::string error;
  if (!ReadText(file, text, error)) return Fail(error);
  auto save = console.module().FindAs<SaveMessageFn>("LXBSaveBankMessage");
  if (!save) return Fail("the online module cannot keep messages");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  std::string hostText = Util::Utf8ToCp1252(text);
  std::string hostSubject = Util::Utf8ToCp1252(subject);
  std::string from = Util::Utf8ToCp1252(Host::UserName());
  int32_t id = save(hostBank.c_str(), recNum, from.c_str(), hostSubject.c_str(), hostText.c_str());
  switch (id) {
    case -1:
      return Fail("no account named " + account);
    case -2:
      return Fail(account + " is not an online account at " + bank);
    case -3:
      return Fail("a message has a subject of at most 70 and a text of at most 2000 characters");
    case -4:
      return Fail("the message could not be written to the company file");
    case -5:
      return Fail("online data cannot be changed until the last online connection is completed");
    default:
      std::printf("Message %d to %s is kept until the next download sends it.\n", id, bank.c_str());
      return 0;
  }
}

int CmdMail(Console& console, const std::vector<std::string>& args) {
  std::string bank, action, account, subject, file;
  uint32_t id = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool takesValue =
        a == "--compose" || a == "--subject" || a == "--text" || a == "--print" || a == "--delete";
    if (takesValue && i + 1 >= args.size()) return Fail(a + " takes a value");
    if (a == "--compose" || a == "--print" || a == "--delete") {
      if (!action.empty()) return Fail("mail does one of --compose, --print and --delete");
      action = a;
      if (a == "--compose") {
        account = args[++i];
      } else {
        char* end = nullptr;
        unsigned long n = std::strtoul(args[++i].c_str(), &end, 10);
        if (!end || *end || n == 0 || n > 0xFFFFFFFFul) return Fail("a message number is its id");
        id = static_cast<uint32_t>(n);
      }
    } else if (a == "--subject") {
      subject = args[++i];
    } else if (a == "--text") {
      file = args[++i];
    } else if (bank.empty()) {
      bank = a;
    } else {
      return Fail("mail takes one bank name");
    }
  }
  if (bank.empty()) return Fail("mail needs the name of a bank");
  if (action != "--compose" && (!subject.empty() || !file.empty()))
    return Fail("--subject and --text go with --compose");
  if (action == "--compose") return Compose(console, bank, account, subject, file);

  std::string hostBank = Util::Utf8ToCp1252(bank);
  const ModuleLoader& m = console.module();
  if (action.empty()) {
    auto list = m.FindAs<ListMailFn>("LXBListBankMail");
    if (!list) return Fail("the online module has no messages");
    std::pair<std::string, bool> headed{bank, false};
    int32_t count = list(hostBank.c_str(), PrintMessage, &headed);
    if (count < 0) return Fail("there is no online bank named " + bank);
    if (count == 0) std::printf("No messages with %s are kept.\n", bank.c_str());
    return 0;
  }
  auto act = m.FindAs<MailItemFn>(action == "--print" ? "LXBPrintBankMail" : "LXBDeleteBankMail");
  if (!act) return Fail("the online module has no messages");
  Host::TakePrintedFiles();
  int32_t done = act(hostBank.c_str(), id);
  Host::PumpMessages();
  if (done < 0) return Fail("there is no online bank named " + bank);
  if (done == 0) return Fail(bank + " has no message " + std::to_string(id));
  if (action == "--print") {
    std::vector<std::string> printed = Host::TakePrintedFiles();
    if (printed.empty()) return Fail("message " + std::to_string(id) + " could not be printed");
    std::printf("Printed message %u to %s\n", id, printed.back().c_str());
  }
  return 0;
}

CommandRegistrar kMailCommands({
    {"mail", "mail BANK [--compose ACCOUNT --subject S --text FILE | --print N | --delete N]", true,
     true, CmdMail},
});

}  // namespace
