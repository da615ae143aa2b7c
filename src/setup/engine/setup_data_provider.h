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

// The provider of the real directory files and the online engine.
class COLBSetupDataProvider : public IOLBSetupDataProvider {
 public:
  enumOLBSetup_Error Init() override { return Reset(); }
  enumOLBSetup_Error Reset() override {
    m_eLastStatus = kOLBSetupSuccess;
    return kOLBSetupSuccess;
  }
  enumOLBSetup_Error ReadInfoForSelectedFI(IFIRecord* record, COLBSetupData* data) override;
  enumOLBSetup_Error ReadFIList(COLBSetupData* data) override;
  enumOLBSetup_Error GetFIAccountsInfo(COLBSetupData* data) override;
  enumOLBSetup_Error GetSetupHTML(COLBSetupData* data, IFIRecord* record,
                                  IBlueprintInfo* blueprint) override;
  enumOLBSetup_Error DoDownloadAcctTransactions(COLBSetupData* data) override;
  enumOLBSetup_Error GetStatus() override { return m_eLastStatus; }
  enumOLBSetup_Error MapBIDToHandle(IFIRecord* record, COLBSetupData* data) override;
  bool IsPasswordChangeRequiredOnFirstConnect(COLBSetupData* data) override;
  enumOLBSetup_Error GetFILoginURL(COLBSetupData* data, Util::TString& url) override;

  // The fee texts of the profile: "First Slide Display Text" and the connection-type page's.
  static void BuildFeeDisplayTexts(COLBSetupData::TextMap& profile, const Util::TString& bankName,
                                   bool bankFee, bool billPayFee);
  // The services the engine's bank cache offers per account type 0 to 4; -27 for a BID the
  // engine does not know.
  static enumOLBSetup_Error BuildAccountTypeServiceMap(uint32_t bid,
                                                       COLBSetupData::ServiceMap& services);
  static bool IsAccountInfoRequestSupported(COLBSetupData& data);
  // The three HTML pieces of the texts of list 129 (shared with the test provider).
  static COLBSetupData::TextMap BuildSetupHTML(const Util::TString& fiName,
                                               const Util::TString& supportUrl,
                                               const Util::TString& supportPhone,
                                               const Util::TString& loginText,
                                               const Util::TString& feeText,
                                               const Util::TString& feeUrl);
  // The profile map of a record and its blueprint, as ReadInfoForSelectedFI builds it.
  static COLBSetupData::TextMap BuildProfile(const IFIRecord& record, IBlueprintInfo& blueprint,
                                             const Util::TString& bankId);
  static void ApplyBlueprintFlags(COLBSetupData& data, const IBlueprintInfo& blueprint,
                                  bool bankDataFee);

  enumOLBSetup_Error PrepareFirstTimePinChange(COLBSetupData& data);
  enumOLBSetup_Error ChangePinOnFirstConnect(COLBSetupData& data);
  enumOLBSetup_Error ReadFIAccountsFromEngine(COLBSetupData& data);
  static Util::TString PinChangeWarnMsg(const Util::TString& fiName);

 protected:
  enumOLBSetup_Error Keep(enumOLBSetup_Error status) {
    m_eLastStatus = status;
    return status;
  }
  enumOLBSetup_Error m_eLastStatus = kOLBSetupSuccess;
};

// A text with its %1 and %2 filled; an entry of string list 129 so filled.
Util::TString FillText(const Util::TString& format, const char* first,
                       const char* second = nullptr);
Util::TString SetupText(short entry, const char* first = nullptr, const char* second = nullptr);
// A value placed in HTML text or an attribute: XML's reserved characters escaped.
Util::TString HtmlEscaped(const Util::TString& text);
// A value placed in the query of an "lxw:" link: percent-encoded, then HTML-escaped.
Util::TString LinkValue(const Util::TString& text);
