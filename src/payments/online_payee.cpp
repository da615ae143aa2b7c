// Online payee records and their checks: what a bank needs to pay a host name (name, street
// address, city, state, zip, phone, the account number the payee knows the company by), the
// payee record read back into the forms' record, written so that the engine adds or changes
// the payee at OFX banks, deleted, filled into a host name, and the name's online payments.
//
//   the checks         ValidateOnlinePayee, CollectPayeeProblems
//   the record         ReadPayeeEx, ReadOFXPayeeInfo, WriteOnlinePayee, DeletePayee,
//                      CopyPayeeToName
//   the payments       AnyPaymentsForPayee
#include "payments/online_payee.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/record_store.h"
#include "base/string_lists.h"

namespace {

constexpr size_t kMaxPayeeText = 30;
// Longer than kMaxPayeeText, so a name that is too long still exceeds 30 characters after the cut
// and is refused, not silently shortened to a valid one.
constexpr size_t kPayeeNameCut = 41;
constexpr size_t kMaxAccountLength = 23;  // this long or longer is refused
constexpr size_t kPhoneDigits = 10;
constexpr size_t kKeyTextLength = 32;
constexpr int32_t kCentrePayeeIdOffset = 5000;
// This value stands for no lead time; ReadPayeeEx then writes kDefaultLeadDays instead.
constexpr uint16_t kNoDaysToPay = 65535;
constexpr int kDefaultLeadDays = 4;
constexpr short kEntryInvalidPayeeTitle = 2;
constexpr int32_t kEntryNameInUse = 81;

// Where the payee name was taken from, as the messages of codes 3 and 4 say it.
constexpr short kFromVendorField = 99;
constexpr short kFromPrintAs = 115;
constexpr short kFromAddressLine = 116;
constexpr unsigned short kListKindVendors = 2;
constexpr short kTypeEmployee = 2;
constexpr short kTypeVendor = 1;

std::string Entry(short list, short entry) { return OnlineEntry(list, entry); }

std::string Filled(short entry, std::initializer_list<std::string> texts) {
  return ReplaceEachS(Entry(StringList::kWarnings, entry), texts);
}

std::string Cut(std::string text, size_t size) {
  if (text.size() > size) text.resize(size);
  return text;
}

// Fills a fixed field of a record. Trailing blanks go before the cut, then at most size - 1
// characters are kept: "ABCDEF" in a field of 5 becomes "ABCD". Clearing the whole field first
// gives the ending nul and leaves nothing of an older, longer value. The size must be at least 1.
void Put(char* field, size_t size, std::string text, bool trimEnd = true) {
  if (trimEnd)
    while (!text.empty() && text.back() == ' ') text.pop_back();
  text = Cut(text, size - 1);
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size());
}

// The payee's address and phone into the form's record.
void PutAddress(const BpPayee& payee, PayeeTag* tag) {
  Put(tag->addr1, sizeof tag->addr1, payee.GetAddress1().c_str());
  Put(tag->addr2, sizeof tag->addr2, payee.GetAddress2().c_str());
  Put(tag->addr3, sizeof tag->addr3, payee.GetAddress3().c_str());
  Put(tag->city, sizeof tag->city, payee.GetCity().c_str());
  Put(tag->state, sizeof tag->state, payee.GetState().c_str(), false);
  Put(tag->zip, sizeof tag->zip, payee.GetPostalCode().c_str());
  Put(tag->phone, sizeof tag->phone, payee.GetPhone().c_str());
}

// 0 for a phone of ten digits among blanks, '-', '(' and ')'; 15 empty, 16 otherwise.
unsigned short PhoneCode(const std::string& phone) {
  // "(555) 010-1234" has ten digits and gives 0. "1-555-010-1234" has eleven and gives 16, and
  // "555.010.1234" gives 16 at its first dot.
  if (phone.empty()) return 15;
  size_t digits = 0;
  for (unsigned char c : phone) {
    if (std::isdigit(c)) {
      ++digits;
    } else if (c != ' ' && c != '-' && c != '(' && c != ')') {
      return 16;
    }
  }
  return digits == kPhoneDigits ? 0 : 16;
}

std::string Digits(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    if (std::isdigit(c)) out += static_cast<char>(c);
  return out;
}

// Turns the library's answer into a message code. An answer not listed here sets failed and
// returns 0, so a caller must look at failed before it takes 0 as valid. The flag is only ever
// set, not cleared, and one flag can serve several checks.
unsigned short Addr1Code(const std::string& line, bool& failed) {
  if (line.size() > kMaxPayeeText) return 7;
  switch (olValidateNpcAddr1(line.c_str())) {
    case 0:
      return 0;
    case 4:
      return 5;
    case 5:
      return 6;
    case 6:
      return 7;
    default:
      failed = true;
      return 0;
  }
}

// The caller passes the code, 8 for the second line and 71 for the third, so that the message
// quotes the right line.
unsigned short LineCode(const std::string& line, unsigned short code) {
  return line.size() > kMaxPayeeText || olValidateNpcAddr2(line.c_str()) ? code : 0;
}

unsigned short CityCode(const std::string& city, bool& failed) {
  switch (olValidateNpcCity(city.c_str())) {
    case 0:
      return 0;
    case 8:
      return 9;
    case 9:
      return 10;
    case 10:
      return 11;
    default:
      failed = true;
      return 0;
  }
}

unsigned short StateCode(const std::string& state, bool& failed) {
  switch (olValidateNpcState(state.c_str())) {
    case 0:
      return 0;
    case 11:
      return 12;
    case 12:
      return 13;
    default:
      failed = true;
      return 0;
  }
}

// The library checks a copy in a buffer as large as the record's zip field. A zip that does not
// fit with its nul gets 14 without that check, since the cut copy might pass where the whole text
// should not.
unsigned short ZipCode(const std::string& zip) {
  char room[sizeof PayeeTag::zip] = {};
  const std::string cut = Cut(zip, sizeof room - 1);
  std::memcpy(room, cut.data(), cut.size());
  return zip.size() >= sizeof room || olValidateNpcZip(room, 0) ? 14 : 0;
}

unsigned short AccountCode(const std::string& account) {
  if (account.size() >= kMaxAccountLength) return 39;
  // The library's answers and the message codes are numbered differently: its 16 is code 17 here,
  // and its 17 is code 27. Its other answers count as valid.
  switch (olValidateNpcAccount(account.c_str())) {
    case 16:
      return 17;
    case 17:
      return 27;
    default:
      return 0;
  }
}

// The message of a code, formatted with the text it is about.
std::string Message(unsigned short code, const NameDetails& d, const std::string& payeeName,
                    short suffix) {
  // A code is also the number of its entry in the warnings list. The cases choose the detail the
  // entry quotes; for 3 and 4 the suffix picks a second text that says where the name came from.
  // Codes without a case pass no text, and Filled drops a "%s" that has none.
  switch (code) {
    case 3:
    case 4:
      return Filled(code, {payeeName, Entry(StringList::kOnlineTexts, suffix)});
    case 6:
    case 7:
      return Filled(code, {d.address[1]});
    case 8:
      return Filled(code, {d.address[2]});
    case 71:
      return Filled(code, {d.address[3]});
    case 10:
    case 11:
      return Filled(code, {d.city});
    case 13:
      return Filled(code, {d.state});
    case 14:
      return Filled(code, {d.zip});
    case 16:
      return Filled(code, {d.phone});
    case 27:
    case 39:
      return Filled(code, {d.accountNumber});
    default:
      return Filled(code, {});
  }
}

// Whether an account of the company is online at a bank served over OFX.
bool AnyAccountAtOFXBank() {
  EdListViewIter accounts(kListTypeAccounts);
  // The walk ends at the first record number that is not positive, or as soon as one account
  // qualifies. Accounts that are invalid, not online or at a bank without a known name are passed
  // over.
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum, 1);
    if (!account.IsValid() || !account.GetOnlineEnabled()) continue;
    const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
    if (bank && EBCache::IsBankOFX(bank)) return true;
  }
  return false;
}

// The key text of the payee: the name, cut so that with the braced record number it holds at
// most 32 characters.
std::string KeyText(const char* name, int32_t recNum) {
  std::string number = "{" + std::to_string(recNum) + "}";
  std::string text = name;
  // For record 1234 the number is "{1234}", six characters, so the name keeps at most 26. The name
  // is cut and the number is not, because the number tells apart payees with the same name.
  if (text.size() + number.size() > kKeyTextLength)
    text.resize(kKeyTextLength > number.size() ? kKeyTextLength - number.size() : 0);
  return text + number;
}

std::string NPCName(const char* name) {
  char out[BpPayee::kMaxNameLength + 1] = {};
  epSetNameNPC(out, name, sizeof out);
  return out;
}

// An exact comparison: case and blanks count. The third address line is left out, as
// WriteOnlinePayee stores no third line in the extended address either.
bool SameAddress(const BpPayee::ExtendedAddress& e, const PayeeTag& tag) {
  return std::string(e.addr1.c_str()) == tag.addr1 && std::string(e.addr2.c_str()) == tag.addr2 &&
         std::string(e.city.c_str()) == tag.city && std::string(e.state.c_str()) == tag.state &&
         std::string(e.zip.c_str()) == tag.zip && std::string(e.phone.c_str()) == tag.phone;
}

// Writes the payee's standard address fields, which are separate from its extended address, and
// derives the NPC name again from the tag's name.
void RewriteAddress(BpPayee& payee, const PayeeTag& tag) {
  payee.SetAddress(1, tag.addr1);
  payee.SetAddress(2, tag.addr2);
  payee.SetAddress(3, tag.addr3);
  payee.SetCity(tag.city);
  payee.SetState(tag.state);
  payee.SetPostalCode(tag.zip);
  payee.SetPhone(tag.phone);
  payee.SetNameNPC(NPCName(tag.name).c_str());
}

bool HasTarget(int32_t name, std::vector<int32_t> views, int32_t onlineState) {
  TargCriteria criteria;
  criteria.views = std::move(views);
  criteria.onlineState = onlineState;
  // The search narrows by view and online state only; the name is compared here, after each record
  // is read. Records that cannot be read are skipped, and the first match ends the search.
  for (uint32_t id : FindTargs(criteria)) {
    TargType target;
    if (target.ReadThis(id) && target.GetName() == name) return true;
  }
  return false;
}

}  // namespace

std::string OnlineEntry(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry).c_str();
}

// Puts the texts in place of each "%s" in turn. Texts are not searched for markers themselves, so
// a name holding "%s" is shown as it is. Markers beyond the texts vanish: "a %s b %s" with "x"
// gives "a x b ". Surplus texts are ignored.
std::string ReplaceEachS(const std::string& format, std::initializer_list<std::string> texts) {
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next != texts.end()) out += *next++;
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

void DelayedWarnMsg::ProcessMsg() {
  MessageContextContainer::InfoMsgTextO(
      OnlineEntry(StringList::kOnlinePayees, kEntryInvalidPayeeTitle).c_str(), m_text.c_str());
}

void DelayedNameInUseMsg::ProcessMsg() { ShowOnlineInUseMessage(m_lock, kEntryNameInUse); }

bool IsPayeeOnline(const CName* payee) {
  return Guarded(LX_HERE, "OLB::IsPayeeOnline", false, [&] {
    // Online only with a payee record whose data a bank can pay by.
    PayeeTag scratch{};
    // The scratch record is needed although its contents are not used: with a null tag ReadPayeeEx
    // returns before it checks the data, and any payee with a record would count as online.
    return payee && ReadPayeeEx(*payee, &scratch, 1) == 1;
  });
}

// Returns 1 for a payee that can be paid, else 0 with the first problem as code and message. With
// a tag it checks less and also fills the tag, so the two kinds of call can give different answers
// for the same name. Message, code and tag may each be null; a message buffer must hold
// kPayeeMessageSize characters.
unsigned char ValidateOnlinePayee(unsigned short listKind, const CName& name, PayeeTag* tag,
                                  char* message, unsigned short* code) {
  return Guarded(LX_HERE, "OLB::ValidateOnlinePayee", static_cast<unsigned char>(0), [&] {
    const NameDetails& d = name.GetDetails();
    auto answer = [&](unsigned short found, const std::string& text) {
      // Code 3 reaches the caller as 4, though the message is still that of 3. When a check failed
      // without a code, the caller's code is left as it was and the message stays empty.
      if (code && found) *code = found == 3 ? 4 : found;
      if (message && !text.empty()) std::snprintf(message, kPayeeMessageSize, "%s", text.c_str());
      return static_cast<unsigned char>(0);
    };
    if (message) *message = 0;
    // This answer comes before the tag is filled, so with code 44 the caller's tag keeps its old
    // contents.
    if (d.address[1].empty() && d.address[2].empty() && d.address[3].empty() &&
        d.address[4].empty())
      return answer(44, Filled(44, {}));
    // The street follows the name line; a street found only further down means the name
    // line is missing.
    bool misplaced = d.address[1].empty();

    std::string payeeName;
    short suffix;
    // The print-as name goes first, then the record's own name for the vendor list, then the first
    // address line. The suffix records the choice for messages 3 and 4.
    if (!d.printAs.empty()) {
      payeeName = d.printAs;
      suffix = kFromPrintAs;
    } else if (listKind == kListKindVendors) {
      payeeName = name.GetName().c_str();
      suffix = kFromVendorField;
    } else {
      payeeName = d.address[0];
      suffix = name.GetType() == kTypeEmployee ? kFromPrintAs : kFromAddressLine;
    }
    payeeName = Cut(payeeName, kPayeeNameCut);

    // A missing street, code 18, skips the checks below but not the filling of the tag.
    unsigned short found = misplaced ? 18 : 0;
    bool failed = false;
    // Stops at the first check that names a code or fails.
    auto check = [&](unsigned short c) {
      if (!found && !failed) found = c;
      return found != 0 || failed;
    };
    if (!misplaced) {
      // With a tag asked, the name and address lines are left to the bank.
      bool stop = false;
      if (!tag) {
        if (payeeName.size() > kMaxPayeeText) {
          stop = check(4);
        } else {
          short r = olValidateNpcPayee(payeeName.c_str());
          // Answers 1 and 2 give code 3, and 3 gives code 4. Another nonzero answer sets failed,
          // whose value also stops the checks.
          stop = r == 1 || r == 2 ? check(3) : r == 3 ? check(4) : r ? (failed = true) : false;
        }
      }
      // The order decides which problem is reported when there are several: zip, address lines,
      // city, state, account number, phone.
      if (!stop) stop = check(ZipCode(d.zip));
      if (!stop && !tag) {
        // Each code is worked out before check runs, so a failure flagged by Addr1Code or CityCode
        // is already seen inside check and ends the chain.
        stop = check(Addr1Code(d.address[1], failed)) || check(LineCode(d.address[2], 8)) ||
               check(LineCode(d.address[3], 71)) || check(CityCode(d.city, failed));
      }
      if (!stop) stop = check(StateCode(d.state, failed));
      if (!stop) stop = check(AccountCode(d.accountNumber));
      if (!stop) check(PhoneCode(d.phone));
    }
    bool valid = !found && !failed;
    if (tag) {
      // The tag is filled for an invalid payee too, so a caller must go by the returned value.
      // Each text is cut to its field, and of the phone only the digits are kept: "(555) 010-1234"
      // becomes "5550101234".
      std::memset(tag, 0, sizeof *tag);
      Put(tag->name, sizeof tag->name, payeeName);
      Put(tag->addr1, sizeof tag->addr1, d.address[1]);
      Put(tag->addr2, sizeof tag->addr2, d.address[2]);
      Put(tag->addr3, sizeof tag->addr3, d.address[3]);
      Put(tag->city, sizeof tag->city, d.city);
      Put(tag->state, sizeof tag->state, d.state, false);
      Put(tag->zip, sizeof tag->zip, d.zip);
      Put(tag->account, sizeof tag->account, d.accountNumber);
      Put(tag->phone, sizeof tag->phone, Digits(d.phone));
    }
    if (valid) return static_cast<unsigned char>(1);
    return answer(found, found ? Message(found, d, payeeName, suffix) : std::string());
  });
}

Util::TString CollectPayeeProblems(const CName& name) {
  return Guarded(LX_HERE, "OLB::CollectPayeeProblems", Util::TString(), [&] {
    const NameDetails& d = name.GetDetails();
    bool failed = false;
    // Unlike ValidateOnlinePayee, this runs every check and reports all codes found, in the order
    // of this array. The payee name is not among the checks.
    const unsigned short codes[] = {PhoneCode(d.phone),
                                    Addr1Code(d.address[1], failed),
                                    LineCode(d.address[2], 8),
                                    LineCode(d.address[3], 71),
                                    CityCode(d.city, failed),
                                    StateCode(d.state, failed),
                                    ZipCode(d.zip),
                                    AccountCode(d.accountNumber)};
    std::string text;
    for (unsigned short c : codes) {
      if (!c) continue;
      if (!text.empty()) text += "\n\n";
      // None of the checks above gives code 3 or 4, the two that use the payee name and the
      // suffix, so placeholders are enough for them.
      text += Message(c, d, "", 0);
    }
    return Util::TString(text.c_str());
  });
}

unsigned char ReadPayeeEx(const CName& name, PayeeTag* tag, unsigned char check) {
  return Guarded(LX_HERE, "OLB::ReadPayeeEx", static_cast<unsigned char>(0), [&] {
    // These refusals come before the tag is cleared and leave it untouched. After them, a name
    // without a payee record gets a tag of zeros.
    if (!name.IsValid() || name.GetRecNum() <= 0 || !AnyExistingOnlineAccounts())
      return static_cast<unsigned char>(0);
    if (tag) std::memset(tag, 0, sizeof *tag);
    BpPayee payee;
    if (GetPayeeById(name.GetRecNum(), &payee) != 1) return static_cast<unsigned char>(0);
    // Without a tag the question is only whether a payee record exists, and check has no effect.
    if (!tag) return static_cast<unsigned char>(1);
    Put(tag->name, sizeof tag->name, payee.GetStandardName().c_str());
    Put(tag->account, sizeof tag->account, payee.GetAddress().account.c_str());
    uint16_t days = payee.GetDaysToPay();
    // A stored value of 65535 is written as "4", any other as its own number.
    Put(tag->leadDays, sizeof tag->leadDays,
        std::to_string(days == kNoDaysToPay ? kDefaultLeadDays : days));
    // The extended address replaces the standard one as a whole; the two are not mixed field by
    // field. The third line stays empty here because of the clearing above.
    if (payee.HasExtendedAddress()) {
      const BpPayee::ExtendedAddress& e = payee.GetExtendedAddress();
      Put(tag->addr1, sizeof tag->addr1, e.addr1.c_str());
      Put(tag->addr2, sizeof tag->addr2, e.addr2.c_str());
      Put(tag->city, sizeof tag->city, e.city.c_str());
      Put(tag->state, sizeof tag->state, e.state.c_str(), false);
      Put(tag->zip, sizeof tag->zip, e.zip.c_str());
      Put(tag->phone, sizeof tag->phone, e.phone.c_str());
    } else {
      PutAddress(payee, tag);
    }
    if (!check) return static_cast<unsigned char>(1);
    bool failed = false;
    char zip[sizeof tag->zip];
    // The zip check works on a copy, so the tag returned to the caller keeps the zip that was
    // read.
    std::memcpy(zip, tag->zip, sizeof zip);
    short account = olValidateNpcAccount(tag->account);
    // The limits of ValidateOnlinePayee again, applied to the record's texts. CityCode and
    // StateCode return 0 for an unexpected answer, so failed is tested after both. When this gives
    // 0 the tag still holds what was read.
    bool ok = olValidateNpcPayee(tag->name) == 0 && std::strlen(tag->addr1) <= kMaxPayeeText &&
              olValidateNpcAddr1(tag->addr1) == 0 && std::strlen(tag->addr2) <= kMaxPayeeText &&
              olValidateNpcAddr2(tag->addr2) == 0 && CityCode(tag->city, failed) == 0 &&
              StateCode(tag->state, failed) == 0 && olValidateNpcZip(zip, 0) == 0 && !failed &&
              std::strlen(tag->account) < kMaxAccountLength && account != 16 && account != 17 &&
              PhoneCode(tag->phone) == 0;
    return static_cast<unsigned char>(ok ? 1 : 0);
  });
}

unsigned char ReadPayee(const CName& name, PayeeTag* tag) { return ReadPayeeEx(name, tag, 1); }

unsigned char ReadOFXPayeeInfo(const CName& name, const CAccnt& account, PayeeTag* tag) {
  return Guarded(LX_HERE, "OLB::ReadOFXPayeeInfo", static_cast<unsigned char>(0), [&] {
    if (!tag || !name.IsValid() || name.GetRecNum() <= 0 || !account.IsValid())
      return static_cast<unsigned char>(0);
    const uint32_t bid = account.GetOnlineBankID();
    // An account without a bank id, or with one that has no known bank, is refused before the tag
    // is cleared.
    if (bid == 0 || !EBCache::MapBIDToBankName(bid)) return static_cast<unsigned char>(0);
    std::memset(tag, 0, sizeof *tag);
    BpPayee payee;
    if (GetPayeeById(name.GetRecNum(), &payee) != 1) return static_cast<unsigned char>(0);
    const OEString user(account.GetOnlineSSN().c_str());
    // The record's name, address and account are the same for every bank; the lead days are those
    // for this bank and user.
    if (payee.HasOFXPayeeInfo(bid, user)) {
      // The payee as the bank knows it.
      Put(tag->name, sizeof tag->name, payee.GetStandardName().c_str());
      PutAddress(payee, tag);
      Put(tag->account, sizeof tag->account, payee.GetAddress().account.c_str());
      Put(tag->leadDays, sizeof tag->leadDays,
          std::to_string(static_cast<unsigned>(payee.GetDaysWith(bid, user))));
      return static_cast<unsigned char>(1);
    }
    // The bank does not know the payee yet, so the general record is read. With check at 0,
    // incomplete data is passed on as it is.
    ReadPayeeEx(name, tag, 0);
    // The record keeps a phone as its ten digits.
    if (!tag->phone[0]) Put(tag->phone, sizeof tag->phone, Digits(name.GetDetails().phone));
    return static_cast<unsigned char>(1);
  });
}

namespace {

// False when a write of it was refused; a name without a payee record has nothing to delete.
bool DeletePayeeRecord(const CName& name) {
  PayeeFileScope payees;
  if (!payees.IsOpen()) return false;
  BpPayee payee;
  short found = GetPayeeById(name.GetRecNum(), &payee);
  if (found != 1) return found == 0;
  // Begun only once a record is known to exist. The steps below gather their success in ok, and
  // End receives it.
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok = true;
  // With an account at an OFX bank the record is prepared for deletion and not removed here;
  // without one it is removed.
  if (AnyAccountAtOFXBank()) {
    payee.PrepareToDelete();
  } else {
    ok = DeletePayeeRecById(name.GetRecNum()) == 1;
  }
  // The payee stays under the name with a client id of the processing centre's, so that a
  // payment that still names it can be read.
  int32_t clientId = LXBStore(nullptr, 0).GetNextNPCPayeeId();
  // A next id of 12 is stored as 5012. An id of 0 means none was given: the line below then skips
  // the update and the whole deletion counts as refused.
  payee.SetClientUID(clientId + kCentrePayeeIdOffset);
  ok = ok && clientId != 0 && UpdatePayeeRecById(name.GetRecNum(), payee) == 1;
  return write.End(ok);
}

}  // namespace

// Nothing is returned, so a refused deletion shows only in the log.
void DeletePayee(const CName& name) {
  GuardedVoid(LX_HERE, "OLB::DeletePayee", [&] {
    if (!DeletePayeeRecord(name))
      LogError(LX_HERE, "OLB::The payee record of name %d could not be deleted.", name.GetRecNum());
  });
}

// Replaces the name's payee record by one made from the tag. The old record is read and deleted,
// the payee is changed in memory, marked as an addition or a modification, and added again. The
// tag is not validated here; a caller that needs that runs ValidateOnlinePayee or ReadPayeeEx.
unsigned char WriteOnlinePayee(const CName& name, const PayeeTag& tag, unsigned short clearStatus,
                               uint32_t status, OEString text) {
  return Guarded(LX_HERE, "OLB::WriteOnlinePayee", static_cast<unsigned char>(0), [&] {
    if (!name.IsValid() || name.GetRecNum() <= 0) return static_cast<unsigned char>(0);
    PayeeFileScope payees;
    if (!payees.IsOpen()) return static_cast<unsigned char>(0);
    const int32_t recNum = name.GetRecNum();
    BpPayee payee;
    short found = GetPayeeById(recNum, &payee);
    // 0 means no record yet and goes on with an empty payee; a negative answer is a failed read
    // and must not be taken for a new payee.
    if (found < 0) return static_cast<unsigned char>(0);
    // The record is deleted and written again: all of it in one transaction, so a refused write
    // leaves the payee as it was.
    CompanyWriteScope write;
    if (!write.Began()) return static_cast<unsigned char>(0);
    bool ok = true;
    bool same = false;
    if (found == 1) {
      // Only the name and the account number decide whether this is still the same payee. A
      // changed address is a modification of it; a changed name or account number makes a new
      // payee.
      same = std::string(payee.GetStandardName().c_str()) == tag.name &&
             std::string(payee.GetAddress().account.c_str()) == tag.account;
      if (same) {
        ok = DeletePayeeRecById(recNum) == 1;  // written again below
      } else {
        ok = DeletePayeeRecord(name);
        // The payee is written anew, but its lead days at each bank stay the user's.
        std::vector<BpPayeeBankInfo> banks = payee.GetBankInfo();
        // The bank entries were copied before this call because the payee is emptied here; the
        // loop then puts back the days for each BID.
        payee.CleanData();
        for (const BpPayeeBankInfo& b : banks) payee.SetBankInfo(b.bid, b.daysWith, b.daysToPay);
      }
    }
    payee.SetPayeeId(recNum);
    payee.SetStandardName(tag.name);
    std::string key = KeyText(tag.name, recNum);
    BpPayeeAddress address = payee.GetAddress();
    // The key holds the name and the record number, for example "Water Works{45}", so it differs
    // for a new payee, a new name or a record kept under another key. When the record is already
    // gone, DeletePayeeRecord finds nothing and reports success.
    if (key != payee.GetName().c_str() || std::string(address.account.c_str()) != tag.account) {
      payee.SetName(key.c_str());
      address.account = tag.account;
      payee.SetAddress(address);
      payee.SetNameNPC(NPCName(tag.name).c_str());
      ok = ok && DeletePayeeRecord(name);
    }
    bool rewrite;
    // The standard address is rewritten when an existing extended address differs from the tag, or
    // when the payee has no bank payee id. With an id and no such difference, the standard fields
    // keep what they hold.
    if (payee.HasExtendedAddress() && SameAddress(payee.GetExtendedAddress(), tag)) {
      rewrite = payee.GetBankPayeeID().IsEmpty();
    } else if (payee.HasExtendedAddress()) {
      rewrite = true;
    } else {
      rewrite = payee.GetBankPayeeID().IsEmpty();
    }
    // Must follow the comparison above: set earlier, the extended address would equal the tag and
    // a change would go unnoticed.
    payee.SetExtendedAddress({tag.addr1, tag.addr2, tag.city, tag.state, tag.zip, tag.phone});
    if (rewrite) RewriteAddress(payee, tag);
    // Follows from the comparison of name and account number. A payee already prepared for
    // modification is not prepared a second time.
    if (!same) {
      payee.PrepareToAdd();
    } else if (!payee.IsPreparedToModify()) {
      payee.PrepareToModifyAll();
    }
    if (clearStatus) payee.ClearSendStatus(status, text);
    // Skipped when an earlier step was refused. End is called in either case, so the transaction
    // is closed with the final outcome.
    ok = ok && AddPayee(payee) == 1;
    if (!write.End(ok)) {
      LogError(LX_HERE, "OLB::The payee record of name %d could not be written.", recNum);
      return static_cast<unsigned char>(0);
    }
    return static_cast<unsigned char>(1);
  });
}

namespace {

// The payee as the bank of that BID knows it for the user (any user when none is given): its
// online-payee entry there, whose nine fields are the name, address lines 1 to 3, city,
// state, zip, phone and a field the name does not take; null when it has none there.
const BpPayee::OfxPayee* EntryAt(const BpPayee& payee, uint32_t bankId, const OEString& userId) {
  // A BID of 0 matches nothing. Without a user id the first entry of the bank is taken, so the
  // order of the entries decides between several users. The pointer refers into the payee and
  // lasts only as long as its entries do.
  for (const BpPayee::OfxPayee& entry : payee.GetOfxPayees())
    if (bankId != 0 && entry.GetBID() == bankId &&
        (userId.IsEmpty() || entry.GetUserID() == userId))
      return &entry;
  return nullptr;
}

}  // namespace

bool CopyPayeeToName(uint32_t bankId, const OEString& userId, CName* name, BpPayee* payee) {
  return Guarded(LX_HERE, "OLB::CopyPayeeToName", false, [&] {
    if (!name || !payee) return false;
    // What that bank keeps of the payee for the user, else the payee's own data.
    const BpPayee::OfxPayee* entry = EntryAt(*payee, bankId, userId);
    // The choice is made field by field: an empty field of the bank's entry falls back to the
    // payee's own, so the result can mix both sources.
    auto field = [&](size_t index, const OEString& own) -> std::string {
      return entry && !entry->address[index].IsEmpty() ? entry->address[index].c_str()
                                                       : own.c_str();
    };
    std::string payeeName = field(0, payee->GetName());
    std::string city = field(4, payee->GetCity());
    std::string state = field(5, payee->GetState());
    std::string zip = field(6, payee->GetPostalCode());
    NameDetails d = name->GetDetails();
    // All lines are cleared first, so that a shorter new address leaves no line of the old one
    // behind.
    for (std::string& line : d.address) line.clear();
    // The first street line is added even when empty, while empty second and third lines are left
    // out. The street thus keeps its place at index 1, where ValidateOnlinePayee looks for it.
    std::vector<std::string> lines = {payeeName, field(1, payee->GetAddress1())};
    for (const std::string& more : {field(2, payee->GetAddress2()), field(3, payee->GetAddress3())})
      if (!more.empty()) lines.push_back(more);
    lines.push_back(city + ", " + state + "  " + zip);
    // Lines beyond the name's address lines are dropped; the city line is the last and would go
    // first.
    for (size_t i = 0; i < lines.size() && i < NameDetails::kAddressLines; ++i)
      d.address[i] = lines[i];
    // This host keeps city, state and zip apart for every kind of name.
    d.city = city;
    d.state = state;
    d.zip = zip;
    d.phone = field(7, payee->GetPhone());
    std::string account = entry ? Util::FieldText(entry->payeeAccount) : std::string();
    // The bank's account number for the payee goes before the payee's own.
    d.accountNumber = account.empty() ? std::string(payee->GetAddress().account.c_str()) : account;
    WipeSensitiveBuffer(account.data(), account.size());
    if (name->GetType() == kTypeVendor) {
      // Vendors alone get a print-as name: the first of the two texts that is not empty. If both
      // are empty the old one stays.
      for (const std::string& text : {payeeName, std::string(payee->GetStandardName().c_str())}) {
        if (text.empty()) continue;
        d.printAs = text;
        break;
      }
    }
    name->SetDetails(d);
    return true;
  });
}

// kOLSendQueued looks only at payments still to be sent, kOLSendSent only at sent ones, and
// another type at both.
unsigned char AnyPaymentsForPayee(const CName& name, OL_SEND_TYPE sendType) {
  return Guarded(LX_HERE, "OLB::AnyPaymentsForPayee", static_cast<unsigned char>(0), [&] {
    if (!name.IsValid()) return static_cast<unsigned char>(0);
    bool queued =
        sendType != kOLSendSent &&
        HasTarget(name.GetRecNum(), {kViewTransfer, kViewBillPayment, kViewOnlineBillPayment},
                  kOnlineStateToSend);
    // Not searched once a queued payment was found, as one match settles the answer.
    bool sent =
        !queued && sendType != kOLSendQueued && HasTarget(name.GetRecNum(), {}, kOnlineStateSent);
    return static_cast<unsigned char>(queued || sent ? 1 : 0);
  });
}

// The text must have room for kPayeeDisplaySize characters and is also the returned pointer; a
// null text is handed back at once.
char* PayeeForDisplay(char* text, const char* payee, uint32_t bid) {
  if (!text) return text;
  BpPayee found;
  if (payee && GetPayeeInfo(payee, bid, nullptr, &found) == 1) {
    std::strncpy(text, found.GetStandardName().c_str(), kPayeeDisplaySize - 1);
    // strncpy writes no ending nul when the name fills all the characters it may copy, so it is
    // set here.
    text[kPayeeDisplaySize - 1] = 0;
  } else {
    // With no payee found for that BID, the given name itself is formatted for display.
    epSetNameNPC(text, payee, kPayeeDisplaySize);
  }
  return text;
}
