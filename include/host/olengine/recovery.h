// olengine: error recovery, what the engine keeps of an interrupted connection.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);
  // The bank of the interrupted connection.
  void SetBank(uint32_t bid);
  uint32_t GetBank() const { return m_bid; }

 protected:
  short m_upgrade = 0;
  uint32_t m_bid = 0;
};

#pragma GCC visibility pop
