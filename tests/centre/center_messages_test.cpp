// The centre's entry and refresh messages: the entry asks the host to open the centre, both
// rebuild an open centre for the bank a Web Connect download named, and a newer outbox update
// of a window does the older one's work.
#include "centre/center_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/preflib.h"

#include "connect/connect_test_support.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;

class CenterMessagesTest : public ConnectTest::Fixture {
 protected:
  static int OpenCentreCommands() {
    int count = 0;
    for (const Host::PostedCommand& c : Host::TakePostedCommands())
      if (c.command == 757 && c.arg1 == 1) ++count;
    return count;
  }
};

}  // namespace

TEST_F(CenterMessagesTest, EntryAsksTheHostToOpenTheCentreAfterTheHandlerReturns) {
  Host::TakePostedCommands();
  new DelayedOLBCEntry(2);
  EXPECT_EQ(OpenCentreCommands(), 0) << "nothing before the queue drains";
  Host::PumpMessages();
  EXPECT_EQ(OpenCentreCommands(), 1);
  new DelayedOLBCUpdate(2);
  Host::PumpMessages();
  EXPECT_EQ(OpenCentreCommands(), 0) << "an update only refreshes";
}

TEST_F(CenterMessagesTest, UpdateFollowsTheBankAWebConnectDownloadNamed) {
  LinkOtherBank();
  OnlineBankingType& centre = OpenCentre();
  ASSERT_STREQ(centre.m_bankContext->GetBankName(), kBank);
  GetPDynPrefs()->SetLastOnlineBank(kBid);
  ASSERT_EQ(CAppParameters::WriteValueData(4, 0, "WebConnectLastBID", ConnectTest::kOtherBid), 0);

  new DelayedOLBCUpdate(2);
  Host::PumpMessages();
  uint32_t left = 0;
  EXPECT_NE(CAppParameters::ReadValueData(4, 0, "WebConnectLastBID", &left), 0) << "taken once";
  EXPECT_EQ(GetPDynPrefs()->GetLastOnlineBank(), ConnectTest::kOtherBid);
  EXPECT_STREQ(centre.m_bankContext->GetBankName(), ConnectTest::kOtherBank);
}

TEST_F(CenterMessagesTest, NewerOutboxUpdateOfAWindowCancelsTheOlder) {
  OnlineBankingType& centre = OpenCentre();
  Host::PumpMessages();
  PostOutboxUpdate(kBank, &centre, form_);
  DelayedUpdateOutboxMsg* older = centre.m_pendingUpdate;
  PostOutboxUpdate(kBank, &centre, form_);
  ASSERT_NE(centre.m_pendingUpdate, older);
  EXPECT_EQ(older->cancelled, 1);
  // Recorded after both were posted: the newer one's rebuild lists it.
  Payment(1500, DateType32(3, 15, 2027));
  Host::PumpMessages();
  EXPECT_EQ(centre.m_pendingUpdate, nullptr);
  EXPECT_EQ(OutboxTexts().size(), 3u);
}
