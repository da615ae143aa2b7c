// The online manager's alert list: the inbox alerts of every bank, kept in the order of their
// priority (CompareOLBAlerts). An entry owns its alert unless said otherwise and deletes it on
// removal, through its deleter when it has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OLBAlert;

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
