// E-mail with the bank: text conversions, the size check and the purge of stored messages.
#include "payments/email.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"

#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "payments/mail_records.h"

namespace {

// Converts message texts between their stored and window forms, checks stored messages against
// field limits and deletes old ones. The text functions work on strings alone. The size check and
// the purge walk the broadcasts once, since those belong to no bank, and then the home-banking and
// inquiry messages of each bank with online accounts; a walk ends when a reader returns id 0. The
// size check fetches each record by its id, while the purge collects whole items and deletes them
// only after their walk has ended.
constexpr short kWarnNoBankTakesMessages = 42;
constexpr size_t kBankNameSize = 64;
// For the readers that take a bank's name; the broadcast readers take no state flags.
constexpr MAIL_FLAGS kEveryMessage = kMailSaved | kMailSent | kMailReceived;

// One field's limit and the entry of list 112 that names it.
struct FieldLimit {
  // A member pointer, so that one loop can measure whichever field a table row names.
  const std::string StoredMailRecord::*field;
  size_t limit;
  short entry;
};

const FieldLimit kBroadcastLimits[] = {{&StoredMailRecord::text, 600, 1}};
// Rows are checked and logged in this order, the text first. Each entry number must match the line
// of the string list written for that field and kind of message.
const FieldLimit kHomeBankingLimits[] = {{&StoredMailRecord::text, 2000, 5},
                                         {&StoredMailRecord::subject, 70, 4},
                                         {&StoredMailRecord::from, 32, 3},
                                         {&StoredMailRecord::to, 32, 2}};
const FieldLimit kInquiryLimits[] = {{&StoredMailRecord::text, 2000, 9},
                                     {&StoredMailRecord::subject, 70, 8},
                                     {&StoredMailRecord::from, 32, 7},
                                     {&StoredMailRecord::to, 32, 6}};

// Logs each field of the stored message over its limit; true when one is.
template <size_t N>
bool OverLimit(short type, uint32_t id, const FieldLimit (&limits)[N]) {
  StoredMailRecord record;
  // A record that cannot be read counts as within its limits.
  if (!GetMailRecord(type, id, record)) return false;
  bool over = false;
  for (const FieldLimit& l : limits) {
    // A field exactly at its limit passes: a subject of 70 characters is accepted, one of 71 is
    // logged.
    if ((record.*l.field).size() <= l.limit) continue;
    // The list entry is itself the format string, and the message id is the one argument it is
    // given, passed as an int.
    std::string format =
        GetIndString(GetOnlineInstance(), StringList::kEmailChecks, l.entry).c_str();
    char line[256];
    std::snprintf(line, sizeof line, format.c_str(), static_cast<int>(id));
    LogError(LX_HERE, "%s", line);
    over = true;
  }
  return over;
}

// The names of the banks with online accounts of any kind.
std::vector<std::string> BanksWithOnlineAccounts() {
  std::vector<std::string> banks;
  short count = GetNumBanksWithOnlineAccnts(kServiceEither);
  for (short n = 0; n < count; ++n) {
    char name[kBankNameSize] = {};
    // A bank whose name cannot be fetched is left out, so the result may be shorter than count.
    if (GetNthBankWithOnlineAccntsName(kServiceEither, n, name, sizeof name)) banks.push_back(name);
  }
  return banks;
}

// Every message a reader pair gives, read into a fresh item each time.
template <class Item, class First, class Next>
std::vector<Item*> ReadAll(First first, Next next) {
  std::vector<Item*> items;
  StoreCursor cursor;
  // There is always one spare item ahead of the reader. When the reader returns 0 the spare holds
  // no message and is deleted; the items in the vector pass to the caller, who must delete them.
  auto* item = new Item();
  for (uint32_t id = first(cursor, item); id != 0; id = next(cursor, item)) {
    items.push_back(item);
    item = new Item();
  }
  delete item;
  return items;
}

}  // namespace

std::string WireTextToDisplay(const std::string& text, bool ofxBank, size_t maxLength) {
  if (ofxBank) return text;
  std::string out;
  for (char c : text) {
    // The length is tested once per source character, before anything is added, so a carriage
    // return and its line feed are never split.
    if (out.size() >= maxLength) break;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string LXTextToNPCText(const std::string& text, bool ofxBank, size_t maxLength,
                            bool* truncated) {
  if (truncated) *truncated = false;
  if (ofxBank) return text;
  std::string source;
  for (size_t i = 0; i < text.size() && source.size() < maxLength; ++i) {
    // Only a carriage return directly before a line feed is dropped; a lone one is kept as text.
    // maxLength counts the characters kept, not those read.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    source += text[i];
  }
  // A text this short needs no wrapping and goes back with its line feeds as they are.
  if (source.size() <= kNpcLineWidth) return source;

  std::string out;
  std::string line;
  size_t lines = 0;
  size_t i = 0;
  // Builds one line at a time. A character that does not fit is not consumed: the line is broken
  // first and the same character is tried again on the next pass, when the shortened line has room
  // for it.
  while (i < source.size() && lines < kNpcMaxLines) {
    char c = source[i];
    if (c == '\n') {
      out += line + '\n';
      line.clear();
      ++lines;
      ++i;
    } else if (line.size() < kNpcLineWidth - 1) {
      line += c;
      ++i;
    } else if (c == ' ') {
      out += line + '\n';  // the blank at column 60 becomes the line's end
      line.clear();
      ++lines;
      ++i;
    } else {
      // Breaks at the last blank and carries the rest over. With a blank at index 50 of a full
      // line, 50 characters go out, the blank is dropped and the 8 after it start the next line.
      size_t blank = line.rfind(' ');
      if (blank != std::string::npos && blank >= 1) {
        out += line.substr(0, blank) + '\n';
        line.erase(0, blank + 1);
      } else {
        // No usable blank, so the word itself is cut: 70 letters in a row become 59, a line feed
        // and 11. A blank at index 0 does not count, as breaking there would give an empty line.
        out += line + '\n';
        line.clear();
      }
      ++lines;
    }
  }
  // Source left over after 18 lines means that text was lost. The unfinished line is then left out
  // too; otherwise it is added without a closing line feed.
  bool dropped = i < source.size() || (lines >= kNpcMaxLines && !line.empty());
  if (!dropped) out += line;
  if (truncated) *truncated = dropped;
  return out;
}

extern "C" LX_EXPORT unsigned char CanSendMessage(unsigned char quiet, LXBServiceType service) {
  return Guarded(LX_HERE, "OLB::CanSendMessage", static_cast<unsigned char>(0), [&] {
    // The first bank that offers the service settles it without a warning. With no online banks at
    // all the loop does nothing and the warning path is taken.
    for (const std::string& bank : BanksWithOnlineAccounts())
      if (BankDoesService(bank.c_str(), service)) return static_cast<unsigned char>(1);
    if (!quiet) WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnNoBankTakesMessages);
    return static_cast<unsigned char>(0);
  });
}

extern "C" LX_EXPORT unsigned char VerifyOnlineEmail(unsigned char /*unused*/) {
  return Guarded(LX_HERE, "OLB::VerifyOnlineEmail", static_cast<unsigned char>(0), [] {
    bool over = false;
    {
      // The readers get no item to fill, as only the ids are needed here. Each walk has a cursor
      // of its own.
      StoreCursor cursor;
      for (uint32_t id = ReadFirstBroadcastMail(cursor, nullptr); id != 0;
           id = ReadNextBroadcastMail(cursor, nullptr))
        over = OverLimit(kMailTypeBroadcast, id, kBroadcastLimits) || over;
    }
    for (const std::string& bank : BanksWithOnlineAccounts()) {
      {
        StoreCursor cursor;
        // OverLimit stands before the || so that it runs for every message; the other way round,
        // the first hit would stop later ones from being logged.
        for (uint32_t id = ReadFirstHBMailForBank(cursor, bank.c_str(), kEveryMessage, nullptr);
             id != 0; id = ReadNextHBMailForBank(cursor, bank.c_str(), kEveryMessage, nullptr))
          over = OverLimit(kMailTypeHomeBanking, id, kHomeBankingLimits) || over;
      }
      StoreCursor cursor;
      for (uint32_t id = ReadFirstPIMailForBank(cursor, bank.c_str(), kEveryMessage, nullptr);
           id != 0; id = ReadNextPIMailForBank(cursor, bank.c_str(), kEveryMessage, nullptr))
        over = OverLimit(kMailTypePaymentInquiry, id, kInquiryLimits) || over;
    }
    return static_cast<unsigned char>(over ? 1 : 0);
  });
}

extern "C" LX_EXPORT bool PurgeEmail(DateType32 before, MAIL_FLAGS flags) {
  GuardedVoid(LX_HERE, "OLB::PurgeEmail", [&] {
    // Read first and deleted afterwards, so that no cursor walks records being deleted.
    auto purge = [&](auto items) {
      for (auto* item : items) {
        // Strictly earlier days only: a message dated on the given day stays. The item in memory
        // is freed either way.
        if (DateCompare(item->m_time1.date, before) == -1) item->DeleteMessage();
        delete item;
      }
    };
    // Broadcasts by their own bit: purging received messages leaves them.
    if (flags & kMailBroadcast)
      purge(ReadAll<BroadcastMailOutboxListItem>(
          [](StoreCursor& c, BroadcastMailOutboxListItem* o) {
            return ReadFirstBroadcastMail(c, o);
          },
          [](StoreCursor& c, BroadcastMailOutboxListItem* o) {
            return ReadNextBroadcastMail(c, o);
          }));
    for (const std::string& bank : BanksWithOnlineAccounts()) {
      const char* name = bank.c_str();
      // The flags go to the reader, so messages in other states are never collected. Each kind is
      // read and deleted before the next is read.
      purge(ReadAll<HBMailOutboxListItem>(
          [&](StoreCursor& c, HBMailOutboxListItem* o) {
            return ReadFirstHBMailForBank(c, name, flags, o);
          },
          [&](StoreCursor& c, HBMailOutboxListItem* o) {
            return ReadNextHBMailForBank(c, name, flags, o);
          }));
      purge(ReadAll<PIMailOutboxListItem>(
          [&](StoreCursor& c, PIMailOutboxListItem* o) {
            return ReadFirstPIMailForBank(c, name, flags, o);
          },
          [&](StoreCursor& c, PIMailOutboxListItem* o) {
            return ReadNextPIMailForBank(c, name, flags, o);
          }));
    }
  });
  // The answer does not tell whether anything was deleted.
  return true;
}
