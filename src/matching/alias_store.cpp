// The alias store over records of type 34: the record's key is the alias text in key form,
// its number the name's record number, its 8 bytes of data the name's time stamp (a 32-bit
// value at offset 0) when the alias was written.
#include "matching/alias_store.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/log.h"

namespace OnlineBanking {
namespace {

// Without a preferences handle, aliasing counts as on.
bool AliasingOff() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetOlbDisableAliasing();
}

std::string Logged(const Util::TString& text) { return LoggedName(text.c_str()); }

// One shared set of hooks, created on first use with both pointers null. Each caller must test a
// pointer before calling through it.
ClassicAliasHooks& Twins() {
  static ClassicAliasHooks hooks;
  return hooks;
}

}  // namespace

Alias::Alias() = default;

Alias::Alias(const Util::TString& name, int32_t nameRecNum, int32_t timeStamp)
    : creationTimeStamp(timeStamp), m_aliasName(name), m_nameRecNum(nameRecNum) {
  KeyifyAliasName(m_aliasName);
}

Alias::~Alias() = default;

void Alias::SetAliasName(const Util::TString& name) {
  m_aliasName = name;
  KeyifyAliasName(m_aliasName);
}

// Applying this twice gives the same text as applying it once, so the read, write and delete
// methods can repeat it freely. Only ASCII capitals change: "Acme CO" becomes "acme co". The cut
// counts bytes, so texts whose first 79 bytes agree in key form share one key.
void Alias::KeyifyAliasName(Util::TString& name) {
  std::string text = name.c_str();
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (text.size() > kMaxKeyLength) text.resize(kMaxKeyLength);
  name = text.c_str();
}

Util::TString Alias::KeyForm(const char* text) {
  Util::TString key(text ? text : "");
  KeyifyAliasName(key);
  return key;
}

// Looks at the key alone, so a record whose time stamp no longer matches its name also counts as
// existing.
bool Alias::Exists(const Util::TString& name) {
  Util::TString key = KeyForm(name.c_str());
  return DBStrKey(kRecordType, key.c_str()).Exists();
}

// Looks up the first record under the key to learn its number, then reads the data of that exact
// record. The stamp and name number are assigned only after both steps succeed, so a failed read
// leaves them as they were.
bool Alias::ReadFromDisk() {
  KeyifyAliasName(m_aliasName);
  DBStrKey records(kRecordType, m_aliasName.c_str());
  short found = records.First();
  unsigned char data[kAliasRecordSize] = {};
  uint32_t size = 0;
  if (found == kDBFound)
    found = DBStrRecord(kRecordType, m_aliasName.c_str(), records.GetNumber())
                .Read(data, sizeof data, &size);
  // No record is an ordinary answer and is not logged; other failures are.
  if (found == kDBAbsent) return false;
  if (found != kDBFound) {
    LogError(LX_HERE, "Error %d reading record for alias %s\n", found, Logged(m_aliasName).c_str());
    return false;
  }
  int32_t stamp = 0;
  std::memcpy(&stamp, data, sizeof stamp);
  creationTimeStamp = stamp;
  m_nameRecNum = records.GetNumber();
  return true;
}

// The old records and the new one go in one write transaction: an alias is never lost to a
// write that fails after its old record was deleted.
bool Alias::WriteToDisk() {
  KeyifyAliasName(m_aliasName);
  unsigned char data[kAliasRecordSize] = {};
  std::memcpy(data, &creationTimeStamp, sizeof creationTimeStamp);
  CompanyWriteScope write;
  // The old records must go first: DeleteAll works on the whole key and would take the new record
  // with it if it ran after Write.
  bool ok = write.Began() && DBStrKey(kRecordType, m_aliasName.c_str()).DeleteAll() != 0 &&
            DBStrRecord(kRecordType, m_aliasName.c_str(), m_nameRecNum).Write(data, sizeof data);
  // End stands before ok so that it runs after a failure too; the other way round, the short
  // circuit would skip it.
  if (write.End(ok) && ok) return true;
  LogError(LX_HERE, "Error writing record for alias %s recnum %d\n", Logged(m_aliasName).c_str(),
           m_nameRecNum);
  return false;
}

// The bank feeds' twin goes with the record, in its write.
bool Alias::DeleteFromDiskNoClear() {
  KeyifyAliasName(m_aliasName);
  int32_t nameRecNum = m_nameRecNum;
  // An alias object built from text alone has no name number, but the deleted hook needs one. It
  // is read from the stored record into a separate object, before the records are deleted, so this
  // object keeps its fields.
  if (nameRecNum == 0) {
    Alias stored(m_aliasName, 0, 0);
    if (stored.ReadFromDisk()) nameRecNum = stored.GetNameRecNum();
  }
  CompanyWriteScope write;
  bool ok = write.Began() && DBStrKey(kRecordType, m_aliasName.c_str()).DeleteAll() != 0;
  // The hook runs inside the write scope, so a false from it makes End undo the record's deletion.
  // It is skipped when no name number is known.
  if (ok && nameRecNum != 0 && Twins().deleted) ok = Twins().deleted(m_aliasName, nameRecNum);
  return write.End(ok) && ok;
}

// The object ends up with an empty key and zero numbers, so a caller that still needs the text or
// the name number must copy them first.
void Alias::DeleteFromDisk() {
  DeleteFromDiskNoClear();
  m_aliasName = "";
  creationTimeStamp = 0;
  m_nameRecNum = 0;
}

// The first reason that applies is returned, so a text that is both an alias and a name reports
// kAliasExists. The emptiness test uses the key form, and the name's own record is checked last.
AliasRefusal AliasMgr::CheckNewAlias(const Util::TString& text, int32_t nameRecNum) {
  if (Alias::KeyForm(text.c_str()).IsEmpty()) return AliasRefusal::kEmpty;
  if (Alias::Exists(text)) return AliasRefusal::kAliasExists;
  CName existing;
  if (existing.StringToItem(text.c_str())) return AliasRefusal::kNameExists;
  if (!CName(nameRecNum).IsValid()) return AliasRefusal::kInvalidName;
  return AliasRefusal::kNone;
}

bool AliasMgr::AddAlias(const Util::TString& text, int32_t nameRecNum) {
  const std::string logged = Logged(text);
  switch (CheckNewAlias(text, nameRecNum)) {
    case AliasRefusal::kEmpty:
      LogError(LX_HERE, "Can't create alias - the text is empty.");
      return false;
    case AliasRefusal::kAliasExists:
      LogError(LX_HERE, "Can't create alias %s - there's already an alias with that name.",
               logged.c_str());
      return false;
    case AliasRefusal::kNameExists:
      LogError(LX_HERE,
               "Can't create alias %s - there's already a names list element with that name.",
               logged.c_str());
      return false;
    case AliasRefusal::kInvalidName:
      LogError(LX_HERE, "Can't create alias %s - record number %d is invalid.", logged.c_str(),
               nameRecNum);
      return false;
    // CheckNewAlias does not try the lock and so does not return kNameLocked; a lock that cannot
    // be had is reported below.
    case AliasRefusal::kNameLocked:
    case AliasRefusal::kNone:
      break;
  }
  CName name(nameRecNum);
  // The lock is held from before the time stamp is read until the write has ended. The alias
  // counts only while its stamp equals the name's, so the stamp stored must be the current one.
  // Each path after this point must reach ReleaseWriteLock.
  if (EdListElementAcquireLockNoMsg(name) != 1) {
    LogError(LX_HERE, "Can't create alias %s - could not write lock names list element %d.",
             logged.c_str(), nameRecNum);
    return false;
  }
  Alias alias(text, nameRecNum, name.GetTimeStamp());
  // The alias and the bank feeds' twin land together, or neither does.
  CompanyWriteScope write;
  bool written = write.Began() && alias.WriteToDisk() &&
                 (!Twins().added || Twins().added(alias.GetAliasName(), nameRecNum));
  // End is called whether or not the steps succeeded, and its own failure also makes the result
  // false.
  written = write.End(written) && written;
  name.ReleaseWriteLock();
  if (!written)
    LogError(LX_HERE, "Can't create alias %s - it could not be written.", logged.c_str());
  return written;
}

// Null covers an empty text, a missing record and a failed read alike. The unique_ptr frees the
// object on failure and gives it up only on success.
Alias* AliasMgr::FindAlias(const Util::TString& text) {
  if (text.IsEmpty()) return nullptr;
  auto alias = std::make_unique<Alias>(text, 0, 0);
  if (!alias->ReadFromDisk()) return nullptr;
  return alias.release();  // the caller deletes it
}

// An invalid name gives an empty vector, not null. Aliases with an outdated stamp are left out of
// the result but stay on disk.
std::vector<Alias*>* AliasMgr::GetAliasesForName(int32_t nameRecNum) {
  auto result = std::make_unique<std::vector<Alias*>>();
  CName name(nameRecNum);
  if (!name.IsValid()) return result.release();
  int32_t stamp = name.GetTimeStamp();
  DBStrIndex index(Alias::kRecordType, nameRecNum);
  // Owns the aliases during the walk, so those already found are freed if something throws before
  // they are handed over.
  std::vector<std::unique_ptr<Alias>> found;
  for (short at = index.First(); at == kDBFound; at = index.Next()) {
    if (index.GetNumber() != nameRecNum) continue;
    auto alias = std::make_unique<Alias>(Util::TString(index.GetKey().c_str()), nameRecNum, 0);
    if (!alias->ReadFromDisk()) {
      LogError(LX_HERE,
               "Error reading record for alias %s recnum %d, while getting aliases for recnum\n",
               LoggedName(index.GetKey().c_str()).c_str(), nameRecNum);
      continue;
    }
    if (alias->GetCreationTimeStamp() != stamp) continue;
    found.push_back(std::move(alias));
  }
  for (auto& alias : found) result->push_back(alias.release());
  return result.release();  // the caller deletes the aliases and the vector
}

std::vector<std::unique_ptr<Alias>> AliasesOfName(int32_t nameRecNum) {
  std::unique_ptr<std::vector<Alias*>> list(AliasMgr::GetAliasesForName(nameRecNum));
  std::vector<std::unique_ptr<Alias>> owned;
  if (list)
    for (Alias* alias : *list) owned.emplace_back(alias);
  return owned;
}

// An alias whose time stamp no longer matches its name's is not taken: it belonged to a name
// that was deleted, whose record number another name now has.
int32_t AliasMgr::DoesPayeeExist(const Util::TString& payee) {
  // An exact name wins over an alias and works even with aliasing off. If the text matches an item
  // that is not valid, the answer is 0 and the aliases are not searched.
  CName name;
  if (name.StringToItem(payee.c_str())) return name.IsValid() ? name.GetRecNum() : 0;
  if (AliasingOff()) return 0;
  std::unique_ptr<Alias> alias(FindAlias(payee));
  if (!alias) return 0;
  CName owner(alias->GetNameRecNum());
  if (!owner.IsValid() || owner.GetTimeStamp() != alias->GetCreationTimeStamp()) return 0;
  return alias->GetNameRecNum();
}

// A saved name takes over its text, so an alias with the same key is removed. Neither Exists nor
// FindAlias compares stamps, so an outdated alias goes as well.
void AliasMgr::HandleNameSave(const Util::TString& text) {
  if (!Alias::Exists(text)) return;
  std::unique_ptr<Alias> alias(FindAlias(text));
  if (!alias) {
    LogError(LX_HERE, "Alias %s is supposed to exist, but could not find it.",
             Logged(text).c_str());
    return;
  }
  alias->DeleteFromDisk();
}

// AliasesOfName finds nothing for an invalid name, so this must be called while the name being
// deleted is still valid.
void AliasMgr::HandleNameDelete(int32_t nameRecNum) {
  for (auto& alias : AliasesOfName(nameRecNum)) alias->DeleteFromDisk();
}

// The aliases are collected before the first one is rewritten, so the index is not walked while
// its records change. The old name must still be valid at that point.
void AliasMgr::HandleNameMerge(int32_t oldRecNum, int32_t newRecNum) {
  CName survivor(newRecNum);
  for (auto& alias : AliasesOfName(oldRecNum)) {
    alias->SetNameRecNum(newRecNum);
    // The number and the stamp must move together: with the old stamp, DoesPayeeExist would
    // compare it with the survivor's and turn the alias down.
    alias->SetCreationTimeStamp(survivor.GetTimeStamp());
    alias->WriteToDisk();
  }
}

}  // namespace OnlineBanking

namespace {

void OnNameSaved(const char* text) {
  GuardedVoid(LX_HERE, "OLB::error in HandleNameSave",
              [&] { OnlineBanking::AliasMgr::HandleNameSave(Util::TString(text ? text : "")); });
}

void OnNameDeleted(int32_t recNum) {
  GuardedVoid(LX_HERE, "OLB::error in HandleNameDelete",
              [&] { OnlineBanking::AliasMgr::HandleNameDelete(recNum); });
}

void OnNamesMerged(int32_t mergedAway, int32_t survivor) {
  GuardedVoid(LX_HERE, "OLB::error in HandleNameMerge",
              [&] { OnlineBanking::AliasMgr::HandleNameMerge(mergedAway, survivor); });
}

// Register and unregister both pass this object's address, so it has static storage and outlives
// the registration.
const NameListHooks kAliasHooks = {OnNameSaved, OnNameDeleted, OnNamesMerged};

}  // namespace

void RegisterAliasHooks() { RegisterNameListHooks(&kAliasHooks); }

// Replaces both hooks at once; a default-constructed value clears them.
void SetClassicAliasHooks(const ClassicAliasHooks& hooks) { OnlineBanking::Twins() = hooks; }

void UnregisterAliasHooks() { UnregisterNameListHooks(&kAliasHooks); }

// Starts at index 1, so the first byte stays readable. Bytes from 0x80 up are masked too, one star
// each, so the length in bytes is kept: "Joe's Bar 12" becomes "J**'* *** **".
std::string LoggedName(const char* text) {
  std::string out = text ? text : "";
  for (size_t i = 1; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (std::isalnum(c) || c >= 0x80) out[i] = '*';
  }
  return out;
}

int32_t StoredAliasTimeStamp(DBStrIndex& index) {
  unsigned char data[kAliasRecordSize] = {};
  uint32_t size = 0;
  if (index.Read(data, sizeof data, &size) != kDBFound) return 0;
  int32_t stamp = 0;
  // Copied with memcpy because a byte buffer need not be aligned for a 32-bit read. WriteToDisk
  // stores the stamp the same way, at offset 0 in the machine's byte order.
  std::memcpy(&stamp, data, sizeof stamp);
  return stamp;
}

void LogAliasToolCompletion(bool rebuild) {
  LogTrace(LX_HERE, rebuild ? "Completed rebuild of online banking alias data.\n"
                            : "Completed verification of online banking alias data.\n");
}
