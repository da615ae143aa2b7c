// The engine's record types and their places in the company file: 34 list types (kind 1,
// one list per host type) and 10 single records (kind 6).
#include "base/engine_record_map.h"

const EngineRecordMapRow EngineRecordMap[kEngineRecordMapRows] = {
    {974, 1, 300, 0},  {1003, 1, 322, 0}, {953, 1, 301, 0},  {954, 1, 304, 0},  {956, 1, 305, 0},
    {936, 1, 302, 0},  {950, 1, 303, 0},  {935, 1, 307, 0},  {949, 1, 306, 0},  {923, 1, 308, 0},
    {970, 1, 310, 0},  {1012, 1, 327, 0}, {975, 1, 309, 0},  {976, 1, 313, 0},  {978, 1, 314, 0},
    {991, 1, 315, 0},  {1008, 1, 316, 0}, {995, 1, 317, 0},  {1007, 1, 321, 0}, {2000, 1, 318, 0},
    {2001, 1, 319, 0}, {2003, 1, 338, 0}, {2004, 1, 340, 0}, {2005, 1, 341, 0}, {2006, 1, 342, 0},
    {1001, 1, 323, 0}, {999, 1, 324, 0},  {992, 1, 328, 0},  {901, 1, 329, 0},  {990, 1, 330, 0},
    {981, 1, 331, 0},  {982, 1, 332, 0},  {1014, 1, 333, 0}, {1020, 1, 339, 0}, {959, 6, 0, 54},
    {932, 6, 0, 56},   {942, 6, 0, 57},   {962, 6, 0, 61},   {972, 6, 0, 63},   {1000, 6, 0, 69},
    {1002, 6, 0, 70},  {957, 6, 0, 72},   {1028, 6, 0, 76},  {1047, 6, 0, 120},
};

int FindEngineRecordMapRow(short engineType) {
  for (size_t i = 0; i < kEngineRecordMapRows; ++i)
    if (EngineRecordMap[i].engineType == engineType) return static_cast<int>(i);
  return -1;
}
