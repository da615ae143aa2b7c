// The engine's record access over the class factory's record store, and the conversions of
// the engine's older record layouts. This engine has written its instructions and its card
// closings in one layout only, so a file it wrote holds none of the older ones.
#include <memory>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/store.h"

#include "olengine/bank_cache.h"

VEB::VEB(const char* /*name*/, short /*mode*/) : m_store(BankCache::OpenStore().release()) {}

VEB::~VEB() { delete m_store; }

short VEB::GetRecord(short engineType, uint32_t number, const char* key, void** data,
                     uint32_t* size, uint32_t* recordId, char* keyOut, short next, short unused) {
  if (!m_store) return 0;
  return m_store->GetRecord(engineType, number, key, data, size, recordId, keyOut, next, unused);
}

short VEB::PutRecord(uint64_t size, short engineType, uint32_t number, const char* key, void* data,
                     VEB_SEARCH_METHOD method, short useNumber) {
  if (!m_store) return 0;
  return m_store->PutRecord(size, engineType, number, key, data, method, useNumber);
}

void VEB::FreeBuffer(void* data) {
  if (m_store) m_store->FreeBuffer(data);
}

short VEB::EncryptString(const char* in, char* out, size_t outSize, short type) {
  return m_store ? m_store->EncryptString(in, out, outSize, type) : 0;
}

unsigned char VEB::EncryptPIIString(const char* in, char* out, size_t outSize) {
  return m_store ? m_store->EncryptPIIString(in, out, outSize) : 0;
}

// Not built yet: the fifth layout of stored transfers, which older engines wrote, is not known
// here; this engine never wrote it, so none of its files holds one to convert.
bool VEBXfer::ConvertTransferV5toV6() { return true; }

// Not built yet: the fifth layout of stored bill payments (as for transfers).
bool VEBBillPay::ConvertPmtsV5ToV6() { return true; }

CCStatementClosing::CCStatementClosing(int32_t /*id*/) {}

// The engine keeps a card's closing in the one layout VEBBank::PutCreditCardClosing writes,
// which is the current one: there is no older closing to convert.
bool CCStatementClosing::ConvertStoredClosings() { return true; }
