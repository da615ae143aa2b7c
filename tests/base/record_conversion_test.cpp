// Record conversion: the readers' and writers' rules that a round trip does not show (bank ids
// mended on reading, tags left out on writing, the earlier payee numbering, online-payee
// blocks, error recovery's user id), and their failures.
#include "base/record_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "hostenv/clock.h"
#include "hostenv/log_capture.h"

#include "support/engine_records.h"
#include "support/module_fixture.h"

namespace {

using LxTest::DataKey;

// The bank id the profile registered in SetUp carries; the tests expect a record's bank to be
// mended to it by way of kBank.
constexpr uint32_t kBid = 19500;
constexpr char kBank[] = "Test Bank";

// Works on its own copy of the buffer and rewinds it first, so the list starts at the first tag
// wherever the caller's last FindTag stopped. Stored order and repeats are kept, which lets a test
// compare the exact sequence a writer produced.
std::vector<uint16_t> Tags(TagBuff buffer) {
  std::vector<uint16_t> tags;
  uint16_t tag = 0;
  buffer.Rewind();
  while (buffer.GetNextTag(&tag) == kTagOk) tags.push_back(tag);
  return tags;
}

bool Has(const std::vector<uint16_t>& tags, uint16_t tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

class RecordConversionTest : public LxTest::ModuleFixture {
 protected:
  // The profile has to be known before a record is read: the account test stores a bank id nobody
  // knows and relies on the name alone leading back to kBid.
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
  }
  // Two separate random keys: stored records are built and read under a_, rewritten ones are
  // sealed under b_. A value a writer merely copied across would still be under a_ and would not
  // open with b_.
  DataKey a_ = LxTest::RandomDataKey();
  DataKey b_ = LxTest::RandomDataKey();
};

}  // namespace

TEST_F(RecordConversionTest, AccountSetupMendsItsBankAndIsWrittenAsChangedNow) {
  AcctSetupInfo stored;
  ClearAcctSetupInfo(&stored);
  std::strcpy(stored.bankName, kBank);
  std::strcpy(stored.routingNumber, "121000248");
  std::strcpy(stored.accountNumber, "7319004455");
  stored.bankId = 777;  // a bank id the bank list does not know
  // A value other than 0 here makes the writer leave tag 113 out, which is checked further down.
  stored.value107 = 1;
  // An old time, far from the clock value set before the write, so a copied time cannot pass for a
  // fresh one.
  stored.time123 = 1000;
  TagBuff data = LxTest::AccountSetupData(stored, a_.bytes);
  // Added by hand after the builder has run. The reader answers this tag by giving value126 the
  // mended bank id, and the writer must not put the tag back.
  data.PutI16(109, 1);
  // A plain identifier (an older writer's) is taken as it is.
  data.PutText(103, "PLAINID");

  AcctSetupInfo info;
  ASSERT_EQ(ReadAcctSetupInfoWithKey(42, &info, data.GetBufferPointer(), data.GetCurrentOffset(),
                                     a_.bytes, kDataAccessKeySize),
            1);
  // The record id comes from the first argument, not from the stored tags.
  EXPECT_EQ(info.recordId, 42u);
  EXPECT_EQ(info.bankId, kBid) << "taken from the bank name";
  EXPECT_EQ(info.value126, kBid) << "tag 109 was set";
  EXPECT_STREQ(info.identifier, "PLAINID");
  EXPECT_STREQ(info.accountNumber, "7319004455");

  // The clock is pinned only around the write, so that tag 123 can be compared exactly; setting it
  // to 0 ends that.
  Host::SetClock(1800000000);
  TagBuff fresh;
  StretchyString reference;
  ASSERT_EQ(WriteAcctSetupInfoWithKey(&info, &fresh, reference, b_.bytes, 0), 1);
  Host::SetClock(0);
  std::vector<uint16_t> tags = Tags(fresh);
  EXPECT_FALSE(Has(tags, 113)) << "value 107 is not 0";
  EXPECT_FALSE(Has(tags, 118));
  for (uint16_t left : {109, 128, 129, 131, 132, 133}) EXPECT_FALSE(Has(tags, left)) << left;
  EXPECT_EQ(LxTest::Opened(LxTest::TagText(fresh, 103), b_.bytes), "PLAINID")
      << "enciphered under the new key";
  int32_t time = 0;
  ASSERT_EQ(fresh.FindTag(123), kTagOk);
  ASSERT_EQ(fresh.Read(time), kTagOk);
  EXPECT_EQ(time, 1800000000) << "the time of the rewrite, not the stored one";
  // The writer also hands back the account's reference string. It must match one made from the
  // bank's FID, the routing number, the checking type and the account number, all of them taken
  // from the record just read.
  StretchyString expected;
  EBCache::MakeAcctRefString(expected, EBCache::MapBankNameToFID(kBank), "121000248", kEBChecking,
                             "7319004455");
  EXPECT_STREQ(reference.c_str(), expected.c_str());

  // A value that cannot be deciphered fails the reader; without its keys nothing is done.
  TagBuff other = LxTest::AccountSetupData(stored, LxTest::RandomDataKey().bytes);
  EXPECT_EQ(ReadAcctSetupInfoWithKey(1, &info, other.GetBufferPointer(), other.GetCurrentOffset(),
                                     a_.bytes, kDataAccessKeySize),
            0);
  EXPECT_EQ(ReadAcctSetupInfoWithKey(1, &info, data.GetBufferPointer(), data.GetCurrentOffset(),
                                     nullptr, kDataAccessKeySize),
            0);
}

TEST_F(RecordConversionTest, AValueThatCannotBeEncipheredFailsItsWriterUnlessItIsEmpty) {
  // This cipher has a key for reading but none for writing, so it can open old values and cannot
  // seal new ones.
  GivenKeyCipher noNewKey(a_.bytes, kDataAccessKeySize, nullptr);
  struct Case {
    const char* plain;
    bool written;
  };
  // An empty text needs no sealing and is written even without a key. Any other text must be
  // refused rather than stored plain.
  for (const Case& c : {Case{"", true}, Case{"5550001111", false}}) {
    SCOPED_TRACE(c.plain);
    TagBuff buffer;
    EXPECT_EQ(RecordConversion::WriteEnciphered(buffer, 4, c.plain, noNewKey), c.written);
    if (c.written) {
      EXPECT_EQ(LxTest::TagText(buffer, 4), "") << "the empty, zero-filled buffer";
    }
  }
  EbHBMessage message;
  // One value that cannot be sealed is enough to fail the whole message.
  std::strcpy(message.m_accountNumber, "5550001111");
  TagBuff buffer;
  EXPECT_FALSE(WriteHBMessage(message, buffer, noNewKey));
}

TEST_F(RecordConversionTest, AMessagesSixteenBitInstitutionSurvivesItsWriter) {
  EbHBMessage message;
  // As a signed 16-bit number 40000 becomes 40000 - 65536 = -25536; the same bits read as unsigned
  // give 40000 again. A signed read would lose every id above 32767.
  message.m_institution = 40000;  // written as i16, read as u16
  message.m_id = 5;
  TagBuff buffer;
  ASSERT_EQ(WriteHBMessageWithKey(&message, &buffer, b_.bytes), 1);
  EbHBMessage back;
  ASSERT_EQ(ReadHBMessageWithKey(&back, buffer, b_.bytes, kDataAccessKeySize), 1);
  EXPECT_EQ(back.m_institution, 40000);
  EXPECT_EQ(back.m_bankId, 0u) << "no bank has the old institution id";
}

TEST_F(RecordConversionTest, PayeesOfEitherNumberingAreWrittenInTheCurrentOneWithTheirBlocks) {
  BpPayee earlier;
  earlier.SetPayeeId(9);
  earlier.Text(67) = "Water Works";
  earlier.SetValue65(7);
  // Built without a key, this is the earlier numbering with its values in the clear. The reader
  // still gets a valid key, because one call has to serve both forms.
  TagBuff old = LxTest::PayeeData(earlier, nullptr);
  BpPayee read;
  ASSERT_EQ(ReadPayeeWithKey(&read, old, a_.bytes, kDataAccessKeySize), 1);
  EXPECT_EQ(read.GetPayeeId(), 9);
  EXPECT_STREQ(read.Text(67).c_str(), "Water Works");
  EXPECT_EQ(read.GetValue65(), 7) << "the earlier tag 11 held the character 7";

  BpPayee current;
  current.SetPayeeId(10);
  current.SetStandardName("WATER WORKS");
  current.Text(60) = "1 Dam Rd";
  // The two blocks differ in field 85 alone, so any difference in their addresses after reading
  // comes from that field.
  for (const char* field85 : {"", "online"}) {
    BpPayee::OfxPayee block;
    block.field85 = field85;
    std::strcpy(block.payeeAccount, "ACCT-AT-PAYEE");
    current.AddOfxPayee(block);
  }
  TagBuff stored = LxTest::PayeeData(current, a_.bytes);
  ASSERT_EQ(ReadPayeeWithKey(&read, stored, a_.bytes, kDataAccessKeySize), 1);
  ASSERT_EQ(read.GetOfxPayees().size(), 2u);
  EXPECT_TRUE(read.GetOfxPayees()[0].address[0].IsEmpty()) << "field 85 empty: left empty";
  EXPECT_STREQ(read.GetOfxPayees()[1].address[0].c_str(), "WATER WORKS")
      << "filled from the standard name";
  EXPECT_STREQ(read.GetOfxPayees()[1].address[1].c_str(), "1 Dam Rd") << "and from field 60";
  EXPECT_STREQ(read.GetOfxPayees()[1].payeeAccount, "ACCT-AT-PAYEE");

  TagBuff fresh;
  ASSERT_EQ(WritePayeeWithKey(&read, &fresh, b_.bytes), 1);
  std::vector<uint16_t> indexes;
  fresh.Rewind();
  uint16_t tag = 0;
  // Each online-payee block announces itself with its index under tag 79, so two blocks must yield
  // 0 and then 1. The same walk checks every tag written against the lower bound of the current
  // numbering.
  while (fresh.GetNextTag(&tag) == kTagOk) {
    uint16_t index = 0;
    if (tag == 79 && fresh.Read(index) == kTagOk) indexes.push_back(index);
    EXPECT_GE(tag, 60) << "no tag of the earlier numbering";
  }
  EXPECT_EQ(indexes, (std::vector<uint16_t>{0, 1}));
  // Without a payee or without a key the writer reports 0.
  EXPECT_EQ(WritePayeeWithKey(nullptr, &fresh, b_.bytes), 0);
  EXPECT_EQ(WritePayeeWithKey(&read, &fresh, nullptr), 0);
}

TEST_F(RecordConversionTest, ErrorRecoveryTakesItsTagsAndRefusesAUserIdItCannotRead) {
  ErrorRecovery recovery;
  recovery.SetUserID("RECUSER");
  recovery.GetBank() = kBid;
  struct Case {
    const char* name;
    bool ofxState;
    bool withBank;
    const char* bankName;
  };
  // The record's content alone decides which class is made. In the plain case the cast gives null,
  // so its null bank name is never compared.
  for (const Case& c : {Case{"plain", false, true, nullptr}, Case{"ofx", true, true, kBank},
                        Case{"ofx without bank", true, false, ""}}) {
    SCOPED_TRACE(c.name);
    TagBuff stored = LxTest::RecoveryData(recovery, a_.bytes, c.ofxState);
    // Builds a reduced record: tag 5 is dropped, and of the others only tag 210 with its nested
    // content is carried over. The online kind must therefore be recognised from 210 alone, with
    // an empty bank name.
    if (!c.withBank) {
      TagBuff without;
      stored.Rewind();
      uint16_t tag = 0;
      while (stored.GetNextTag(&tag) == kTagOk) {
        if (tag == 5) continue;
        if (tag == 210) {
          TagBuff nested;
          stored.ReadNested(nested);
          without.PutNested(210, nested);
        }
      }
      stored = without;
    }
    std::unique_ptr<ErrorRecovery> made = NewRecoveryFor(stored);
    auto* ofx = dynamic_cast<OfxErrorRecovery*>(made.get());
    EXPECT_EQ(ofx != nullptr, c.ofxState);
    if (ofx) {
      EXPECT_EQ(ofx->GetBankName(), c.bankName);
    }
  }

  // Sealed under a key nobody keeps, so opening the user id with a_ has to fail.
  TagBuff stored = LxTest::RecoveryData(recovery, LxTest::RandomDataKey().bytes, false);
  // FindTag leaves the buffer standing on the user id, which is where Process327Tag is to read; it
  // is told the tag but does not get a position.
  ASSERT_EQ(stored.FindTag(3), kTagOk);
  Host::TakeLogLines();
  EXPECT_EQ(Process327Tag(&recovery, stored, 3, a_.bytes, kDataAccessKeySize), 0);
  EXPECT_TRUE(Host::LogContains("User ID decryption failed."));
  ASSERT_EQ(stored.FindTag(99), kTagNotFound);
  EXPECT_EQ(Process327Tag(&recovery, stored, 99, a_.bytes, kDataAccessKeySize), 0)
      << "a tag it does not take";
}

TEST_F(RecordConversionTest, InstitutionInformationWithoutAProfileIsReadAndMarkedChanged) {
  TagBuff stored;
  // Only tags 3 and 6 are put in, so the reader has to manage with everything else absent, the
  // profile included.
  stored.PutU32(3, 12);
  stored.PutText(6, LxTest::Sealed("FIUSER", a_.bytes).c_str());
  OlFIInfo info;
  ASSERT_EQ(ReadFIInfoWithKey(&info, &stored, a_.bytes, kDataAccessKeySize), 1);
  EXPECT_EQ(info.GetProfileRs(), nullptr);
  EXPECT_EQ(info.GetDirtyState(), 1);
  EXPECT_STREQ(info.GetRecordUserID(), "FIUSER");
  EXPECT_EQ(ReadFIInfoWithKey(&info, nullptr, a_.bytes, kDataAccessKeySize), 0);
  EXPECT_EQ(ReadFIInfoWithKey(&info, &stored, nullptr, kDataAccessKeySize), 0);

  TagBuff fresh;
  ASSERT_EQ(WriteFIInfoWithKey(&info, &fresh, b_.bytes), 1);
  // The comparison covers order as well as presence: 6 comes before 4. Tags 4, 7 and 8 are written
  // although the stored record had none of them.
  EXPECT_EQ(Tags(fresh), (std::vector<uint16_t>{3, 6, 4, 7, 8}));
  EXPECT_EQ(LxTest::Opened(LxTest::TagText(fresh, 6), b_.bytes), "FIUSER");
}
