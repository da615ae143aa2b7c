// Usage metrics of how users find and set up online banking: the FI-directory pages opened
// while an institution is selected are posted to the survey endpoint at once, and a keyed
// fingerprint of each account enabled for online services is kept per bank in the metrics
// INI file ("olbmtrc.ini"), which also holds the anonymous installation id.
#pragma once

#include <cstdint>
#include <string>

#include "host/netclient.h"
#include "host/win.h"

extern "C" {
// Posts one "name=value" text (value percent-encoded by the caller) with the installation id.
LX_EXPORT void OLDirectPostMetricData(const char* text);
}

// The page events of the directory's navigations: an FI-list page posts "SIDAPPLY=<n>", an
// FI-detail page "CHECK_FI_BID=<bid>".
void PostFIListMetric(const char* address);
void PostFIDetailMetric(const char* address);
// Records an enabled account of the bank: BID, account type and services code (one digit
// each) with a fingerprint of BID, account number and routing number.
void RecordOnlineAccountMetric(uint32_t bid, const char* number, const char* routing, uint32_t type,
                               uint32_t services);

// One post of a metrics text.
class PostOLBMetric {
 public:
  PostOLBMetric() = default;
  virtual ~PostOLBMetric() = default;
  PostOLBMetric(const PostOLBMetric&) = delete;
  PostOLBMetric& operator=(const PostOLBMetric&) = delete;
  void Run(const std::string& text);
  bool Done() const { return m_done != 0; }

 private:
  static int Completed(int event, const ICRequestFiles* files, void* post);
  uint8_t m_done = 0;
  uint8_t m_deleteFiles = 0;
};

// The fingerprint of an account as the metrics keep it: the hex of an HMAC-SHA-1 under the
// installation's own key of "BID-number-routing"; "" when it cannot be made.
std::string AccountFingerprint(uint32_t bid, const char* number, const char* routing);
