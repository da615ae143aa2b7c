// Host accounts: what an account keeps besides its online part (description, tax line,
// opening balance), the check before it is saved, and the internal locks of this process.
#include <gtest/gtest.h>

#include "host/listlib.h"
#include "host/toollib/money.h"

#include "support/host_fixture.h"

namespace {

class HostAccountsTest : public LxTest::HostFixture {};

TEST_F(HostAccountsTest, DescriptionTaxLineAndBalanceAreKeptWithTheAccount) {
  CAccnt made(kNewElementRecNum, 32);
  EXPECT_FALSE(made.IsValid());
  made.SetName("Set Up");
  made.SetDesc("Automatic Account Setup");
  made.SetTaxLineID(1234);
  made.SetBalance(BalType::FromCents(-1050));
  ASSERT_TRUE(made.Save());
  ASSERT_NE(made.GetRecNum(), kNewElementRecNum);

  CAccnt read(made.GetRecNum(), 1);
  EXPECT_STREQ(read.GetDesc().c_str(), "Automatic Account Setup");
  EXPECT_EQ(read.GetTaxLineID(), 1234);
  EXPECT_EQ(read.GetBalance().ToCents(), -1050);

  read.SetDesc("");
  read.SetTaxLineID(0);
  read.SetBalance(BalType());
  ASSERT_TRUE(read.Save());
  CAccnt again(made.GetRecNum(), 1);
  EXPECT_STREQ(again.GetDesc().c_str(), "");
  EXPECT_EQ(again.GetTaxLineID(), 0);
  EXPECT_TRUE(again.GetBalance().IsEmpty());

  // A failed save keeps neither the account nor its details.
  CAccnt twin;
  twin.SetName("SET UP");
  twin.SetDesc("twin");
  EXPECT_FALSE(twin.Validate());
  EXPECT_FALSE(twin.Save());
  EXPECT_EQ(twin.GetRecNum(), kNoRecord);
}

TEST_F(HostAccountsTest, ValidateWantsAUniqueNameThatIsNotBlank) {
  CAccnt first;
  first.SetName("Checking");
  ASSERT_TRUE(first.Validate());
  ASSERT_TRUE(first.Save());
  EXPECT_TRUE(first.Validate()) << "its own name";
  struct Case {
    const char* name;
    bool valid;
  };
  const Case kCases[] = {{"Savings", true}, {"checking", false}, {"", false}, {"  ", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CAccnt other;
    other.SetName(c.name);
    EXPECT_EQ(other.Validate(), c.valid);
  }
}

TEST_F(HostAccountsTest, InternalLocksHaveOneHolderInTheProcess) {
  CAccnt a(kNewElementRecNum, 32);
  CAccnt b(kNewElementRecNum, 32);
  ASSERT_TRUE(a.AcquireInternalLock());
  EXPECT_TRUE(a.AcquireInternalLock()) << "its holder may take it again";
  EXPECT_FALSE(b.AcquireInternalLock());
  EXPECT_TRUE(a.NeedInternalLocks4ElementWritten()) << "a new account enters the name index";
  ASSERT_TRUE(a.AcquireInternalLocks4ElementWritten());
  CAccnt copy = a;
  EXPECT_FALSE(copy.HoldsInternalLock()) << "a copy holds nothing";
  a.ReleaseInternalLocks();
  EXPECT_TRUE(b.AcquireInternalLock());
  EXPECT_TRUE(b.AcquireInternalLocks4ElementWritten());
  {
    CAccnt scoped(kNewElementRecNum, 32);
    EXPECT_FALSE(scoped.AcquireInternalLocks4ElementWritten());
  }
  b.ReleaseInternalLocks();
  {
    CAccnt scoped(kNewElementRecNum, 32);
    EXPECT_TRUE(scoped.AcquireInternalLock());
  }
  EXPECT_TRUE(b.AcquireInternalLock()) << "released with the object that held it";
  b.ReleaseInternalLocks();

  CAccnt saved;
  saved.SetName("Saved");
  ASSERT_TRUE(saved.Save());
  EXPECT_FALSE(saved.NeedInternalLocks4ElementWritten());
}

}  // namespace
