// olengine: error recovery, what the engine keeps of an interrupted connection.
#pragma once

#pragma GCC visibility push(default)

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);

 protected:
  short m_upgrade = 0;
};

#pragma GCC visibility pop
