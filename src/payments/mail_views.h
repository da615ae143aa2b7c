// The windows of messages with the bank: writing a message to the bank (form 400), reading a
// message to or from the bank (401) and reading a broadcast message (402). Each open window
// belongs to one view, which lives as long as the window; one form procedure, EmailFormProc,
// hands the form's events to its view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/trancore.h"
#include "host/win.h"

#include "lxonline/entry_points.h"

constexpr int32_t kFormMessageToBank = 400;
constexpr int32_t kFormMessageFromBank = 401;
constexpr int32_t kFormBroadcastMessage = 402;

class OLEmailEdListChanged;

class EmailView {
 public:
  // A stored message: the bank only gives the longest text (the view keeps no bank).
  EmailView(const char* bankName, uint32_t messageId, OnlineServiceType kind);
  virtual ~EmailView();
  EmailView(const EmailView&) = delete;
  EmailView& operator=(const EmailView&) = delete;

  virtual HWND CreateWindow() = 0;
  virtual void FillFields(HWND form) = 0;
  virtual void Cleanup(void* record) = 0;
  // True when the form may not be saved.
  virtual bool Validate(void* /*record*/) { return false; }
  virtual long LoadStoredText(void* record) = 0;
  virtual long EnableMenus() = 0;
  virtual long Reserved() { return 0; }
  virtual bool HasChanged(void* /*record*/) { return false; }
  virtual long QueryCloseMode(bool /*flag*/) { return 0; }
  virtual long FieldDataChanged(HWND /*form*/, int32_t /*object*/, void* /*record*/) { return 0; }
  virtual long Save(void* /*record*/) { return 0; }
  virtual void Print(void* record) = 0;
  virtual void CreateHeaderFont();
  virtual void CreateBodyFont();
  virtual void ShowBankLogo(HWND form);
  virtual std::string WireTextToDisplay(const std::string& text);
  virtual std::string LXTextToNPCText(const std::string& text);
  virtual LxEnumerations::OLBContextType GetLockContext() {
    return LxEnumerations::kOLBContextMessage;
  }

  long RefreshBankLogo(HWND form) {
    ShowBankLogo(form);
    return 0;
  }
  // The help topic the window's help event answers, by the bank-feeds mode.
  const char* HelpTopic() const;

  std::unique_ptr<OLEmailEdListChanged> m_listChangeSink;
  uint32_t m_bankId = 0;
  char m_bankName[64] = {};
  uint32_t m_messageId = 0;
  uint8_t m_isNew = 0;
  uint16_t m_maxLength = 0;
  HFONT m_headerFont = nullptr;
  HFONT m_bodyFont = nullptr;

 protected:
  EmailView() = default;
  void SetHelpTopics(const char* classic, const char* other) {
    m_classicHelp = classic;
    m_otherHelp = other;
  }

 private:
  const char* m_classicHelp = "";
  const char* m_otherHelp = "";
};

class EditableEmailView : public EmailView {
 public:
  // A new message to the bank (the first bank that takes messages when the name is empty).
  EditableEmailView(const char* bankName, OnlineServiceType kind);
  EditableEmailView(const char* bankName, uint32_t messageId, OnlineServiceType kind)
      : EmailView(bankName, messageId, kind) {}
  long EnableMenus() override;
  long QueryCloseMode(bool flag) override { return flag ? 3 : 1; }
};

class ReadOnlyEmailView : public EmailView {
 public:
  using EmailView::EmailView;
};

// The record of form 400.
struct EmailEditTag {
  EmailView* view = nullptr;
  uint32_t bankId = 0;
  char from[32] = {};
  char subject[70] = {};
  char message[2006] = {};
  int32_t account = 0;  // the account's record number, 0 for none
  PickListHandle banks = nullptr;
  PickListHandle accounts = nullptr;  // until the form takes it
};

class HBMEditView : public EditableEmailView {
 public:
  using EditableEmailView::EditableEmailView;
  HWND CreateWindow() override;
  void FillFields(HWND form) override;
  void Cleanup(void* record) override;
  bool Validate(void* record) override;
  long LoadStoredText(void* record) override;
  bool HasChanged(void* record) override;
  long FieldDataChanged(HWND form, int32_t object, void* record) override;
  long Save(void* record) override;
  void Print(void* record) override;
};

// The record of form 401.
struct HBMReadTag {
  EmailView* view = nullptr;
  char message[16388] = {};
  uint32_t reserved = 0;
  uint32_t lineCount = 0;
};

class HBMReadOnlyView : public ReadOnlyEmailView {
 public:
  using ReadOnlyEmailView::ReadOnlyEmailView;
  HWND CreateWindow() override;
  void FillFields(HWND form) override;
  void Cleanup(void* record) override;
  long LoadStoredText(void* record) override;
  long EnableMenus() override;
  void Print(void* record) override;
};

// The record of form 402.
struct BroadcastTag {
  EmailView* view = nullptr;
  char message[2000] = {};
};

class BroadcastView : public ReadOnlyEmailView {
 public:
  using ReadOnlyEmailView::ReadOnlyEmailView;
  HWND CreateWindow() override;
  void FillFields(HWND form) override;
  void Cleanup(void* record) override;
  long LoadStoredText(void* record) override;
  long EnableMenus() override;
  void Print(void* record) override;
  void ShowBankLogo(HWND form) override;
};

// The procedure of every message window: the record is the form's data, its first field the
// view.
long EmailFormProc(HWND form, short event, int32_t object, intptr_t param);

// The accounts a message to the bank can be about (record number and name), sorted; null
// when the bank has none. The caller deletes the list.
PickListHandle BuildOnlineAccntPickList(const char* bankName);

extern "C" {
// A new message to the bank (id 0) or a stored one: its window, or null.
LX_EXPORT HWND DisplayHomeBankingMsg(char* bankName, uint32_t id);
// A stored broadcast message's window, or null.
LX_EXPORT HWND DisplayBroadcastMsg(char* bankName, uint32_t id);
}

// Each inquiry view shows its message in an information message and answers no window.
HWND DisplayPaymentInquiryMsg(char* bankName, uint32_t id);
// The inquiry view prefilled from a bill payment marked for inquiry.
void DisplayPaymentInquiryForPayment(char* bankName, TargType* payment);
HWND DisplayPIReadOnlyMsg(char* bankName, uint32_t id);
