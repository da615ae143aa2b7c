// The setup wizard's panes: one object per page of the wizard's window, each showing its group
// of the window's objects, checking what the user entered before Next and handling the events
// of its objects; and the frame, which owns the navigation buttons, the heading, the window's
// title and the institution's logo.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"

class COLBSetupUIController;

// The help id of a topic, "HAP_OLBC_" or "HAP_OLB_" by the bank-feeds mode; the command that
// shows a help id, and the one that shows a topic's.
Util::TString WizardHelpId(const char* topic);
Util::TString HelpCommandFor(const Util::TString& helpId);
Util::TString WizardHelpCommand(const char* topic);

class IOLBSetupWizardPane {
 public:
  virtual ~IOLBSetupWizardPane() = default;
  // Makes the pane the visible page of the wizard.
  virtual void Show() = 0;
  // Whether Next may run; a pane that refuses has said why.
  virtual bool ValidateUserEntry() { return true; }

  // The pane's objects as the window holds them (its sub-form's number names the group).
  virtual int32_t GetSubFormId() const = 0;
  virtual const std::vector<int32_t>& GetObjects() const = 0;
  // Binds the pane's objects on the window: 0 bound, 1 failed.
  virtual long OnSubFormInit(HWND /*form*/) { return 0; }
  // An object's value changed.
  virtual void OnObjectChanged(int32_t /*object*/) {}
  // An object was clicked: the answer goes back to the form engine.
  virtual long OnObjClick(int32_t /*object*/) { return 0; }
  // A link's kind, text and command (empty when it has none); false for an object the pane
  // does not describe.
  virtual bool GetLinkInfo(int32_t /*object*/, Util::TString& /*kind*/, Util::TString& /*text*/,
                           Util::TString& /*command*/) {
    return false;
  }
};

// The wizard's frame: its navigation buttons, the pane heading, the title and the logo. Does
// nothing while the wizard's window does not exist.
class COLBSetupWizardFrame {
 public:
  COLBSetupWizardFrame(COLBSetupUIController* controller, HWND form)
      : m_pForm(form), m_pController(controller) {}
  void SetForm(HWND form);
  void EnableNext();
  void EnableBack();
  void EnableCancel();
  void DisableNext();
  void DisableBack();
  void DisableCancel();
  void ShowWebSiteButtons(bool show);
  void SetNextTitle(const Util::TString& text);
  void SetPaneHeading(const Util::TString& text);
  void SetWindowTitle(const Util::TString& text);
  void ShowFILogo();
  void HideFILogo();
  void OnNext();
  void OnBack();
  void OnCancel();

 private:
  HWND m_pForm;
  COLBSetupUIController* m_pController;
  HBITMAP m_hShownLogo = nullptr;
};

// The pane of one page: its controller and its group of objects.
class CWizardPaneBase : public IOLBSetupWizardPane {
 public:
  CWizardPaneBase(COLBSetupUIController* controller, int32_t subForm, std::vector<int32_t> objects)
      : m_pController(controller), m_nSubForm(subForm), m_vecObjects(std::move(objects)) {}
  int32_t GetSubFormId() const override { return m_nSubForm; }
  const std::vector<int32_t>& GetObjects() const override { return m_vecObjects; }

 protected:
  // Shows the pane's group of objects.
  void ShowSubForm() const;
  HWND Form() const;
  COLBSetupUIController* m_pController;

 private:
  int32_t m_nSubForm;
  std::vector<int32_t> m_vecObjects;
};

class COLBSetupSubFormIntro : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormIntro(COLBSetupUIController* controller);
  void Show() override;
  bool ValidateUserEntry() override;
  long OnSubFormInit(HWND form) override;
  void OnObjectChanged(int32_t object) override;
};

class COLBSetupSubFormSelectFI : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormSelectFI(COLBSetupUIController* controller);
  void Show() override;
  bool ValidateUserEntry() override;
  long OnSubFormInit(HWND form) override;
  void OnObjectChanged(int32_t object) override;
  long OnObjClick(int32_t object) override;
  bool GetLinkInfo(int32_t object, Util::TString& kind, Util::TString& text,
                   Util::TString& command) override;
  const Util::TString& GetEnteredFIName() const { return m_strEnteredFIName; }

 private:
  Util::TString m_strEnteredFIName;
};

class COLBSetupSubFormUserNamePIN : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormUserNamePIN(COLBSetupUIController* controller);
  void Show() override;
  bool ValidateUserEntry() override;
  long OnSubFormInit(HWND form) override;
  int32_t GetDefaultObject() const { return 920; }
};

class COLBSetupSubFormConnectionType : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormConnectionType(COLBSetupUIController* controller);
  void Show() override;
  long OnSubFormInit(HWND form) override;
  long OnObjClick(int32_t object) override;
  bool GetLinkInfo(int32_t object, Util::TString& kind, Util::TString& text,
                   Util::TString& command) override;

 private:
  HWND m_pFormMgr = nullptr;
};

class COLBSetupSubFormAccountInfo : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormAccountInfo(COLBSetupUIController* controller);
  void Show() override;
  bool ValidateUserEntry() override;
  void OnObjectChanged(int32_t object) override;
  int16_t GetSelectedFIAccount() const { return m_nSelectedFIAccount; }

 private:
  int16_t m_nSelectedFIAccount = -1;
};

// The panes of an account typed by the user: which list offers its type, the type preset,
// its objects and the checks of Next in order.
struct TypedAccountPane {
  struct Check {
    int32_t key;    // a validation key of the step engine
    short warning;  // an entry of the validation warnings
    int32_t focus;  // the object that gets the focus
  };
  int32_t subForm;
  const char* heading;  // the heading line's text
  const char* hint;     // the hint below the numbers
  const char* locate;   // the button's text
  int32_t typeList;
  int32_t typeResource;  // the pick list of its types
  int16_t presetType;
  int32_t accountNumber;
  int32_t routingNumber;  // 0: the pane asks for none
  int32_t focus;
  std::vector<Check> checks;
};

class COLBSetupSubFormTypedAccount : public CWizardPaneBase {
 public:
  COLBSetupSubFormTypedAccount(COLBSetupUIController* controller, TypedAccountPane layout);
  void Show() override;
  bool ValidateUserEntry() override;
  long OnSubFormInit(HWND form) override;

 private:
  TypedAccountPane m_layout;
};

class COLBSetupSubFormAccountRoutingNum : public COLBSetupSubFormTypedAccount {
 public:
  explicit COLBSetupSubFormAccountRoutingNum(COLBSetupUIController* controller);
};
class COLBSetupSubFormOtrLiabAccntRoutingNum : public COLBSetupSubFormTypedAccount {
 public:
  explicit COLBSetupSubFormOtrLiabAccntRoutingNum(COLBSetupUIController* controller);
};
class COLBSetupSubFormCreditCardAccountNum : public COLBSetupSubFormTypedAccount {
 public:
  explicit COLBSetupSubFormCreditCardAccountNum(COLBSetupUIController* controller);
};

class COLBSetupSubFormWebConnectInfo : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormWebConnectInfo(COLBSetupUIController* controller);
  void Show() override;
  bool GetLinkInfo(int32_t object, Util::TString& kind, Util::TString& text,
                   Util::TString& command) override;
};

class COLBSetupSubFormSuccess : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormSuccess(COLBSetupUIController* controller);
  ~COLBSetupSubFormSuccess() override;
  COLBSetupSubFormSuccess(const COLBSetupSubFormSuccess&) = delete;
  COLBSetupSubFormSuccess& operator=(const COLBSetupSubFormSuccess&) = delete;
  void Show() override;
  long OnSubFormInit(HWND form) override;
  HBITMAP GetDefaultLogo() const { return m_hDefaultLogo; }

 private:
  HBITMAP m_hDefaultLogo = nullptr;
};

class COLBSetupSubFormError : public CWizardPaneBase {
 public:
  explicit COLBSetupSubFormError(COLBSetupUIController* controller);
  void Show() override;
};

// The questions of special access: a special PIN, an activated account, or both.
struct AskAccessPane {
  int32_t subForm;
  int32_t question;
  int32_t yes;
  int32_t no;
  bool note;           // the red note on the bank's Web site password
  short heading;       // entries of the setup texts
  short questionText;  // 0: the two paragraphs of the activation question
  short yesText;       // 0: the resource's own texts
  short noText;
};

class COLBSetupSubFormAskAccess : public CWizardPaneBase {
 public:
  COLBSetupSubFormAskAccess(COLBSetupUIController* controller, AskAccessPane layout);
  void Show() override;
  long OnSubFormInit(HWND form) override;

 private:
  AskAccessPane m_layout;
};

class COLBSetupSubFormAskNeedSpecialFIAccess : public COLBSetupSubFormAskAccess {
 public:
  explicit COLBSetupSubFormAskNeedSpecialFIAccess(COLBSetupUIController* controller);
};
class COLBSetupSubFormAskNeedSpecialPIN : public COLBSetupSubFormAskAccess {
 public:
  explicit COLBSetupSubFormAskNeedSpecialPIN(COLBSetupUIController* controller);
};
class COLBSetupSubFormAskNeedSpecialPINFIAccess : public COLBSetupSubFormAskAccess {
 public:
  explicit COLBSetupSubFormAskNeedSpecialPINFIAccess(COLBSetupUIController* controller);
};

// How to reach the institution for a PIN, an activation or both.
struct ContactAccessPane {
  int32_t subForm;
  int32_t webSite;
  int32_t phone;
  int32_t nextStep;
  int32_t pinAvailability;  // 0: the pane has none
  int32_t fees;
  int32_t explain;
  int32_t instructions;
  int32_t bullet;   // the special instructions' bullet
  bool activation;  // the activation's follow-up and heading, else the PIN's
};

class COLBSetupSubFormContactAccess : public CWizardPaneBase {
 public:
  COLBSetupSubFormContactAccess(COLBSetupUIController* controller, ContactAccessPane layout);
  void Show() override;

 private:
  ContactAccessPane m_layout;
};

class COLBSetupSubFormContactAccessFIAccess : public COLBSetupSubFormContactAccess {
 public:
  explicit COLBSetupSubFormContactAccessFIAccess(COLBSetupUIController* controller);
};
class COLBSetupSubFormContactAccessPIN : public COLBSetupSubFormContactAccess {
 public:
  explicit COLBSetupSubFormContactAccessPIN(COLBSetupUIController* controller);
};
class COLBSetupSubFormContactAccessPINFIAccess : public COLBSetupSubFormContactAccess {
 public:
  explicit COLBSetupSubFormContactAccessPINFIAccess(COLBSetupUIController* controller);
};
