// The update screens' records.
#include "update/screen_data.h"

namespace {

// The two tables keep their rows alike: an owned array of owned rows and its count.
template <class Row>
void FreeRowArray(Row**& rows, int32_t& count) {
  if (rows)
    for (int32_t i = 0; i < count; ++i) delete rows[i];
  delete[] rows;
  rows = nullptr;
  count = 0;
}

template <class Row>
void AllocateRowArray(Row**& rows, int32_t& count, int32_t wanted) {
  FreeRowArray(rows, count);
  if (wanted <= 0) return;
  rows = new Row*[static_cast<size_t>(wanted)];
  for (int32_t i = 0; i < wanted; ++i) rows[i] = new Row();
  count = wanted;
}

template <class Row>
bool CopyRowArray(Row** to, int32_t toCount, Row* const* from, int32_t fromCount) {
  if (toCount != fromCount) return false;
  for (int32_t i = 0; i < toCount; ++i) *to[i] = *from[i];
  return true;
}

template <class Row, class Flag>
bool SameFlags(Row* const* rows, int32_t count, Row* const* other, int32_t otherCount, Flag flag) {
  for (int32_t i = 0; i < count; ++i)
    if (i >= otherCount || rows[i]->*flag != other[i]->*flag) return false;
  return true;
}

}  // namespace

OSUOverviewScreenData::OSUOverviewScreenData() : statusText("initval"), hintText("!initval") {}

OSUOverviewScreenData::OSUOverviewScreenData(const OSUOverviewScreenData& other)
    : statusText(other.statusText), hintText(other.hintText) {}

bool OSUOverviewScreenData::Assign(const OSUOverviewScreenData& other) {
  statusText = other.statusText;
  hintText = other.hintText;
  return true;
}

OSUFieldData::OSUFieldData() : value1(-1), value2(-1), value3(-1) {}

OSUUpdateNowRowData::OSUUpdateNowRowData() : selected(0), alwaysUpdate(0) { Init(); }

void OSUUpdateNowRowData::Init() {
  selected = 0;
  nameField.text = "Initval";
  nameField.link = "Initval";
  nameField.fieldName = "DUMMYFIELD";
  lastUpdate = "";
  lastUpdateText = "Never Updated";
  statusField.text = "Intival";
  statusField.link = "Initval";
  statusField.fieldName = "DUMMYFIELD";
  alwaysUpdate = 0;
  channelName = "ROWDATA";
}

// ---- the Update Now table ---------------------------------------------------------------------

OSUUpdateNowScreenData::OSUUpdateNowScreenData(int32_t count)
    : rows(nullptr), statusText("initval"), resetRequested(0), rowCount(0) {
  AllocateRows(count);
}

OSUUpdateNowScreenData::OSUUpdateNowScreenData(const OSUUpdateNowScreenData& other)
    : rows(nullptr), statusText(""), resetRequested(0), rowCount(0) {
  AllocateRows(other.rowCount);
  Assign(other);
}

OSUUpdateNowScreenData::~OSUUpdateNowScreenData() { FreeRows(); }

bool OSUUpdateNowScreenData::Assign(const OSUUpdateNowScreenData& other) {
  if (!CopyRows(other)) return false;
  statusText = other.statusText;
  resetRequested = other.resetRequested;
  return true;
}

bool OSUUpdateNowScreenData::CopyRows(const OSUUpdateNowScreenData& other) {
  return CopyRowArray(rows, rowCount, other.rows, other.rowCount);
}

bool OSUUpdateNowScreenData::SameMarks(const OSUUpdateNowScreenData& other) const {
  return SameFlags(rows, rowCount, other.rows, other.rowCount, &OSUUpdateNowRowData::selected);
}

void OSUUpdateNowScreenData::AllocateRows(int32_t count) {
  AllocateRowArray(rows, rowCount, count);
}

void OSUUpdateNowScreenData::FreeRows() { FreeRowArray(rows, rowCount); }

// ---- the Options table ------------------------------------------------------------------------

OSUOptionsRowData::OSUOptionsRowData()
    : enabled(0), displayName("ROWDATA"), channelName("ROWDATA") {}

OSUOptionsScreenData::OSUOptionsScreenData(int32_t count)
    : rows(nullptr),
      sharedDownload(0),
      downloadFolder("initval"),
      automaticUpdate(1),
      sharedFolder("initval"),
      localFolder("initval"),
      rowCount(0) {
  AllocateRows(count);
}

OSUOptionsScreenData::OSUOptionsScreenData(const OSUOptionsScreenData& other)
    : rows(nullptr),
      sharedDownload(0),
      downloadFolder(""),
      automaticUpdate(1),
      sharedFolder(""),
      localFolder(""),
      rowCount(0) {
  AllocateRows(other.rowCount);
  Assign(other);
}

OSUOptionsScreenData::~OSUOptionsScreenData() { FreeRows(); }

bool OSUOptionsScreenData::Assign(const OSUOptionsScreenData& other) {
  if (!CopyRows(other)) return false;
  sharedDownload = other.sharedDownload;
  downloadFolder = other.downloadFolder;
  automaticUpdate = other.automaticUpdate;
  sharedFolder = other.sharedFolder;
  localFolder = other.localFolder;
  return true;
}

bool OSUOptionsScreenData::CopyRows(const OSUOptionsScreenData& other) {
  return CopyRowArray(rows, rowCount, other.rows, other.rowCount);
}

bool OSUOptionsScreenData::SameMarks(const OSUOptionsScreenData& other) const {
  return SameFlags(rows, rowCount, other.rows, other.rowCount, &OSUOptionsRowData::enabled);
}

void OSUOptionsScreenData::MarkAll(uint8_t flag) {
  for (int32_t i = 0; i < rowCount; ++i) rows[i]->enabled = flag;
}

void OSUOptionsScreenData::AllocateRows(int32_t count) { AllocateRowArray(rows, rowCount, count); }

void OSUOptionsScreenData::FreeRows() { FreeRowArray(rows, rowCount); }
