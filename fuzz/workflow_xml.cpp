// The documents the bank-feeds front end sends: the first byte picks the reader (one new
// transaction, several, a list of values, a data table, a new list item, or a renaming rule's
// conditions and actions), the rest is the XML text; any text is read or refused without a
// crash.
#include <cstdint>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/model/xml_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The host string ends at the first NUL, as a document handed over by the front end does.
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  Util::TString document(text.c_str());
  auto* xml = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  switch (data[0] % 6) {
    case 0: {
      stNewTransaction transaction;
      xml->ParseTransaction(document, transaction);
      break;
    }
    case 1: {
      std::vector<stNewTransaction> transactions;
      xml->ParseTransactions(document, transactions);
      break;
    }
    case 2: {
      std::vector<Util::TString> values;
      xml->ParseValues(document, values);
      break;
    }
    case 3: {
      CDataTable table;
      xml->ParseDataTable(document, table);
      break;
    }
    case 4: {
      stAddNewEdlistItem item;
      xml->ParseEdListItem(document, item);
      break;
    }
    default: {
      CAliasTxnRule rule;
      xml->ParseConditionsXML(document, &rule);
      break;
    }
  }
  return 0;
}
