// The list of known banks: the banks the maker offers its credit card and bill-pay services
// with, read from the feature service's "LXCC" feature, each visible or hidden. The first
// node is always the placeholder for no bank.
#pragma once

#include <cstdint>

#include "host/win.h"

// The BID of the maker's own bill-pay service.
constexpr uint32_t kBillPayServiceBID = 11001;

class LX_EXPORT LXKnownBidInfo {
 public:
  static constexpr uint32_t NoBank = 0;

  // A node of the list; counts the nodes made.
  LXKnownBidInfo(uint32_t bid, LXKnownBidInfo* next, unsigned char visible);
  LXKnownBidInfo(const LXKnownBidInfo&) = default;
  LXKnownBidInfo& operator=(const LXKnownBidInfo&) = default;

  uint32_t GetBID() const { return m_bid; }
  unsigned char GetVisible() const { return m_visible; }
  LXKnownBidInfo* Next() const { return m_next; }

  // Appends a node of these values at the end of the list.
  static void Add(uint32_t bid, LXKnownBidInfo* next, unsigned char visible);
  // Reads the list again: the placeholder, then the banks of the feature service in order.
  static void LXBIDsInit();
  // The head of the list, read first when it is empty (as for every query below).
  static LXKnownBidInfo* KnownBIDs();
  // A visible node carries the BID (the placeholder's 0 included) / a hidden one does.
  static unsigned char IsKnownBID(uint32_t bid);
  static unsigned char IsHiddenBID(uint32_t bid);
  // The first visible bank; NoBank when there is none.
  static uint32_t GetFirstKnownBID();
  // The nodes, the placeholder included; with visibleOnly the hidden banks are not counted.
  static uint16_t GetNumberKnownBIDs(unsigned char visibleOnly);
  static unsigned char HasKnownBIDs() { return GetNumberKnownBIDs(1) > 1 ? 1 : 0; }
  static unsigned char HasSingleKnownBID() { return GetNumberKnownBIDs(1) == 2 ? 1 : 0; }
  // Asks the next online session for the profiles of the known banks: every bank with
  // includeAll, else those without a profile.
  static void RequestKnownBankProfiles(unsigned char includeAll);

 private:
  static void EnsureRead();

  LXKnownBidInfo* m_next;  // borrowed: the list's nodes are owned by the list
  uint32_t m_bid;
  unsigned char m_visible;

  static LXKnownBidInfo* m_knownBids;
  static uint16_t m_number;
};

extern "C" {
// Whether a host account is online at a known bank.
unsigned char IsLXCCAlreadySetup();
unsigned char IsLXKnownBID(ULONG bid);
}
