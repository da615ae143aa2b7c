// The list of known banks: banks offered for the maker's credit card, read from the feature
// service. The list always starts with the placeholder for no bank.
#pragma once

#include <cstdint>

class LXKnownBidInfo {
 public:
  static constexpr uint32_t NoBank = 0;

  // Loads the list; the placeholder entry is always first.
  static void LXBIDsInit();
  static bool IsKnownBID(uint32_t bid);
  // A known bank marked not to be shown.
  static bool IsHiddenBID(uint32_t bid);
  // Entries of the list, the placeholder included; visibleOnly skips hidden banks.
  static int32_t GetNumberKnownBIDs(bool visibleOnly);
  static unsigned char HasKnownBIDs();
  static unsigned char HasSingleKnownBID();

  unsigned char GetVisible() const { return m_visible; }
  LXKnownBidInfo* Next() const { return m_next; }

 private:
  LXKnownBidInfo* m_next = nullptr;
  uint32_t m_bid = NoBank;
  unsigned char m_visible = 1;
};
