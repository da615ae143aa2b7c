// State shared by the online banking centres: the chosen banks, and the metrics INI file.
#pragma once

#include <cstdint>

class LXOnlineBanking {
 public:
  static uint32_t GetBID() { return m_BID; }
  static void SetBID(uint32_t bid) { m_BID = bid; }
  static uint32_t GetAdviseBID() { return m_adviseBID; }
  static void SetAdviseBID(uint32_t bid) { m_adviseBID = bid; }
  static void ResetAdviseBID() { m_adviseBID = 0; }

 private:
  static uint32_t m_adviseBID;
  static uint32_t m_BID;
};

extern "C" {
// Writes the path of "olbmtrc.ini", in the folder of the host's data INI file, to buffer.
bool LXGetMetricIniFileName(char* buffer);
}
