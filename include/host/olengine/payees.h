// olengine: the engine's payees and its payee cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// The payee cache of the engine, kept from the company file until it closes.
class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);
};

// A payee as the engine's payee file keeps it for a bank (engine type 949, one record per payee
// id). The tags of the record's current layout are given beside each field.
class BpPayee {
 public:
  // One online payee of the payee: how the bank knows it (after tag 79 and its index).
  struct OfxPayee {
    OEString field85;            // 85: when empty, the address fields stay as they are
    OEString field86;            // 86
    uint16_t value87 = 0;        // 87
    OEString field88;            // 88
    uint16_t value89 = 0;        // 89
    uint32_t value90 = 0;        // 90
    char payeeAccount[33] = {};  // 91 enciphered: the account the payee keeps for the payer
    uint16_t value92 = 0;        // 92
    OEString address[9];         // 93 to 101: address and contact fields
    int16_t value102 = 0;        // 102
  };

  const OEString& GetStandardName() const { return m_standardName; }  // 73
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }

  // Back to an empty payee.
  void CleanData() { *this = BpPayee(); }
  int32_t GetPayeeID() const { return m_id; }  // 76
  void SetPayeeID(int32_t id) { m_id = id; }
  // The text fields by their tag: 60 to 64, 67 (the name), 68, 69 (at most 12 characters), 71,
  // 72 and 74; any other tag gives a field no layout holds.
  OEString& Text(uint16_t tag) { return m_text[tag >= 60 && tag <= 74 ? tag - 60 : 15]; }
  const OEString& Text(uint16_t tag) const {
    return m_text[tag >= 60 && tag <= 74 ? tag - 60 : 15];
  }
  uint16_t GetValue65() const { return m_value65; }  // 65
  void SetValue65(uint16_t value) { m_value65 = value; }
  int16_t GetValue78() const { return m_value78; }  // 78
  void SetValue78(int16_t value) { m_value78 = value; }
  void AddOfxPayee(const OfxPayee& payee) { m_ofxPayees.push_back(payee); }
  const std::vector<OfxPayee>& GetOfxPayees() const { return m_ofxPayees; }

 private:
  OEString m_standardName;
  OEString m_nameNPC;
  int32_t m_id = 0;
  OEString m_text[16];
  uint16_t m_value65 = 0;
  int16_t m_value78 = 0;
  std::vector<OfxPayee> m_ofxPayees;
};

// The payee of that name in the engine's payee file of the bank: 1 when there is one (payee
// filled). The engine keeps no payee file yet, so no payee is found.
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

#pragma GCC visibility pop
