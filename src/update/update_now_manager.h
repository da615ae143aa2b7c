// The Update Now tab's data manager: the channels the tab lists (selected or not, their name
// linked to their page, their last check and status linked to their explanation), the
// selection written back, an update started (channels reset first when asked), followed
// through the delivery service's events, stopped, and finished with the restart prompts.
#pragma once

#include <cstdint>
#include <memory>

#include "host/delivery.h"
#include "host/utilcore/tstring.h"

#include "update/data_managers.h"
#include "update/screen_data.h"

// What the manager calls on its screen.
class UpdateNowScreenSink {
 public:
  virtual ~UpdateNowScreenSink() = default;
  virtual bool ReloadStatus(bool redraw) = 0;
  virtual bool ReloadUpdateList(bool redraw) = 0;
  virtual bool EnableUpdateStopButton(bool enable, bool redraw) = 0;
  virtual void SetActivityIndicator(bool busy) = 0;
  // The restart prompts; non-zero when a message was shown.
  virtual int AskToRestart() = 0;
  virtual int AskToRestartForUlip() = 0;
};

class UpdateNowDataManager : public AbstractSubscriber, public BaseDataManager {
 public:
  UpdateNowDataManager();
  ~UpdateNowDataManager() override;

  void GetData(OSUUpdateNowScreenData** out, bool refresh);
  bool CopyStatusText(OSUUpdateNowScreenData& screen);
  bool CopyResetFlag(OSUUpdateNowScreenData& screen);
  bool CopyData(OSUUpdateNowScreenData& screen);
  // Starts an update of the channels selected (empty name) with the screen's selection.
  int32_t UpdateNow(const char* channel, UpdateNowScreenSink* screen,
                    OSUUpdateNowScreenData& table);
  int32_t CancelUpdate(OSUUpdateNowScreenData& table);

  void DataAllocateMemory();
  bool IsUpdateNowChannel(char* name, uint32_t size);
  int32_t CountChannels(int32_t* count);
  int32_t GetSMgrTableData();
  int32_t SetSMgrTableData(const OSUUpdateNowScreenData& screen);
  int32_t GetChannelStatusText(const char* channel, int32_t error, Util::TString lastUpdate,
                               Util::TString& status);
  int32_t ResetSelectedChannels(OSUUpdateNowScreenData& table, UpdateNowScreenSink* screen);
  int32_t FinishUpdate(UpdateNowScreenSink* screen, const char* text);

  LONG OnChannelUpdatesComplete(void* context) override;
  LONG OnChannelStatus(void* context, const char* text, const char* progress) override;
  LONG OnChannelEvent(void*) override { return 0; }

  OSUUpdateNowScreenData* GetTable() const { return m_table.get(); }
  bool MaintenanceReleaseSeen() const { return m_maintenanceSeen; }
  bool UlipUpdated() const { return m_ulipUpdated; }

 private:
  void Unsubscribe();

  bool m_loaded;
  std::unique_ptr<OSUUpdateNowScreenData> m_table;
  bool m_maintenanceSeen;
  bool m_ulipUpdated;
};

// The value percent-encoded for a "lxw:" command text: letters, digits and "-._~" stay, every
// other byte becomes %XX.
std::string EncodeCommandValue(const std::string& text);
