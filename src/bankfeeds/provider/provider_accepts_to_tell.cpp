// The accepts of service rows that the bank-feeds service is still to hear of, one company
// preference an account: the register lines are cleared already, so until the service is told
// its rows must not be offered again, whichever run tells it.
#include <algorithm>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/workflow_provider.h"

namespace {

std::string KeyOf(int32_t accountRecNum) {
  return "BankFeedsAcceptsToTell." + std::to_string(accountRecNum);
}

// One id a line; a line end or a percent sign inside an id is written as %0A, %0D or %25.
std::string Encoded(const std::vector<Util::TString>& ids) {
  std::string text;
  for (const Util::TString& id : ids) {
    for (char c : std::string(id.c_str()))
      text += c == '%' ? "%25" : c == '\n' ? "%0A" : c == '\r' ? "%0D" : std::string(1, c);
    text += '\n';
  }
  return text;
}

std::vector<Util::TString> Decoded(const std::string& text) {
  std::vector<Util::TString> ids;
  std::string id;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      if (!id.empty()) ids.emplace_back(id.c_str());
      id.clear();
    } else if (text.compare(i, 3, "%25") == 0 || text.compare(i, 3, "%0A") == 0 ||
               text.compare(i, 3, "%0D") == 0) {
      id += text[i + 2] == '5' ? '%' : text[i + 2] == 'A' ? '\n' : '\r';
      i += 2;
    } else {
      id += text[i];
    }
  }
  if (!id.empty()) ids.emplace_back(id.c_str());
  return ids;
}

long Store(int32_t accountRecNum, const std::vector<Util::TString>& ids) {
  CompanyWriteScope write;
  if (!write.Began()) return kProviderUpdateFailed;
  bool stored =
      DBPreferences::SetCompanyDBPreference(KeyOf(accountRecNum).c_str(), Encoded(ids).c_str())
          .Succeeded();
  return write.End(stored) && stored ? 0 : kProviderUpdateFailed;
}

}  // namespace

std::vector<Util::TString> COLBWorkflowDataProvider::ReadAcceptsToTell(int32_t accountRecNum) {
  Util::TString stored;
  if (DBPreferences::GetCompanyDBPreference(KeyOf(accountRecNum).c_str(), stored).Failed())
    return {};
  return Decoded(std::string(stored.c_str(), stored.GetLength()));
}

long COLBWorkflowDataProvider::KeepAcceptToTell(int32_t accountRecNum, const Util::TString& id) {
  std::vector<Util::TString> ids = ReadAcceptsToTell(accountRecNum);
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return 0;
  ids.push_back(id);
  return Store(accountRecNum, ids);
}

long COLBWorkflowDataProvider::ForgetAcceptsTold(int32_t accountRecNum,
                                                 const std::vector<Util::TString>& ids) {
  std::vector<Util::TString> kept = ReadAcceptsToTell(accountRecNum);
  const size_t before = kept.size();
  std::erase_if(kept, [&ids](const Util::TString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  });
  return kept.size() == before ? 0 : Store(accountRecNum, kept);
}
