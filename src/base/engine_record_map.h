// Where each engine record type lives in the company file: its host kind, host type and, for
// the engine's single records, the host record number.
#pragma once

#include <cstddef>
#include <cstdint>

struct EngineRecordMapRow {
  int16_t engineType;
  int16_t kind;
  int16_t hostType;
  int16_t number;  // 0 for list types, whose numbers the record store derives
};

constexpr size_t kEngineRecordMapRows = 44;

// In this order the whole store is enumerated.
extern const EngineRecordMapRow EngineRecordMap[kEngineRecordMapRows];

// The row of an engine type; -1 when the type is not in the table.
int FindEngineRecordMapRow(short engineType);
