// An amount and a record number as a front end sends them in a transaction document: any text
// is read or refused without a crash; an amount read has lost its grouping commas, and a
// record number read is one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The host string ends at the first NUL, as a value of a document does.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Util::TString text(bytes.c_str());
  Util::TString plain = COLBWorkFlowValidationRuleEngine::UngroupedAmount(text);
  bool legal = COLBWorkFlowValidationRuleEngine::IsLegalAmount(text);
  if (legal && std::string(plain.c_str()).find(',') != std::string::npos) std::abort();
  CNewLXTransaction record;
  long amount = record.SetSourceField("Checking", "SrcAmount", text);
  if ((amount == 0) != legal) std::abort();
  record.ResetLines(1);
  record.m_lines[0]->recNum = 7;
  long number = record.SetTargetField(0, "TargetRecNum", text);
  if (number == 0 && record.m_lines[0]->recNum < 0) std::abort();
  if (number != 0 && (number != kNewTxnRecNumRefused || record.m_lines[0]->recNum != 7))
    std::abort();
  record.SetTargetField(0, "TargetAmount", text);
  return 0;
}
