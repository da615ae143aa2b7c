// The update window's data managers: what every manager shares (the one delivery-service
// object of all managers, counted by its users), the update window's own manager (the
// agent's version), the Overview's and the Options tab's. A screen never talks to the
// delivery service itself: its manager reads the service into a record, hands the screen a
// copy and writes the screen's changes back. A failed call of the service shows its update
// error and passes the failing result up unchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "host/delivery.h"
#include "host/utilcore/tstring.h"

#include "base/log.h"
#include "update/screen_data.h"

// 1 while an update started from the Update Now tab runs; every manager's construction clears
// it.
extern uint8_t UpdateInProgress;

// E_FAIL, the answer of impossible states.
constexpr int32_t kUpdateFailed = static_cast<int32_t>(0x80004005);

class BaseDataManager {
 public:
  BaseDataManager();
  virtual ~BaseDataManager();

  // One user more (the first makes the shared object), one less (the last deletes it; false
  // when nobody was attached).
  static void AttachDSSME();
  static bool DetachDSSME();
  // The shared object; null, after the failed check "DSSME", when there is none.
  static DeliverySystemServiceManagerChannelWithEvents* GetDSSME();
  static int32_t UserCount();
  // The number of delivery channels; a failure shows update error 6.
  static int32_t GetChannelCount(int32_t* count);

  // A test of the current channel, of that name: whether a tab lists it.
  using ChannelTest = bool (*)(DeliverySystemServiceManagerChannelWithEvents& dssme,
                               const char* name);
  // Counts the channels the test lists. Each is made current by index (a failure shows
  // selectError and is answered), its name read (a failure shows update error 37 and skips
  // the channel); answers the last selection's result.
  static int32_t CountListedChannels(int16_t selectError, ChannelTest listed, int32_t* count);
};

// Shows the update error when the delivery-service call failed; answers its result.
int32_t Checked(int32_t result, int16_t error);

// Whether the channel is one of the payroll and tax-form tools' (lxw.ini [Update]
// PayrollChannels, six names by default), compared exactly.
bool IsPayrollChannel(const char* name);

// The update window's own data: the delivery agent's version.
class ParentScreenDataManager : public BaseDataManager {
 public:
  ParentScreenDataManager();
  ~ParentScreenDataManager() override;
  // text := "v." + the agent's version (read again with refresh).
  int32_t GetAgentVersionText(Util::TString& text, bool refresh);

 private:
  Util::TString m_agentVersion;
};

// The Overview tab: whether automatic update is on. While the manager lives the edition's own
// channel is shown.
class OverviewDataManager : public BaseDataManager {
 public:
  OverviewDataManager();
  ~OverviewDataManager() override;
  void GetData(OSUOverviewScreenData** out, bool refresh);
  int32_t GetSMgrData();
  void ShowEditionChannel(bool show);

 private:
  bool m_loaded;
  std::unique_ptr<OSUOverviewScreenData> m_data;
};

// What the Options data manager calls on its screen.
class OptionsScreenSink {
 public:
  virtual ~OptionsScreenSink() = default;
  virtual bool ReloadOptions(bool redraw) = 0;
};

// The Options tab: automatic update, shared download, the folders and the channels that
// download in the background. Subscribed to the end of updates for its whole life.
class OptionsDataManager : public AbstractSubscriber, public BaseDataManager {
 public:
  explicit OptionsDataManager(OptionsScreenSink* screen);
  ~OptionsDataManager() override;

  int32_t GetData(OSUOptionsScreenData** out, bool refresh);
  bool CopyData(OSUOptionsScreenData& screen);
  int32_t SaveData(OSUOptionsScreenData& screen);
  int32_t GetSMgrTableData();
  int32_t SetSMgrTableData(const OSUOptionsScreenData& screen);
  int32_t GetDownloadDirs();
  int32_t CountChannels(int32_t* count);
  bool IsOptionsChannel(char* name, uint32_t size);
  void DataAllocateMemory();

  LONG OnChannelUpdatesComplete(void* context) override;
  LONG OnChannelStatus(void*, const char*, const char*) override { return 0; }
  LONG OnChannelEvent(void*) override { return 0; }

 private:
  OptionsScreenSink* m_screen;  // the event context; not owned
  bool m_loaded;
  std::unique_ptr<OSUOptionsScreenData> m_table;
};

// The first steps of a tab's table read: the channels the tab lists counted (none is an
// impossible state, E_FAIL), the table made with as many rows, and the number of all channels
// into total; the result so far.
template <class Manager, class Table>
int32_t PrepareChannelTable(Manager& manager, std::unique_ptr<Table>& table, int32_t* total) {
  int32_t count = 0;
  int32_t result = manager.CountChannels(&count);
  if (result < 0) return result;
  if (count == 0 && !Verify(false, LX_HERE, "NumChannels != 0")) return kUpdateFailed;
  if (!table) table = std::make_unique<Table>(count);
  if (table->rowCount != count) table->AllocateRows(count);
  return BaseDataManager::GetChannelCount(total);
}

// Sends the merchant services' notice that the update settings of messages changed.
void NotifyLxmsHunting();
