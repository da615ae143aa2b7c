// A stored payroll message as a damaged company file may hold it: any data is read or refused
// without a crash, and a message read is written and read back the same.
#include <cstdint>
#include <cstdlib>

#include "host/olengine/values.h"

#include "payroll/payroll_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PSMessage message;
  if (!message.Read(data, static_cast<uint32_t>(size))) return 0;
  TagBuff buffer(64, kTagBuffGrowable);
  buffer.PutI16(0, message.m_direction);
  buffer.PutText(3, message.m_subject.c_str());
  buffer.PutText(4, message.m_body.c_str());
  buffer.PutI32(8, message.m_kind);
  PSMessage again;
  if (!again.Read(buffer.GetBufferPointer(), buffer.GetCurrentOffset()) ||
      again.m_direction != message.m_direction || again.m_kind != message.m_kind ||
      again.m_subject != message.m_subject.c_str() || again.m_body != message.m_body.c_str())
    std::abort();
  return 0;
}
