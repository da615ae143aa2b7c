// What the engine keeps of a connection while its requests are in flight: one record per
// bank (engine type 1012), written before a request leaves and cleared only once its answer
// has been taken, so that a connection cut off at any moment, or a process killed, leaves
// behind exactly what has to be sent again, under the same transaction ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/olengine/net.h"
#include "host/olengine/recovery.h"

#include "olengine/ofx/ofx_element.h"

namespace OlRecovery {

// One request in flight.
struct Part {
  int16_t kind = 0;        // the queue item's kind (OnlineQItem::Kind)
  int32_t reference = 0;   // what the item is about: the account, the mail, the instruction
  uint16_t service = 0;    // RecoveryService
  std::string trnUid;      // the transaction id the bank saw
  std::string messageSet;  // "BANKMSGSRQV1"
  std::string document;    // the request's aggregate as an OFX document (kept enciphered)
  std::string what;        // how messages name it ("Statement for account ...7890")
};

// One bank's connection in flight.
struct Connection {
  uint32_t bid = 0;
  std::string userId;  // kept enciphered; a PIN is never kept
  std::string realm;
  int64_t sessionTime = 0;
  bool pinChange = false;  // a PIN change went with the requests
  std::vector<Part> parts;
};

// The service of a request's message set.
uint16_t ServiceOf(const std::string& messageSet);

// Adds the parts to the bank's record (a part of the same transaction id is replaced); false
// when the record could not be written, and then nothing may be sent.
bool Note(const Connection& connection);
// The bank's record; false when there is none. damaged is set when a record exists but
// cannot be read.
bool Load(uint32_t bid, Connection& connection, bool* damaged = nullptr);
// The banks with a record, in record order.
std::vector<uint32_t> Banks();
// Drops the parts of those transaction ids from the bank's record, and the record once it
// holds none; all of them when trnUids is null.
bool Clear(uint32_t bid, const std::vector<std::string>* trnUids = nullptr);

// Whether a failed exchange's request may have reached the server (so that the bank may
// have acted on it): then it stays in flight.
bool MayHaveArrived(const OENetResult& result);

// A request aggregate as the document kept for it, and back; false when the document does
// not hold one aggregate.
std::string DocumentOf(const std::string& messageSet, const Ofx::Element& aggregate);
bool AggregateOf(const std::string& document, std::string& messageSet, Ofx::Element& aggregate);
// The OFX parts of a record (its nested buffer under tag 210) with each sealed piece of every
// request document handed to reseal and replaced by its answer; false when the parts cannot be
// read or a piece is refused (the bytes are then left as they were). A nested state of another
// layout is left as it is.
bool ReSealParts(std::vector<unsigned char>& nested,
                 bool (*reseal)(const std::string& sealed, std::string& resealed, void* context),
                 void* context);

// The information the engine tells of a record.
void Describe(const Connection& connection, const char* bankName, RecoveryInfo& info);

}  // namespace OlRecovery
