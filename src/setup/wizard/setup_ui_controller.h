// The setup wizard's user interface: one controller per setup run, made when a step first
// needs it. It holds what the user types and chooses (handed to the master controller as it
// changes), the institution pick list and the institution's account list, runs the wizard's
// window page by page as the setup's page says, and runs the branch and change-PIN dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"

#include "setup/engine/setup_data.h"
#include "setup/engine/setup_ui.h"
#include "setup/wizard/wizard_panes.h"

// A tab list whose cells come from a row table of its own.
class CTabListEx : public CTabList {
 public:
  using Rows = std::vector<std::vector<Util::TString>>;
  void SetRows(Rows rows) { m_rows = std::move(rows); }
  const Rows& GetRows() const { return m_rows; }
  // The cell's text in its column's justification; nothing outside the table.
  void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) override;
  // A copy of the cell's text from the host's memory manager; "?" outside the table.
  char* GetColText(int32_t row, int32_t column) override;
  // A row chosen (or none) is told to the owner, as the list's value changing.
  void Click(int32_t row, bool select) override;
  void SetOnSelect(std::function<void()> onSelect) { m_onSelect = std::move(onSelect); }

 private:
  Rows m_rows;
  std::function<void()> m_onSelect;
};

class COLBSetupUIController : public IOLBSetupUI {
 public:
  COLBSetupUIController();
  ~COLBSetupUIController() override;
  COLBSetupUIController(const COLBSetupUIController&) = delete;
  COLBSetupUIController& operator=(const COLBSetupUIController&) = delete;

  // IOLBSetupUI
  int32_t EnsureWizardWindow() override;
  int32_t CloseWizardModalDlg() override;
  int32_t RunSelectFIBranchDialog() override;
  int32_t RunChangePinDialog() override;
  bool GetBillPaySelection() const override { return m_bBillPayChecked != 0; }
  void FillFIPickList() override;

  // The frame and the seventeen panes, and the help topic of each, chosen once by the
  // bank-feeds mode.
  void CreatePanes();
  void CreateWizardWindow();
  HWND GetWizardForm() const { return m_pForm; }
  void ShowCurrentPage();
  IOLBSetupWizardPane* GetCurrentPane() const { return m_pCurrentPane; }
  // The pane of a page (the error pane for pages -1 and 0); null for a page without one.
  IOLBSetupWizardPane* GetPaneForPage(int32_t page) const;
  COLBSetupWizardFrame* GetFrame() const { return m_pFrame.get(); }
  // The current page's help topic; "NO_HAP_ID" for a page without one. Answers 1.
  int32_t GetHelpTopic(Util::TString* topic) const;

  // The navigation the wizard's buttons run: the step, then the page it chose.
  void OnNext();
  void OnBack();
  void OnCancel();
  // Whether the current page's entries may go to the Next step (warned when not).
  bool ValidateUserEntry();

  // What the panes change of the frame.
  void EnableNextButton(bool on);
  void EnableBackButton(bool on);
  void EnableCancelButton(bool on);
  void SetNextButtonNext();
  void SetNextButtonSignIn();
  void SetNextButtonFinish();
  void SetNextButtonSetUpLater();
  void ShowWebSiteButtons();
  void ShowFILogo(bool show);
  void SetPaneHeading(const Util::TString& text);
  void SetWizardTitle(const Util::TString& name);
  // The title line shows the session's account again.
  void RefreshSelectionTitle();
  // A message of the institution account list goes to the list itself; 0 for other objects.
  long ForwardListMessage(int32_t object, short message, int32_t row, int32_t flags);

  // The bindings of the bound values to a pane's objects.
  FormBinding MakeUserIDBinder(int32_t object);
  FormBinding MakePINBinder(int32_t object);
  FormBinding MakeConfirmPINBinder(int32_t object);
  FormBinding MakeAccountNumberBinder(int32_t object);
  FormBinding MakeRoutingNumberBinder(int32_t object);
  FormBinding MakeAccountTypeBinder(int32_t object);
  FormBinding MakeConnectionTypeBinder(int32_t object);
  FormBinding MakeBillPayBinder(int32_t object);
  FormBinding MakeSpecialAccessYesBinder(int32_t object);
  FormBinding MakeSpecialAccessNoBinder(int32_t object);
  FormBinding MakeLXAccountBinder(int32_t object);
  FormBinding MakeFIComboBinder(int32_t object);
  // The account-type items of a pick-list resource (1567 bank, 1597 card, 1598 line of
  // credit) as a new list the caller hands to an object.
  static PickListHandle NewAccountTypePickList(int32_t resource);

  // The bound values' setters: each stores the value, and the sign-in's and the typed
  // account's go to the master controller as they change.
  void SetEnteredUserID(const Util::TString& id);
  void SetEnteredPIN(const Util::TString& pin);
  void SetEnteredConfirmPIN(const Util::TString& pin);
  void SetEnteredAccountNumber(const Util::TString& number);
  void SetEnteredRoutingNumber(const Util::TString& number);
  void SetEnteredAccountType(int16_t type);
  void SetChosenConnectionType(int32_t type);
  void SetEnteredFIName(int32_t pickListId);
  // The name of the institution picked in the combo box (empty when none).
  Util::TString GetPickedFIName() const;
  // The special-access answers: yes v stores the answer v, no v the answer not-v.
  void SetSpecialAccessYes(bool on);
  void SetSpecialAccessNo(bool on);
  bool GetSpecialAccessYes() const { return m_bSpecialAccessYes != 0; }
  bool GetSpecialAccessNo() const { return m_bSpecialAccessNo != 0; }
  // The host account chosen in the introduction's field (0 none).
  int32_t GetChosenLXAccount() const { return m_nChosenLXAccount; }
  void SetChosenLXAccount(int32_t recordNumber) { m_nChosenLXAccount = recordNumber; }
  const Util::TString& GetPINText() const { return m_strEnteredPIN; }
  const Util::TString& GetConfirmPINText() const { return m_strEnteredConfirmPIN; }
  const Util::TString& GetEnteredAccountNumberRef() const { return m_strEnteredAccountNumber; }
  const Util::TString& GetEnteredRoutingNumberRef() const { return m_strEnteredRoutingNumber; }
  // 0 to 4 as chosen, else 5 ("Unknown").
  int32_t GetEnteredAccountType() const;
  const uint8_t& GetBillPaySelectionRef() const { return m_bBillPayChecked; }
  int32_t GetConnectionTypeRef() const { return m_eChosenConnectionType; }

  // The institution account list from the selected institution's accounts.
  void FillFIAccountList();
  CTabListEx* GetFIAccountList() const { return m_pFIAccountList.get(); }
  PickListHandle GetFIPickList() const { return m_pFIPickList; }

  // A warning of string list 104 (an entry, or a finished text), then the focus on the object
  // (when the form is given and the object is 1 or more).
  static void ValidationWarnMsg(HWND form, short entry, int32_t object);
  static void ValidationWarnMsg(HWND form, const Util::TString& text, int32_t object);

  // The texts of the institution's contact pages.
  Util::TString GetPINAvailabilityText() const;
  Util::TString GetActivationFollowUpText() const;
  Util::TString GetPINFollowUpText() const;
  Util::TString GetPhoneContactText() const;
  Util::TString GetWebContactText() const;
  Util::TString GetSpecialInstructionsText() const;
  Util::TString GetFeesMayApplyText() const;
  Util::TString GetFeesExplainLinkText() const;

  // The wizard form's procedure (its reference value is the controller).
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);

 private:
  void GiveFormPickList();
  void SetNextTitle(short entry);

  uint8_t m_bWizardCreated = 0;
  PickListHandle m_pFIPickList = nullptr;
  std::vector<Util::TString> m_vecFINames;  // the pick list's names by id
  int32_t m_nPickedFI = -1;
  uint8_t m_bBillPayChecked = 0;
  uint8_t m_bSpecialAccessYes = 1;
  uint8_t m_bSpecialAccessNo = 0;
  Util::TString m_strSelectionTitle;
  Util::TString m_strEnteredUserID;
  Util::TString m_strEnteredPIN;
  Util::TString m_strEnteredConfirmPIN;
  Util::TString m_strEnteredAccountNumber;
  Util::TString m_strEnteredRoutingNumber;
  HWND m_pForm = nullptr;
  std::unique_ptr<CTabListEx> m_pFIAccountList;
  int32_t m_eChosenConnectionType = COLBSetupData::kConnectionTypeDirectConnect;
  int16_t m_nEnteredAccountType = 6;  // 6: nothing chosen yet
  int32_t m_nChosenLXAccount = 0;
  std::unique_ptr<COLBSetupWizardFrame> m_pFrame;
  // The panes by their pages (the error pane under both of its pages).
  std::map<int32_t, IOLBSetupWizardPane*> m_mapPanes;
  std::vector<std::unique_ptr<IOLBSetupWizardPane>> m_vecPanes;
  IOLBSetupWizardPane* m_pCurrentPane = nullptr;
  std::map<const IOLBSetupWizardPane*, Util::TString> m_mapHelpIds;
};
