// Base64 through the toolkit's codec. The encoder's room is the exact length of the text
// (four characters for every started group of three bytes), so that one or two bytes encode
// as well as many.
#include "crypto/content/base64_codec.h"

#include <new>

#include "crypto/toolkit/toolkit.h"

namespace {

// The bytes of input run through the codec into a new buffer of the given room; null on any
// failure or an empty result.
Buffer* Run(TkAlgObject** object, bool encode, Buffer* input, uint64_t room) {
  if (input == nullptr || input->GetData() == nullptr || input->GetLength() == 0) return nullptr;
  if (room == 0 || room > UINT32_MAX) return nullptr;
  TkDestroyAlgObject(object);
  if (TkCreateAlgObject(object) != kTkOk || TkSetAlgInfo(*object, TkInfoBase64, nullptr) != kTkOk)
    return nullptr;
  if ((encode ? TkEncodeInit(*object) : TkDecodeInit(*object)) != kTkOk) return nullptr;
  auto* output = new (std::nothrow) Buffer(static_cast<uint32_t>(room));
  if (output == nullptr) return nullptr;
  uint32_t first = 0, last = 0;
  uint32_t capacity = output->GetCapacity();
  bool ok = output->GetData() != nullptr &&
            (encode ? TkEncodeUpdate(*object, output->GetData(), &first, capacity, input->GetData(),
                                     input->GetLength())
                    : TkDecodeUpdate(*object, output->GetData(), &first, capacity, input->GetData(),
                                     input->GetLength())) == kTkOk &&
            (encode ? TkEncodeFinal(*object, output->GetData() + first, &last, capacity - first)
                    : TkDecodeFinal(*object, output->GetData() + first, &last, capacity - first)) ==
                kTkOk;
  if (!ok || first + last == 0) {
    delete output;
    return nullptr;
  }
  output->SetLength(first + last);
  return output;
}

}  // namespace

Encode::Encode(Buffer* input) : m_input(input) {
  uint64_t length = input != nullptr ? input->GetLength() : 0;
  m_output = Run(&m_object, true, input, (length + 2) / 3 * 4);
  m_ready = m_output != nullptr ? 1 : 0;
}

Encode::~Encode() {
  DeleteOwned(&m_output);
  TkDestroyAlgObject(&m_object);
}

Buffer* Encode::GetOutput() {
  Buffer* output = m_output;
  m_output = nullptr;
  return output;
}

Decode::~Decode() { TkDestroyAlgObject(&m_object); }

Buffer* Decode::DecodeBuffer(Buffer* input) {
  uint64_t length = input != nullptr ? input->GetLength() : 0;
  Buffer* output = Run(&m_object, false, input, 2 * length);
  m_ready = output != nullptr ? 1 : 0;
  return output;
}
