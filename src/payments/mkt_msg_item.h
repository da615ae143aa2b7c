// The queue item of one marketing feature of one bank: whether its content must be fetched,
// what type the content is, and the file beside the company file that receives it.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/marketing.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"

class LXOnlineQItemMktMsgs : public OnlineQItemMktMsgs {
 public:
  LXOnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature)
      : OnlineQItemMktMsgs(bid, feature) {}
  ~LXOnlineQItemMktMsgs() override = default;

  // The engine's test, or else a source address that changed since the content was stored.
  short IsValidItem() override;
  using OnlineQItemMktMsgs::ProcessResponse;
  EBStatus ProcessResponse(EBStatus status, OEBuffer& content, OnlineQ* queue) override;
  // The content's file: "<company folder>/<BID in five digits>/<name>.<HTM|BMP|PNG|JPG>" (the
  // name followed by the two-digit index for content embedded in a page). "" when the
  // content's type is not known, its folder cannot be made, or the bank's name for it could
  // leave that folder.
  OEString GetLocalFileName() override;
  // The engine's type of the answer first; without one, the source address's extension.
  void SetContentType(const OEString& type) override;
};

// Whether the bank's name for its content is safe as a file name: 1 to 64 letters, digits,
// '-', '_', '.' and inner blanks, not beginning with a dot, holding no "..".
bool IsSafeContentName(const std::string& name);
