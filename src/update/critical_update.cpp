// The critical update's window, its data manager and DoForegroundDownload.
//
//   records            CCUClientData, CCUChannelInformation, CCUScreenData
//   the manager        starting, progress, stopping, the channels' outcomes
//   the window         RunCCUScreen and the form's events
//   the entry points   DoForegroundDownload and the folding of its result
#include "update/critical_update.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/paysvc/labels.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "update/update_commands.h"
#include "update/update_errors.h"

namespace {

constexpr int32_t kForm = 3470;
constexpr int32_t kLabel = 3471;
constexpr int32_t kProgress = 3473;
constexpr int32_t kStatus = 3474;
constexpr int32_t kDetail = 3475;
constexpr int32_t kStop = 52;
constexpr int32_t kTimer = 321;
constexpr uint32_t kTimerMs = 1000;
constexpr int32_t kMaxTicks = 22;
constexpr int32_t kCancelled = 1223;
constexpr int32_t kFacility = static_cast<int32_t>(0x80040000);

std::unique_ptr<CCUScreen>& Instance() {
  static std::unique_ptr<CCUScreen> screen;
  return screen;
}

}  // namespace

// ---- records -----------------------------------------------------------------------------------

CCUClientData::CCUClientData()
    : labelText("initval\n\n\ninitval"), stopCaption("initval"), title("!initval") {}

CCUChannelInformation::CCUChannelInformation()
    : channelName("initval"), state(6), errorCode(0), resetFlag(0) {}

CCUChannelInformation::CCUChannelInformation(Util::TString name, uint8_t reset)
    : channelName(std::move(name)), state(6), errorCode(0), resetFlag(reset) {}

CCUScreenData::CCUScreenData() : status("initval"), detail("!initval"), percent(0), done(0) {}

// ---- the manager -------------------------------------------------------------------------------

CCUDataManager::CCUDataManager() : m_data(std::make_unique<CCUScreenData>()) {
  m_data->detail = "";
  m_data->status = "Preparing for update...";
  AttachDSSME();
}

CCUDataManager::~CCUDataManager() {
  Unsubscribe();
  DetachDSSME();
}

void CCUDataManager::Unsubscribe() {
  if (DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME()) {
    dssme->RemoveReportEventChannelUpdatesComplete(this);
    dssme->RemoveReportEventChannelStatus(this);
  }
  m_subscribed = false;
}

void CCUDataManager::SetClientChannels(CCUChannelInformation* const* channels, int32_t count) {
  m_channels.clear();
  for (int32_t i = 0; channels && i < count; ++i)
    if (channels[i]) m_channels.push_back(*channels[i]);
  m_channelCount = static_cast<int32_t>(m_channels.size());
}

int32_t CCUDataManager::GetAgentVersion(char* buffer, uint32_t size) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  return dssme ? dssme->GetAgentVer(buffer, size) : kUpdateFailed;
}

void CCUDataManager::CopyTo(CCUScreenData& screen) const {
  screen.detail = m_data->detail;
  screen.status = m_data->status;
  screen.percent = m_data->percent;
  screen.done = m_data->done;
}

int32_t CCUDataManager::StartUpdate(CCUScreen* screen) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme) return m_lastResult = kUpdateFailed;
  m_data->status = "Trying to connect.";
  for (const CCUChannelInformation& c : m_channels) {
    if (!c.resetFlag) continue;
    int32_t reset = dssme->ResetChannel(c.channelName.c_str());
    if (reset < 0) {
      m_lastResult = reset;
      SMGR_ERROR::DisplayModalMessage(UpdateError::kReset);
      return reset;
    }
  }
  dssme->SetReportEventChannelUpdatesComplete(this, screen);
  dssme->SetReportEventChannelStatus(this, screen);
  if (screen) screen->OnTwoFlags(true, true);
  std::string list;
  for (const CCUChannelInformation& c : m_channels)
    list += (list.empty() ? "" : "~") + std::string(c.channelName.c_str());
  int32_t result = dssme->UpdateNow(list.c_str());
  if (result < 0) {
    int32_t shown = result;
    if (result == kUpdateFailed) {
      char version[255] = {};
      int32_t asked = GetAgentVersion(version, sizeof version);
      shown = asked < 0 ? asked : kUpdateFailed;
    }
    SMGR_ERROR::DisplayHResultMessage(shown);
    m_lastResult = result;
    Unsubscribe();
    return result;
  }
  m_subscribed = true;
  return result;
}

LONG CCUDataManager::OnChannelStatus(void* context, const char* text, const char* progress) {
  std::string said = text ? text : "";
  std::string steps = progress ? progress : "";
  if (steps.size() > 1) {
    m_data->done = 0;
    size_t of = steps.find("% of ");
    if (of != std::string::npos) {
      m_data->detail = steps.c_str();
      m_data->status = (said + " Downloading...").c_str();
      int percent = std::atoi(steps.substr(of > 3 ? of - 3 : 0, of > 3 ? 3 : of).c_str());
      if (percent != 0) m_data->percent = percent;
      if (percent == 100) {
        m_data->status = (said + " Copying...").c_str();
        m_data->done = 1;
      }
    } else {
      m_data->status = (said + " " + steps + " ").c_str();
    }
  }
  if (auto* screen = static_cast<CCUScreen*>(context)) screen->Refresh(true);
  return 0;
}

LONG CCUDataManager::OnChannelUpdatesComplete(void* context) {
  Unsubscribe();
  m_data->detail = "";
  m_data->status = "Complete";
  m_data->done = 1;
  auto* screen = static_cast<CCUScreen*>(context);
  if (!screen) return 0;
  screen->Refresh(true);
  if (!screen->StopClicked())
    screen->Close();
  else
    screen->SetCloseWhenDone();  // the next tick closes
  return 0;
}

void CCUDataManager::StopUpdates(CCUScreen* screen) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (dssme) dssme->RemoveReportEventChannelStatus(this);
  m_data->detail = "";
  m_data->status = "Stopping Updates...";
  m_data->percent = 0;
  m_data->done = 1;
  if (screen) {
    screen->Refresh(true);
    screen->OnTwoFlags(true, true);
  }
  if (dssme) dssme->CancelUpdates();
}

void CCUDataManager::Finish() {
  m_data->done = 0;
  if (!m_subscribed) return;
  Unsubscribe();
  if (DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME()) dssme->GoodbyKiss();
}

bool CCUDataManager::IsUpdateNowBusy() {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  BOOL busy = FALSE;
  if (dssme) dssme->GetUpdateNowBusy(&busy);
  return busy != 0;
}

void CCUDataManager::AdvancePercent(int32_t step) {
  m_data->percent += step;
  if (m_data->percent > 100) m_data->percent = 0;
}

void CCUDataManager::CollectChannelResults(CCUChannelInformation* const* channels) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  for (int32_t i = 0; i < m_channelCount; ++i) {
    CCUChannelInformation* out = channels ? channels[i] : nullptr;
    if (!out) continue;
    const char* name = m_channels[static_cast<size_t>(i)].channelName.c_str();
    char last[255] = {};
    LONG error = 0;
    if (!dssme || dssme->SetCurrentChannel(name) < 0 ||
        dssme->GetLastUpdate(name, last, sizeof last) < 0 || dssme->GetError(name, &error) < 0) {
      out->state = 6;
      out->errorCode = -1;
      continue;
    }
    if (error != 0) {
      out->state = 0;
      out->errorCode = error;
      continue;
    }
    out->errorCode = 0;
    BOOL active = FALSE;
    BOOL pending = FALSE;
    char fresh[255] = {};
    if (dssme->GetChannelActive(&active) < 0) {
      out->state = 5;
    } else if (!active) {
      out->state = 4;
    } else if (dssme->GetInstallPending(name, &pending) < 0) {
      out->state = 5;
    } else if (pending == 1) {
      out->state = 3;
    } else if (dssme->GetNewData(name, fresh, sizeof fresh) < 0) {
      out->state = 5;
    } else {
      out->state = Util::CompareStrings(fresh, last, 0) == Util::kEqual ? 1 : 2;
    }
  }
}

// ---- the window ---------------------------------------------------------------------------------

CCUScreen::CCUScreen()
    : m_data(std::make_unique<CCUScreenData>()), m_manager(std::make_unique<CCUDataManager>()) {}

CCUScreen::~CCUScreen() {
  m_manager.reset();
  m_data.reset();
}

bool CCUScreen::Refresh(bool redraw) {
  m_manager->CopyTo(*m_data);
  if (!m_data->done) {
    if (m_waitCursor) {
      m_waitCursor = false;
      EnableStopButton(true);
    }
  } else if (!m_waitCursor) {
    m_waitCursor = true;
    EnableStopButton(false);
  }
  if (!m_form) return true;
  FormObjSendMessage(FormWinGetObjHandle(m_form, kProgress), kObjMsgSetProgress, m_data->percent);
  if (redraw) FormMgrRefreshObj(m_form, 0);
  return true;
}

void CCUScreen::EnableStopButton(bool enable) {
  if (!m_form) return;
  if (enable)
    FormMgrEnableObj(m_form, kStop);
  else
    FormMgrDisableObj(m_form, kStop);
}

bool CCUScreen::Close() {
  if (m_form && FormWinIsOpen(m_form)) {
    FormMgrSaveNClose(m_form, GetLXWinInstance(), 4900, 1, 0, 1, 0, 0, 0, 0);
    FormWinClose(m_form);
  }
  return true;
}

bool CCUScreen::OnInit(HWND form, const CCUClientData* texts) {
  if (texts) {
    FormMgrSetObjTitle(form, kLabel, texts->labelText.c_str());
    FormMgrSetObjTitle(form, kStop, texts->stopCaption.c_str());
    FormMgrSetObjTitle(form, 0, texts->title.c_str());
  }
  m_form = form;
  m_closeWhenDone = 0;
  m_stopClicked = 0;
  m_ticks = 0;
  if (m_manager->StartUpdate(this) < 0) Close();
  return true;
}

long CCUScreen::OnObjClick(int32_t object) {
  if (object != kStop) return 0;
  if (m_stopClicked) return -1;
  m_stopClicked = 1;
  m_manager->StopUpdates(this);
  FormWinSetTimer(m_form, kTimer, kTimerMs);
  return -1;
}

void CCUScreen::OnTimer() {
  m_manager->AdvancePercent(5);
  Refresh(true);
  bool busy = m_manager->IsUpdateNowBusy();
  if (!m_closeWhenDone) {
    ++m_ticks;
    if (m_ticks < kMaxTicks && busy) return;
  }
  FormWinKillTimer(m_form, kTimer);
  Close();
}

void CCUScreen::OnDestroy() {
  m_manager->Finish();
  m_waitCursor = false;
}

long CCUScreen::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::CCUScreen::FormProc", 0L, [&]() -> long {
    auto* screen = static_cast<CCUScreen*>(FormWinGetRefCon(form));
    if (!screen) return 0;
    switch (event) {
      case kFormEventInit:
        return screen->OnInit(form, static_cast<const CCUClientData*>(FormProcGetDataHandle(form)))
                   ? 0
                   : 1;
      case 14:
        return screen->OnIsFormDirty() ? 1 : 0;
      case kFormEventQueryClose:
        return screen->OnQueryClose();
      case kFormEventButton:
        return screen->OnObjClick(object);
      case kFormEventTimer:
        if (object == kTimer) screen->OnTimer();
        return 0;
      case kFormEventDestroy:
        screen->OnDestroy();
        return 0;
      default:
        (void)param;
        return 0;
    }
  });
}

int32_t RunCCUScreen(CCUClientData* client, CCUChannelInformation* const* channels, int32_t count) {
  Instance().reset();
  Instance() = std::make_unique<CCUScreen>();
  CCUScreen* screen = Instance().get();
  int32_t total = 0;
  BaseDataManager::GetChannelCount(&total);
  char version[255] = {};
  int32_t asked = screen->m_manager->GetAgentVersion(version, sizeof version);
  if (total == 0 || asked < 0) return asked;
  screen->m_manager->SetClientChannels(channels, count);
  screen->m_manager->CopyTo(*screen->m_data);
  short result = -1;
  FormWinCreate(GetOnlineInstance(), kForm, &CCUScreen::FormProc, screen, client, nullptr, true,
                &result,
                {{kBindHostString, kStatus, &screen->m_data->status, 100},
                 {kBindHostString, kDetail, &screen->m_data->detail, 100}});
  int32_t answer = result == kStop ? kCancelled : screen->m_manager->LastResult();
  screen->m_manager->CollectChannelResults(channels);
  return answer;
}

CCUScreen* CurrentCCUScreen() { return Instance().get(); }

void EndCriticalUpdate() { Instance().reset(); }

// ---- the entry points ------------------------------------------------------------------------

int32_t FoldForegroundResult(int32_t run, CCUChannelInformation* const* channels, int32_t count) {
  if (run != 0) return run | kFacility;
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CCUChannelInformation* c = channels ? channels[i] : nullptr;
    if (!c) continue;
    if (c->state == 0) return c->errorCode | kFacility;
    if (c->state >= 3 && c->state <= 6) result = kForegroundCancelled;
  }
  return result;
}

bool SplitForegroundChannels(const char* list, std::vector<Util::TString>& names) {
  names.clear();
  std::string text = list ? list : "";
  size_t at = 0;
  for (;;) {
    size_t tilde = text.find('~', at);
    std::string name = text.substr(at, tilde == std::string::npos ? std::string::npos : tilde - at);
    size_t first = name.find_first_not_of(" \t\r\n");
    size_t last = name.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;  // an empty name
    names.emplace_back(name.substr(first, last - first + 1).c_str());
    if (tilde == std::string::npos) return true;
    at = tilde + 1;
  }
}

LX_EXPORT LONG DoForegroundDownload(const CCUClientData* client, CCUChannelInformation** channels,
                                    LONG count) {
  return Guarded(LX_HERE, "OLB::DoForegroundDownload", kUpdateFailed, [&] {
    ShowSharedUpdatesHint();
    CCUClientData texts = client ? *client : CCUClientData();
    int32_t run = RunCCUScreen(&texts, channels, count);
    if (run != 0) return static_cast<LONG>(run | kFacility);
    if (count < 1) return static_cast<LONG>(0);
    return static_cast<LONG>(FoldForegroundResult(0, channels, count));
  });
}

LX_EXPORT LONG DoForegroundDownload(Util::TString channels, Util::TString labelText,
                                    Util::TString title, Util::TString stopCaption) {
  return Guarded(LX_HERE, "OLB::DoForegroundDownload", kUpdateFailed, [&] {
    CCUClientData client;
    if (labelText.IsEmpty()) GetLabelsForDownload(channels, labelText, title, stopCaption);
    client.labelText = labelText;
    client.stopCaption = stopCaption;
    client.title = title;
    std::vector<Util::TString> names;
    if (!SplitForegroundChannels(channels.c_str(), names)) return static_cast<LONG>(kUpdateFailed);
    std::vector<CCUChannelInformation> records;
    for (const Util::TString& name : names) records.emplace_back(name, 0);
    std::vector<CCUChannelInformation*> pointers;
    for (CCUChannelInformation& r : records) pointers.push_back(&r);
    return DoForegroundDownload(&client, pointers.data(), static_cast<LONG>(pointers.size()));
  });
}
