// The host's token store and persistent values: tokens kept in a file only its owner may read,
// a file others can read not trusted, no token in any log line; values kept from one store to
// the next.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "host/appbase.h"
#include "host/utilcore/variant.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "support/host_fixture.h"

namespace {

class TokenStoreTest : public LxTest::HostFixture {
 protected:
  std::string TokenFile() const { return Host::SettingsDir() + "/authtokens"; }
};

TEST_F(TokenStoreTest, TokensAreKeptForTheOwnerAlone) {
  SimpleAuthTokenStore& store = SimpleAuthTokenStore::GetInstance();
  ASSERT_TRUE(store.SetSimpleAuthToken("PayrollService", "Basic secret-value-1"));
  struct stat st {};
  ASSERT_EQ(::stat(TokenFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string token;
  ASSERT_TRUE(store.GetSimpleAuthToken("PayrollService", token));
  EXPECT_EQ(token, "Basic secret-value-1");
  EXPECT_FALSE(store.GetSimpleAuthToken("Other", token));
  EXPECT_FALSE(store.SetSimpleAuthToken("PayrollService", "two\nlines"));

  ::chmod(TokenFile().c_str(), 0644);  // readable by others: no longer trusted
  EXPECT_FALSE(store.GetSimpleAuthToken("PayrollService", token));
  EXPECT_FALSE(store.SetSimpleAuthToken("PayrollService", "Basic other"));
  for (const Host::LogLine& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find("secret-value"), std::string::npos) << line.text;

  ::chmod(TokenFile().c_str(), 0600);
  ASSERT_TRUE(store.SetSimpleAuthToken("PayrollService", ""));  // removed
  EXPECT_FALSE(store.GetSimpleAuthToken("PayrollService", token));
}

TEST_F(TokenStoreTest, ValuesOutliveTheirStore) {
  CPersistentAggregateValueManager* store = CPersistentAggregateValueManager::Create("Cache", 3);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->WriteValue("AB1", Util::Variant(2)));
  ASSERT_TRUE(store->WriteValue("Name", Util::Variant(std::string("two words"))));
  CPersistentAggregateValueManager::Destroy(store);

  store = CPersistentAggregateValueManager::Create("Cache", 3);
  Util::Variant value;
  ASSERT_TRUE(store->ReadValue("AB1", value));
  EXPECT_EQ(value, Util::Variant(2));
  ASSERT_TRUE(store->ReadValue("Name", value));
  EXPECT_EQ(value.GetText(), "two words");
  EXPECT_FALSE(store->ReadValue("Absent", value));
  CPersistentAggregateValueManager::Destroy(store);
  CPersistentAggregateValueManager* other = CPersistentAggregateValueManager::Create("Other", 3);
  EXPECT_FALSE(other->ReadValue("AB1", value));  // each store its own values
  CPersistentAggregateValueManager::Destroy(other);
}

}  // namespace
