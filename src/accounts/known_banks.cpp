// The known-bank list. Banks come from the feature service's "LXCC" parameters; without
// them the list holds only its placeholder.
#include "accounts/known_banks.h"

namespace {

LXKnownBidInfo& Head() {
  static LXKnownBidInfo placeholder;
  return placeholder;
}

}  // namespace

void LXKnownBidInfo::LXBIDsInit() { Head(); }

bool LXKnownBidInfo::IsKnownBID(uint32_t bid) {
  if (bid == NoBank) return false;
  for (LXKnownBidInfo* node = Head().m_next; node; node = node->m_next)
    if (node->m_bid == bid) return true;
  return false;
}

bool LXKnownBidInfo::IsHiddenBID(uint32_t bid) {
  if (bid == NoBank) return false;
  for (LXKnownBidInfo* node = Head().m_next; node; node = node->m_next)
    if (node->m_bid == bid) return !node->m_visible;
  return false;
}

int32_t LXKnownBidInfo::GetNumberKnownBIDs(bool visibleOnly) {
  int32_t count = 0;
  for (LXKnownBidInfo* node = &Head(); node; node = node->m_next)
    if (!visibleOnly || node->m_visible) ++count;
  return count;
}

unsigned char LXKnownBidInfo::HasKnownBIDs() { return GetNumberKnownBIDs(true) > 1; }

unsigned char LXKnownBidInfo::HasSingleKnownBID() { return GetNumberKnownBIDs(true) == 2; }
