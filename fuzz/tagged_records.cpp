// The engine's tagged records as a damaged company file may hold them: every value read in
// every form, nested buffers followed, and the account record read as the engine reads it.
#include <cstdint>

#include "host/olengine/store.h"
#include "host/olengine/values.h"

namespace {

void Walk(TagBuff& buffer, int depth) {
  uint16_t tag = 0;
  for (int n = 0; n < 10000 && buffer.GetNextTag(&tag) == 0; ++n) {
    switch (tag % 8) {
      case 0: {
        uint32_t value;
        buffer.Read(value);
        break;
      }
      case 1: {
        char text[64];
        buffer.ReadText(text, sizeof text);
        break;
      }
      case 2: {
        OEString text;
        buffer.ReadString(text);
        break;
      }
      case 3: {
        OEDateTime date;
        buffer.ReadDate(date);
        break;
      }
      case 4: {
        TagBuff nested;
        if (buffer.ReadNested(nested) == 0 && depth < 8) Walk(nested, depth + 1);
        break;
      }
      case 5: {
        unsigned char raw[256];
        uint32_t length = 0;
        buffer.ReadRaw(raw, sizeof raw, &length);
        break;
      }
      case 6: {
        int16_t value;
        buffer.Read(value);
        break;
      }
      default:
        buffer.SkipTag();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TagBuff buffer(static_cast<uint32_t>(size), data, 0);
  Walk(buffer, 0);
  buffer.Rewind();
  for (uint16_t tag : {101, 105, 112, 122, 999}) buffer.FindTag(tag);
  AcctSetupInfo info;
  VEBBank::ReadAcctSetupInfo(1, &info, data, static_cast<uint32_t>(size));
  return 0;
}
