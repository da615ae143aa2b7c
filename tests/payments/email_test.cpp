// E-mail with the bank: the 60 by 18 wrap of a message to a bank not served over OFX, the
// window's form of a stored text, and the size check and purge of stored messages.
#include "payments/email.h"

#include <gtest/gtest.h>

#include <string>

#include "hostenv/log_capture.h"

#include "connect/connect_test_support.h"
#include "payments/mail_records.h"

namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(EmailTextTest, MessagesToBanksNotServedOverOfxAreWrappedAt60On18Lines) {
  struct Case {
    const char* what;
    std::string text;
    bool ofx;
    std::string stored;
    bool truncated;
  };
  // These 60 letters stay whole when they are the entire text, yet the last case splits them 59
  // and 1 once other lines come before them.
  const std::string sixty = Repeat('a', 60);
  // 50 letters, a blank and 20 letters make 71 characters, so a break is due. It falls on the
  // blank at column 51, and the line feed takes the blank's place.
  const std::string words = Repeat('w', 50) + " " + Repeat('x', 20);
  const Case kCases[] = {
      {"an OFX bank takes the text as typed", "one\r\ntwo " + Repeat('z', 70), true,
       "one\r\ntwo " + Repeat('z', 70), false},
      {"60 characters are not wrapped", sixty, false, sixty, false},
      {"61 without blanks break after the 59th", Repeat('b', 61), false,
       Repeat('b', 59) + "\n" + Repeat('b', 2), false},
      {"the last blank of the line ends it", words, false, Repeat('w', 50) + "\n" + Repeat('x', 20),
       false},
      {"a blank at column 60 becomes the line end", Repeat('c', 59) + " " + Repeat('d', 5), false,
       Repeat('c', 59) + "\n" + Repeat('d', 5), false},
      {"line breaks become line feeds", "one\r\ntwo\r\n" + sixty, false,
       "one\ntwo\n" + Repeat('a', 59) + "\na", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of what the cases expect, so a call that leaves the flag untouched
    // fails.
    bool truncated = true;
    EXPECT_EQ(LXTextToNPCText(c.text, c.ofx, 2000, &truncated), c.stored);
    EXPECT_EQ(truncated, c.truncated);
  }

  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "line " + std::to_string(i) + "\n";
  bool truncated = false;
  std::string stored = LXTextToNPCText(twenty, false, 2000, &truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(stored.find("line 18"), std::string::npos) << stored;
  EXPECT_NE(stored.find("line 17\n"), std::string::npos) << stored;
}

TEST(EmailTextTest, StoredTextForTheWindowGetsCarriageReturnsUpToTheLimit) {
  // With true the text comes back unchanged, even though its 3 characters exceed the limit of 2.
  EXPECT_EQ(WireTextToDisplay("a\nb", true, 2), "a\nb");
  EXPECT_EQ(WireTextToDisplay("a\nb", false, 10), "a\r\nb");
  // The added carriage return counts against the limit: the full form would have 6 characters, and
  // the first 4 end after the b.
  EXPECT_EQ(WireTextToDisplay("a\nbcd", false, 4), "a\r\nb");
}

namespace {

// Puts records straight into the store, past any message window, so a test can store fields longer
// than the check allows.
class EmailStoreTest : public ConnectTest::Fixture {
 protected:
  static uint32_t Store(short type, uint32_t id, const std::string& text, const std::string& from,
                        DateType32 day) {
    StoredMailRecord record;
    record.id = id;
    // State 2 marks the message as received, which is why the purge of sent messages below passes
    // it by.
    record.state = 2;
    record.bid = ConnectTest::kBid;
    record.to = ConnectTest::kBank;
    record.from = from;
    record.subject = "Notice";
    record.text = text;
    // Noon UTC is the same calendar day in any zone less than twelve hours away from UTC.
    record.time = LxTest::Utc(day.GetYear(), day.GetMonth(), day.GetDay(), 12, 0);
    EXPECT_EQ(PutMailRecord(type, record), 1);
    return id;
  }
  static bool Stored(short type, uint32_t id) {
    StoredMailRecord record;
    return GetMailRecord(type, id, record);
  }
};

}  // namespace

TEST_F(EmailStoreTest, VerifyNamesFieldsOverTheirLimitsOnly) {
  const DateType32 day(3, 1, 2027);
  // A body of 600 and a sender of 32 characters are the longest accepted; the second pair goes one
  // over each.
  Store(kMailTypeBroadcast, 7, Repeat('m', 600), "", day);
  Store(kMailTypeHomeBanking, 8, "fine", Repeat('f', 32), day);
  EXPECT_EQ(VerifyOnlineEmail(0), 0);
  Store(kMailTypeBroadcast, 9, Repeat('m', 601), "", day);
  Store(kMailTypeHomeBanking, 10, "fine", Repeat('f', 33), day);
  // Drops what was logged so far, so the checks below see the second run alone.
  Host::TakeLogLines();
  // The answer is a flag and not a count: two bad records still give 1.
  EXPECT_EQ(VerifyOnlineEmail(0), 1);
  EXPECT_TRUE(Host::LogContains("Verify Broadcast Message: Invalid message body. 9"));
  EXPECT_TRUE(Host::LogContains("Verify Online Banking Message: Invalid from string. 10"));
  EXPECT_FALSE(Host::LogContains("body. 7"));
  EXPECT_FALSE(Host::LogContains("string. 8"));
}

TEST_F(EmailStoreTest, PurgeKeepsThatDayAndBroadcastsUnlessAsked) {
  const DateType32 cutoff(3, 10, 2027);
  // The dates lie around the cutoff: one message the day before, one on the day itself, and a
  // broadcast more than two months older. Each purge below removes no more than its own kind.
  Store(kMailTypeHomeBanking, 21, "old", "me", DateType32(3, 9, 2027));
  Store(kMailTypeHomeBanking, 22, "same day", "me", cutoff);
  Store(kMailTypeBroadcast, 23, "old news", "", DateType32(1, 2, 2027));
  // A purge that finds nothing to remove still reports success.
  EXPECT_TRUE(PurgeEmail(cutoff, kMailSent));
  EXPECT_TRUE(Stored(kMailTypeHomeBanking, 21)) << "not selected: received";
  EXPECT_TRUE(Stored(kMailTypeBroadcast, 23)) << "not asked: broadcasts stay";
  EXPECT_TRUE(PurgeEmail(cutoff, kMailReceived));
  EXPECT_FALSE(Stored(kMailTypeHomeBanking, 21));
  EXPECT_TRUE(Stored(kMailTypeHomeBanking, 22)) << "that very day stays";
  EXPECT_TRUE(Stored(kMailTypeBroadcast, 23)) << "received messages alone were asked";
  EXPECT_TRUE(PurgeEmail(cutoff, kMailBroadcast));
  EXPECT_FALSE(Stored(kMailTypeBroadcast, 23));
}

TEST_F(EmailStoreTest, CanSendMessageIsQuietWhenAsked) {
  // The quiet call comes first, while no warning has been shown; the same question with 0 then
  // brings one up.
  EXPECT_EQ(CanSendMessage(1, kLXBServiceBillPayEmail), 0);
  EXPECT_TRUE(Shown().empty());
  CanSendMessage(0, kLXBServiceBillPayEmail);
  EXPECT_TRUE(AnyContains(Shown(), "None of the financial institutions"));
}
