// Which bank is the primary financial institution for marketing messages: the bank named as
// the product's source, else the bank that alone has the most online accounts.
#pragma once

#include "host/olengine/marketing.h"

class LXMktMsgSettings : public MktMsgSettings {
 public:
  ~LXMktMsgSettings() override = default;
  void DeterminePrimaryFI() override;
  // The user is not asked: the product has no source bank.
  void GetProductSrcFromUser() override;
  short AreMktMsgsEnabled() override { return 1; }
};
