// Placing, finding and removing alerts in the priority-sorted list, and the operations on a
// list: adding, removing, loading the stored alerts and the queries.
#include "payments/alert_list.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "host/toollib/records.h"

#include "payments/alerts.h"

// Keeps alerts in priority order and ties the list to the stored alert records. OLBAlertList owns
// the alerts placed in it and disposes of them on removal, on clearing and when a placement fails.
// OLBAlerts creates its list on demand, fills it from the records and searches it; its queries
// treat a missing list as an empty one. Pointers returned by the queries stay the list's and end
// with their entry.
OLBAlertList::~OLBAlertList() { Clear(); }

void OLBAlertList::Dispose(const Entry& entry) {
  if (!entry.owns || !entry.alert) return;
  if (entry.deleter) {
    entry.deleter(entry.alert);
  } else {
    delete entry.alert;
  }
}

int OLBAlertList::Place(OLBAlert* alert, Deleter deleter) {
  if (!alert) return -1;
  Entry entry{1, alert, deleter};
  try {
    // Room is made before the push, five entries at a time: a full list of 5 reserves 10. If
    // memory runs out the alert is disposed of, so the caller must not use it after -1.
    if (m_entries.size() == m_entries.capacity()) m_entries.reserve(m_entries.size() + kGrowBy);
    m_entries.push_back(entry);
  } catch (const std::bad_alloc&) {
    Dispose(entry);
    return -1;
  }
  auto before = [](const Entry& a, const Entry& b) {
    return CompareOLBAlerts(a.alert, b.alert) < 0;
  };
  size_t i = m_entries.size() - 1;
  if (!m_sorted) {
    std::stable_sort(m_entries.begin(), m_entries.end(), before);
    m_sorted = true;
    // The sort may have moved any entry, so the new one's index has to be looked up.
    return IndexOf(alert);
  }
  size_t start = i;
  // Only a strictly earlier alert moves forward. Placing rank 3 into ranks 1, 3, 3, 5 passes the 5
  // and stops behind the second 3, at index 3.
  while (i > 0 && before(m_entries[i], m_entries[i - 1])) {
    std::swap(m_entries[i], m_entries[i - 1]);
    --i;
  }
  if (i == start) {
    while (i + 1 < m_entries.size() && before(m_entries[i + 1], m_entries[i])) {
      std::swap(m_entries[i], m_entries[i + 1]);
      ++i;
    }
  }
  m_sorted = true;
  return static_cast<int>(i);
}

int OLBAlertList::IndexOf(const OLBAlert* alert) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].alert == alert) return static_cast<int>(i);
  return -1;
}

void OLBAlertList::RemoveAt(size_t index) {
  if (index >= m_entries.size()) return;
  // The entry is copied and erased before its alert is deleted, so the list never holds a pointer
  // to a deleted alert.
  Entry entry = m_entries[index];
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
  Dispose(entry);
}

void OLBAlertList::Clear() {
  // The entries are moved out first, so the list is already empty while the alerts are deleted.
  std::vector<Entry> entries = std::move(m_entries);
  m_entries.clear();
  for (const Entry& e : entries) Dispose(e);
}

// ---- a list with its operations -------------------------------------------------------

namespace {

// A record number no alert record uses yet: after the last one of type 39.
int32_t FreeAlertRecordNumber() {
  DBKey records(OLBAlert::kAlertRecordKind, OLBAlert::kAlertRecordType);
  // With a last record of 12 this gives 13, and with none 1; gaps left by deleted records are not
  // filled. The caller needs an open write, or another user could take the same number.
  int32_t last = records.Last() == kDBFound ? records.GetNumber() : 0;
  return last >= 1 ? last + 1 : 1;
}

OLBAlerts* g_moduleAlerts = nullptr;

}  // namespace

OLBAlerts::~OLBAlerts() = default;

OLBAlertList& OLBAlerts::GetAlertList() {
  if (!m_alertList) m_alertList = std::make_unique<OLBAlertList>();
  return *m_alertList;
}

int OLBAlerts::AddAlert(OLBAlert* alert, bool write) {
  int index = GetAlertList().Place(alert);
  if (!write) return index;
  // A refused alert is already deleted and must not be written. With write set, 0 means failure;
  // without it, 0 is the index of the first entry.
  if (index < 0) return 0;
  // The number is taken and written in one write transaction, so two users never share it.
  CompanyWriteScope transaction;
  if (!transaction.Began()) return 0;
  short written = alert->WriteToDB(FreeAlertRecordNumber());
  if (!transaction.End(written != 0)) return 0;
  return written;
}

void OLBAlerts::RemoveAlert(OLBAlert* alert) { RemoveAlertEx(alert, 1); }

void OLBAlerts::RemoveAlertEx(OLBAlert* alert, short deleteRecord) {
  if (!m_alertList || !alert) return;
  int index = m_alertList->IndexOf(alert);
  if (index < 0) return;
  // The record goes first, because RemoveAt deletes the alert that knows its number.
  if (deleteRecord) alert->DeleteFromDB();
  m_alertList->RemoveAt(static_cast<size_t>(index));
}

void OLBAlerts::LoadStoredAlerts() {
  m_alertList.reset();
  m_alertList = std::make_unique<OLBAlertList>();
  DBKey records(OLBAlert::kAlertRecordKind, OLBAlert::kAlertRecordType);
  OLBAlert image;
  NoFlipRecordBuffer buffer;
  for (short status = records.First(); status == kDBFound; status = records.Next()) {
    if (records.Read(buffer) != kDBFound) break;
    // Unpacked into a copy, so a record that fails halfway leaves the shared image unchanged. The
    // image serves to learn the kind; the alert made for that kind then reads the record itself.
    std::vector<uint8_t> fields = image.Image();
    if (!UnpackAlertRecord(image.GetRecordLayout(), buffer.Data(), buffer.Size(), fields)) continue;
    image.Image() = std::move(fields);
    std::unique_ptr<OLBAlert> alert(NewAlertOfKind(image.GetKind()));
    if (!alert) continue;  // a kind without a class
    if (!alert->ReadFromDB(records.GetNumber())) continue;
    // Until here the unique_ptr deletes an alert that could not be read; from here the list owns
    // it.
    m_alertList->Place(alert.release());
  }
}

void OLBAlerts::ReleaseAlertList() { m_alertList.reset(); }

bool OLBAlerts::HasBlockingAlert() const {
  if (!m_alertList) return false;
  for (size_t i = 0; i < m_alertList->Count(); ++i)
    if (m_alertList->At(i)->GetState() == 1) return true;
  return false;
}

bool OLBAlerts::HasPmtModAlertFor(uint32_t paymentId) const {
  if (!m_alertList) return false;
  for (size_t i = 0; i < m_alertList->Count(); ++i) {
    OLBAlert* alert = m_alertList->At(i);
    // The kind is tested before the cast, which does no check of its own.
    if (alert->GetKind() == OLBAlert::kAlertPmtMod &&
        static_cast<OLBPmtModAlert*>(alert)->GetTargetNumber() == paymentId)
      return true;
  }
  return false;
}

OLBPayeeAlert* OLBAlerts::FindPayeeAlert(uint32_t payeeId) const {
  if (!m_alertList) return nullptr;
  for (size_t i = 0; i < m_alertList->Count(); ++i) {
    OLBAlert* alert = m_alertList->At(i);
    if (alert->GetKind() != OLBAlert::kAlertPayee) continue;
    auto* payee = static_cast<OLBPayeeAlert*>(alert);
    if (static_cast<uint32_t>(payee->GetPayeeId()) == payeeId) return payee;
  }
  return nullptr;
}

OLBPayeeAlert* OLBAlerts::FindPayeeAlertByName(const OEString& name) const {
  // An empty name is turned away, so it cannot match an alert whose payee name is empty.
  if (!m_alertList || name.IsEmpty()) return nullptr;
  for (size_t i = 0; i < m_alertList->Count(); ++i) {
    OLBAlert* alert = m_alertList->At(i);
    if (alert->GetKind() != OLBAlert::kAlertPayee) continue;
    auto* payee = static_cast<OLBPayeeAlert*>(alert);
    if (payee->RefreshPayeeNameString() == name) return payee;
  }
  return nullptr;
}

OLBAlerts* ModuleAlerts() { return g_moduleAlerts; }

// The pointer is borrowed: replacing it deletes nothing, and callers of ModuleAlerts must be ready
// for null.
void SetModuleAlerts(OLBAlerts* alerts) { g_moduleAlerts = alerts; }
