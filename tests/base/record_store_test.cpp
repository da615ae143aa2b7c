// The engine record store: stored form, scans, payment extensions, enumeration, buffers,
// deletes, counters, bank profiles, and every engine type read back byte for byte after a
// reopen, with nothing personal left in the clear.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "base/account_map.h"
#include "base/engine_record_map.h"
#include "base/pin_index_map.h"
#include "base/record_store_test_support.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "support/host_fixture.h"
#include "support/module_fixture.h"

namespace {

using StoreTest::AcctRef;
using StoreTest::NewAccount;
using StoreTest::Sealed;

// Passed as the number, with a null key, to scan a whole type. Bank profiles (971) are scanned
// with number 0 instead.
constexpr uint32_t kAll = 0xFFFFFFFF;
constexpr uint32_t kTestBid = 19500;

// The outcome of one GetRecord call, with the data copied out so that it outlives the store's
// buffer. When result is 0, data and key stay empty.
struct Read {
  short result = 0;
  std::string data;
  uint32_t size = 0;
  uint32_t id = 0;
  std::string key;
};

// Gives each test a store over the host fixture, short forms of its calls, and RawRecord to look
// beneath it at the records as they lie in the company file.
class RecordStoreTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LxTest::ModuleInstance();
  }
  // The session, the account filter and the two caches are reached through static calls and
  // outlive store_, so they are put back here or the next test would inherit them. This happens
  // before the host fixture goes down.
  void TearDown() override {
    LXBStore::PostSession();
    LXBStore::EnableAccountHack();
    EBCache::ResetBankInfoList();
    EBCache::ResetAcctInfoList();
    HostFixture::TearDown();
  }

  // PutRecord takes a non-const pointer, hence the cast. The size is passed separately, so data
  // with zero bytes inside is stored whole. useNumber is 0 except where a test rewrites a record
  // under the number it has just read.
  short Put(LXBStore& store, short type, uint32_t number, const char* key, const std::string& data,
            int method = 0, short useNumber = 0) {
    return store.PutRecord(data.size(), type, number, key, const_cast<char*>(data.data()),
                           static_cast<VEB_SEARCH_METHOD>(method), useNumber);
  }
  short Put(short type, uint32_t number, const char* key, const std::string& data, int method = 0) {
    return Put(store_, type, number, key, data, method);
  }

  // Copies the data into a string and gives the buffer back at once, so a test can read many times
  // without holding store memory. There is a buffer to return only when the call succeeded.
  Read Get(LXBStore& store, short type, uint32_t number, const char* key, short next = 0) {
    Read r;
    void* data = nullptr;
    char keyOut[256] = {};
    r.result = store.GetRecord(type, number, key, &data, &r.size, &r.id, keyOut, next, 0);
    if (r.result) {
      r.data.assign(static_cast<const char*>(data), r.size);
      r.key = keyOut;
      store.FreeBuffer(data);
    }
    return r;
  }
  Read Get(short type, uint32_t number, const char* key, short next = 0) {
    return Get(store_, type, number, key, next);
  }

  // Every data text a scan of the type returns, in order.
  std::vector<std::string> Scan(short type) {
    std::vector<std::string> seen;
    // The first call passes next 0 to start the scan and later ones pass 1 to continue it. The
    // position lives in store_, so another read on that store in between could disturb it.
    for (short next = 0;; next = 1) {
      Read r = Get(type, kAll, nullptr, next);
      if (!r.result) break;
      seen.push_back(r.data);
    }
    return seen;
  }

  // Real account data rather than filler text. The identifier set here is also one of the strings
  // the last test searches the company file for.
  std::string AccountRecordData(const char* number, uint32_t bid = kTestBid) {
    AcctSetupInfo info;
    ClearAcctSetupInfo(&info);
    std::strcpy(info.bankName, "First Test Bank");
    std::strcpy(info.routingNumber, "021000021");
    std::strcpy(info.accountNumber, number);
    std::strcpy(info.identifier, "user-ident-1");
    info.bankId = bid;
    TagBuff buffer;
    EXPECT_TRUE(VEBBank::WriteAcctSetupInfo(info, buffer));
    return std::string(static_cast<const char*>(buffer.GetBufferPointer()),
                       buffer.GetCurrentOffset());
  }

  // Reads the database record directly, going round the store, so tests can check where a record
  // landed and in what form. A missing record gives a marker text instead of an empty string,
  // which keeps it apart from a record without content.
  std::string RawRecord(short kind, int64_t key, int32_t number) {
    NoFlipRecordBuffer b;
    if (DBRecord(kind, key, number).Read(b) != kDBFound) return "<absent>";
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
  }

  LXBStore store_{nullptr, 0};
};

}  // namespace

TEST_F(RecordStoreTest, StoredRecordHoldsItsFourTagsAndDumForNoKey) {
  // The length is given because the text has a zero byte in the middle; without it the string
  // would end after "abc". Type 970 is kept under list 310, with the caller's number 8 as record
  // number.
  ASSERT_EQ(Put(970, 8, nullptr, std::string("abc\0def", 7)), 1);
  std::string raw = RawRecord(1, 310, 8);
  TagBuff stored(static_cast<uint32_t>(raw.size()), raw.data(), 0);
  uint32_t id = 0;
  uint32_t size = 0;
  char key[16];
  char data[16];
  uint32_t length = 0;
  // The stored form is tag 100 for the id, 101 for the key, 102 for the data size and 103 for the
  // data itself. A null key is stored as "dum", never left out.
  ASSERT_EQ(stored.FindTag(100), kTagOk);
  ASSERT_EQ(stored.Read(id), kTagOk);
  ASSERT_EQ(stored.FindTag(101), kTagOk);
  ASSERT_EQ(stored.ReadText(key, sizeof key), kTagOk);
  ASSERT_EQ(stored.FindTag(102), kTagOk);
  ASSERT_EQ(stored.Read(size), kTagOk);
  ASSERT_EQ(stored.FindTag(103), kTagOk);
  ASSERT_EQ(stored.ReadRaw(data, sizeof data, &length), kTagOk);
  EXPECT_EQ(id, 8u);
  EXPECT_STREQ(key, "dum");
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(data, length), std::string("abc\0def", 7));

  Read r = Get(970, 8, nullptr);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.data, std::string("abc\0def", 7));
  EXPECT_EQ(r.id, 8u);
  EXPECT_EQ(r.key, "dum");
  ASSERT_EQ(Put(970, 9, "", "x"), 1);
  EXPECT_EQ(Get(970, 9, nullptr).key, "dum") << "an empty key too";
  ASSERT_EQ(Put(1001, 0, "5 0", "y"), 1);
  EXPECT_EQ(Get(1001, 0, "5 0").key, "5 0");
  EXPECT_EQ(Get(970, 10, nullptr).result, 0);
}

TEST_F(RecordStoreTest, ListRecordsWithoutNumberGoToRecordOneForMethodZero) {
  // The number 5 is not used for this type. Method 0 puts the record at 1 and method 3 puts it at
  // 0, which the raw reads confirm.
  ASSERT_EQ(Put(2001, 5, nullptr, "method 0", 0), 1);
  EXPECT_NE(RawRecord(1, 319, 1), "<absent>");
  EXPECT_EQ(RawRecord(1, 319, 0), "<absent>");
  ASSERT_EQ(Put(2001, 5, nullptr, "method 3", 3), 1);
  EXPECT_NE(RawRecord(1, 319, 0), "<absent>");
  EXPECT_EQ(LXBStore(nullptr, 0).GetNextAutoID(2001), 1);
  EXPECT_EQ(LXBStore(nullptr, 0).GetNextAutoID(902), 0);
}

TEST_F(RecordStoreTest, ScansOfTheMailListPassOverTheMailIdCounter) {
  // The first call creates the counter, and it sits in the same list as the messages. A scan has
  // to step over it, or it would be returned as mail.
  EXPECT_EQ(store_.GetNextEmailID(), 1u);  // record 0 of the list
  for (const char* key : {"1", "2", "3"})
    ASSERT_EQ(Put(950, 0, key, std::string("mail ") + key), 1);
  EXPECT_EQ(Scan(950), (std::vector<std::string>{"mail 1", "mail 2", "mail 3"}));
  EXPECT_EQ(Get(950, kAll, nullptr, 0).data, "mail 1") << "next 0 starts again";
  EXPECT_EQ(Get(950, 0, "2").data, "mail 2");
  // The counter goes on from 1 to 2: storing and scanning messages did not touch it.
  EXPECT_EQ(store_.GetNextEmailID(), 2u);
}

TEST_F(RecordStoreTest, AMailListWithoutItsCounterKeepsItsFirstMessage) {
  // Here GetNextEmailID has not run, so the list has no counter. A scan that simply skipped its
  // first record would lose "mail 1".
  for (const char* key : {"1", "2"}) ASSERT_EQ(Put(950, 0, key, std::string("mail ") + key), 1);
  EXPECT_EQ(Scan(950), (std::vector<std::string>{"mail 1", "mail 2"}));
}

TEST_F(RecordStoreTest, ScansOfAccountsHideDisabledOnesUnlessTheHackIsDisabled) {
  std::vector<int32_t> accounts = {NewAccount("A"), NewAccount("B"), NewAccount("C")};
  // The accounts get the numbers 1000, 1001 and 1002. Each record is stored under its host
  // account's number and a sealed reference that agrees with its data.
  for (size_t i = 0; i < accounts.size(); ++i) {
    std::string ref = AcctRef(0, "021000021", kEBChecking, std::to_string(1000 + i).c_str());
    ASSERT_EQ(Put(953, static_cast<uint32_t>(accounts[i]), Sealed(ref).c_str(),
                  AccountRecordData(std::to_string(1000 + i).c_str())),
              1);
  }
  ASSERT_EQ(hasOnlineEnabledAccounts(), 3u) << "each account record maps its account";
  // The middle account is the one disabled, so the scan has to pass over it and carry on; one that
  // stopped there would return a single record.
  AccountMapDisableAccount(CAccnt(accounts[1], 1));
  EXPECT_EQ(Scan(953).size(), 2u);
  Read first = Get(953, kAll, nullptr);
  EXPECT_EQ(first.id, static_cast<uint32_t>(accounts[0]));
  EXPECT_EQ(Get(953, static_cast<uint32_t>(accounts[1]), nullptr).result, 1)
      << "a read by number still finds it";

  // The switch is static and holds for every store, so the test turns it back on and checks that
  // the filter works again.
  LXBStore::DisableAccountHack();
  EXPECT_EQ(LXBStore::IsAccountHackDisabled(), 1);
  EXPECT_EQ(Scan(953).size(), 3u);
  LXBStore::EnableAccountHack();
  EXPECT_EQ(Scan(953).size(), 2u);

  AcctSetupInfo info;
  Read record = Get(953, static_cast<uint32_t>(accounts[2]), nullptr);
  ASSERT_TRUE(VEBBank::ReadAcctSetupInfo(record.id, &info, record.data.data(),
                                         static_cast<uint32_t>(record.data.size())));
  EXPECT_EQ(info.bankId, kTestBid);
  EXPECT_STREQ(info.accountNumber, "1002");

  // Deleting the record must also clear the account map, otherwise the map would keep pointing an
  // account at setup data that is gone.
  ASSERT_EQ(store_.DeleteRecord(953, static_cast<uint32_t>(accounts[2]), nullptr, 0), 1);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(accounts[2], 1)), 0) << "its map entry goes too";
}

TEST_F(RecordStoreTest, PaymentExtensionsAreFoundNewestFirst) {
  ASSERT_EQ(Put(923, 42, nullptr, "42 first"), 1);
  ASSERT_EQ(Put(923, 43, nullptr, "43"), 1);
  // Writing 42 again replaces the first record, so the scan below finds two records and not three.
  ASSERT_EQ(Put(923, 42, nullptr, "42 newest"), 1);
  Read r = Get(923, 42, nullptr);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.data, "42 newest");
  EXPECT_EQ(r.id, 42u);
  EXPECT_EQ(Get(923, 43, nullptr).data, "43");
  EXPECT_EQ(Get(923, 44, nullptr).result, 0);
  EXPECT_EQ(Scan(923).size(), 2u) << "a rewrite of an id replaces its record";

  // Files of older releases kept every write: the newest is read, one delete takes them all.
  auto raw = [&](int32_t number, uint32_t id, const std::string& data) {
    // Writes an extension straight into list 308 in the stored form, past the store, because
    // PutRecord would replace an earlier record of the same id and could not leave two behind.
    TagBuff b;
    ASSERT_EQ(b.PutU32(100, id), kTagOk);
    ASSERT_EQ(b.PutText(101, "dum"), kTagOk);
    ASSERT_EQ(b.PutU32(102, static_cast<uint32_t>(data.size())), kTagOk);
    ASSERT_EQ(b.PutRaw(103, data.data(), static_cast<uint32_t>(data.size())), kTagOk);
    ASSERT_NE(DBRecord(1, 308, number).Write(b.GetBufferPointer(), b.GetCurrentOffset()), 0);
  };
  // Both records carry id 50 under different record numbers; the higher number, 101, counts as the
  // newer.
  raw(100, 50, "50 old");
  raw(101, 50, "50 newer");
  EXPECT_EQ(Get(923, 50, nullptr).data, "50 newer");
  EXPECT_EQ(store_.DeleteRecord(923, 50, nullptr, 0), 1);
  EXPECT_EQ(Get(923, 50, nullptr).result, 0);
  // What remains is 42 and 43. Had the delete taken only the newest record of id 50, the read
  // would have found "50 old" again.
  EXPECT_EQ(Scan(923).size(), 2u);
}

TEST_F(RecordStoreTest, RecordsWithoutKeyAreWrittenFoundAndDeletedByTheirId) {
  // All four types follow the same rule: without a key, the id passed as number identifies the
  // record for writing, reading and deleting.
  for (short type : {901, 923, 990, 992}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(Put(type, 42, nullptr, "42"), 1);
    ASSERT_EQ(Put(type, 43, nullptr, "43"), 1);
    // With the first write this makes four writes of id 42, and the scan must still count two
    // records, 42 and 43.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Put(type, 42, nullptr, "42 again"), 1);
    EXPECT_EQ(Get(type, 42, nullptr).data, "42 again");
    EXPECT_EQ(Get(type, 43, nullptr).data, "43");
    EXPECT_EQ(Scan(type).size(), 2u) << "each write of an id does not add one";
    EXPECT_EQ(store_.DeleteRecord(type, 42, nullptr, 0), 1);
    EXPECT_EQ(Get(type, 42, nullptr).result, 0);
    EXPECT_EQ(store_.DeleteRecord(type, 42, nullptr, 0), 0);
    EXPECT_EQ(Get(type, 43, nullptr).data, "43") << "another payment stays";
  }
  // A payment written by key lands on the number of its key; one written without a key that
  // sat there before moves rather than being overwritten.
  ASSERT_EQ(Put(901, 77, nullptr, "unkeyed 77"), 1);
  // At this point the type holds two unkeyed records, 43 from the loop and 77, so the final count
  // is 2 + 4 = 6.
  std::vector<std::string> before = Scan(901);
  // All four writes pass the number 500 and still end as four records, so the key tells them
  // apart. Wherever a key's number was already taken, the unkeyed record must survive, which the
  // reads of 77 and 43 prove.
  for (const char* key : {"1", "2", "3", "4"})
    ASSERT_EQ(Put(901, 500, key, std::string("keyed ") + key), 1);
  EXPECT_EQ(Get(901, 77, nullptr).data, "unkeyed 77");
  EXPECT_EQ(Get(901, 43, nullptr).data, "43");
  for (const char* key : {"1", "2", "3", "4"})
    EXPECT_EQ(Get(901, 500, key).data, std::string("keyed ") + key);
  EXPECT_EQ(Scan(901).size(), before.size() + 4);
}

TEST_F(RecordStoreTest, EnumerationVisitsTheTableInOrderAndStaysFinished) {
  // The records are stored in a different order from the one expected below, so the result cannot
  // simply be the order of writing.
  ASSERT_EQ(Put(2006, 1, "1", "list 2006"), 1);
  ASSERT_EQ(Put(1047, 0, nullptr, "single 1047"), 1);
  ASSERT_EQ(Put(970, 3, nullptr, "list 970 a"), 1);
  ASSERT_EQ(Put(970, 4, nullptr, "list 970 b"), 1);
  ASSERT_EQ(Put(957, 0, nullptr, "1.9"), 1);
  OverrideFirstPin(kTestBid);

  auto enumerate = [](LXBStore& store) {
    std::vector<std::pair<short, std::string>> seen;
    // The bound ends the loop even if done were never reported.
    for (int guard = 0; guard < 100; ++guard) {
      short type = 0;
      uint32_t id = 0;
      uint32_t size = 0;
      // Starts at a value the call should not leave behind: if done were not set, the loop would
      // end at once and the comparison would fail.
      short done = 7;
      // The call returns 1 at the end as well; only done tells that nothing is left. The record
      // found becomes the current one, and its size is needed for the read that follows.
      EXPECT_EQ(store.FindNextRecord2(&type, &id, nullptr, &size, &done, 0), 1);
      if (done) break;
      std::string data(size, '\0');
      EXPECT_EQ(store.ReadCurrentRecord(data.data(), size), 1);
      seen.emplace_back(type, data);
    }
    return seen;
  };
  LXBStore store(nullptr, 0);
  auto seen = enumerate(store);
  const std::vector<std::pair<short, std::string>> expected = {{974, std::string("dum\0\0", 5)},
                                                               {970, "list 970 a"},
                                                               {970, "list 970 b"},
                                                               {2006, "list 2006"},
                                                               {957, "1.9"},
                                                               {1047, "single 1047"}};
  EXPECT_EQ(seen, expected);
  // The position belongs to the store object, so asking the same store again does not start over.
  EXPECT_TRUE(enumerate(store).empty()) << "a finished enumeration reports done at once";
  LXBStore fresh(nullptr, 0);
  EXPECT_EQ(enumerate(fresh).size(), expected.size()) << "a new store starts again";
}

TEST_F(RecordStoreTest, ReadCurrentRecordCopiesWhatFitsAndReleasesTheRecord) {
  ASSERT_EQ(Put(970, 3, nullptr, "0123456789"), 1);
  LXBStore store(nullptr, 0);
  char small[4] = {};
  EXPECT_EQ(store.ReadCurrentRecord(small, sizeof small), 0) << "nothing current yet";
  short type = 0;
  uint32_t id = 0;
  uint32_t size = 0;
  short done = 0;
  ASSERT_EQ(store.FindNextRecord2(&type, &id, nullptr, &size, &done, 0), 1);
  ASSERT_EQ(size, 10u);
  // A read of no bytes fails without releasing the record, since the next read still gets its
  // data.
  EXPECT_EQ(store.ReadCurrentRecord(small, 0), 0);
  // A buffer smaller than the record is no failure: three of the ten bytes are copied and the rest
  // cannot be fetched afterwards.
  EXPECT_EQ(store.ReadCurrentRecord(small, 3), 1);
  EXPECT_EQ(std::string(small, 3), "012");
  EXPECT_EQ(store.ReadCurrentRecord(small, 3), 0) << "released by the first read";
}

TEST_F(RecordStoreTest, DeletesRemoveListRecordsAndNeverSingleRecords) {
  ASSERT_EQ(Put(959, 0, nullptr, "single"), 1);
  // Type 959 is a single record and not a list, so the delete is refused and the data stays.
  EXPECT_EQ(store_.DeleteRecord(959, 0, nullptr, 0), 0);
  EXPECT_EQ(Get(959, 0, nullptr).data, "single");
  ASSERT_EQ(Put(970, 8, nullptr, "list"), 1);
  EXPECT_EQ(store_.DeleteRecord(970, 8, nullptr, 0), 1);
  EXPECT_EQ(Get(970, 8, nullptr).result, 0);
  // A second delete reports 0, so a caller can tell that nothing was there.
  EXPECT_EQ(store_.DeleteRecord(970, 8, nullptr, 0), 0);
  EXPECT_EQ(store_.DeleteRecord(902, 8, nullptr, 0), 0);

  ASSERT_EQ(Put(1003, 0, Sealed("pin owner").c_str(), "pin record"), 1);
  EXPECT_EQ(store_.DeleteRecord(1003, 0, Sealed("pin owner").c_str(), 0), 1)
      << "the record goes with its key";
  EXPECT_EQ(RawRecord(1, 322, 1), "<absent>");
}

TEST_F(RecordStoreTest, OversizedDataAndNegativeNumbersAreRefusedWithTheirChecks) {
  // The limit is strict: 29900 bytes is refused and 29899 is the largest size accepted. The
  // refused write leaves no record behind.
  EXPECT_EQ(Put(970, 1, nullptr, std::string(29900, 'x')), 0);
  EXPECT_TRUE(Host::LogContains("recSize < (MAX_CI_RECORD_SIZE - 100)"));
  EXPECT_EQ(RawRecord(1, 310, 1), "<absent>");
  ASSERT_EQ(Put(970, 1, nullptr, std::string(29899, 'x')), 1);
  EXPECT_EQ(Get(970, 1, nullptr).size, 29899u);

  // The key is turned into a record number. 4294967295 as a signed 32-bit number is -1, which
  // trips the check before any record is read.
  EXPECT_EQ(Get(901, 0, "4294967295").result, 0);
  EXPECT_TRUE(Host::LogContains("rec >= 0"));
  EXPECT_EQ(Put(953, 0, nullptr, "no account"), 0) << "an account record needs its number";
}

TEST_F(RecordStoreTest, BuffersAreTheStoresAndAnyAddressInsideGivesOneBack) {
  ASSERT_EQ(Put(970, 3, nullptr, "data"), 1);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t size = 0;
  // Two reads of the same record are held at once, so the store has to give each its own buffer;
  // filling the first with zeros must not reach the second.
  ASSERT_EQ(store_.GetRecord(970, 3, nullptr, &first, &size, nullptr, nullptr, 0, 0), 1);
  ASSERT_EQ(store_.GetRecord(970, 3, nullptr, &second, &size, nullptr, nullptr, 0, 0), 1);
  std::memset(first, 0, kStoreBufferSize);  // all 30000 bytes are the caller's to use
  char outside = 0;
  // An address in none of the store's buffers, and a null one, are ignored.
  store_.FreeBuffer(&outside);
  store_.FreeBuffer(nullptr);
  // The last byte of the buffer still counts as inside it, so this releases the whole first
  // buffer.
  store_.FreeBuffer(static_cast<char*>(first) + kStoreBufferSize - 1);
  // second is left for the store's destructor (the sanitizer reports a leak otherwise).
}

TEST_F(RecordStoreTest, CountersHandOutIdsInTheirRanges) {
  short remaining = 0;
  // A count of 5 reserves 20000 to 20004 and returns the first of them. The remaining figure is
  // measured from that first id, 9999, and not from the next free one.
  EXPECT_EQ(store_.GetNextNPCId(5, 0, &remaining), 20000);
  EXPECT_EQ(remaining, 29999 - 20000);
  EXPECT_EQ(store_.GetNextNPCId(0, 0, nullptr), 20005) << "a count of 0 only looks";
  EXPECT_EQ(store_.GetNextNPCId(0, 0, nullptr), 20005);
  EXPECT_EQ(store_.GetNextNPCId(10001, 0, nullptr), -1);
  // Five ids from 29996 would run to 30000, past the last id 29999. The block is not split:
  // numbering restarts at 1, leaves 29999 - 1 = 29998 remaining, and goes on at 6.
  ASSERT_EQ(store_.SetNextNPCId(29996), 1);
  EXPECT_EQ(store_.GetNextNPCId(5, 0, &remaining), 1);
  EXPECT_EQ(remaining, 29998);
  EXPECT_EQ(store_.GetNextNPCId(0, 0, nullptr), 6);
  // Setting a value beyond the range is reported as done, but the next id is then 1.
  ASSERT_EQ(store_.SetNextNPCId(40000), 1);
  EXPECT_EQ(store_.GetNextNPCId(0, 0, nullptr), 1);
  EXPECT_EQ(store_.GetNextNPCModelId(), 1);

  EXPECT_EQ(store_.GetNextXferID(), 10001u);
  EXPECT_EQ(static_cast<uint32_t>(store_.GetNextNPCPayeeId()), 10002u) << "one shared counter";
  // With 99999 set, the next transfer id is 1. Setting 100000 next has no effect on the sequence,
  // which goes on to 2.
  ASSERT_EQ(store_.SetNextXferID(99999), 1);
  EXPECT_EQ(store_.GetNextXferID(), 1u);
  ASSERT_EQ(store_.SetNextXferID(100000), 1);
  EXPECT_EQ(store_.GetNextXferID(), 2u);

  // The counter is saved before the id is given out. When that save fails the caller gets 0, and
  // the next call returns 3, so no id is skipped or handed out twice.
  Host::FailNthWrite(1);
  EXPECT_EQ(store_.GetNextXferID(), 0u) << "an id that could not be stored is not handed out";
  EXPECT_EQ(store_.GetNextXferID(), 3u);

  EXPECT_EQ(LXBStore::GetVConvTries(), 0u);
  ASSERT_EQ(LXBStore::SetVConvTries(2), 1);
  EXPECT_EQ(LXBStore::GetVConvTries(), 2u);
  // Setting 0 removes the stored record instead of writing a zero, and the call then returns 0;
  // reading a missing record also gives 0.
  EXPECT_EQ(LXBStore::SetVConvTries(0), 0);
  EXPECT_EQ(LXBStore::GetVConvTries(), 0u);
  EXPECT_EQ(RawRecord(6, 0, 73), "<absent>");
}

TEST_F(RecordStoreTest, BankProfilesKeepTheirNumbersWhenANameGoes) {
  // A, B and C take records 1, 2 and 3 under kind 20, with the BID as the record's key. Another
  // BID has its own numbering.
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(Put(971, kTestBid, name, name), 1);
  ASSERT_EQ(Put(971, 19501, "Z", "other bank"), 1);
  EXPECT_NE(RawRecord(20, kTestBid, 3), "<absent>");
  // A profile belongs to a bank, so one without a BID is refused.
  EXPECT_EQ(Put(971, 0, "A", "no bid"), 0);

  ASSERT_EQ(store_.DeleteRecord(971, kTestBid, "B", 0), 1);
  EXPECT_EQ(RawRecord(20, kTestBid, 2), "<absent>");
  EXPECT_EQ(store_.DeleteRecord(971, kTestBid, "B", 0), 0);
  // Slot 2 is free now, but C is found by its name and rewritten in place at 3. Taking the first
  // free slot here would leave C stored twice.
  ASSERT_EQ(Put(971, kTestBid, "C", "C again"), 1);
  EXPECT_EQ(Get(971, kTestBid, nullptr, 0).data, "A");
  Read c = Get(971, kTestBid, nullptr, 1);
  EXPECT_EQ(c.data, "C again") << "C keeps record 3";
  EXPECT_EQ(c.key, "C");
  EXPECT_EQ(c.id, kTestBid);
  EXPECT_EQ(Get(971, kTestBid, nullptr, 1).result, 0);
  ASSERT_EQ(Put(971, kTestBid, "D", "D"), 1);
  EXPECT_NE(RawRecord(20, kTestBid, 2), "<absent>") << "the free slot is used again";

  std::vector<std::string> all;  // every BID, never a bank-name table
  for (short next = 0;; next = 1) {
    // The number 0 asks for the profiles of every BID. D comes before C in the result because it
    // took slot 2.
    Read r = Get(971, 0, nullptr, next);
    if (!r.result) break;
    all.push_back(r.data);
  }
  EXPECT_EQ(all, (std::vector<std::string>{"A", "D", "C again", "other bank"}));
}

TEST_F(RecordStoreTest, OverrideFirstPinWritesThePlaceholderOfTheBank) {
  // The bank is registered first because the record is looked up by the sealed bank name, while
  // OverrideFirstPin is given only the BID.
  EBCache::AddBank("First Test Bank", kTestBid, true, true);
  OverrideFirstPin(kTestBid);
  Read r = Get(974, 0, Sealed("First Test Bank").c_str());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.data, std::string("dum\0\0", 5));
  // A small BID is shifted up 16 bits to make the number: 19500 * 65536 = 1277952000.
  EXPECT_EQ(r.id, kTestBid << 16);
  EXPECT_EQ(r.key, "dum");
}

TEST_F(RecordStoreTest, PinRecordsOfEveryBidAreKeptApart) {
  // 65537 shifted by 16 bits would land on BID 1's record; from 32768 the number would be
  // negative.
  const struct {
    const char* bank;
    // The values sit on the edges of the shift: 32767 is the largest BID whose number still fits a
    // signed 32-bit integer, and 65536 shifted in 32 bits would come out as 0.
    uint32_t bid;
  } kBanks[] = {{"Small Bank", 1},     {"Test Bank", kTestBid}, {"Wide Bank", 40000},
                {"Round Bank", 65536}, {"Next Bank", 65537},    {"Top Bank", 4000000000u},
                {"Edge Bank", 32767},  {"Over Bank", 32768}};
  for (const auto& b : kBanks) EBCache::AddBank(b.bank, b.bid, true, true);
  // The keys are the bank name followed by a login, yet the reads below pass the bank name alone,
  // so the record must be found by its bank.
  for (const auto& b : kBanks)
    ASSERT_EQ(Put(974, 0, Sealed(std::string(b.bank) + " login").c_str(),
                  std::string("pin of ") + b.bank),
              1)
        << b.bank;
  for (const auto& b : kBanks) {
    SCOPED_TRACE(b.bank);
    Read r = Get(974, 0, Sealed(b.bank).c_str());
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.data, std::string("pin of ") + b.bank);
    if (b.bid < 32768) {
      EXPECT_EQ(r.id, b.bid << 16) << "smaller BIDs keep the numbering of stored files";
      EXPECT_NE(RawRecord(1, 300, static_cast<int32_t>(b.bid << 16)), "<absent>");
    } else {
      // Numbers of smaller BIDs have their low 16 bits at zero, as in 1 << 16 = 65536. A number
      // with any of those bits set can never be one of theirs, and staying below 0x80000000 keeps
      // it from being negative.
      EXPECT_NE(r.id & 0xFFFF, 0u) << "never a number of a smaller BID";
      EXPECT_LT(r.id, 0x80000000u);
    }
  }
  // The engine rewrites a record by the number it read; it stays the bank's.
  Read wide = Get(974, 0, Sealed("Wide Bank").c_str());
  // The last argument tells the store to use the number given, as the engine does after a read.
  // The count below shows that this rewrites the record and adds none.
  ASSERT_EQ(Put(store_, 974, wide.id, Sealed("Wide Bank").c_str(), "new pin", 0, 1), 1);
  EXPECT_EQ(Get(974, 0, Sealed("Wide Bank").c_str()).data, "new pin");
  EXPECT_EQ(Scan(974).size(), std::size(kBanks)) << "rewrites add no record";

  // BID 65537 is the one a plain shift would confuse with BID 1, so its delete must leave Small
  // Bank's record in place.
  ASSERT_EQ(store_.DeleteRecord(974, 0, Sealed("Next Bank").c_str(), 0), 1);
  EXPECT_EQ(Get(974, 0, Sealed("Next Bank").c_str()).result, 0);
  EXPECT_EQ(Get(974, 0, Sealed("Small Bank").c_str()).data, "pin of Small Bank");
  EXPECT_EQ(store_.DeleteRecord(974, 0, Sealed("Next Bank").c_str(), 0), 0);

  // The placeholder of a large BID is found like its PIN record.
  EBCache::AddBank("Far Bank", 3000000000u, true, true);
  OverrideFirstPin(3000000000u);
  // The second call must find the first placeholder and reuse it. Eight banks less the deleted one
  // plus Far Bank makes eight records again; a duplicate would make nine.
  OverrideFirstPin(3000000000u);
  Read far = Get(974, 0, Sealed("Far Bank").c_str());
  ASSERT_EQ(far.result, 1);
  EXPECT_EQ(far.data, std::string("dum\0\0", 5));
  EXPECT_EQ(Scan(974).size(), std::size(kBanks)) << "one record per bank";
}

TEST_F(RecordStoreTest, TrimWhitespaceCopiesOnlyWhenItTrims) {
  Util::TString clean("no spaces");
  // Copies of a string share their text. The pointers are compared because equal contents would
  // not show whether a needless private copy had been made.
  Util::TString holder = clean;
  TrimWhitespace(clean);
  EXPECT_EQ(clean.RawPointer(), holder.RawPointer()) << "left shared";

  Util::TString padded(" \t padded \n");
  // A second holder of the same text: trimming in place without a copy of its own would change
  // this string too.
  Util::TString other = padded;
  TrimWhitespace(padded);
  EXPECT_STREQ(padded.c_str(), "padded");
  EXPECT_EQ(padded.GetLength(), 6u);
  EXPECT_STREQ(other.c_str(), " \t padded \n") << "the other holder keeps its text";
  Util::TString blank("   ");
  TrimWhitespace(blank);
  EXPECT_EQ(blank.GetLength(), 0u);

  Util::TString held(" held ");
  Util::TString sharer = held;
  // Armed only after both strings exist, so the allocation that fails is the one for the trimmed
  // copy and not one made while setting up the test.
  Host::FailNthAllocation(1);
  TrimWhitespace(held);
  Host::FailNthAllocation(0);
  EXPECT_STREQ(held.c_str(), " held ") << "without memory for its copy nothing is trimmed";
  EXPECT_STREQ(sharer.c_str(), " held ");
}

TEST_F(RecordStoreTest, EveryEngineTypeIsReadBackByteForByteAfterAReopen) {
  uint16_t bank = EBCache::AddBank("First Test Bank", kTestBid, true, true);
  int32_t account = NewAccount("Checking");
  std::string ref = AcctRef(bank, "021000021", kEBChecking, "12345678");
  EBCache::AddAcctInfo(
      {account, kTestBid, true, false, bank, "021000021", kEBChecking, "12345678"});
  std::string accountData = AccountRecordData("12345678");

  // One record to store and find again: its type, the number and the key's plain text. With
  // sealedKey the key is enciphered before each use; otherwise it is passed as it stands.
  struct Item {
    short type;
    uint32_t number;
    std::string key;  // "" for none
    bool sealedKey;
  };
  // One row for each type in the engine record map, plus bank profiles (971), which the map does
  // not list. Single records and unkeyed lists have an empty key.
  std::vector<Item> items = {
      {974, 0, "First Test Bank login", true},
      {1003, 0, "pin owner", true},
      {953, static_cast<uint32_t>(account), ref, true},
      {954, 0, ref, true},
      {956, 0, ref, true},
      {936, 0, "1A", false},
      {950, 0, "5", false},
      {935, 0, "2B", false},
      {949, 12, "", false},
      {923, 42, "", false},
      {970, 8, "", false},
      {1012, 9, "", false},
      {975, 0, "", false},
      {976, 0, ref, true},
      {978, 10, "", false},
      {991, 11, "", false},
      {1008, 13, "", false},
      {995, 14, "", false},
      {1007, 15, "", false},
      {2000, 0, "3C", false},
      {2001, 0, "", false},
      {2003, 0, "4D", false},
      {2004, 0, "5E", false},
      {2005, 0, "6F", false},
      {2006, 0, "70", false},
      {1001, 0, "5 0", false},
      {999, 1234, "INDEX", false},
      {992, 0, "77", false},
      {901, 0, "78", false},
      {990, 0, "79", false},
      {981, 0, ref, true},
      {982, 0, ref + " 007", true},
      {1014, 16, "", false},
      {1020, 0, "", false},
      {959, 0, "", false},
      {932, 0, "", false},
      {942, 0, "", false},
      {962, 0, "", false},
      {972, 0, "", false},
      {1000, 0, "", false},
      {1002, 0, "", false},
      {957, 0, "", false},
      {1028, 0, "", false},
      {1047, 0, "", false},
      {971, kTestBid, "Profile A", false},
  };
  // Ties the table to the map: a type added to the map without a row here fails at once instead of
  // going untested.
  ASSERT_EQ(items.size(), kEngineRecordMapRows + 1);
  // Account records need real account data. The others get a text, a zero byte and a run of one
  // byte whose length is the type modulo 97: type 974 ends in 974 % 97 = 4 bytes of 0xCE, and 970
  // ends in none. Cut, padded or swapped data would therefore show.
  auto dataOf = [&](const Item& item) {
    if (item.type == 953) return accountData;
    std::string data = "engine data of " + std::to_string(item.type);
    data.push_back('\0');
    data += std::string(static_cast<size_t>(item.type % 97), static_cast<char>(item.type & 0xFF));
    return data;
  };
  {
    // The writing store lives in its own block, so it is gone before the company is closed and
    // nothing it held can help the reads afterwards.
    LXBStore store(nullptr, 0);
    EXPECT_EQ(store.GetNextEmailID(), 1u);  // the mail list's first record, which scans pass over
    for (const Item& item : items) {
      SCOPED_TRACE(item.type);
      std::string key = item.sealedKey ? Sealed(item.key) : item.key;
      ASSERT_EQ(
          Put(store, item.type, item.number, key.empty() ? nullptr : key.c_str(), dataOf(item)), 1);
    }
  }
  LXBStore::PostSession();  // the PIN index map goes to the company file
  ReopenCompany();

  LXBStore store(nullptr, 0);
  std::map<short, int> enumerated;
  // Counts what an enumeration visits, by type, without reading the data; the next call moves on
  // even though the current record was never fetched.
  for (;;) {
    short type = 0;
    uint32_t id = 0;
    uint32_t size = 0;
    short done = 0;
    ASSERT_EQ(store.FindNextRecord2(&type, &id, nullptr, &size, &done, 0), 1);
    if (done) break;
    ++enumerated[type];
  }
  for (const Item& item : items) {
    SCOPED_TRACE(item.type);
    std::string key = item.sealedKey ? Sealed(item.key) : item.key;
    Read r = Get(item.type, item.number, key.empty() ? nullptr : key.c_str());
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.data, dataOf(item)) << "byte for byte";
    EXPECT_EQ(r.size, dataOf(item).size());
    // Only plain keys are compared with what was stored; a row without a key must come back as
    // "dum".
    if (!item.sealedKey) {
      EXPECT_EQ(r.key, item.key.empty() ? "dum" : item.key);
    }
    if (item.type != 971) {
      EXPECT_EQ(enumerated[item.type], 1) << "enumerated once";
    }
  }
  // With each listed type already seen once, an exact count also shows that no further type was
  // visited, bank profiles included.
  EXPECT_EQ(enumerated.size(), kEngineRecordMapRows);
}

TEST_F(RecordStoreTest, TheCompanyFileHoldsNoAccountNumberOrKeyInTheClear) {
  // This number goes into the account data, the sealed reference, the owner of a PIN record and a
  // sealed string used as a key, so the search covers each way it can enter the file.
  const char* kNumber = "987654321012";
  uint16_t bank = EBCache::AddBank("First Test Bank", kTestBid, true, true);
  int32_t account = NewAccount("Checking");
  std::string ref = AcctRef(bank, "021000021", kEBChecking, kNumber);
  ASSERT_EQ(
      Put(953, static_cast<uint32_t>(account), Sealed(ref).c_str(), AccountRecordData(kNumber)), 1);
  ASSERT_EQ(Put(956, 0, Sealed(ref).c_str(), "statement of the account"), 1);
  ASSERT_EQ(Put(1003, 0, Sealed(std::string("owner ") + kNumber).c_str(), "pin"), 1);
  Util::TString sealedString;
  ASSERT_TRUE(EncryptSensitiveString(kNumber, &sealedString).Succeeded());
  ASSERT_EQ(Put(1020, 0, sealedString.c_str(), "account data"), 1);
  // Has to come before the company is closed, so that whatever the session still holds is written
  // and is part of the bytes searched.
  LXBStore::PostSession();
  unsigned char key[kDataAccessKeySize + 1];
  // The key in force is fetched while the company is still open, so the file can be searched for
  // the key itself as well as for the values it protects.
  ASSERT_TRUE(AccessKeyVault::GetAccessKeyVault()
                  ->GetDataAccessKey(kSensitiveDataAccessKey, key, sizeof key)
                  .Succeeded());
  ASSERT_EQ(AccountMapAccntToID(CAccnt(account, 1)), 1);
  Host::CloseCompany();

  // A file that does not exist reads as an empty string, so a missing write-ahead log does no
  // harm.
  auto fileBytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Recent changes may still be in the write-ahead log and not in the main file, so both are
  // searched.
  std::string bytes = fileBytes(CompanyFile()) + fileBytes(CompanyFile() + "-wal");
  // Searching an empty string would find nothing and let every check below pass for no reason.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(kNumber), std::string::npos);
  EXPECT_EQ(bytes.find("user-ident-1"), std::string::npos);
  EXPECT_EQ(bytes.find(ref), std::string::npos);
  EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(key), 16)), std::string::npos);
  // The key is also looked for as lower-case hex, 32 digits and a terminator. Each step writes two
  // digits and a zero byte that the next step overwrites.
  char hex[33];
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", key[i]);
  EXPECT_EQ(bytes.find(hex), std::string::npos);
  EXPECT_NE(bytes.find("LXE1:"), std::string::npos) << "the values are there, enciphered";
  WipeSensitiveBuffer(key, sizeof key);
  // TearDown ends the session, which can write to the company, so the company must be open again
  // by then.
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
}
