// The blueprint file of the directory: per institution what the list file does not say
// (special sign-up, PIN delivery, labels, fees, contacts, partner platform), with the
// defaults of its FEATURE_SETTINGS for institutions it does not list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "directory/fi_list_items.h"

class LX_EXPORT IBlueprintInfo {
 public:
  virtual ~IBlueprintInfo();
  virtual Util::TString GetBankID() const = 0;
  virtual bool IsSpecialSignupRequired() const = 0;
  virtual bool IsClientLoginDifferentThanWebsite() const = 0;
  virtual int32_t GetPINDeliveryDays() const = 0;
  virtual Util::TString GetPINDeliveryMethod() const = 0;
  virtual Util::TString GetCustomerIDLabel() const = 0;
  virtual Util::TString GetPINLabel() const = 0;
  virtual bool IsOnlineFeeRequired() const = 0;
  virtual bool IsAccountInfoSupported() const = 0;
  virtual Util::TString GetSpecialSignupInstructions() const = 0;
  virtual Util::TString GetSupportPhoneNumber() const = 0;
  virtual Util::TString GetSupportURL() const = 0;
  virtual Util::TString GetPreferredContactMethod() const = 0;
  virtual bool IsBankDataFeeRequired() const = 0;
  virtual bool IsBillPayFeeRequired() const = 0;
  virtual bool IsCustomTagSpecialSignupRequired() const = 0;
  virtual bool IsCustomTagClientLoginSameAsWebsite() const = 0;
  virtual Util::TString GetFeeInfoURL() = 0;
  virtual bool IsXPPEnabled() const = 0;
  virtual Util::TString GetXPPURL() const = 0;
  virtual Util::TString GetXPPFrequency() const = 0;

 protected:
  IBlueprintInfo();
};

// The values of one institution's record, in the order the record's constructor takes them.
struct BlueprintValues {
  Util::TString bankId;
  bool specialSignupRequired = true;
  bool clientLoginDifferent = true;
  int32_t pinDeliveryDays = -1;
  Util::TString customerIdLabel;
  Util::TString pinLabel;
  bool onlineFeeRequired = false;
  bool accountInfoSupported = false;
  Util::TString specialSignupInstructions;
  Util::TString supportPhoneNumber;
  Util::TString supportUrl;
  Util::TString preferredContactMethod;
  bool bankDataFeeRequired = false;
  bool billPayFeeRequired = false;
  bool customTagSpecialSignupRequired = false;
  bool customTagClientLoginSameAsWebsite = false;
  Util::TString feeInfoUrl;
  Util::TString pinDeliveryMethod;
  bool xppEnabled = false;
  Util::TString xppUrl;
  Util::TString xppFrequency;
};

class LX_EXPORT BlueprintInfoImpl : public IBlueprintInfo {
 public:
  explicit BlueprintInfoImpl(const BlueprintValues& values);
  ~BlueprintInfoImpl() override;
  Util::TString GetBankID() const override { return m_values.bankId; }
  bool IsSpecialSignupRequired() const override { return m_values.specialSignupRequired; }
  bool IsClientLoginDifferentThanWebsite() const override { return m_values.clientLoginDifferent; }
  int32_t GetPINDeliveryDays() const override { return m_values.pinDeliveryDays; }
  Util::TString GetPINDeliveryMethod() const override { return m_values.pinDeliveryMethod; }
  Util::TString GetCustomerIDLabel() const override { return m_values.customerIdLabel; }
  Util::TString GetPINLabel() const override { return m_values.pinLabel; }
  bool IsOnlineFeeRequired() const override { return m_values.onlineFeeRequired; }
  bool IsAccountInfoSupported() const override { return m_values.accountInfoSupported; }
  Util::TString GetSpecialSignupInstructions() const override {
    return m_values.specialSignupInstructions;
  }
  Util::TString GetSupportPhoneNumber() const override { return m_values.supportPhoneNumber; }
  Util::TString GetSupportURL() const override { return m_values.supportUrl; }
  Util::TString GetPreferredContactMethod() const override {
    return m_values.preferredContactMethod;
  }
  bool IsBankDataFeeRequired() const override { return m_values.bankDataFeeRequired; }
  bool IsBillPayFeeRequired() const override { return m_values.billPayFeeRequired; }
  bool IsCustomTagSpecialSignupRequired() const override {
    return m_values.customTagSpecialSignupRequired;
  }
  bool IsCustomTagClientLoginSameAsWebsite() const override {
    return m_values.customTagClientLoginSameAsWebsite;
  }
  Util::TString GetFeeInfoURL() override { return m_values.feeInfoUrl; }
  bool IsXPPEnabled() const override { return m_values.xppEnabled; }
  Util::TString GetXPPURL() const override { return m_values.xppUrl; }
  Util::TString GetXPPFrequency() const override { return m_values.xppFrequency; }

 private:
  BlueprintValues m_values;
};

class LX_EXPORT IBlueprintInfoCollection {
 public:
  virtual ~IBlueprintInfoCollection();
  // The record of the BID (its key "%05ld"); see the text key's overload.
  virtual bool GetFIBlueprintInfo(int32_t bid, const IBlueprintInfo** out) = 0;
  // False when the collection holds no record. Otherwise the record of exactly that key, or a
  // new default record (valid until the next lookup of a key without a record).
  virtual bool GetFIBlueprintInfo(const Util::TString& key, const IBlueprintInfo** out) = 0;
  // Destroys the current collection, the one it is called on included.
  virtual void ResetCollection() = 0;

 protected:
  IBlueprintInfoCollection();
};

class LX_EXPORT BlueprintInfoCollectionXMLImpl : public IBlueprintInfoCollection {
 public:
  // The current collection made from the file; null (the current one kept) when the file
  // cannot be opened. A file that does not parse gives an empty collection.
  static IBlueprintInfoCollection* GetBlueprintInfoCollection(const Util::TString& path);
  // The key of a BID: "%05ld" of its number.
  static Util::TString KeyOf(int32_t bid);

  bool GetFIBlueprintInfo(int32_t bid, const IBlueprintInfo** out) override;
  bool GetFIBlueprintInfo(const Util::TString& key, const IBlueprintInfo** out) override;
  void ResetCollection() override;
  size_t GetCount() const { return m_records.size(); }

 protected:
  virtual void Init();

 private:
  explicit BlueprintInfoCollectionXMLImpl(const Util::TString& path);
  ~BlueprintInfoCollectionXMLImpl() override;
  friend class BlueprintParser;

  std::map<Util::TString, std::unique_ptr<IBlueprintInfo>, FINameLess> m_records;
  Util::TString m_path;
  bool m_billPayFeeRequired = true;
  bool m_bankDownloadFeeRequired = true;
  bool m_clientRequiresSpecialSignup = true;
  bool m_clientLoginSameAsWebsite = false;
  bool m_xppEnabled = false;
  bool m_specialSignupRequired = true;
  bool m_clientLoginDifferent = true;
  std::unique_ptr<IBlueprintInfo> m_default;

  static BlueprintInfoCollectionXMLImpl* s_pBlueprintInfoCollection;
};
