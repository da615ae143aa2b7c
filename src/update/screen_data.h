// The records the update window's screens and their data managers exchange: the Overview's
// two texts, the Update Now table of channel rows and the Options table. Each manager keeps
// one record of its tab and each screen a copy its fields are bound to; the placeholders the
// constructors store are what an unread record shows. Copies between tables assume both list
// the same channels in the same order (the row counts are checked, the names not).
#pragma once

#include <cstdint>

#include "host/utilcore/tstring.h"

struct OSUOverviewScreenData {
  OSUOverviewScreenData();
  OSUOverviewScreenData(const OSUOverviewScreenData& other);
  bool Assign(const OSUOverviewScreenData& other);
  OSUOverviewScreenData& operator=(const OSUOverviewScreenData& other) {
    Assign(other);
    return *this;
  }

  Util::TString statusText;  // "Automatic Update is ON" / "... is OFF"
  Util::TString hintText;
};

// One cell of an Update Now row: its text and the host command run when it is clicked.
struct OSUFieldData {
  OSUFieldData();
  OSUFieldData& operator=(const OSUFieldData& other) = default;

  Util::TString fieldName;
  Util::TString text;
  Util::TString link;
  Util::TString extra1;
  Util::TString extra2;
  Util::TString extra3;
  int32_t value1;
  int32_t value2;
  int32_t value3;
};

struct OSUUpdateNowRowData {
  OSUUpdateNowRowData();
  OSUUpdateNowRowData& operator=(const OSUUpdateNowRowData& other) = default;
  void Init();

  uint8_t selected;
  OSUFieldData nameField;        // the display name, linked to the channel's description
  Util::TString lastUpdate;      // the agent's last-update text as read
  Util::TString lastUpdateText;  // formatted, or "Never Updated"
  OSUFieldData statusField;      // the status, linked to "osu_link_geterror"
  uint8_t alwaysUpdate;
  Util::TString channelName;
};

struct OSUUpdateNowScreenData {
  explicit OSUUpdateNowScreenData(int32_t rowCount);
  OSUUpdateNowScreenData(const OSUUpdateNowScreenData& other);
  ~OSUUpdateNowScreenData();
  // False, changing nothing, when the row counts differ.
  bool Assign(const OSUUpdateNowScreenData& other);
  bool CopyRows(const OSUUpdateNowScreenData& other);
  bool SameMarks(const OSUUpdateNowScreenData& other) const;
  void AllocateRows(int32_t count);
  void FreeRows();
  OSUUpdateNowScreenData& operator=(const OSUUpdateNowScreenData&) = delete;

  OSUUpdateNowRowData** rows;
  Util::TString statusText;
  uint8_t resetRequested;
  int32_t rowCount;
};

struct OSUOptionsRowData {
  OSUOptionsRowData();
  OSUOptionsRowData& operator=(const OSUOptionsRowData& other) = default;

  uint8_t enabled;
  Util::TString displayName;
  Util::TString channelName;
};

struct OSUOptionsScreenData {
  explicit OSUOptionsScreenData(int32_t rowCount);
  OSUOptionsScreenData(const OSUOptionsScreenData& other);
  ~OSUOptionsScreenData();
  bool Assign(const OSUOptionsScreenData& other);
  bool CopyRows(const OSUOptionsScreenData& other);
  bool SameMarks(const OSUOptionsScreenData& other) const;
  void MarkAll(uint8_t flag);
  void AllocateRows(int32_t count);
  void FreeRows();
  OSUOptionsScreenData& operator=(const OSUOptionsScreenData&) = delete;

  OSUOptionsRowData** rows;
  uint8_t sharedDownload;
  Util::TString downloadFolder;
  uint8_t automaticUpdate;
  Util::TString sharedFolder;
  Util::TString localFolder;
  int32_t rowCount;
};
