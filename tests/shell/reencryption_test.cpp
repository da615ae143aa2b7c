// Re-encryption with a new key: every record kind enciphered under key A reads back whole under
// key B; the failure list names each failed step; a write refused anywhere, or the process killed
// anywhere, leaves the file and its key as they were or wholly switched; and the key travels
// with the company file to another settings folder and to another user of its group.
#include "base/reencryption.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "host/olengine/payees.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "base/personal_data_fixture.h"
#include "base/usage_event.h"
#include "hostenv/company_doors.h"
#include "shell/rekey.h"
#include "support/console_run.h"

namespace {

using LxTest::DataKey;

// Runs a whole key change: ChangeDataAccessKey supplies the old and new key, and the callback
// converts the data between them. ReEncryptOLBPIIData answers 0 if any step failed, which becomes
// false here and makes the change fail as a whole.
Util::Status ChangeKey() {
  return ChangeDataAccessKey([](unsigned char* oldKey, uint32_t length, unsigned char* newKey) {
    return ReEncryptOLBPIIData(oldKey, length, newKey) != 0;
  });
}

bool SameKey(const DataKey& a, const DataKey& b) {
  return std::memcmp(a.bytes, b.bytes, kDataAccessKeySize) == 0;
}

// Reads the number of keys from the byte at offset 5 of the key file. A missing file or one under
// six bytes counts as 0. The cast to unsigned char keeps a byte above 127 from turning into a huge
// size_t.
size_t KeysInFile() {
  std::ifstream in(DataAccessKeyFilePath(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  return bytes.size() < 6 ? 0 : static_cast<unsigned char>(bytes[5]);
}

class ReEncryptionTest : public LxTest::PersonalDataFixture {};

}  // namespace

// Checks the round trip: fill under A, change the key, then read every value again and confirm
// that B opens what A opened before.
TEST_F(ReEncryptionTest, EveryKindUnderTheOldKeyReadsBackWholeUnderTheNewOne) {
  DataKey a = LxTest::KeyInForce();
  FillEveryKind(a.bytes);
  ExpectEveryValue();
  int before = ExpectAllUnder(a.bytes, nullptr);
  // A lower bound on the values found, so that a fixture that stored next to nothing can't make
  // the later comparison pass.
  EXPECT_GE(before, 25);

  Util::Status changed = ChangeKey();
  ASSERT_TRUE(changed.Succeeded()) << changed.GetText();
  DataKey b = LxTest::KeyInForce();
  EXPECT_FALSE(SameKey(a, b));
  EXPECT_EQ(KeysInFile(), 1u) << "the old key is gone once the switch committed";
  ExpectEveryValue();
  // Every value (and empty ones, enciphered now too), none left under A.
  EXPECT_GE(ExpectAllUnder(b.bytes, a.bytes), before);

  // After reopening, the values have to be readable from what was written to disk and not from
  // state left in the process.
  ReopenCompany();
  ExpectEveryValue();
}

// Repeats the key change, refusing write 1, then write 2 and so on, until a run finishes without
// reaching the refused one. If a change made 20 writes, rounds 1 to 20 would fail and round 21
// would succeed and end the loop.
TEST_F(ReEncryptionTest, AWriteRefusedAnywhereLeavesEverythingUnderTheOldKey) {
  DataKey a = LxTest::KeyInForce();
  FillEveryKind(a.bytes);
  std::string digest = Host::CompanyDigest();
  int refused = 0;
  for (int n = 1;; ++n) {
    Host::FailNthWrite(n);
    Util::Status changed = ChangeKey();
    // Read before the injection is switched off on the next line, which has to happen before any
    // check so that no later write is refused.
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    // No write was refused, so nothing excuses a failure here. This successful change is the one
    // the checks after the loop look at.
    if (!fired) {
      ASSERT_TRUE(changed.Succeeded()) << changed.GetText();
      break;
    }
    SCOPED_TRACE("write " + std::to_string(n));
    ++refused;
    EXPECT_TRUE(changed.Failed());
    // An assertion that stops the test, because every later round compares with this same digest
    // and would mean nothing once the file had changed.
    ASSERT_EQ(Host::CompanyDigest(), digest) << "nothing of the change is kept";
    EXPECT_TRUE(SameKey(LxTest::KeyInForce(), a));
    EXPECT_EQ(KeysInFile(), 1u) << "the new key is dropped again";
  }
  EXPECT_GE(refused, 15) << "every record kind was written";
  DataKey b = LxTest::KeyInForce();
  EXPECT_FALSE(SameKey(a, b));
  ExpectEveryValue();
  ExpectAllUnder(b.bytes, a.bytes);
}

// Calls the re-encryption directly with two chosen keys, damaging different records in each case,
// and compares the return value, the failure list, the usage event and the log line with each
// other.
TEST_F(ReEncryptionTest, TheFailureListNamesEachFailedStepOnce) {
  DataKey a = LxTest::KeyInForce();
  DataKey b = LxTest::RandomDataKey();
  DataKey third = LxTest::RandomDataKey();  // values under it open with neither key
  FillEveryKind(a.bytes);
  _UtilWritePrivateProfileString("AES256", "TrackingEnabled", "1", GetLXDataIniFileName());
  std::vector<std::string> events;
  // The tracker keeps a reference to the local events vector, so it is removed at the end of the
  // test before that vector is destroyed.
  SetUsageTracker([&](int32_t code, const std::string& text) {
    events.push_back(std::to_string(code) + " " + text);
  });

  std::string underC = LxTest::Sealed("unreadable", third.bytes);
  // Adds an entry to the PIN map whose text neither the old nor the new key opens.
  auto breakPinMap = [&] {
    CIndexMap map(6, 0, 67);
    map.SetIndex(underC.c_str(), 9);
  };
  // Spoils only the first entry's descriptor and saves the map at its full count, so one bad entry
  // is enough to fail the whole account map step.
  auto breakAccountMap = [&] {
    short count = 0;
    AccountMapEntry* raw = nullptr;
    ASSERT_TRUE(AccountMapLoad(&count, &raw));
    std::unique_ptr<AccountMapEntry[]> entries(raw);
    Util::CopyToField(entries[0].descriptor, underC.c_str());
    ASSERT_EQ(AccountMapSave(count, entries.get()), 1);
  };
  // The record has an empty buffer, which leaves its descriptor as the only thing that can fail.
  auto breakDescriptor = [&](short hostType, int32_t number) {
    ASSERT_TRUE(LxTest::PutStoredRecord(hostType, number, number, underC, TagBuff()));
  };
  // Adds a second type 316 record under the third key. The fixture's own one, numbered kFIInfoId,
  // stays readable, so the case has one good and one bad record.
  auto breakFIInfo = [&] {
    ASSERT_TRUE(
        LxTest::PutStoredRecord(316, 1, 1, "", LxTest::FIInfoData(FIInfo(), third.bytes, 1)));
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* failures;
  };
  // The expected texts follow the list exactly as it is built: the account map's name comes
  // without a separator, while the other steps bring one in front even when they are first. Two
  // bad descriptor kinds still give ReEncryptRecordDescriptors once, since both belong to one
  // step.
  const Case kCases[] = {
      {"all succeed", [] {}, ""},
      {"only the PIN map", breakPinMap, " | ReEncryptPinMapper"},
      {"the account map and a descriptor kind",
       [&] {
         breakAccountMap();
         breakDescriptor(305, 9);
       },
       "ReEncryptAccountMap | ReEncryptRecordDescriptors"},
      {"two descriptor kinds",
       [&] {
         breakDescriptor(305, 9);
         breakDescriptor(331, 9);
       },
       " | ReEncryptRecordDescriptors"},
      {"one institution record of two", breakFIInfo, " | ReEncryptRecord316"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both the damage and the re-encryption happen inside this scope, and End(false) drops them,
    // so the next case again starts with everything under key A.
    CompanyWriteScope write;  // undone after each case
    ASSERT_TRUE(write.Began());
    c.damage();
    // Log lines and events caused by the damage itself are cleared, so what is checked below comes
    // from the re-encryption alone.
    Host::TakeLogLines();
    events.clear();
    Util::TString failures;
    unsigned char result = ReEncryptOLBPIIData(a.bytes, kDataAccessKeySize, b.bytes, &failures);
    EXPECT_EQ(result, *c.failures ? 0 : 1);
    EXPECT_STREQ(failures.c_str(), c.failures);
    std::string outcome = *c.failures ? c.failures : "Success";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("242 Event=AES256_MIGRATION,AccessPoint=ReEncryptOLBPIIData,PARAMS="
                             "trackMsg=" +
                             outcome + ","),
              std::string::npos)
        << events[0];
    EXPECT_TRUE(Host::LogContains("AES256:ReEncryptOLBPIIData : " + outcome + " "));
    if (std::string(c.name) == "one institution record of two") {
      // The other institution record was still converted.
      std::string stored, key;
      // A bad record fails the step but doesn't stop it: the good record's name already opens
      // under B, even though the call as a whole answered 0.
      ASSERT_TRUE(LxTest::GetStoredRecord(1, 316, LxTest::kFIInfoId, stored, &key));
      EXPECT_EQ(LxTest::Opened(key, b.bytes), LxTest::kFIUser);
      EXPECT_TRUE(Host::LogContains("ReEncryptRecord316 : Reencryption for record 316 failed"));
    }
    write.End(false);
  }

  // Without both keys nothing is done, no event sent, nothing logged.
  events.clear();
  Host::TakeLogLines();
  std::string digest = Host::CompanyDigest();
  EXPECT_EQ(ReEncryptOLBPIIData(nullptr, kDataAccessKeySize, b.bytes), 0);
  EXPECT_EQ(ReEncryptOLBPIIData(a.bytes, kDataAccessKeySize, nullptr), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Host::TakeLogLines().empty());
  EXPECT_EQ(Host::CompanyDigest(), digest);
  EXPECT_EQ(LXBStore::IsAccountHackDisabled(), 0) << "the account filter is as it was";
  SetUsageTracker(nullptr);
}

TEST_F(ReEncryptionTest, TheDescriptorOfTheFirstMapEntryIsGivenAsStored) {
  // Starts with text so that the first call has to clear it: without a map the caller gets an
  // empty string and not old contents.
  char buffer[190] = "x";
  EXPECT_EQ(GetDescFromAccountMap(buffer), 0) << "no map yet";
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetDescFromAccountMap(nullptr), 0);
  FillEveryKind(LxTest::KeyInForce().bytes);
  ASSERT_EQ(GetDescFromAccountMap(buffer), 1);
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(buffer)) << "enciphered, as the map keeps it";
  EXPECT_EQ(std::string(DecryptedText(buffer, 73).c_str()), Reference());
}

TEST_F(ReEncryptionTest, TheKeyTravelsWithTheCompanyFileToAnotherSettingsFolder) {
  FillEveryKind(LxTest::KeyInForce().bytes);
  Host::CloseCompany();
  // The folder changes while the company is closed, so the next open has to find the key without
  // the earlier settings folder.
  Host::SetSettingsDir(dir_.File("another-settings"));
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  EXPECT_TRUE(DataAccessKeyStatus().Succeeded()) << DataAccessKeyStatus().GetText();
  ExpectEveryValue();
}

TEST_F(ReEncryptionTest, AnotherUserOfTheCompanyFilesGroupReadsItsValues) {
  // Changing owners and switching user both need root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user";
  constexpr uid_t kOwner = 54321;
  constexpr uid_t kColleague = 54322;
  constexpr gid_t kGroup = 54320;
  FillEveryKind(LxTest::KeyInForce().bytes);
  // Closed before copying, so that the database file and its key file are copied in a settled
  // state.
  Host::CloseCompany();
  std::string folder = dir_.File("shared");
  std::filesystem::create_directory(folder);
  std::string company = folder + "/company.lxc";
  std::filesystem::copy_file(CompanyFile(), company);
  std::filesystem::copy_file(CompanyFile() + ".key", company + ".key");
  // The owner's file, shared with the group for reading and writing; the key file as it is made.
  ASSERT_EQ(::chown(folder.c_str(), kOwner, kGroup), 0);
  // The group needs write access to the folder and not just to the file, because the database
  // creates its -wal and -shm files next to it.
  ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
  ASSERT_EQ(::chown(company.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(company.c_str(), 0660), 0);
  ASSERT_EQ(::chown((company + ".key").c_str(), kOwner, kGroup), 0);
  // The group may read the key but not write it, so the colleague has to manage with read access.
  ASSERT_EQ(::chmod((company + ".key").c_str(), 0640), 0);
  std::string settings = dir_.File("colleague-settings");
  std::filesystem::create_directory(settings);
  ASSERT_EQ(::chown(settings.c_str(), kColleague, kGroup), 0);
  ::chmod(dir_.path().c_str(), 0755);

  // A child process plays the colleague, because giving up root can't be undone and the parent
  // still needs it.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gid_t groups[] = {kGroup};
    // Groups and group id come first: once setuid has succeeded, the process no longer has the
    // right to change them. The child reports each failure through its own exit code, and _exit
    // keeps it from running the test program's exit handlers.
    if (::setgroups(1, groups) != 0 || ::setgid(kGroup) != 0 || ::setuid(kColleague) != 0)
      ::_exit(10);
    Host::SetSettingsDir(settings);
    if (Host::OpenCompany(company, false, Host::OpenMode::kMultiUser).Failed()) ::_exit(11);
    if (DataAccessKeyStatus().Failed()) ::_exit(12);
    CAccnt account(account_);
    if (std::string(account.GetOnlineAccntNum().c_str()) != LxTest::kAccountNumber) ::_exit(13);
    StoredMailRecord mail;
    if (!GetMailRecord(kMailTypeHomeBanking, LxTest::kMailId, mail) ||
        mail.accountNumber != LxTest::kMailAccount)
      ::_exit(14);
    Host::CloseCompany();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code is only meaningful if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 acting as the colleague, 11 opening the file, 12 "
                                       "its key, 13 the account, 14 the mail";
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
}

// Starts the real program with the rekey command, kills it at points spread over its run time, and
// then opens the file to see which key won. Either key is accepted, but a mixture is not.
TEST_F(ReEncryptionTest, RekeyKilledAtAnyMomentLeavesEveryValueUnderOneKey) {
  DataKey a = LxTest::KeyInForce();
  FillEveryKind(a.bytes);
  // Enough messages that the re-encryption takes a while.
  for (uint32_t id = 0x100; id < 0x100 + 150; ++id) {
    // The ids run from 0x100 to 0x195, 150 in all. The last one is read again after every kill.
    StoredMailRecord mail = Mail();
    mail.id = id;
    ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, mail), 1);
  }
  // The saved copy must be complete, and the child process must find the file free.
  Host::CloseCompany();
  std::string original = dir_.File("original.lxc");
  std::filesystem::copy_file(CompanyFile(), original);
  std::filesystem::copy_file(CompanyFile() + ".key", original + ".key");
  // Puts the file back as it was under key A. The -wal and -shm files go too, because a log left
  // by a killed run would otherwise be applied to the restored database.
  auto restore = [&] {
    for (const char* suffix : {"", ".key", "-wal", "-shm"})
      std::filesystem::remove(CompanyFile() + suffix);
    std::filesystem::copy_file(original, CompanyFile());
    std::filesystem::copy_file(original + ".key", CompanyFile() + ".key");
  };
  // Starts the program in a child process with its output thrown away and returns the child's id.
  // If the program can't be started, the child exits with 127 and never returns into the test.
  auto start = [&] {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string bin = std::string(LX_BIN_DIR) + "/lorvanix";
      std::string settings = dir_.File("settings");
      std::string company = CompanyFile();
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(bin.c_str(), bin.c_str(), "--settings", settings.c_str(), "--company",
              company.c_str(), "--yes", "rekey", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  };
  // How long a whole run takes, to kill within it.
  auto began = std::chrono::steady_clock::now();
  pid_t whole = start();
  int status = 0;
  ASSERT_EQ(::waitpid(whole, &status, 0), whole);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Includes the start of the process, as the waits below do too, since they also begin right
  // after the fork.
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - began);

  // Each run is killed at a random moment of its own slice of the run's span, so that the
  // moments cover it from start to end.
  constexpr int kRuns = 16;
  std::mt19937 random(std::random_device{}());
  // For a run of 1,600,000 microseconds and 16 runs, a slice is 100,000 long: run 3 is killed
  // somewhere between 300,000 and 400,000.
  std::uniform_int_distribution<int64_t> within(0, span.count() / kRuns);
  int oldKey = 0;
  int newKey = 0;
  for (int run = 0; run < kRuns; ++run) {
    restore();
    pid_t pid = start();
    std::this_thread::sleep_for(
        std::chrono::microseconds(span.count() * run / kRuns + within(random)));
    ::kill(pid, SIGKILL);
    // The status isn't checked, because a late kill may find the program already finished. Waiting
    // still matters: the file may be opened only once the process is gone.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
    ASSERT_TRUE(DataAccessKeyStatus().Succeeded()) << DataAccessKeyStatus().GetText();
    // The two counters are only printed. How the kills divide between the keys depends on timing,
    // so no particular split is required.
    DataKey inForce = LxTest::KeyInForce();
    (SameKey(inForce, a) ? oldKey : newKey)++;
    ExpectEveryValue();
    // More than 150 values means the 150 added messages can't account for the total alone: the
    // fixture's other values must be there too.
    EXPECT_GT(ExpectAllUnder(inForce.bytes, nullptr), 150) << "under the key in force alone";
    StoredMailRecord last;
    EXPECT_TRUE(GetMailRecord(kMailTypeHomeBanking, 0x100 + 149, last));
    EXPECT_EQ(last.accountNumber, LxTest::kMailAccount);
    // A kill between adding the new key and dropping the old one can leave two keys behind.
    // Opening the file has to have reduced them to one.
    EXPECT_EQ(KeysInFile(), 1u) << "opened alone, the file keeps the key in force only";
    Host::CloseCompany();
  }
  std::printf("killed runs: %d under the old key, %d under the new one\n", oldKey, newKey);
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
}

TEST_F(ReEncryptionTest, ThePayeeStoresOwnRecordsKeepTheirLayout) {
  DataKey a = LxTest::KeyInForce();
  FillEveryKind(a.bytes);
  // A record written by the payee store itself, next to the fixture's values. It must come through
  // the key change still readable by the store, with its name and its five days to pay.
  BpPayee kept;
  kept.SetPayeeId(77);
  kept.SetName(OEString("Harbor Street Rentals"));
  ASSERT_TRUE(kept.SetBankInfo(19555, 2, 5));
  VEBEPay payees;
  ASSERT_EQ(payees.Add(kept), 1);

  Util::Status changed = ChangeKey();
  ASSERT_TRUE(changed.Succeeded()) << changed.GetText();
  BpPayee read;
  ASSERT_EQ(VEBEPay::GetCache(77, &read), 1) << "still a record of the payee store";
  EXPECT_STREQ(read.GetName().c_str(), "Harbor Street Rentals");
  EXPECT_EQ(read.GetDaysToPay(19555, OEString()), 5);
  ExpectEveryValue();
}
