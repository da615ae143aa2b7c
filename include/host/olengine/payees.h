// olengine: the engine's payees and its payee cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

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
  // What the engine sends of a payee to an OFX bank: its BID, the user it belongs to and
  // whether it still has to be sent.
  class OfxPayee {
   public:
    // Send status: 0 nothing to send, 1 add, 2 modify, 3 add sent and pending.
    static constexpr int kSendNothing = 0;
    static constexpr int kSendAdd = 1;
    static constexpr int kSendModify = 2;
    static constexpr int kSendAddPending = 3;

    uint32_t GetBID() const { return m_bid; }
    void SetBID(uint32_t bid) { m_bid = bid; }
    void ReplaceBID(uint32_t bid) { m_bid = bid; }
    const OEString& GetUserID() const { return m_userId; }
    void SetUserID(OEString userId) { m_userId = std::move(userId); }
    int GetSendStatus() const { return m_sendStatus; }
    void SetSendStatus(uint16_t status) { m_sendStatus = status; }
    void ClearSendStatus() { m_sendStatus = kSendNothing; }
    void PrepareToAdd() { m_sendStatus = kSendAdd; }
    void PrepareToModify() { m_sendStatus = kSendModify; }
    void SetAddPending() { m_sendStatus = kSendAddPending; }
    short NeedToAdd() const { return m_sendStatus == kSendAdd ? 1 : 0; }
    short NeedToModify() const { return m_sendStatus == kSendModify ? 1 : 0; }
    short AddPending() const { return m_sendStatus == kSendAddPending ? 1 : 0; }
    // Anything but nothing and a pending add is still to send.
    short NeedToSend() const {
      return m_sendStatus != kSendNothing && m_sendStatus != kSendAddPending ? 1 : 0;
    }

   private:
    uint32_t m_bid = 0;
    OEString m_userId;
    uint16_t m_sendStatus = kSendNothing;
  };

  const OEString& GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }
  // The payee's own id at the client (its first field), and its address as the bank takes it.
  int32_t GetClientUID() const { return m_clientUid; }
  void SetClientUID(int32_t uid) { m_clientUid = uid; }
  OEString GetName() const { return m_name; }
  void SetName(const OEString& name) { m_name = name; }
  OEString GetAddress1() const { return m_address[0]; }
  OEString GetAddress2() const { return m_address[1]; }
  OEString GetAddress3() const { return m_address[2]; }
  void SetAddress(int line, const OEString& text) {
    if (line >= 1 && line <= 3) m_address[line - 1] = text;
  }
  OEString GetCity() const { return m_city; }
  void SetCity(const OEString& city) { m_city = city; }
  OEString GetState() const { return m_state; }
  void SetState(const OEString& state) { m_state = state; }
  OEString GetPostalCode() const { return m_postalCode; }
  void SetPostalCode(const OEString& code) { m_postalCode = code; }
  OEString GetCountry() const { return m_country; }
  void SetCountry(const OEString& country) { m_country = country; }
  OEString GetPhone() const { return m_phone; }
  void SetPhone(const OEString& phone) { m_phone = phone; }
  // The days the bank needs to pay the payee.
  uint16_t GetDaysToPay() const { return m_daysToPay; }
  void SetDaysToPay(uint16_t days) { m_daysToPay = days; }
  OfxPayee& GetOfxPayee() { return m_ofx; }
  const OfxPayee& GetOfxPayee() const { return m_ofx; }

 private:
  int32_t m_clientUid = 0;
  OEString m_standardName;
  OEString m_nameNPC;
  OEString m_name;
  OEString m_address[3];
  OEString m_city;
  OEString m_state;
  OEString m_postalCode;
  OEString m_country;
  OEString m_phone;
  uint16_t m_daysToPay = 0;
  OfxPayee m_ofx;
};

// The payee of that name in the engine's payee file of the bank: 1 when there is one (payee
// filled). Today no payee is found by name.
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

#pragma GCC visibility pop
