// The online manager: one instance from module start to module stop. It owns the session
// adapter and the profile-and-branding adapter, runs the engine's sessions and keeps the
// module's alert list (payments/alert_list.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/listlib.h"
#include "host/olengine/pins.h"
#include "host/olengine/queues.h"
#include "host/olengine/values.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "connect/prof_brand_adapter.h"
#include "connect/session_adapter.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/send_sessions.h"

class BankInternals;

class LXBOnlineManager : public OLBAlerts, public OLBSendSessions {
 public:
  LXBOnlineManager();
  ~LXBOnlineManager() override;
  LXBOnlineManager(const LXBOnlineManager&) = delete;
  LXBOnlineManager& operator=(const LXBOnlineManager&) = delete;

  // Makes the session adapter and the profile-and-branding adapter; false when either
  // cannot be made.
  bool Init();
  LXBSession* GetSession() const { return m_session.get(); }
  LXBProfBrand* GetProfBrand() const { return m_profBrand.get(); }

  // ---- sessions -------------------------------------------------------------------------
  // The bank being worked on; the old queues go and a new send and receive queue are made.
  // Answers the new send queue, null when it cannot be made.
  SendQ* SetBank(const char* bankName) override;
  void DeleteSendQ();
  // Builds the PIN list of the queued items and asks the user where needed: with one entry
  // the PIN form (and the change form when handlePinChange is set and the bank requires a
  // change), with two the two-PIN form, with more each entry in turn. A non-empty pin goes
  // into entry 0. Non-zero: ready to send.
  short CollectPins(unsigned char handlePinChange, unsigned char askForPins,
                    const char* pin) override;
  // Builds the PIN list of the queued items signed on with a PIN the user gave the bank's same
  // user earlier in this run (no one is asked); 0, with the list freed, when the queued items
  // need another sign-on or a PIN change.
  short ReusePin(uint32_t bid, const std::string& userId, const char* pin);
  // Wipes and deletes the PIN list and ends the record store's PIN session.
  void FreePinList() override;
  // 1 when the Internet connection is set up (set up now unless quiet).
  short CheckICConnection(unsigned char quiet);
  // Runs the session of the current kind: a private local session on an OFX file when the
  // data INI's [Online] SessionType is "Local" or one was requested. 1 success, 0 failure.
  short RunSession();
  short StartBrandingSession(uint32_t bid);
  short StartRecoverySession();
  // The institutions the engine knows, into the array (the caller deletes the send queue).
  short DownloadFIList(EBVoidPtrArray* institutions);
  short GetAccountInfoFromBank(uint32_t bid, const char* userId, const char* pin);
  // One statement request for one account, with the PIN given (the setup wizard's).
  short DownloadAccountStatement(uint32_t bid, CAccnt account, const char* pin);
  // A session on an OFX file the user chooses.
  short StartPrivateLocalSession();

  // ---- the PIN change of a bank's first connection (the setup wizard's) ----------------
  // True when no PIN change is pending for the bank's user (a bank without FI information
  // counts as changed).
  bool DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(uint32_t bid,
                                                                     const Util::TString& userId);
  // The change form for the bank's sign-on; 1 with the entered PIN in newPin, else 0.
  short DisplayChangePinDlg(uint32_t bid, const Util::TString& userId,
                            const Util::TString& currentPin, Util::TString& newPin);
  // A new send queue and a PIN list holding the sign-on with both PINs, so that the next
  // session of the bank sends the change; true when the engine took the sign-on.
  bool PrepareDataForFirstTimeChangePin(uint32_t bid, const Util::TString& userId,
                                        const Util::TString& currentPin,
                                        const Util::TString& newPin);
  // The open-file dialog of online data files; 1 when a name was chosen and accepted.
  short ChooseOnlineDataFile(HWND owner, char* buffer, uint32_t size);

  SendQ* GetSendQ() const { return m_sendQ.get(); }
  RecvQ* GetRecvQ() const { return m_recvQ.get(); }
  PinList* GetPinList() const { return m_pinList.get(); }
  uint32_t GetBID() const { return m_bid; }
  const OEString& GetBankName() const { return m_bankName; }
  const OEString& GetNewPin() const { return m_newPin; }
  LXSessionType GetSessionKind() const { return m_kind; }
  void SetLocalSessionRequest(short request) { m_localSessionRequest = request; }
  short GetLocalSessionRequest() const { return m_localSessionRequest; }
  // The sign-on of an error-recovery session; borrowed for the session.
  void SetRecoveryPinEntry(PinListItem* entry) { m_recoveryPin = entry; }
  // Set when a PIN request ended without PINs while a bank's service provider changed; the
  // migration alerts keep the mark and read it.
  static uint8_t GetMigrationSeen() { return OLBMigrationAlert::GetMigrationSeen(); }
  static void SetMigrationSeen(uint8_t seen) { OLBMigrationAlert::SetMigrationSeen(seen); }

  // ---- the bank context being sent ------------------------------------------------------
  // Set by BankInternals::SendItems for the length of the send session, else null.
  BankInternals* GetSendingBankContext() const { return m_sendingBank; }
  void SetSendingBankContext(BankInternals* bank) override { m_sendingBank = bank; }
  // Gives back the internal locks of the items being sent, when the session asks for it.
  void ReleaseSendingItemLocks();
  // Runs the send session of the prepared send queue; 1 when it succeeded.
  short StartSendSession() override;
  OnlineSummary* RunningSummary() override;
  // RecoverIfNeeded for the bank (connect/recovery.h).
  int32_t RecoverBank(const char* bankName) override;

 private:
  std::unique_ptr<LXBSession> m_session;
  std::unique_ptr<LXBProfBrand> m_profBrand;
  short m_localSessionRequest = 0;
  LXSessionType m_kind = kLXSessionBrandProfile;
  short m_reserved = 0;
  OEString m_bankName;
  OEString m_newPin;
  uint32_t m_bid = 0;
  std::unique_ptr<SendQ> m_sendQ;
  std::unique_ptr<RecvQ> m_recvQ;
  std::unique_ptr<PinList> m_pinList;      // made on demand, released by FreePinList
  PinListItem* m_recoveryPin = nullptr;    // borrowed for one recovery session
  BankInternals* m_sendingBank = nullptr;  // borrowed for one send
};

// The module's online manager, made at module start and reset at stop (null meanwhile); the
// shell's module state refers to it.
std::unique_ptr<LXBOnlineManager>& ModuleOnlineManager();

// How the online manager makes its session and profile-and-branding adapters; each maker
// answers null when its object cannot be made. ResetSessionMakers puts the module's own back.
struct SessionMakers {
  std::function<std::unique_ptr<LXBSession>()> session;
  std::function<std::unique_ptr<LXBProfBrand>()> profBrand;
};
SessionMakers& OnlineManagerMakers();
void ResetSessionMakers();

// The console's statement download, LXBSendStatementRequest, is declared in
// lxonline/entry_points.h.
