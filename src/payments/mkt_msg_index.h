// The reader of a bank's marketing-message index, an INI file beside the company file named
// after the bank's BID: its section key names (string list 118) stand for the engine's
// marketing features, each section making one queue item, and its settings say when the index
// expires (never later than 90 days from now).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/olengine/marketing.h"
#include "host/olengine/values.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "base/marketing_keys.h"

class LXParseMktMsgIndex : public ParseMktMsgIndex {
 public:
  explicit LXParseMktMsgIndex(uint32_t bid);
  ~LXParseMktMsgIndex() override;

  OEString GetIndexFileName() override;
  short ParseIndex() override;
  short DeleteIndexFile() override;
  // The item of the feature after ParseIndex; null for none and for ids of 24 and more.
  OnlineQItemMktMsgs* GetItemForFeature(uint16_t feature) override;
  void GetIndexExpirationDate(OEDateTime& date) override;
  // The marketing feature id of a section key; 0 (no feature) for any other name.
  MarketingFeatureID GetFeatureIDForKey(const char* key) const override;

 private:
  MarketingKeyNames m_keyNames;
  // Made by ParseIndex and kept here: the engine only borrows them.
  std::array<std::unique_ptr<OnlineQItemMktMsgs>, kMaxMarketingFeatures> m_items;
};

// The text with its "%05d" replaced by the BID in at least five digits.
std::string FormatWithBid(const std::string& text, uint32_t bid);
// The folder of the open company file, with its trailing separator; "" when none is open.
std::string CompanyFolder();
