// Key objects from key bytes. The toolkit copies what it needs into the key object, and every
// copy of the bytes is wiped when the key goes.
#include "crypto/content/key.h"

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

Key::Key(TkKeyInfoType form, Buffer* material) : m_material(material), m_form(form) { Make(); }

Key::Key(TkKeyInfoType form, const uint8_t* bytes, uint32_t length) : m_form(form) {
  if (bytes != nullptr && length != 0) {
    m_raw = static_cast<uint8_t*>(TkMalloc(length));
    if (m_raw != nullptr) {
      TkMemCopy(m_raw, bytes, length);
      m_rawLength = length;
    }
  }
  Make();
}

Key::~Key() {
  TkDestroyKeyObject(&m_object);
  DeleteOwned(&m_material);  // wiped by the buffer
  TkFree(m_raw);             // wiped by TkFree
}

uint32_t Key::GetLength() const {
  if (m_rawLength != 0) return m_rawLength;
  return m_material != nullptr ? m_material->GetLength() : 0;
}

void Key::Make() {
  bool has_material =
      m_material != nullptr && m_material->GetData() != nullptr && m_material->GetLength() != 0;
  if (!has_material && m_raw == nullptr) return;
  if (TkCreateKeyObject(&m_object) != kTkOk) return;
  TkItem item = has_material ? TkItem{m_material->GetData(), m_material->GetLength()}
                             : TkItem{m_raw, m_rawLength};
  m_ready = TkSetKeyInfo(m_object, m_form, &item) == kTkOk ? 1 : 0;
}
