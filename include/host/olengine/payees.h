// olengine: the engine's payees and its payee cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class BpPayee;

// The payee cache of the engine, kept from the company file until it closes.
class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);
  // The payee of that id in the engine's payee store (its payee record, engine type 949):
  // 1 when the store holds it, else 0. The record's contents are the engine's own; the payee
  // is not filled from them.
  static short GetCache(int32_t payeeId, BpPayee* payee);
};

// A payee as the engine's payee file keeps it for a bank.
class BpPayee {
 public:
  const OEString& GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }

 private:
  OEString m_standardName;
  OEString m_nameNPC;
};

// The payee of that name in the engine's payee file of the bank: 1 when there is one (payee
// filled). The engine keeps no payee file yet, so no payee is found.
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

#pragma GCC visibility pop
