// The setup's step engine: for each user action the step that runs next, the page shown after
// it and the usage event recorded; the validators of what the user typed; the rows of the
// institution's account list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "host/utilcore/tstring.h"

#include "setup/engine/setup_data.h"

class COLBSetupMasterController;
using OLBSetupStepMethod = enumOLBSetup_Error (COLBSetupMasterController::*)();

enum enumOLBSetup_ValidationKey : int32_t {
  kOLBSetupValidateUserID = 1,
  kOLBSetupValidatePIN = 2,
  kOLBSetupValidateRoutingNumber = 3,
  kOLBSetupValidateAccountNumber = 4,
  kOLBSetupValidateCreditCardNumber = 5,
  kOLBSetupValidateNewPINReused = 6,
  kOLBSetupValidatePINText = 7,
  kOLBSetupValidateAccountType = 8,
  kOLBSetupValidateLXAccountNotOnline = 9,
};

// Step ids; 0 is the state before the first step, -1 the error step.
enum OLBSetupStep : int32_t {
  kStepError = -1,
  kStepNone = 0,
  kStepInitializeSetup = 1,
  kStepSelectLXAcct = 2,
  kStepGoOnline = 3,
  kStepSelectFI = 4,
  kStepSelectBranch = 5,
  kStepSelectConnectionType = 6,
  kStepReadBrandAndProfile = 7,
  kStepReadFIAccounts = 8,
  kStepSelectAccount = 9,
  kStepAccountInfoFromUser = 10,
  kStepAskFIAccess = 11,
  kStepAskPIN = 12,
  kStepAskPINAndFIAccess = 13,
  kStepContactFIAccess = 14,
  kStepContactPIN = 15,
  kStepContactPINAndFIAccess = 16,
  kStepUserID = 17,
  kStepChangePswd = 18,
  kStepDownload = 19,
  kStepWebConnect = 20,
  kStepFinalize = 21,
  kStepClose = 22,
  kStepCancel = 23,
};

class IOLBSetupRuleEngine {
 public:
  virtual ~IOLBSetupRuleEngine() = default;
  virtual enumOLBSetup_Error ComputeNextStep(COLBSetupData& data) = 0;
  virtual enumOLBSetup_Error GetNextAction(COLBSetupData::enumDesiredUserAction action,
                                           COLBSetupData& data, OLBSetupStepMethod& method) = 0;
  virtual bool IsUserEntryValid(enumOLBSetup_ValidationKey key, const Util::TString& text) = 0;
  virtual bool IsUserEntryValid(enumOLBSetup_ValidationKey key) = 0;
};

class COLBSetupRuleEngine : public IOLBSetupRuleEngine {
 public:
  // The engine of the controller whose data and status it reads.
  explicit COLBSetupRuleEngine(COLBSetupMasterController& controller);

  enumOLBSetup_Error ComputeNextStep(COLBSetupData& data) override;
  enumOLBSetup_Error GetNextAction(COLBSetupData::enumDesiredUserAction action, COLBSetupData& data,
                                   OLBSetupStepMethod& method) override;
  bool IsUserEntryValid(enumOLBSetup_ValidationKey key, const Util::TString& text) override;
  bool IsUserEntryValid(enumOLBSetup_ValidationKey key) override;

  // The rows [display name, account number, type name, routing number] of the institution's
  // accounts not yet linked; the session keeps only those records.
  enumOLBSetup_Error GetFIAccounts(COLBSetupData& data,
                                   std::vector<std::vector<Util::TString>>& rows);
  // name, then "||BID=n" (bit 1), "||BNm=\"name\"" (bit 4), "||DC|WC|OTH" (bit 2).
  Util::TString BuildTrackingEvent(const Util::TString& name, uint32_t fields) const;

  // The list-item kind of the selected institution (0 when no entry has its name).
  int32_t GetSelectedFIListItemKind(const COLBSetupData& data) const;

  int32_t m_nCurrentStep = kStepNone;
  int32_t m_nNextStep = kStepNone;
  std::map<int32_t, OLBSetupStepMethod> m_mapStepMethods;

 private:
  enumOLBSetup_Error NextDecision(COLBSetupData& data);
  void BackDecision(COLBSetupData& data);
  void Event(const char* name, uint32_t fields) const;
  void Counter(int32_t number) const;
  void Go(COLBSetupData& data, int32_t step, int32_t page);
  void SetConnectionTypeFromListItem(COLBSetupData& data);
  void SetAccountInfoPageForLXAccountType(COLBSetupData& data);
  void RevertBranchToParentFI(COLBSetupData& data);
  bool IsSelectedFIAccountLinked(const COLBSetupData& data);
  const COLBSetupData& SessionData() const;

  COLBSetupMasterController& m_controller;
  std::map<int32_t, std::function<bool()>> m_mapEntryValidators;
  std::map<int32_t, std::function<bool(const Util::TString&)>> m_mapTextValidators;
};
