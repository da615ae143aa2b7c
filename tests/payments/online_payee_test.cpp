// Online payee records and checks: what a name needs to be paid online and the messages of its
// problems, the payee record written, read back and deleted, a host name filled from the
// bank's payee, and the name's online payments.
#include "payments/online_payee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/payees.h"

#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;

// Details that pass every check of ValidateOnlinePayee(). The tests start from them and spoil one
// thing at a time, so a reported code can be traced to that change. Entry 0 of the address holds
// the name and the street starts at entry 1; the phone carries punctuation so that its reduction
// to digits is tested too.
NameDetails GoodDetails() {
  NameDetails d;
  d.address[0] = "Power Co";
  d.address[1] = "12 Main Street";
  d.city = "Springfield";
  d.state = "IL";
  d.zip = "62701";
  d.phone = "(217) 555-0100";
  d.accountNumber = "ACCT-1234";
  return d;
}

// Adds to the shared payments fixture a switch for the bank's OFX flag, on which the way a payee
// is deleted depends.
class OnlinePayeeTest : public PaymentsTest::Fixture {
 protected:
  static void SetBankOFX(bool ofx) {
    EBBankProfile p;
    // The whole profile is read, changed and put back, so the bank keeps its other settings and
    // differs in the OFX flag alone.
    ASSERT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, p));
    p.ofx = ofx;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }
};

}  // namespace

TEST_F(OnlinePayeeTest, EachProblemHasItsCodeAndMessage) {
  // One row of the table: a vendor name, a change to good details, and the code and message
  // expected from it. The change is a plain function pointer, so its lambdas cannot capture
  // anything.
  struct Case {
    const char* name;
    std::string vendor;
    void (*change)(NameDetails&);
    unsigned short code;  // 0: valid
    const char* message;  // the start of the message
  };
  // One character over the limit of 30 for a payee name.
  const std::string k31(31, 'N');
  const Case kCases[] = {
      {"valid", "Power Co", [](NameDetails&) {}, 0, ""},
      {"no address lines at all, before any other check", "P",
       [](NameDetails& d) {
         // The name "P" is too short and the phone is gone as well, yet the code is 44: the test
         // for missing address lines comes before the others. Entry 0 still holds "Power Co", so
         // it does not count as an address line.
         d.address[1].clear();
         d.phone.clear();
       },
       44, "There is incomplete information for this online payee."},
      {"a name of 31 characters", k31, [](NameDetails&) {}, 4,
       "\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\" is an invalid name for an online payee.  Please "
       "shorten the payee name in the Vendor field to 30 characters or less."},
      {"a name too short is reported as 4", "PC", [](NameDetails&) {}, 4,
       "\"PC\" is an invalid name for an online payee.  Please enter a payee name that is at "
       "least 3 characters long in the Vendor field."},
      {"the print-as text is the name", "Power Co", [](NameDetails& d) { d.printAs = "PC"; }, 4,
       "\"PC\" is an invalid name for an online payee.  Please enter a payee name that is at "
       "least 3 characters long in the \"Print As\" field."},
      {"a street only below the second line", "Power Co",
       [](NameDetails& d) {
         // The street moves down one entry. Some address is present, so this is not the 44 of an
         // empty one, but the first line is missing and the code is 18.
         d.address[2] = d.address[1];
         d.address[1].clear();
       },
       18, "The address for this online payee is invalid."},
      {"a zip of four digits", "Power Co", [](NameDetails& d) { d.zip = "6270"; }, 14,
       "\"6270\" is an invalid Zip Code"},
      {"a short first address line", "Power Co", [](NameDetails& d) { d.address[1] = "12"; }, 6,
       "\"12\" is an invalid address line 1"},
      {"a long first address line", "Power Co",
       [](NameDetails& d) { d.address[1] = std::string(31, 'a'); }, 7, "\"aaaa"},
      {"a long second address line", "Power Co",
       [](NameDetails& d) { d.address[2] = std::string(31, 'b'); }, 8, "\"bbbb"},
      {"a long third address line", "Power Co",
       [](NameDetails& d) { d.address[3] = std::string(31, 'c'); }, 71, "\"cccc"},
      {"no city", "Power Co", [](NameDetails& d) { d.city.clear(); }, 9,
       "There is no city for this online payee."},
      {"a city of 21 characters", "Power Co", [](NameDetails& d) { d.city = std::string(21, 'x'); },
       11, "\"xxxx"},
      {"no state", "Power Co", [](NameDetails& d) { d.state.clear(); }, 12,
       "There is no state for this online payee."},
      {"a state that is none", "Power Co", [](NameDetails& d) { d.state = "ZZ"; }, 13,
       "\"ZZ\" is an invalid state"},
      {"an account of 23 characters", "Power Co",
       [](NameDetails& d) { d.accountNumber = std::string(23, '1'); }, 39, "\"1111"},
      {"an account of 22 characters", "Power Co",
       [](NameDetails& d) { d.accountNumber = std::string(22, '1'); }, 0, ""},
      {"an account with a dollar sign", "Power Co",
       [](NameDetails& d) { d.accountNumber = "AB$1"; }, 27, "\"AB$1\" is an invalid account"},
      {"no account", "Power Co", [](NameDetails& d) { d.accountNumber.clear(); }, 17,
       "There is no account number"},
      {"no phone", "Power Co", [](NameDetails& d) { d.phone.clear(); }, 15,
       "There is no phone number"},
      {"a phone with dots", "Power Co", [](NameDetails& d) { d.phone = "217.555.0100"; }, 16,
       "\"217.555.0100\" is an invalid phone number"},
      {"a phone of nine digits", "Power Co", [](NameDetails& d) { d.phone = "217 555 010"; }, 16,
       "\"217 555 010\""},
  };
  int row = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NameDetails d = GoodDetails();
    c.change(d);
    // The row number makes each vendor's name different when it is created, since many rows use
    // "Power Co". The length checks need the exact text, so SetName() then takes the number off
    // again.
    CName name = Vendor(c.vendor + " " + std::to_string(++row), d);
    // The vendor field is the name itself: give it the case's text.
    name.SetName(c.vendor.c_str());
    char message[kPayeeMessageSize] = "untouched";
    unsigned short code = 0;
    // With a null tag the name and address line checks are made; passing a tag would skip them and
    // several rows would come out valid.
    unsigned char valid = ValidateOnlinePayee(2, name, nullptr, message, &code);
    EXPECT_EQ(valid, c.code == 0 ? 1 : 0);
    EXPECT_EQ(code, c.code);
    // rfind() with position 0 tests for a prefix, so a row needs to give just the start of its
    // message. The empty text of the valid rows matches anything; for them the result and the code
    // are the test.
    EXPECT_EQ(std::string(message).rfind(c.message, 0), 0u) << message;
  }
}

TEST_F(OnlinePayeeTest, AskingForATagSkipsTheNameAndAddressLineChecks) {
  // Kept as the payee code has it: a caller that asks for the record (making a payee valid)
  // gets a name and street the bank may refuse later.
  NameDetails d = GoodDetails();
  // Three things are out of order here: a street of two characters, a state in small letters and a
  // name of 35 characters. With a tag requested none of them stops the call.
  d.address[1] = "12";
  d.state = "il";
  CName name = Vendor(std::string(35, 'L'), d);
  PayeeTag tag;
  unsigned short code = 0;
  EXPECT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, &code), 1);
  EXPECT_EQ(code, 0);
  // The name is cut to 32 characters, which is more than the 30 the name check allows, so a record
  // can hold a name that the check would refuse.
  EXPECT_EQ(std::string(tag.name), std::string(32, 'L')) << "cut to the record's field";
  EXPECT_STREQ(tag.addr1, "12");
  // The phone is stored as digits, "(217) 555-0100" becoming "2175550100", while the state is
  // copied as typed and not put in capitals.
  EXPECT_STREQ(tag.phone, "2175550100");
  EXPECT_STREQ(tag.state, "il");
  // The same name without a tag gets the full checks. Both the name and the street are bad, and
  // code 4 shows that the name is looked at before the street, which would give 6.
  EXPECT_EQ(ValidateOnlinePayee(2, name, nullptr, nullptr, &code), 0);
  EXPECT_EQ(code, 4);
}

TEST_F(OnlinePayeeTest, CollectingProblemsNamesEveryOneInItsOrder) {
  NameDetails d = GoodDetails();
  d.zip = "ABCDE";
  d.city.clear();
  d.phone = "555";
  CName name = Vendor("Power Co", d);
  // Unlike ValidateOnlinePayee(), which reports one code, this gathers the problems into one text.
  // Their order is fixed as phone, city, zip and does not follow the order of the changes above. A
  // blank line stands between two messages and none follows the last.
  EXPECT_EQ(std::string(CollectPayeeProblems(name).c_str()),
            "\"555\" is an invalid phone number for an online payee. Please enter this payee's "
            "phone number including area code in the format NNN NNN NNNN.\n\n"
            "There is no city for this online payee.  Please enter this payee's city\n\n"
            "\"ABCDE\" is an invalid Zip Code for an online payee.  Please enter this payee's "
            "Zip codes in the format NNNNN or NNNNN-NNNN.");
  // A payee without problems gives an empty text, so callers can use that as the test for a valid
  // one.
  EXPECT_EQ(std::string(CollectPayeeProblems(Vendor("Water Works", GoodDetails())).c_str()), "");
}

TEST_F(OnlinePayeeTest, AWrittenPayeeReadsBackAndIsSentAsAnAddThenAChange) {
  // Thirty characters is the longest name the checks accept, and long enough that the record
  // number added to the stored name forces a cut.
  const std::string text(30, 'W');
  CName name = Vendor(text, GoodDetails());
  PayeeTag tag;
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);
  // A null tag is allowed and turns the call into a question whether the name has a payee record;
  // before the first write it has none.
  EXPECT_EQ(ReadPayee(name, nullptr), 0);
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);

  BpPayee stored;
  ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
  std::string number = "{" + std::to_string(name.GetRecNum()) + "}";
  // The stored name ends in the record number in braces and must fit 32 characters in all, so the
  // text gives way. For record 7, "{7}" takes 3, which leaves 29 of the 30 letters. The full name
  // is kept as the standard name, and ReadPayee() below returns it without the number.
  EXPECT_EQ(std::string(stored.GetName().c_str()), text.substr(0, 32 - number.size()) + number);
  EXPECT_EQ(std::string(stored.GetStandardName().c_str()), text);
  EXPECT_EQ(stored.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendAdd);
  EXPECT_TRUE(stored.HasExtendedAddress());

  PayeeTag read;
  ASSERT_EQ(ReadPayee(name, &read), 1);
  EXPECT_STREQ(read.name, text.c_str());
  EXPECT_STREQ(read.addr1, "12 Main Street");
  EXPECT_STREQ(read.city, "Springfield");
  EXPECT_STREQ(read.zip, "62701");
  EXPECT_STREQ(read.phone, "2175550100");
  EXPECT_STREQ(read.account, "ACCT-1234");

  // The same payee with a new street: kept, and sent as a change.
  std::strcpy(tag.addr1, "99 Elm Road");
  // Clearing the status and saving the record makes the add look already sent. The next write must
  // then mark the change by itself, and a result of kSendModify cannot be left over from before.
  stored.GetOfxPayee().ClearSendStatus();
  ASSERT_EQ(UpdatePayeeRecById(name.GetRecNum(), stored), 1);
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
  EXPECT_EQ(stored.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendModify);
  ASSERT_EQ(ReadPayee(name, &read), 1);
  EXPECT_STREQ(read.addr1, "99 Elm Road");
}

TEST_F(OnlinePayeeTest, DeletingAPayeeKeepsItsRecordUnderTheName) {
  // The test runs the same deletion twice, first with the bank taking OFX and then without,
  // because the record ends up in a different state.
  CName name = Vendor("Power Co", GoodDetails());
  PayeeTag tag;
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);

  // At an OFX bank the deletion is sent with the next session.
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  DeletePayee(name);
  BpPayee stored;
  ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
  // The record cannot go at once: it carries the delete status until a session has told the bank,
  // so finding a record under the name does not mean the payee is still active.
  EXPECT_EQ(stored.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendDelete);
  EXPECT_GE(stored.GetClientUID(), 5000);

  // Kept as the payee code has it: where no bank takes OFX the record is deleted and then
  // written back under the name with a new client id, so the name still has a payee record.
  SetBankOFX(false);
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  DeletePayee(name);
  ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
  // No session would send a deletion here, so the record that comes back must not be marked for
  // one.
  EXPECT_NE(stored.GetOfxPayee().GetSendStatus(), BpPayee::OfxPayee::kSendDelete);
  EXPECT_GE(stored.GetClientUID(), 5000);
  EXPECT_EQ(ReadPayeeEx(name, nullptr, 0), 1);
}

TEST_F(OnlinePayeeTest, ABankPayeeFillsTheNamesAddress) {
  // The name starts with empty details, so whatever is found in them afterwards was put there by
  // the copy.
  CName name = Vendor("Power Co", NameDetails());
  BpPayee payee = PaymentsTest::PowerCompany();
  BpPayeeAddress a = payee.GetAddress();
  a.account = "778";
  payee.SetAddress(a);
  ASSERT_TRUE(CopyPayeeToName(PaymentsTest::kBid, OEString(), &name, &payee));
  const NameDetails& d = name.GetDetails();
  EXPECT_EQ(d.address[0], "POWER COMPANY");
  EXPECT_EQ(d.address[1], "1 Grid Way");
  // City, state and zip are joined into one line, with two spaces before the zip, and placed
  // straight after the last street line in use.
  EXPECT_EQ(d.address[2], "Springfield, IL  62701") << "lines 2 and 3 left out when empty";
  EXPECT_EQ(d.address[3], "");
  EXPECT_EQ(d.printAs, "POWER COMPANY");
  EXPECT_EQ(d.accountNumber, "778");
  // The copy has to fill the separate city, state, zip and phone fields too, not just the printed
  // lines, or this check would fail on the first one missing.
  EXPECT_EQ(ValidateOnlinePayee(1, name, nullptr, nullptr, nullptr), 1);
}

TEST_F(OnlinePayeeTest, ABankPayeeFillsTheNameWithWhatThatBankKeepsForTheUser) {
  BpPayee payee = PaymentsTest::PowerCompany();
  // The other bank's entry is added first, so code that simply took the first entry would show "PO
  // Box 9" and fail.
  BpPayee::OfxPayee other;  // another bank's entry is not this bank's
  other.SetBID(PaymentsTest::kBid + 1);
  other.address[1] = "PO Box 9";
  payee.AddOfxPayee(other);
  BpPayee::OfxPayee here;
  here.SetBID(PaymentsTest::kBid);
  here.SetUserID(OEString("user-1"));
  here.address[0] = "Power Co Payments";
  here.address[1] = "PO Box 4400";
  // Entry 4 is the city and entry 6 the zip. The entry between them stays empty, and the state
  // then comes from the payee itself: "Chicago, IL  60601" mixes both sources.
  here.address[4] = "Chicago";
  here.address[6] = "60601";
  std::strcpy(here.payeeAccount, "PWR-778899");
  payee.AddOfxPayee(here);

  struct Case {
    const char* user;
    const char* line0;
    const char* line1;
    const char* cityLine;
    const char* account;
  };
  // An empty user id accepts this bank's entry whoever it belongs to. A user id that differs from
  // the entry's rejects it as a whole, account number included, and the payee's own address is
  // used.
  const Case kCases[] = {
      {"user-1", "Power Co Payments", "PO Box 4400", "Chicago, IL  60601", "PWR-778899"},
      {"", "Power Co Payments", "PO Box 4400", "Chicago, IL  60601", "PWR-778899"},
      {"user-2", "POWER COMPANY", "1 Grid Way", "Springfield, IL  62701", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.user);
    // The user id is part of the vendor name, so each case works on a name of its own and sees
    // nothing of the case before.
    CName name = Vendor(std::string("Power Co ") + c.user, NameDetails());
    ASSERT_TRUE(CopyPayeeToName(PaymentsTest::kBid, OEString(c.user), &name, &payee));
    const NameDetails& d = name.GetDetails();
    EXPECT_EQ(d.address[0], c.line0);
    EXPECT_EQ(d.address[1], c.line1);
    EXPECT_EQ(d.address[2], c.cityLine);
    EXPECT_EQ(d.printAs, c.line0);
    EXPECT_EQ(d.state, "IL") << "a field the bank left empty is the payee's";
    EXPECT_EQ(d.phone, "2175550100");
    EXPECT_EQ(d.accountNumber, c.account);
  }
}

TEST_F(OnlinePayeeTest, ANameIsOnlineOnlyWithAPayeeRecordThatPassesTheChecks) {
  CName name = Vendor("Power Co", GoodDetails());
  EXPECT_FALSE(IsPayeeOnline(&name)) << "no payee record";
  // Null is a permitted argument and means not online, so callers need no test of their own.
  EXPECT_FALSE(IsPayeeOnline(nullptr));
  PayeeTag tag;
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  EXPECT_TRUE(IsPayeeOnline(&name));

  // A record a bank could not pay by: its phone lacks digits.
  CName broken = Vendor("Water Works", GoodDetails());
  ASSERT_EQ(ValidateOnlinePayee(2, broken, &tag, nullptr, nullptr), 1);
  // The phone is spoiled after validation, which would have refused it. The name's own details
  // stay good, so the result below shows that the stored record is checked and not the name.
  std::strcpy(tag.phone, "555");
  ASSERT_EQ(WriteOnlinePayee(broken, tag, 0, 0, OEString()), 1);
  EXPECT_EQ(ReadPayeeEx(broken, nullptr, 0), 1) << "the record is there";
  EXPECT_FALSE(IsPayeeOnline(&broken));
}

TEST_F(OnlinePayeeTest, PaymentsQueuedOrSentAreFoundByTheirName) {
  CName name = Vendor("Power Co", GoodDetails());
  // Each name gets one payment in a different state. The Power Co payment is still queued when
  // Water Works is asked about, so its 0 for queued payments shows that the search goes by name.
  CName other = Vendor("Water Works", GoodDetails());
  Payment(2500, kOnlineStateToSend, name.GetRecNum(), D(2027, 3, 15));
  EXPECT_EQ(AnyPaymentsForPayee(name, kOLSendQueued), 1);
  EXPECT_EQ(AnyPaymentsForPayee(name, kOLSendSent), 0);
  EXPECT_EQ(AnyPaymentsForPayee(name, kOLSendEither), 1);
  Payment(2500, kOnlineStateSent, other.GetRecNum(), D(2027, 3, 15));
  EXPECT_EQ(AnyPaymentsForPayee(other, kOLSendQueued), 0);
  EXPECT_EQ(AnyPaymentsForPayee(other, kOLSendSent), 1);
  EXPECT_EQ(AnyPaymentsForPayee(other, kOLSendEither), 1);
}

TEST_F(OnlinePayeeTest, ThePayeeForAnAccountReadsBackWithTheNamesPhoneWhenItHasNone) {
  CName name = Vendor("Power Co", GoodDetails());
  PayeeTag tag;
  EXPECT_EQ(ReadOFXPayeeInfo(name, account_, &tag), 0) << "no payee record yet";
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);
  // Validation has put the digits of the phone into the tag; emptying the field makes a record
  // without a phone, the case in which the name's own details have to fill in.
  tag.phone[0] = '\0';
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  PayeeTag read;
  ASSERT_EQ(ReadOFXPayeeInfo(name, account_, &read), 1);
  EXPECT_STREQ(read.name, "Power Co");
  EXPECT_STREQ(read.addr1, "12 Main Street");
  EXPECT_STREQ(read.account, "ACCT-1234");
  EXPECT_STREQ(read.phone, "2175550100") << "the name's own phone, as its digits";
}

TEST_F(OnlinePayeeTest, APayeeWrittenAnewUnderANewNameOrAccountKeepsItsLeadDays) {
  CName name = Vendor("Power Co", GoodDetails());
  PayeeTag tag;
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);
  ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
  BpPayee stored;
  ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
  // The days are set on a copy of the record and reach the stored payee with the update after it.
  // They are 3 and 5 so that a mix-up of the two would show in the checks below.
  ASSERT_TRUE(stored.SetBankInfo(PaymentsTest::kBid, 3, 5));
  ASSERT_EQ(UpdatePayeeRecById(name.GetRecNum(), stored), 1);

  // The record starts with ACCT-1234, so going to ACCT-9999 and back makes both passes a real
  // change of account. The bank's days must survive each of them, though WriteOnlinePayee() is not
  // given them.
  for (const char* account : {"ACCT-9999", "ACCT-1234"}) {
    SCOPED_TRACE(account);
    std::strcpy(tag.account, account);
    ASSERT_EQ(WriteOnlinePayee(name, tag, 0, 0, OEString()), 1);
    ASSERT_EQ(GetPayeeById(name.GetRecNum(), &stored), 1);
    EXPECT_STREQ(stored.GetAddress().account.c_str(), account);
    ASSERT_TRUE(stored.HasBankInfo(PaymentsTest::kBid));
    EXPECT_EQ(stored.GetDaysWith(PaymentsTest::kBid, OEString()), 3);
    EXPECT_EQ(stored.GetDaysToPay(PaymentsTest::kBid, OEString()), 5);
  }
}
