// Payee aliases: second names under which a name of the names list appears on bank
// statements, kept as records of type 34 keyed by the lower-cased alias text, and the checks
// and hooks that keep them in step with the names list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

class DBStrIndex;

namespace OnlineBanking {

// One alias record: the alias text in key form, the record number of the name it belongs to,
// and that name's time stamp when the alias was written. An alias counts for a name only
// while the stamps agree, so a name that reuses the record number of a deleted one does not
// inherit its aliases.
class LX_EXPORT Alias {
 public:
  static constexpr int32_t kRecordType = 34;
  static constexpr size_t kMaxKeyLength = 79;

  Alias();
  Alias(const Util::TString& name, int32_t nameRecNum, int32_t timeStamp);
  ~Alias();

  const Util::TString& GetAliasName() const { return m_aliasName; }
  void SetAliasName(const Util::TString& name);
  int32_t GetNameRecNum() const { return m_nameRecNum; }
  void SetNameRecNum(int32_t recNum) { m_nameRecNum = recNum; }
  int32_t GetCreationTimeStamp() const { return creationTimeStamp; }
  void SetCreationTimeStamp(int32_t stamp) { creationTimeStamp = stamp; }

  // Whether a record of type 34 has the key form of the name.
  static bool Exists(const Util::TString& name);
  // Reads the record of the alias name: its name record number and time stamp. False when
  // there is none, or it cannot be read (logged).
  bool ReadFromDisk();
  // Replaces every record with the alias's key by this one, in one write transaction.
  bool WriteToDisk();
  // Deletes every record with the alias's key, then clears the object.
  void DeleteFromDisk();
  // The text in key form: letters A to Z lower-cased, cut to its first 79 characters.
  static Util::TString KeyForm(const char* text);

 private:
  static void KeyifyAliasName(Util::TString& name);
  bool DeleteFromDiskNoClear();

  int32_t creationTimeStamp = 0;
  Util::TString m_aliasName;
  int32_t m_nameRecNum = 0;
};

// Why a text cannot become an alias of a name.
enum class AliasRefusal {
  kNone,
  kEmpty,
  kAliasExists,
  kNameExists,
  kInvalidName,
  kNameLocked,
};

class LX_EXPORT AliasMgr {
 public:
  // Makes the text an alias of the name; false (logged) when refused.
  static bool AddAlias(const Util::TString& text, int32_t nameRecNum);
  // The stored alias of the text (the caller deletes it), or null. Time stamps are not
  // compared.
  static Alias* FindAlias(const Util::TString& text);
  // The valid aliases of the name in key order, in a new vector of new aliases: the caller
  // deletes the aliases and the vector.
  static std::vector<Alias*>* GetAliasesForName(int32_t nameRecNum);
  // The record number of the name a downloaded payee stands for: an exact name, else (unless
  // aliasing is off) the name of a valid alias; 0 when neither.
  static int32_t DoesPayeeExist(const Util::TString& payee);
  // Hooks of the names list.
  static void HandleNameSave(const Util::TString& text);
  static void HandleNameDelete(int32_t nameRecNum);
  static void HandleNameMerge(int32_t oldRecNum, int32_t newRecNum);

  // Why AddAlias would refuse the text for the name now (the lock is not tried).
  static AliasRefusal CheckNewAlias(const Util::TString& text, int32_t nameRecNum);

 private:
  AliasMgr();
};

// GetAliasesForName with its results owned.
std::vector<std::unique_ptr<Alias>> AliasesOfName(int32_t nameRecNum);

}  // namespace OnlineBanking

// The names list's hooks go to the alias store from module start to module stop.
void RegisterAliasHooks();
void UnregisterAliasHooks();

// What the bank feeds keep of each classic alias, told when one is added or deleted, inside
// the write of the classic record: false undoes that write. Handed in at module start (the
// bank-feeds alias table); while unset, the classic store works alone.
struct ClassicAliasHooks {
  bool (*added)(const Util::TString& key, int32_t nameRecNum) = nullptr;
  bool (*deleted)(const Util::TString& key, int32_t nameRecNum) = nullptr;
};
void SetClassicAliasHooks(const ClassicAliasHooks& hooks);

// A payee or alias text as the log shows it: the first character and the blanks and
// punctuation kept, every other letter and digit masked, so a line tells how two names
// compare without naming whom the user pays.
std::string LoggedName(const char* text);

// The 8 bytes of an alias record's data; the first 32 bits are the name's time stamp when the
// alias was written: StoredAliasTimeStamp reads them off the index's current record (0 when it
// cannot be read).
constexpr uint32_t kAliasRecordSize = 8;
int32_t StoredAliasTimeStamp(DBStrIndex& index);
// The alias tools' last line: a check or a rebuild completed.
void LogAliasToolCompletion(bool rebuild);
