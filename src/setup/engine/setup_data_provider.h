// What the setup controller asks of the outside world, through one object: the institution
// list, the selected institution's profile, texts and accounts, the statement download, the
// PIN-change decision and the institution's login address. Each writes its results into the
// session data and answers a setup code.
#pragma once

#include "host/utilcore/tstring.h"

#include "directory/fi_blueprint.h"
#include "directory/fi_record.h"
#include "setup/engine/setup_data.h"

class IOLBSetupDataProvider {
 public:
  virtual ~IOLBSetupDataProvider() = default;
  virtual enumOLBSetup_Error Init() = 0;
  virtual enumOLBSetup_Error Reset() = 0;
  virtual enumOLBSetup_Error ReadInfoForSelectedFI(IFIRecord* record, COLBSetupData* data) = 0;
  virtual enumOLBSetup_Error ReadFIList(COLBSetupData* data) = 0;
  virtual enumOLBSetup_Error GetFIAccountsInfo(COLBSetupData* data) = 0;
  virtual enumOLBSetup_Error GetSetupHTML(COLBSetupData* data, IFIRecord* record,
                                          IBlueprintInfo* blueprint) = 0;
  virtual enumOLBSetup_Error DoDownloadAcctTransactions(COLBSetupData* data) = 0;
  virtual enumOLBSetup_Error GetStatus() = 0;
  virtual enumOLBSetup_Error MapBIDToHandle(IFIRecord* record, COLBSetupData* data) = 0;
  virtual bool IsPasswordChangeRequiredOnFirstConnect(COLBSetupData* data) = 0;
  virtual enumOLBSetup_Error GetFILoginURL(COLBSetupData* data, Util::TString& url) = 0;
};

// The provider of a setup run that has no other: it reads the directory's list file into the
// session and answers every other question with "nothing known".
// Not built yet: the provider of the real directory, blueprint and online engine.
class COLBSetupDataProvider : public IOLBSetupDataProvider {
 public:
  enumOLBSetup_Error Init() override { return Reset(); }
  enumOLBSetup_Error Reset() override {
    m_eLastStatus = kOLBSetupSuccess;
    return kOLBSetupSuccess;
  }
  enumOLBSetup_Error ReadInfoForSelectedFI(IFIRecord*, COLBSetupData*) override {
    return Keep(kOLBSetupErrorReadingBlueprint);
  }
  enumOLBSetup_Error ReadFIList(COLBSetupData* data) override;
  enumOLBSetup_Error GetFIAccountsInfo(COLBSetupData*) override { return Keep(kOLBSetupErrorFIInfo); }
  enumOLBSetup_Error GetSetupHTML(COLBSetupData*, IFIRecord*, IBlueprintInfo*) override {
    return Keep(kOLBSetupErrorBrandingServers);
  }
  enumOLBSetup_Error DoDownloadAcctTransactions(COLBSetupData*) override {
    return Keep(kOLBSetupErrorDownloadFailed);
  }
  enumOLBSetup_Error GetStatus() override { return m_eLastStatus; }
  enumOLBSetup_Error MapBIDToHandle(IFIRecord*, COLBSetupData*) override {
    return Keep(kOLBSetupErrorBrandingServers);
  }
  bool IsPasswordChangeRequiredOnFirstConnect(COLBSetupData*) override { return false; }
  enumOLBSetup_Error GetFILoginURL(COLBSetupData*, Util::TString& url) override {
    url.Clear();
    return kOLBSetupSuccess;
  }

 protected:
  enumOLBSetup_Error Keep(enumOLBSetup_Error status) {
    m_eLastStatus = status;
    return status;
  }
  enumOLBSetup_Error m_eLastStatus = kOLBSetupSuccess;
};
