// The alert list: the inbox alerts of every bank, kept in the order of their priority
// (CompareOLBAlerts). An entry owns its alert unless said otherwise and deletes it on removal,
// through its deleter when it has one. The module's list is its online manager's (OLBAlerts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/olengine/values.h"

class OLBAlert;
class OLBPayeeAlert;

class OLBAlertList {
 public:
  using Deleter = void (*)(OLBAlert* alert);
  struct Entry {
    uint8_t owns;
    OLBAlert* alert;
    Deleter deleter;  // null: the alert's own destructor
  };
  // The list grows by this many entries at a time.
  static constexpr size_t kGrowBy = 5;

  OLBAlertList() = default;
  ~OLBAlertList();
  OLBAlertList(const OLBAlertList&) = delete;
  OLBAlertList& operator=(const OLBAlertList&) = delete;

  // Takes the alert and places it in order: appended, then moved toward the front while it
  // comes before its predecessor, else toward the end while it comes after its successor
  // (an unsorted list is sorted whole). Alerts of equal rank keep the order of placing.
  // Answers the entry's index; -1 when refused, and the alert is then deleted.
  int Place(OLBAlert* alert, Deleter deleter = nullptr);
  // The index of the alert's entry; -1 when it is not listed.
  int IndexOf(const OLBAlert* alert) const;
  // Removes the entry; an owned alert is deleted.
  void RemoveAt(size_t index);
  // Removes every entry, deleting the owned alerts.
  void Clear();
  size_t Count() const { return m_entries.size(); }
  OLBAlert* At(size_t index) const { return m_entries.at(index).alert; }
  const Entry& EntryAt(size_t index) const { return m_entries.at(index); }
  // A placement made without ordering marks the list unsorted; the next placement sorts it.
  void MarkUnsorted() { m_sorted = false; }
  bool IsSorted() const { return m_sorted; }

 private:
  static void Dispose(const Entry& entry);
  std::vector<Entry> m_entries;
  bool m_sorted = true;
};

// An alert list with its operations. The online manager keeps the module's (connect); a reader
// keeps one of its own, to look at the stored alerts without changing the module's.
class OLBAlerts {
 public:
  OLBAlerts() = default;
  virtual ~OLBAlerts();
  OLBAlerts(const OLBAlerts&) = delete;
  OLBAlerts& operator=(const OLBAlerts&) = delete;

  // Made empty on first use.
  OLBAlertList& GetAlertList();
  // The list takes the alert and places it in order. With write the alert is also stored
  // under a free record number and the store's answer (1 written) is returned; otherwise the
  // entry's index, -1 when the list refused it (the alert is then deleted).
  int AddAlert(OLBAlert* alert, bool write);
  // The listed alert deletes its record, is deleted and leaves the list; an alert that is
  // not listed is ignored. RemoveAlertEx deletes the record only when deleteRecord is set.
  void RemoveAlert(OLBAlert* alert);
  void RemoveAlertEx(OLBAlert* alert, short deleteRecord);
  // Rebuilds the list from the stored alert records (an unknown kind is skipped).
  void LoadStoredAlerts();
  void ReleaseAlertList();
  // Empties and deletes the list (the company file is closing).
  void FreeAlertList() { ReleaseAlertList(); }
  bool HasBlockingAlert() const;
  bool HasPmtModAlertFor(uint32_t paymentId) const;
  OLBPayeeAlert* FindPayeeAlert(uint32_t payeeId) const;
  // Null for an empty name.
  OLBPayeeAlert* FindPayeeAlertByName(const OEString& name) const;

 private:
  std::unique_ptr<OLBAlertList> m_alertList;
};

// The module's alerts: its online manager's, which the shell hands in at module start and takes
// back at stop; null while the module is stopped.
OLBAlerts* ModuleAlerts();
void SetModuleAlerts(OLBAlerts* alerts);
