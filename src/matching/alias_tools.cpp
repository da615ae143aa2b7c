// The alias tools: the check walks the alias index in key order and reports each problem
// with the host's text for it; in rebuild mode the first failing check deletes the record.
// Alias and name texts reach the log masked, as everywhere else in the alias store. The same
// check over the bank-feeds alias table, and the migration of the classic aliases into it, are
// bankfeeds/provider/alias_migration.cpp.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/appbase.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/progress.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"

namespace {

using OnlineBanking::Alias;

constexpr short kHostAliasChecks = 8000;
constexpr short kTextBadName = 283;
constexpr short kTextBadTimeStamp = 284;
constexpr short kTextDuplicate = 285;
constexpr short kTextClash = 286;
constexpr int32_t kDefaultAliasesToAdd = 10;
// A test population beyond this would fill the company file, not test it.
constexpr int32_t kMostAliasesToAdd = 1000;

// A line of the debugging tools: level 0, event type 7.
void LogDump(const Util::SourceContext& context, const std::string& text) {
  Util::Ops::MessageFunctor functor(Util::GetOps(), context, Util::kLevelInfo, Util::kEventData);
  functor("%s", text.c_str());
}

// The host's text of the check with its arguments: each %s takes the next text, each %d the
// next number; anything else stands as written, so a host text can never misread them.
std::string CheckText(short entry, const std::string& key, int32_t first, int32_t second = 0) {
  std::string format = GetIndString(GetLXWinInstance(), kHostAliasChecks, entry).c_str();
  const int32_t numbers[] = {first, second};
  size_t nextNumber = 0;
  bool keyUsed = false;
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      char c = format[i + 1];
      if (c == 's' && !keyUsed) {
        out += LoggedName(key.c_str());
        keyUsed = true;
        ++i;
        continue;
      }
      if (c == 'd' && nextNumber < 2) {
        out += std::to_string(numbers[nextNumber++]);
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

bool Verify(bool rebuild) {
  // A rebuild lands whole or not at all.
  std::unique_ptr<CompanyWriteScope> write;
  if (rebuild) {
    write = std::make_unique<CompanyWriteScope>();
    if (!write->Began()) return false;
  }
  bool problem = false;
  bool deleteFailed = false;
  std::string previousKey;
  DBStrIndex index(Alias::kRecordType);
  for (short at = index.First(); at == kDBFound; at = index.Next()) {
    const std::string key = index.GetKey();
    const int32_t recNum = index.GetNumber();
    const int32_t stamp = StoredAliasTimeStamp(index);
    // Answers whether the walk goes on with the next entry (the record was deleted).
    auto found = [&](const std::string& text) {
      problem = true;
      LogError(LX_HERE, "%s", text.c_str());
      if (!rebuild) return false;
      if (DBStrRecord(Alias::kRecordType, key.c_str(), recNum).Delete() != kDBFound)
        deleteFailed = true;
      return true;
    };
    CName name(recNum);
    if (!name.VerifyRecNum()) {
      if (found(CheckText(kTextBadName, key, recNum))) continue;
    } else if (name.GetTimeStamp() != stamp) {
      if (found(CheckText(kTextBadTimeStamp, key, recNum, stamp))) continue;
    }
    if (Util::CompareStrings(key.c_str(), previousKey.c_str(), 1) == Util::kEqual) {
      if (found(CheckText(kTextDuplicate, key, recNum))) continue;
    } else {
      previousKey = key;
    }
    CName clash;
    if (clash.StringToItem(key.c_str())) found(CheckText(kTextClash, key, clash.GetRecNum()));
  }
  if (write && !write->End(!deleteFailed))
    LogError(LX_HERE, "The rebuild of online banking alias data could not be saved.");
  LogAliasToolCompletion(rebuild);
  return problem;
}

// Every element of the names list, in list order.
template <class Visit>
void ForEachName(Visit visit) {
  EdListViewIter names(kListTypeNames);
  for (int32_t recNum = names.First(); recNum > 0; recNum = names.Next()) visit(CName(recNum));
}

// The letters of the number in base 26, a = 0, least significant letter first.
std::string Suffix(int32_t number) {
  std::string letters;
  do {
    letters += static_cast<char>('a' + number % 26);
    number /= 26;
  } while (number > 0);
  return letters;
}

}  // namespace

extern "C" unsigned char VerifyOnlineBankingAliases(unsigned char rebuild) {
  return Guarded(LX_HERE, "OLB::VerifyOnlineBankingAliases", static_cast<unsigned char>(0),
                 [&] { return static_cast<unsigned char>(Verify(rebuild != 0) ? 1 : 0); });
}

namespace {

// The rows of the dump (every valid alias of every name) or of the raw dump (every entry of
// the index), each handed to row with its texts as stored.
template <class Row>
void DumpRows(bool raw, Row row) {
  if (raw) {
    DBStrIndex index(Alias::kRecordType);
    for (short at = index.First(); at == kDBFound; at = index.Next())
      row(index.GetKey(), index.GetNumber(), std::string(), 0);
    return;
  }
  ForEachName([&row](const CName& name) {
    for (const auto& alias : OnlineBanking::AliasesOfName(name.GetRecNum()))
      row(std::string(alias->GetAliasName().c_str()), name.GetRecNum(),
          std::string(name.GetName().c_str()), alias->GetCreationTimeStamp());
  });
}

}  // namespace

extern "C" void DoOLBAliasDebugDump() {
  GuardedVoid(LX_HERE, "OLB::DoOLBAliasDebugDump", [] {
    LogDump(LX_HERE, "*** Beginning dump of online banking aliases ***");
    DumpRows(false,
             [](const std::string& alias, int32_t recNum, const std::string& name, int32_t stamp) {
               LogDump(LX_HERE, "Alias Dump:>" + LoggedName(alias.c_str()) +
                                    "< \tRecnum:" + std::to_string(recNum) +
                                    " \tEdlist Name:" + LoggedName(name.c_str()) +
                                    "\tcreationTimeStamp:" + std::to_string(stamp));
             });
    LogDump(LX_HERE, "*** Dump of online banking aliases complete ***");
  });
}

extern "C" void DoOLBAliasDebugRawIndexDump() {
  GuardedVoid(LX_HERE, "OLB::DoOLBAliasDebugRawIndexDump", [] {
    LogDump(LX_HERE, "*** Begin Alias Raw Index Dump of online banking aliases ***");
    DumpRows(true, [](const std::string& key, int32_t recNum, const std::string&, int32_t) {
      LogDump(LX_HERE, "Alias Raw Index Dump: Key value: >" + LoggedName(key.c_str()) +
                           "< \tRecnum:" + std::to_string(recNum));
    });
    LogDump(LX_HERE, "*** Alias Raw Index Dump of online banking aliases  complete ***");
  });
}

extern "C" LX_EXPORT int32_t LXBAliasDump(int32_t raw, LXBAliasDumpFn each, void* context) {
  return Guarded(LX_HERE, "OLB::LXBAliasDump", static_cast<int32_t>(0), [&] {
    int32_t count = 0;
    DumpRows(raw != 0,
             [&](const std::string& alias, int32_t recNum, const std::string& name, int32_t stamp) {
               ++count;
               const LXBAliasDumpRow row{alias.c_str(), recNum, name.c_str(), stamp};
               if (each) each(context, &row);
             });
    return count;
  });
}

extern "C" void DoOLBAliasDebugDeleteAll() {
  GuardedVoid(LX_HERE, "OLB::DoOLBAliasDebugDeleteAll", [] {
    ForEachName([](const CName& name) {
      for (const auto& alias : OnlineBanking::AliasesOfName(name.GetRecNum()))
        alias->DeleteFromDisk();
    });
    LogTrace(LX_HERE, "Deleted all aliases\n");
  });
}

extern "C" void DoOLBAliasDebugPopulate() {
  GuardedVoid(LX_HERE, "OLB::DoOLBAliasDebugPopulate", [] {
    int32_t count = _UtilGetPrivateProfileInt("debugging", "OLBAliasesToAdd", kDefaultAliasesToAdd,
                                              GetLXDebugIniFileName());
    if (count < 0) count = 0;
    if (count > kMostAliasesToAdd) count = kMostAliasesToAdd;
    ForEachName([count](const CName& name) {
      std::string qualified = name.GetQualifiedName().c_str();
      for (int32_t i = 0; i < count; ++i)
        OnlineBanking::AliasMgr::AddAlias(Util::TString((Suffix(i) + "-" + qualified).c_str()),
                                          name.GetRecNum());
    });
    LogTrace(LX_HERE, "Populated aliases\n");
  });
}
