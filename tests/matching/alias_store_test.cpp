// The alias store: key form, the refusals of a new alias, the aliases of a name by its time
// stamp, the payee lookup, and the names list's hooks.
#include "matching/alias_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"

namespace {

using LxTest::MatchingFixture;
using OnlineBanking::Alias;
using OnlineBanking::AliasMgr;

// The tests create names through the fixture, attach aliases with AliasMgr, and read them back by
// text, by owning name and by payee lookup. An alias holds its name's record number and time
// stamp, and both must match for it to count as that name's. Changes to the names list reach the
// aliases through registered hooks, which one test switches off. Locks belong to the session
// acting at that moment, so tests that need a second user switch sessions around the lock calls.
class AliasStoreTest : public MatchingFixture {
 protected:
  static std::vector<std::string> AliasesOf(int32_t name) {
    std::vector<std::string> texts;
    for (const auto& alias : OnlineBanking::AliasesOfName(name))
      texts.push_back(alias->GetAliasName().c_str());
    return texts;
  }
};

TEST_F(AliasStoreTest, AliasesAreKeyedByTheirLowerCasedTextCutTo79Characters) {
  int32_t acme = MakeName("Acme Supply");
  int32_t other = MakeName("Other Vendor");
  ASSERT_TRUE(AliasMgr::AddAlias("Acme", acme));
  EXPECT_FALSE(AliasMgr::AddAlias("ACME", other));  // the same key
  // This makes 85 characters, of which the key keeps the first 79 and drops "TAIL85".
  const std::string longText = std::string(79, 'X') + "TAIL85";
  ASSERT_TRUE(AliasMgr::AddAlias(longText.c_str(), acme));
  // The tail differs, but the first 79 characters are the same once lower-cased, so this is the
  // key already stored.
  EXPECT_FALSE(AliasMgr::AddAlias((std::string(79, 'x') + "other").c_str(), other));
  // The lookup cuts and lower-cases its argument too, so the full text finds the shortened key.
  // The caller owns the returned object.
  std::unique_ptr<Alias> found(AliasMgr::FindAlias(longText.c_str()));
  ASSERT_TRUE(found);
  EXPECT_EQ(std::string(found->GetAliasName().c_str()), std::string(79, 'x'));
  EXPECT_EQ(found->GetNameRecNum(), acme);
  const std::vector<std::string> kInKeyOrder = {"acme", std::string(79, 'x')};
  EXPECT_EQ(AliasesOf(acme), kInKeyOrder);
  // No name is called just "ACME", so the number comes from the alias.
  EXPECT_EQ(AliasMgr::DoesPayeeExist("ACME"), acme);
}

TEST_F(AliasStoreTest, RefusalsAreLoggedAndWriteNothing) {
  // The company is reopened for several users so that a second session can hold a lock in it.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  int32_t acme = MakeName("Acme");
  int32_t locked = MakeName("Locked Vendor");
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  CName theirs(locked);
  ASSERT_TRUE(theirs.AcquireWriteLock());
  Host::ActAsSession("");
  struct Case {
    const char* text;
    int32_t name;
    const char* logged;
  };
  // Each row trips a different refusal: a text that is already a name's in another case, a record
  // number that does not exist, a name another session has locked, and an empty text.
  const Case kCases[] = {
      {"acme", acme, "there's already a names list element with that name."},
      {"New Text", 4711, "record number 4711 is invalid."},
      {"New Text", locked, "could not write lock names list element"},
      {"", acme, "the text is empty."},
  };
  // The digest is taken after the names and the lock are in place, so a difference later can only
  // come from a refused call.
  const std::string before = Host::CompanyDigest();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Emptying the log first ties the line found below to this row.
    Host::TakeLogLines();
    EXPECT_FALSE(AliasMgr::AddAlias(c.text, c.name));
    EXPECT_TRUE(Host::LogContains(c.logged));
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
  // The lock was taken as bob, so the test acts as bob again to release it.
  Host::ActAsSession(bob);
  theirs.ReleaseWriteLock();
  Host::ActAsSession("");
}

TEST_F(AliasStoreTest, AnAliasOfADeletedNameIsNotInheritedByTheNameThatTakesItsNumber) {
  int32_t old = MakeName("Old Vendor");
  ASSERT_TRUE(AliasMgr::AddAlias("old vendor inc", old));
  // The alias outlives its name when the names list does not tell the store.
  UnregisterAliasHooks();
  // With the hooks off, the deletion leaves the alias record behind.
  ASSERT_TRUE(CName(old).Delete());
  int32_t reused = MakeName("New Vendor");
  RegisterAliasHooks();
  // The rest of the test means something only if the new name really got the old number, so it
  // stops here otherwise.
  ASSERT_EQ(reused, old);
  // The number matches but the alias still carries the old name's time stamp, so neither this list
  // nor the payee lookup accepts it.
  EXPECT_TRUE(AliasesOf(reused).empty());
  EXPECT_EQ(AliasMgr::DoesPayeeExist("OLD VENDOR INC"), 0);
  // Still found, and still in the way of the same text.
  std::unique_ptr<Alias> stale(AliasMgr::FindAlias("old vendor inc"));
  EXPECT_TRUE(stale);
  // Keys are compared by text alone, so even a stale alias blocks a new one.
  EXPECT_FALSE(AliasMgr::AddAlias("Old Vendor Inc", reused));
}

TEST_F(AliasStoreTest, PayeeLookupTakesExactNamesAndAliasesUnlessAliasingIsOff) {
  int32_t acme = MakeName("Acme");
  ASSERT_TRUE(AliasMgr::AddAlias("acme supply 12", acme));
  EXPECT_EQ(AliasMgr::DoesPayeeExist("Acme"), acme);
  EXPECT_EQ(AliasMgr::DoesPayeeExist("ACME SUPPLY 12"), acme);
  // This is only the beginning of the alias "acme supply 12"; a partial match does not count.
  EXPECT_EQ(AliasMgr::DoesPayeeExist("Acme Supply"), 0);
  // The preference switches off the alias half of the lookup only: the name itself is still found.
  PrefGetPrefHandle()->SetOlbDisableAliasing(true);
  EXPECT_EQ(AliasMgr::DoesPayeeExist("Acme"), acme);
  EXPECT_EQ(AliasMgr::DoesPayeeExist("ACME SUPPLY 12"), 0);
}

TEST_F(AliasStoreTest, NamesListChangesKeepTheAliasesInStep) {
  int32_t twelve = MakeName("Twelve");
  int32_t forty = MakeName("Forty");
  ASSERT_TRUE(AliasMgr::AddAlias("twelve a", twelve));
  ASSERT_TRUE(AliasMgr::AddAlias("twelve b", twelve));
  ASSERT_TRUE(AliasMgr::AddAlias("forty a", forty));
  ASSERT_TRUE(AliasMgr::AddAlias("renamed", forty));

  // A name saved under an alias's text takes the text over.
  CName renamed(twelve);
  renamed.SetName("Renamed");
  ASSERT_TRUE(renamed.Save());
  EXPECT_FALSE(Alias::Exists("renamed"));
  const std::vector<std::string> kFortyLeft = {"forty a"};
  EXPECT_EQ(AliasesOf(forty), kFortyLeft);

  // Merging moves the aliases with the surviving name's stamp.
  ASSERT_TRUE(CName::NameMerge(twelve, forty));
  const std::vector<std::string> kMerged = {"forty a", "twelve a", "twelve b"};
  EXPECT_EQ(AliasesOf(forty), kMerged);
  std::unique_ptr<Alias> moved(AliasMgr::FindAlias("twelve a"));
  ASSERT_TRUE(moved);
  // Without the new stamp the moved alias would be taken for one of a deleted name.
  EXPECT_EQ(moved->GetCreationTimeStamp(), CName(forty).GetTimeStamp());

  // Deleting a name deletes its aliases.
  ASSERT_TRUE(CName(forty).Delete());
  for (const char* text : {"forty a", "twelve a", "twelve b"}) EXPECT_FALSE(Alias::Exists(text));
}

// A rewrite of an alias that cannot be written keeps the alias as it was.
TEST_F(AliasStoreTest, RewriteLandsWholeOrLeavesTheOldRecord) {
  int32_t first = MakeName("First");
  int32_t second = MakeName("Second");
  ASSERT_TRUE(AliasMgr::AddAlias("shared text", first));
  bool landed = false;
  // Each round makes a later write fail: the first, then the second, and so on. The loop ends with
  // the first round in which the rewrite finishes before write n is reached.
  for (int n = 1; !landed; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    Alias alias("shared text", second, CName(second).GetTimeStamp());
    Host::FailNthWrite(n);
    bool written = alias.WriteToDisk();
    // The outcome is read before the injection is switched off with 0, and that happens before the
    // stored alias is looked up.
    bool failed = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    std::unique_ptr<Alias> stored(AliasMgr::FindAlias("shared text"));
    ASSERT_TRUE(stored);
    if (failed) {
      EXPECT_FALSE(written);
      EXPECT_EQ(stored->GetNameRecNum(), first);
      continue;
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(stored->GetNameRecNum(), second);
    landed = true;
  }
}

}  // namespace
