// Notifications of downloaded data reach every registered sink once.
#include "base/download_notifications.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Registers sinks by constructing them and checks who is told of a download or a finished import.
// A sink joins the list of its data type when it is built and leaves it when it is destroyed, so
// the braces in the tests decide which sinks are registered. Download sinks write to the vector
// that g_seen points at, which a test sets first and clears before the vector goes.
std::vector<int32_t>* g_seen = nullptr;

class Sink : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  explicit Sink(int id) : m_id(id) {}
  void OnNotify(const CNotifyDataTranxDownloaded* data) override {
    // Sink and account in one number: sink 2 told of account 5 gives 2005.
    if (g_seen) g_seen->push_back(m_id * 1000 + data->GetAccountRecNum());
  }

 private:
  int m_id;
};

class ImportSink : public CNotify<CNotifyDataWebConnectImportCompleted> {
 public:
  void OnNotify(const CNotifyDataWebConnectImportCompleted*) override { ++count; }
  int count = 0;
};

}  // namespace

TEST(DownloadNotificationsTest, NoSinksNoList) {
  EXPECT_EQ(CNotify<CNotifyDataTranxDownloaded>::List(), nullptr);
  CNotifyDataTranxDownloaded data(7);
  // With no list there is nothing to walk, and the call must simply return.
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&data);  // nothing happens
}

TEST(DownloadNotificationsTest, EverySinkOnceAndTheListGoesWithTheLast) {
  std::vector<int32_t> seen;
  g_seen = &seen;
  {
    Sink first(1);
    NotifyLinkedList* list = CNotify<CNotifyDataTranxDownloaded>::List();
    ASSERT_NE(list, nullptr);
    {
      Sink second(2);
      EXPECT_EQ(list->m_count, 2);
      CNotifyDataTranxDownloaded data(5);
      CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&data);
      // Sinks are told in the order in which they were registered.
      EXPECT_EQ(seen, (std::vector<int32_t>{1005, 2005}));
    }
    // The list stays the same object while one sink remains. Once the last has gone, this pointer
    // must not be used.
    EXPECT_EQ(CNotify<CNotifyDataTranxDownloaded>::List(), list);  // one sink remains
    EXPECT_EQ(list->m_count, 1);
  }
  EXPECT_EQ(CNotify<CNotifyDataTranxDownloaded>::List(), nullptr);
  // A sink built after the list has gone makes a list again.
  Sink later(3);
  EXPECT_NE(CNotify<CNotifyDataTranxDownloaded>::List(), nullptr);
  g_seen = nullptr;
}

TEST(DownloadNotificationsTest, KindsKeepTheirOwnLists) {
  ImportSink imports;
  std::vector<int32_t> seen;
  g_seen = &seen;
  Sink downloads(1);
  CNotifyDataWebConnectImportCompleted done;
  // Only the import list is walked, so the download sink registered beside it stays silent.
  CNotify<CNotifyDataWebConnectImportCompleted>::NotifyAll(&done);
  EXPECT_EQ(imports.count, 1);
  EXPECT_TRUE(seen.empty());
  g_seen = nullptr;
}
