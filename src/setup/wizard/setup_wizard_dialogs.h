// The two modal dialogs the setup's steps open over the wizard: the branch of an institution
// of several locations, and the password change an institution demands at the first
// connection.
#pragma once

#include <cstdint>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"

class COLBSetupUIController;

class COLBSetupSelectFIBranchDLG {
 public:
  COLBSetupSelectFIBranchDLG();
  ~COLBSetupSelectFIBranchDLG();
  COLBSetupSelectFIBranchDLG(const COLBSetupSelectFIBranchDLG&) = delete;
  COLBSetupSelectFIBranchDLG& operator=(const COLBSetupSelectFIBranchDLG&) = delete;
  // Shows the branches of the selected institution; OK with one chosen makes it the selected
  // institution. Answers 0.
  int32_t Run();
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);
  // The link 4029 (what if the branch is not known): its kind, text and help command; true
  // for every object.
  bool GetLinkInfo(int32_t object, Util::TString& kind, Util::TString& text,
                   Util::TString& command) const;
  // The dialog's help id, "HAP_OLBC_" or "HAP_OLB_" by the bank-feeds mode.
  static Util::TString HelpId();

 private:
  PickListHandle m_pBranchList;
  std::vector<Util::TString> m_vecBranches;  // by pick-list id
  int32_t m_nChosen = -1;
};

class COLBSetupChangePinDLG {
 public:
  explicit COLBSetupChangePinDLG(COLBSetupUIController& controller) : m_controller(controller) {}
  ~COLBSetupChangePinDLG();
  COLBSetupChangePinDLG(const COLBSetupChangePinDLG&) = delete;
  COLBSetupChangePinDLG& operator=(const COLBSetupChangePinDLG&) = delete;
  // OK stores the new password in the session; Cancel settles the change without one.
  // Answers 0.
  int32_t Run();
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);
  // Whether the entry may be taken (warned on the form when not).
  bool CheckEntry(HWND form);
  static Util::TString HelpId();

 private:
  COLBSetupUIController& m_controller;
  Util::TString m_strNewPin;
  Util::TString m_strConfirmPin;
};
