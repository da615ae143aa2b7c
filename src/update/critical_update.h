// The critical update: a small modal window (form 3470) that runs a foreground update of the
// channels the host names and shows its progress (a text, a status and a detail line, a
// progress bar, Stop Update), and the exported DoForegroundDownload, which opens it and folds
// the channels' outcomes into one result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/delivery.h"
#include "host/formlib.h"
#include "host/utilcore/tstring.h"

#include "update/data_managers.h"

// The caller's texts: above the progress (3471), the Stop button's caption (52), the title.
struct CCUClientData {
  CCUClientData();
  Util::TString labelText;
  Util::TString stopCaption;
  Util::TString title;
};

// One channel of a critical update and, after the run, its outcome: state 0 an error (the
// error code), 1 and 2 new data equal to or different from the last update, 3 install
// pending, 4 not active, 5 a query failed, 6 the channel could not be read (code -1; also the
// state a record is made with).
struct CCUChannelInformation {
  CCUChannelInformation();
  CCUChannelInformation(Util::TString name, uint8_t reset);
  Util::TString channelName;
  int32_t state;
  int32_t errorCode;
  uint8_t resetFlag;
};

struct CCUScreenData {
  CCUScreenData();
  Util::TString status;
  Util::TString detail;
  int32_t percent;
  uint8_t done;
};

class CCUScreen;

class CCUDataManager : public BaseDataManager, public AbstractSubscriber {
 public:
  CCUDataManager();
  ~CCUDataManager() override;

  int32_t StartUpdate(CCUScreen* screen);
  void StopUpdates(CCUScreen* screen);
  void Finish();
  bool IsUpdateNowBusy();
  void AdvancePercent(int32_t step);
  void SetClientChannels(CCUChannelInformation* const* channels, int32_t count);
  void CollectChannelResults(CCUChannelInformation* const* channels);
  int32_t GetAgentVersion(char* buffer, uint32_t size);
  void CopyTo(CCUScreenData& screen) const;
  int32_t LastResult() const { return m_lastResult; }
  const CCUScreenData& Data() const { return *m_data; }

  LONG OnChannelUpdatesComplete(void* context) override;
  LONG OnChannelStatus(void* context, const char* text, const char* progress) override;
  LONG OnChannelEvent(void*) override { return 0; }

 private:
  void Unsubscribe();

  std::unique_ptr<CCUScreenData> m_data;
  int32_t m_channelCount = 0;
  std::vector<CCUChannelInformation> m_channels;
  int32_t m_lastResult = 0;
  bool m_subscribed = false;
};

class CCUScreen {
 public:
  CCUScreen();
  virtual ~CCUScreen();
  CCUScreen(const CCUScreen&) = delete;
  CCUScreen& operator=(const CCUScreen&) = delete;

  virtual bool Refresh(bool redraw);
  virtual void OnTwoFlags(bool, bool) {}
  virtual void EnableStopButton(bool enable);
  virtual bool Close();
  virtual bool OnInit(HWND form, const CCUClientData* texts);
  virtual bool OnIsFormDirty() const { return false; }
  virtual long OnQueryClose() const { return 3; }
  virtual long OnObjClick(int32_t object);
  virtual void OnTimer();
  virtual void OnDestroy();

  static long FormProc(HWND form, short event, int32_t object, intptr_t param);

  HWND GetForm() const { return m_form; }
  CCUScreenData& Data() { return *m_data; }
  CCUDataManager& Manager() { return *m_manager; }
  void SetCloseWhenDone() { m_closeWhenDone = 1; }
  bool StopClicked() const { return m_stopClicked != 0; }
  int32_t Ticks() const { return m_ticks; }
  void SetForm(HWND form) { m_form = form; }

 private:
  friend int32_t RunCCUScreen(CCUClientData* client, CCUChannelInformation* const* channels,
                              int32_t count);
  HWND m_form = nullptr;
  std::unique_ptr<CCUScreenData> m_data;
  std::unique_ptr<CCUDataManager> m_manager;
  bool m_waitCursor = false;
  int32_t m_closeWhenDone = 0;
  int32_t m_stopClicked = 0;
  int32_t m_ticks = 0;
};

// Runs the window for the channels: 0 or the data manager's last failure, 1223 when the user
// stopped it, or (no window) the agent-version query's result; the channels' outcomes are
// written into their records.
int32_t RunCCUScreen(CCUClientData* client, CCUChannelInformation* const* channels, int32_t count);
// The screen of the last run (tests), and its end at module stop.
CCUScreen* CurrentCCUScreen();
void EndCriticalUpdate();

// The result of a critical update: cancelled (1223 with facility 4).
constexpr int32_t kForegroundCancelled = static_cast<int32_t>(0x800404C7);
// Folds the window's result and the channels' outcomes into the caller's result.
int32_t FoldForegroundResult(int32_t run, CCUChannelInformation* const* channels, int32_t count);
// The channel names of a "~"-separated list, trimmed; false when a name is empty.
bool SplitForegroundChannels(const char* list, std::vector<Util::TString>& names);

LX_EXPORT LONG DoForegroundDownload(const CCUClientData* client, CCUChannelInformation** channels,
                                    LONG count);
LX_EXPORT LONG DoForegroundDownload(Util::TString channels, Util::TString labelText,
                                    Util::TString title, Util::TString stopCaption);
