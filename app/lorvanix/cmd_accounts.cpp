// The host accounts: "accounts" lists them with their kind in words, online state and bank;
// "account add" adds one of an online account type or of the host's other kinds; "account
// link" makes it an online account of a recorded bank through the module, which keeps the
// account and routing numbers enciphered; "account unlink" switches its online part off again;
// "account colour" shows or sets the colour its register takes.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"
#include "store_failure.h"

namespace {

// One table ties the words typed and shown for an account type to the two type numbers an account
// stores, and adding, listing and error texts all read it. Commands on an existing account first
// turn its name into a record number, where 0 means no such account, and check their input before
// they write. Linking and unlinking go through entries of the online module, whose result codes
// LinkError turns into text, empty for success. A link runs inside a company write scope because
// moving one takes two changes that must stand or fall together; a colour is saved directly under
// the account's write lock.
struct TypeName {
  const char* option;  // as account add takes it
  const char* words;   // as the listings show it
  // kNoOnlineAccntType marks the kinds that a bank does not serve.
  short onlineType;
  // Not unique: checking, savings and money market share kAccntTypeBank, so this number alone
  // cannot pick a row.
  short hostType;
};

// The online kinds first (their type at a bank), then the host's other kinds, those whose
// balances the register's sign rules know, which a downloaded row can be recorded to.
constexpr TypeName kTypes[] = {
    {"checking", "checking", 0, kAccntTypeBank},
    {"savings", "savings", 1, kAccntTypeBank},
    {"credit-card", "credit card", 2, kAccntTypeCreditCard},
    {"money-market", "money market", 3, kAccntTypeBank},
    {"line-of-credit", "line of credit", 4, kAccntTypeOtherCurrentLiability},
    {"accounts-receivable", "accounts receivable", kNoOnlineAccntType,
     kAccntTypeAccountsReceivable},
    {"other-current-asset", "other current asset", kNoOnlineAccntType, kAccntTypeOtherCurrentAsset},
    {"fixed-asset", "fixed asset", kNoOnlineAccntType, kAccntTypeFixedAsset},
    {"other-asset", "other asset", kNoOnlineAccntType, kAccntTypeOtherAsset},
    {"accounts-payable", "accounts payable", kNoOnlineAccntType, kAccntTypeAccountsPayable},
    {"other-current-liability", "other current liability", kNoOnlineAccntType,
     kAccntTypeOtherCurrentLiability},
    {"long-term-liability", "long-term liability", kNoOnlineAccntType, kAccntTypeLongTermLiability},
    {"equity", "equity", kNoOnlineAccntType, kAccntTypeEquity},
    {"income", "income", kNoOnlineAccntType, kAccntTypeIncome},
    {"expense", "expense", kNoOnlineAccntType, kAccntTypeExpense},
};

std::string TypeOptions() {
  std::string listed;
  // The separator goes before each name: nothing before the first, " or " before the last, a comma
  // before the others, giving "checking, savings, ... or expense".
  for (size_t i = 0; i < std::size(kTypes); ++i)
    listed += std::string(i == 0                       ? ""
                          : i + 1 == std::size(kTypes) ? " or "
                                                       : ", ") +
              kTypes[i].option;
  return listed;
}

// A null pointer reads as empty text, since building a string from null is undefined.
std::string Utf8(const char* cp1252) { return Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""); }

}  // namespace

std::string AccountTypeWords(const CAccnt& account) {
  // The online type is tried first because it is the finer of the two. Rows without one are passed
  // over here, or an account with no online type would match the first of them and read "accounts
  // receivable".
  for (const TypeName& t : kTypes)
    if (t.onlineType != kNoOnlineAccntType && account.GetOnlineAccntType() == t.onlineType)
      return t.words;
  // Type 5 has no row in kTypes, so account add cannot make such an account, but a listing may
  // meet one.
  if (account.GetOnlineAccntType() == 5) return "other";
  // Bank and card accounts with no online type need their own tests, as the loop below looks only
  // at rows without an online type and neither kind has such a row.
  if (account.GetType() == kAccntTypeBank) return "bank";
  if (account.GetType() == kAccntTypeCreditCard) return "credit card";
  if (account.GetType() == kAccntTypeNonPosting) return "non-posting";
  // A credit line and another current liability share a host type. Without an online type the
  // account reads "other current liability"; with online type 4 the first loop has already
  // answered "line of credit".
  for (const TypeName& t : kTypes)
    if (t.onlineType == kNoOnlineAccntType && account.GetType() == t.hostType) return t.words;
  // A kind unknown to the table is shown by its number, so that a listing still has a word for
  // each account.
  return "host type " + std::to_string(account.GetType());
}

namespace {

std::string BankOf(const CAccnt& account) {
  const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
  // The bank is named only while the online part is on; a bank id left on a switched-off account
  // shows as empty.
  return account.GetOnlineEnabled() && bank ? Utf8(bank) : std::string();
}

std::string NumberEnding(Console& console, int32_t recNum) {
  auto ending = LX_MODULE_ENTRY(console.module(), LXBGetAccountNumberEnding);
  char last[8] = {};
  // The conditional covers the whole && chain: a missing entry, a refused call and an empty result
  // all give "". The buffer starts zeroed, so its first byte can be tested.
  return ending && ending(recNum, last, sizeof last) && last[0] ? last : "";
}

int CmdAccounts(Console& /*console*/, const ParsedArgs& /*args*/) {
  TextTable table({{"Account"}, {"Type"}, {"Online"}, {"Bank"}});
  EdListViewIter accounts(kListTypeAccounts);
  // The iterator signals its end with a record number that is not positive.
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    table.Add({Utf8(account.GetName().c_str()), AccountTypeWords(account),
               account.GetOnlineEnabled() ? "yes" : "no", BankOf(account)});
  }
  // An empty company is a valid answer, so the hint goes with the exit status for done.
  if (table.Rows() == 0) {
    std::printf("The company file has no accounts (lorvanix account add adds one).\n");
    return kExitDone;
  }
  size_t rows = table.Rows();
  Page(table.Render() + std::to_string(rows) + (rows == 1 ? " account.\n" : " accounts.\n"));
  return kExitDone;
}

constexpr const char* kLettersAndDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool AllOf(const std::string& text, const char* allowed) {
  // Empty text passes, so a caller that needs a value must test for emptiness itself.
  return text.find_first_not_of(allowed) == std::string::npos;
}

int AccountAdd(Console& /*console*/, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("NAME");
  std::string typeName = parsed.Value("--type");
  const TypeName* type = nullptr;
  for (const TypeName& t : kTypes)
    if (typeName == t.option) type = &t;
  // The typed word must equal a table option exactly: "credit-card" is found, "credit card" is
  // not. The text is escaped because it is echoed as it was typed.
  if (!type)
    return Fail("unknown account type " + EscapeText(typeName) + "; the types are " +
                TypeOptions());
  // The test needs the name as typed, so it comes before the conversion to the host's code page.
  if (std::string refusal = TextNotHeld("the account name", given); !refusal.empty())
    return Fail(refusal);
  std::string name = Util::Utf8ToCp1252(given);
  // The length is counted after the conversion, where a character is one byte; in UTF-8 an
  // accented letter would count twice against the 31.
  if (name.empty() || name.size() > 31) return Fail("an account's name has 1 to 31 characters");
  if (FindAccountNamed(name)) return Fail("an account named " + given + " exists already");
  CAccnt account;
  account.SetName(name.c_str());
  account.SetType(type->hostType);
  // The online type is stored for the other kinds too, as kNoOnlineAccntType. That lets
  // AccountTypeWords read back the same row: "fixed-asset" is later listed as "fixed asset".
  account.SetOnlineAccntType(type->onlineType);
  if (!account.Save()) return Fail(NotStoredMessage("the account " + given));
  std::printf("Added the %s account %s.\n", type->words, given.c_str());
  return kExitDone;
}

std::string Ending(const std::string& number) {
  // "123456789" gives "6789" and "123" stays whole. Without the size test the unsigned subtraction
  // would wrap for a short number and substr would throw.
  return number.substr(number.size() > 4 ? number.size() - 4 : 0);
}

// Whether the account is of a kind a bank keeps statements of: a bank, card or credit line.
bool KindLinked(int32_t recNum) {
  short kind = CAccnt(recNum).GetType();
  return kind == kAccntTypeBank || kind == kAccntTypeCreditCard ||
         kind == kAccntTypeOtherCurrentLiability;
}

// What the module's answer means for the user, of the account of recNum (0: not known); ""
// for done.
std::string LinkError(int32_t result, const std::string& account, const std::string& bank,
                      const std::string& what, int32_t recNum = 0) {
  switch (result) {
    case kLXBDone:
      return "";
    case kLXBNoAccount:
      return "no account named " + account;
    case kLXBNoBank:
      return "no online bank named " + bank;
    case kLXBTypeNotServed:
      // The module gives one code for two causes. With a record number at hand, a kind that no
      // bank serves, such as income, is named as the reason; otherwise the bank is said not to
      // offer the type.
      if (recNum && !KindLinked(recNum))
        return account + " is an account of the kind " + AccountTypeWords(CAccnt(recNum)) +
               "; only bank, credit card and credit line accounts are linked to a bank";
      return bank + " does not offer online banking for the account type of " + account;
    case kLXBAccountInUse:
      return "another user is changing the account " + account + "; try again later";
    case kLXBNotOnline:
      return account + " is not an online account";
    case kLXBNumberHeld:
      return "another account of " + bank + " holds that account number already";
    case kLXBNotWritten:
      // The parameter "what" is used for this code only, to name the change that was not stored.
      return NotStoredMessage(what);
    case kLXBFeedsRefused:
      return "the bank feeds service did not let " + account +
             " go; it stays online; try again after some time";
    case kLXBMapFull:
      return "the company file keeps at most 140 online accounts, and it has 140 already; "
             "lorvanix account unlink frees a place";
    default:
      return "the online engine refused the online setup of " + account;
  }
}

int AccountLink(Console& console, const ParsedArgs& parsed) {
  const std::string name = parsed.Value("NAME");
  // Only the bank is converted; the account and routing numbers are limited to ASCII below, which
  // is the same in both encodings.
  std::string bank = Util::Utf8ToCp1252(parsed.Value("--bank"));
  std::string number = parsed.Value("--acctid");
  std::string routing = parsed.Value("--bankid");
  // The character test further down lets empty text through, so an empty account number has to be
  // caught here.
  if (bank.empty() || number.empty())
    return Fail("account link needs --bank BANK and --acctid ACCT");
  if (number.size() > kMaxAccountNumberLength ||
      !AllOf(number, "0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
    return Fail("an account number has 1 to " + std::to_string(kMaxAccountNumberLength) +
                " letters, digits or dashes");
  // A bank id (routing number) is at most 9 letters and digits: banks outside the US send
  // letters in BANKID.
  if (routing.size() > 9 || !AllOf(routing, kLettersAndDigits))
    return Fail("a bank id (routing number) has at most 9 letters and digits");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  // The name is mapped to an id and back. Id 0 or a null name both mean an unknown bank, and the
  // name that comes back is the one later messages show.
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  const char* known = EBCache::MapBIDToBankName(bid);
  if (!bid || !known) {
    // Here and in the refusals below, Fail is called for its message alone, so that a line of
    // advice can follow it before the command returns kExitRefused.
    Fail("no online bank named " + parsed.Value("--bank"));
    Advise("lorvanix banks lists the banks; lorvanix bank add records one");
    return kExitRefused;
  }
  std::string bankName = Utf8(known);
  bool billPay = parsed.Has("--bill-pay");
  // Checked before any lock or write, so a bank without bill payment refuses the command with
  // nothing to undo.
  if (billPay && !EBCache::IsServiceSupported(known, kEBServiceBillPay)) {
    Fail(bankName + " does not pay bills online yet");
    Advise("lorvanix payment model BANK MODEL sets up its bill payment");
    return kExitRefused;
  }
  auto link = LX_MODULE_ENTRY(console.module(), LXBLinkAccountOnlineEx);
  auto unlink = LX_MODULE_ENTRY(console.module(), LXBUnlinkAccountOnline);
  // Both entries are required even when no move is asked for, which keeps a missing one from being
  // found halfway through a move.
  if (!link || !unlink) return Fail("the online module cannot link accounts");

  // The account that has this number at this bank now, or 0. If it is the named account itself,
  // the command goes on as a plain link.
  int32_t holder = EBCache::GetFirstAcctRef(bid, routing.c_str(), number.c_str());
  std::string holderName = holder ? Utf8(CAccnt(holder).GetName().c_str()) : "";
  if (holder && holder != recNum && !parsed.Has("--move")) {
    Fail("the account number ending " + Ending(number) + " at " + bankName +
         " is linked to the account " + holderName + " already");
    Advise("--move moves the link from " + holderName + " to " + name);
    return kExitRefused;
  }
  // A different holder gets this far only with --move, as the test above has returned otherwise.
  bool move = holder && holder != recNum;
  // The accounts are locked before the write opens, so that no other user's process waits on
  // this one's open transaction while this one waits on its lock; the module's own locks of
  // them inside it are this process's already.
  CAccnt lockedTarget(recNum, 1);
  // Without a move this object merely stands for the same account and is not locked.
  CAccnt lockedHolder(move ? holder : recNum, 1);
  lockedTarget.AcquireWriteLock();
  if (move) lockedHolder.AcquireWriteLock();
  // A move is one transaction: the link leaves the other account only if it reaches this one.
  CompanyWriteScope write;
  // A scope that could not begin ends the command here, before either account is changed.
  if (!write.Began()) return Fail(NotStoredMessage("the link of " + name));
  std::string error;
  // The old link goes first because the module refuses a number that another account of the bank
  // holds (kLXBNumberHeld).
  if (move) error = LinkError(unlink(holder), holderName, bankName, "the link of " + holderName);
  // Skipped when the unlink failed, so the first error is the one reported.
  if (error.empty()) {
    int32_t linked = link(recNum, bank.c_str(), routing.c_str(), number.c_str(), billPay ? 1 : 0);
    // When bill payment was asked for, the refusal may concern that service and not banking alone,
    // so the message names both. A kind no bank serves still goes to LinkError, which gives the
    // plainer reason.
    if (linked == kLXBTypeNotServed && billPay && KindLinked(recNum))
      error = bankName +
              " does not offer online banking and bill payment for the account type of " + name;
    else
      error = LinkError(linked, name, bankName, "the link of " + name, recNum);
  }
  if (!error.empty()) {
    // Ending with false undoes the unlink as well, so after a failed move the number is still
    // linked to its former account.
    write.End(false);
    EBCache::FreeCache();  // the engine's lists may hold what was undone
    return Fail(error);
  }
  // Success is printed only after the commit, since until then the link can still be lost.
  if (!write.Commit()) return Fail(NotStoredMessage("the link of " + name));
  if (move)
    std::printf("Moved the link of the account number ending %s at %s from %s to %s.\n",
                Ending(number).c_str(), bankName.c_str(), holderName.c_str(), name.c_str());
  else
    std::printf("Linked %s to %s (account number ending %s%s).\n", name.c_str(), bankName.c_str(),
                Ending(number).c_str(), billPay ? ", bills paid online" : "");
  return kExitDone;
}

int AccountUnlink(Console& console, const ParsedArgs& parsed) {
  const std::string name = parsed.Value("NAME");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  CAccnt account(recNum);
  // An account that is already off is refused before the question is asked.
  if (!account.GetOnlineEnabled())
    return Fail(name + " is not an online account; nothing to unlink");
  auto unlink = LX_MODULE_ENTRY(console.module(), LXBUnlinkAccountOnline);
  if (!unlink) return Fail("the online module cannot unlink accounts");
  // Bank and number ending are read before the unlink, which makes the account forget its number;
  // the question and the closing message need them.
  std::string bank = BankOf(account);
  std::string ending = NumberEnding(console, recNum);
  // Declining changes nothing and returns kExitRefused, so a script can tell it from a finished
  // unlink.
  if (!Confirm("Unlink Account",
               "Unlink " + name + " from " + bank +
                   (ending.empty() ? "" : " (account number ending " + ending + ")") +
                   "? Its downloaded transactions stay in the company file.")) {
    Advise(name + " stays linked; nothing was changed");
    return kExitRefused;
  }
  // No record number is passed, so a type refusal here would name the bank and not the account's
  // kind.
  std::string error = LinkError(unlink(recNum), name, bank, "the unlink of " + name);
  if (!error.empty()) return Fail(error);
  std::printf("Unlinked %s from %s; it is no longer an online account.\n", name.c_str(),
              bank.c_str());
  return kExitDone;
}

// "#RRGGBB" as the host keeps colours (0x00BBGGRR); false for any other text.
bool ReadColor(const std::string& text, uint32_t& color) {
  // The '#' may be left out: "336699" reads like "#336699".
  std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  // Six hexadecimal digits are assured before std::stoul, which would throw on text without
  // digits; the value then fits 24 bits. On false the caller's colour is left as it was.
  if (hex.size() != 6 || !AllOf(hex, "0123456789abcdefABCDEF")) return false;
  auto rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  // Red and blue change places and green stays: "#336699" is 0x336699, whose parts 0x33, 0x6600
  // and 0x990000 join to 0x996633.
  color = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
  return true;
}

std::string ColorText(uint32_t color) {
  char text[8];
  // The reverse of ReadColor: the low byte is printed first, so 0x996633 gives "#336699". The
  // eight bytes hold the '#', six digits and the terminator.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, color >> 8 & 0xFF,
                color >> 16 & 0xFF);
  return text;
}

int AccountColor(Console& /*console*/, const ParsedArgs& parsed) {
  const std::string name = parsed.Value("NAME");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  CAccnt account(recNum);
  // Without --set the command only reads, so it takes no lock.
  if (!parsed.Has("--set")) {
    if (account.GetColor() == kNoAccntColor)
      std::printf("%s has no colour of its own.\n", name.c_str());
    else
      std::printf("%s is %s.\n", name.c_str(), ColorText(account.GetColor()).c_str());
    return kExitDone;
  }
  std::string given = parsed.Value("--set");
  // The start value is what "none" stores: that word skips ReadColor in the test below and leaves
  // the colour unset.
  uint32_t color = kNoAccntColor;
  if (given != "none" && !ReadColor(given, color))
    return Fail("a colour is #RRGGBB (six hexadecimal digits) or none");
  if (!account.AcquireWriteLock())
    return Fail("another user is changing the account " + name + "; try again later");
  account.SetColor(color);
  // The result is kept so that the lock is released before either outcome is reported.
  bool saved = account.Save();
  account.ReleaseWriteLock();
  if (!saved) return Fail(NotStoredMessage("the colour of " + name));
  if (color == kNoAccntColor)
    std::printf("%s has no colour of its own now.\n", name.c_str());
  else
    std::printf("%s is %s now.\n", name.c_str(), ColorText(color).c_str());
  return kExitDone;
}

// The usage text below spells out 48 as a literal, while the refusal in AccountLink prints the
// constant; a changed limit stops the build until the text follows.
static_assert(kMaxAccountNumberLength == 48, "the usage of account link names the limit");

// The --type help lists the kinds by hand, so a new row in kTypes needs its word added there too.
// "account colour" is kExisting because it only reads without --set; the option that changes
// something is marked with Writes().
CommandRegistrar kAccountCommands({
    {30,
     "accounts",
     {},
     "lists the host accounts with their type, online state and bank",
     "",
     CompanyUse::kReads,
     true,
     CmdAccounts},
    {40,
     "account add",
     {Word("NAME").Required(),
      Option("--type", "TYPE",
             "checking, savings, credit-card, money-market or line-of-credit (kinds a bank "
             "serves), or accounts-receivable, other-current-asset, fixed-asset, other-asset, "
             "accounts-payable, other-current-liability, long-term-liability, equity, income or "
             "expense")
          .Required()},
     "adds a host account of an online account type or another kind",
     "The first five kinds can be linked to a bank (lorvanix account link); the others take\n"
     "what a downloaded row is recorded to (lorvanix feeds ACCOUNT --record ROW --account A).\n",
     CompanyUse::kChanges,
     false,
     AccountAdd},
    {50,
     "account link",
     {Word("NAME").Required(),
      Option("--bank", "BANK", "a bank that lorvanix banks lists").Required(),
      Option("--acctid", "ACCT",
             "the account number at the bank: 1 to 48 letters, digits or dashes")
          .Required(),
      Option("--bankid", "ROUTING",
             "the bank id (routing number) of a bank account: at most 9 letters and digits, as "
             "banks outside the US send them"),
      Flag("--move", "moves the link when another account holds that number"),
      Flag("--bill-pay",
           "pays bills online from the account too (the bank needs a payment model first: "
           "lorvanix payment model)")},
     "makes the account an online account at a recorded bank",
     "Statements of that account number (and routing number) are then stored for the account.\n"
     "The account and routing numbers are kept enciphered. The account takes the customer id\n"
     "the bank's other accounts have (download --user gives one).\n",
     CompanyUse::kChanges,
     true,
     AccountLink},
    {60,
     "account unlink",
     {Word("NAME").Required()},
     "switches the account's online part off, after asking",
     "Asks first; then the account is no longer an online account, its account number is\n"
     "forgotten, and its downloaded transactions stay. Its last download date is kept for a\n"
     "later link, and a bank feeds provider's account is let go first (when the service does\n"
     "not let it go, the account stays linked). One write to the company file.\n",
     CompanyUse::kChanges,
     true,
     AccountUnlink},
    {61,
     "account colour",
     {Word("NAME").Required(),
      Option("--set", "COLOUR", "sets it: #RRGGBB, or none for the register's own").Writes()},
     "shows or sets the colour of the account's register and matching window",
     "The colour is kept in the company file; an open matching window of the account takes a\n"
     "new one at once.\n",
     CompanyUse::kExisting,
     true,
     AccountColor},
});

}  // namespace
