// The accepts of service rows that the bank-feeds service is still to hear of, one company
// preference an account: the register lines are cleared already, so until the service is told
// its rows must not be offered again, whichever run tells it.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/genprefstore.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/workflow_provider.h"

namespace {

std::string KeyOf(int32_t accountRecNum) {
  return "BankFeedsAcceptsToTell." + std::to_string(accountRecNum);
}

}  // namespace

// One id a line; a line end or a percent sign inside an id is written as %0A, %0D or %25.
std::string EncodedAcceptsToTell(const std::vector<Util::TString>& ids) {
  std::string text;
  for (const Util::TString& id : ids) {
    for (char c : std::string(id.c_str()))
      text += c == '%' ? "%25" : c == '\n' ? "%0A" : c == '\r' ? "%0D" : std::string(1, c);
    text += '\n';
  }
  return text;
}

std::vector<Util::TString> DecodedAcceptsToTell(const std::string& text) {
  std::vector<Util::TString> ids;
  std::string id;
  // Host text ends at a NUL: an id that holds nothing before one is no id.
  auto take = [&ids, &id] {
    if (!id.empty() && id[0] != '\0') ids.emplace_back(id.c_str());
    id.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      take();
    } else if (text.compare(i, 3, "%25") == 0 || text.compare(i, 3, "%0A") == 0 ||
               text.compare(i, 3, "%0D") == 0) {
      id += text[i + 2] == '5' ? '%' : text[i + 2] == 'A' ? '\n' : '\r';
      i += 2;
    } else {
      id += text[i];
    }
  }
  take();
  return ids;
}

namespace {

long Store(int32_t accountRecNum, const std::vector<Util::TString>& ids) {
  CompanyWriteScope write;
  if (!write.Began()) return kProviderUpdateFailed;
  bool stored = DBPreferences::SetCompanyDBPreference(KeyOf(accountRecNum).c_str(),
                                                      EncodedAcceptsToTell(ids).c_str())
                    .Succeeded();
  return write.End(stored) && stored ? 0 : kProviderUpdateFailed;
}

}  // namespace

std::vector<Util::TString> COLBWorkflowDataProvider::ReadAcceptsToTell(int32_t accountRecNum) {
  Util::TString stored;
  if (DBPreferences::GetCompanyDBPreference(KeyOf(accountRecNum).c_str(), stored).Failed())
    return {};
  return DecodedAcceptsToTell(std::string(stored.c_str(), stored.GetLength()));
}

long COLBWorkflowDataProvider::KeepAcceptToTell(int32_t accountRecNum, const Util::TString& id) {
  return KeepAcceptsToTell(accountRecNum, {id});
}

long COLBWorkflowDataProvider::KeepAcceptsToTell(int32_t accountRecNum,
                                                 const std::vector<Util::TString>& ids) {
  std::vector<Util::TString> kept = ReadAcceptsToTell(accountRecNum);
  std::unordered_set<std::string> known;
  for (const Util::TString& id : kept) known.insert(id.c_str());
  const size_t before = kept.size();
  for (const Util::TString& id : ids)
    if (known.insert(id.c_str()).second) kept.push_back(id);
  return kept.size() == before ? 0 : Store(accountRecNum, kept);
}

long COLBWorkflowDataProvider::ForgetAcceptsTold(int32_t accountRecNum,
                                                 const std::vector<Util::TString>& ids) {
  std::vector<Util::TString> kept = ReadAcceptsToTell(accountRecNum);
  std::unordered_set<std::string> told;
  for (const Util::TString& id : ids) told.insert(id.c_str());
  const size_t before = kept.size();
  std::erase_if(kept, [&told](const Util::TString& id) { return told.count(id.c_str()) != 0; });
  return kept.size() == before ? 0 : Store(accountRecNum, kept);
}
