// Bill-pay and credit-card discovery messages: when a user asks for an online payment without
// online bill payment, the host can offer a pop-up that advertises the maker's bill-pay
// service. The company is sorted into a customer group, an experiment group is drawn once and
// kept, the message comes from the host's content component (or is the built-in one), and the
// user's learn-more choice and the link to open afterwards are kept for the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/oleauto.h"
#include "host/win.h"

enum LXCCBPDiscoveryMessageKind : int32_t { kDiscoveryKindBillPay = 4 };

enum LXCCBPDiscoveryCustomerGroup : int32_t {
  LXCCUser = 0,
  LXCCNonUser = 1,
  LXBPUser = 2,
  FIBillpayUser = 3,
  BillpayNonUser = 4,
  kNoCustomerGroup = -1,
};

enum LXCCBPDiscoveryExperimentalGroup : int32_t {
  kNoExperimentalGroup = 0,
  kExperimentalGroupA = 1,
  kExperimentalGroupB = 2,
};

using CBFunctor0 = std::function<void()>;

// One discovery message. A dynamic message owns its three texts (BSTRs), copies them when it
// is copied and frees them when it ends.
class LX_EXPORT LXCCBPDiscoveryMessage {
 public:
  LXCCBPDiscoveryMessage() = default;
  LXCCBPDiscoveryMessage(const LXCCBPDiscoveryMessage& other);
  LXCCBPDiscoveryMessage& operator=(const LXCCBPDiscoveryMessage& other);
  ~LXCCBPDiscoveryMessage();

  void initToReasonableValues(int32_t index, LXCCBPDiscoveryMessageKind kind,
                              LXCCBPDiscoveryCustomerGroup group,
                              LXCCBPDiscoveryExperimentalGroup experiment);
  // The first (second) text into the buffer, cut to length - 1 characters and terminated.
  void getText1(char* buffer, uint64_t length) const;
  void getText2(char* buffer, uint64_t length) const;
  // The link the host opens for the message into out (kDiscoveryLinkSize bytes): a host
  // command, or the message's own https address of the maker's domain tagged with the offer,
  // opened in the host's browser (direct 0) or as it is (direct not 0).
  static void getLinkURL(const LXCCBPDiscoveryMessage* message, char* out, int32_t direct);
  static void maybeWarnTextTooLong(const char* text, size_t length, const char* other);
  static void maybeWarnURLTooLong(const char* url);

  int32_t offerNumber = 0;
  LXCCBPDiscoveryMessageKind kind = kDiscoveryKindBillPay;
  LXCCBPDiscoveryCustomerGroup customerGroup = BillpayNonUser;
  LXCCBPDiscoveryExperimentalGroup experimentalGroup = kNoExperimentalGroup;
  int32_t dynamic = 0;
  const char* text1 = nullptr;  // not owned: the texts of a message that is not dynamic
  const char* text2 = nullptr;
  int32_t linkKind = 1;  // 0 its own address, 1 the bill-pay command, 2 the credit-card command
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  BSTR dynamicText1 = nullptr;
  BSTR dynamicText2 = nullptr;
  BSTR linkAddress = nullptr;

 private:
  void FreeTexts();
  void CopyTexts(const LXCCBPDiscoveryMessage& other);
};

class LX_EXPORT LXCCBPDiscoveryOpportunity {
 public:
  enum LXCCBPDiscoveryOutcome : int32_t { kOutcomeNone = 0 };

  LXCCBPDiscoveryOpportunity() = default;
  LXCCBPDiscoveryOpportunity(const LXCCBPDiscoveryOpportunity& other);
  LXCCBPDiscoveryOpportunity& operator=(const LXCCBPDiscoveryOpportunity& other);
  virtual ~LXCCBPDiscoveryOpportunity();

  virtual int32_t timeForDiscoveryMessaging() = 0;
  virtual int32_t renderDiscoveryMessaging(HWND parent) = 0;
  virtual int32_t bumpDiscoveryState(LXCCBPDiscoveryOutcome outcome, int32_t value) = 0;

  // Opens the module-wide value store on first use (warning 1660 once when it cannot be).
  void ensureAVMcache();
  // The customer group of the name ("LXBPGroup" for bill pay, another for the credit card):
  // forced by the feature flags, else computed from the company's banks and kept.
  LXCCBPDiscoveryCustomerGroup getCustomerGroup(const char* groupName);
  int32_t setCustomerGroup(LXCCBPDiscoveryCustomerGroup group, const char* groupName);

  // The message chosen by timeForDiscoveryMessaging; null for none.
  const LXCCBPDiscoveryMessage* GetCurrentMessage() const { return m_message; }
  bool IsRendered() const { return m_rendered != 0; }

 protected:
  // Takes a dynamic message, or borrows the built-in one; null clears it.
  void SetCurrentMessage(std::unique_ptr<LXCCBPDiscoveryMessage> owned,
                         const LXCCBPDiscoveryMessage* borrowed);

  CPersistentAggregateValueManager* m_store = nullptr;  // the module's, shared
  const LXCCBPDiscoveryMessage* m_message = nullptr;
  std::unique_ptr<LXCCBPDiscoveryMessage> m_ownedMessage;
  int32_t m_rendered = 0;
};

class LX_EXPORT LearnMoreWhenDonePopup : public LXCCBPDiscoveryOpportunity {
 public:
  LearnMoreWhenDonePopup() = default;
  LearnMoreWhenDonePopup(const LearnMoreWhenDonePopup& other) = default;
  LearnMoreWhenDonePopup& operator=(const LearnMoreWhenDonePopup& other) = default;
  ~LearnMoreWhenDonePopup() override;

  // 1 with a message chosen for a company without online bill payment (customer group 4);
  // 0, and no message, for the other groups.
  int32_t timeForDiscoveryMessaging() override;
  // Shows the pop-up (form 3400) over the parent; E_FAIL without a message. The headless host
  // puts it to the user at once.
  int32_t renderDiscoveryMessaging(HWND parent) override;
  int32_t bumpDiscoveryState(LXCCBPDiscoveryOutcome outcome, int32_t value) override;
  virtual int32_t OnCreate(HWND form);
  virtual int32_t SetLearnMoreWhenDone(const unsigned char& value, CBFunctor0 notify);
  virtual unsigned char GetLearnMoreWhenDone();
  void OnClose(int16_t value);

  // The binder of the learn-more check box (made with new; the form takes it).
  FOBinderBase* LearnMoreWhenDoneBinder();
  static long LearnMoreWhenDoneFormProc(HWND form, short event, int32_t object, intptr_t param);
  long OnButtonClick(int16_t object);
  void OnGetData(HWND form);

  // The experiment group, drawn once from the host's random source and kept.
  LXCCBPDiscoveryExperimentalGroup ensureABtestGroup();

 private:
  std::unique_ptr<LXCCBPDiscoveryMessage> getDynamicDiscoveryMessage(
      LXCCBPDiscoveryCustomerGroup group, LXCCBPDiscoveryExperimentalGroup experiment,
      int32_t index);
  // For customer group 4: the dynamic message of the index (then owned holds it), else the
  // built-in message of the index; null for the other groups and for an index past the
  // built-in list.
  const LXCCBPDiscoveryMessage* getIndexedDiscoveryMessageIfAny(
      LXCCBPDiscoveryCustomerGroup group, LXCCBPDiscoveryExperimentalGroup experiment,
      int32_t index, std::unique_ptr<LXCCBPDiscoveryMessage>& owned);
  void showCurrentDiscoveryMessages(HWND form);

  unsigned char m_learnMoreWhenDone = 0;
};

// Lets go of the module-wide value store when the company file closes.
class CLXCCBPDiscoverySystemNotificationSink : public CNotify<CNotifyDataCloseSystem> {
 public:
  CLXCCBPDiscoverySystemNotificationSink() = default;
  ~CLXCCBPDiscoverySystemNotificationSink() override = default;
  void OnNotify(const CNotifyDataCloseSystem* data) override;
};

// The built-in message (offer 1, customer group 4, the bill-pay command).
const LXCCBPDiscoveryMessage& BuiltInDiscoveryMessage();
// Module stop: the store and the sink go.
void EndDiscoveryMessages();
