// The stored form of interview data: the fields of a dictionary in order, grouped by version
// boundary, so that a record written by an earlier version reads into a newer layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/intvlib.h"

namespace Interview {

// Page data and the engine's own state of a subsection: record kind 23, keyed by the
// subsection's id, number 0 and 1. Section records: kind 22 keyed by the section's id.
constexpr short kRecordKindSection = 22;
constexpr short kRecordKindPages = 23;
constexpr int32_t kPageDataNumber = 0;
constexpr int32_t kEngineStateNumber = 1;

// The bytes the dictionary's fields take in memory, from the block's start; 0 when a row is
// not a field of these kinds.
uint32_t DictSpan(const IvDictEntry* dict, size_t count);
// False when the dictionary does not fit a block of size bytes.
bool Pack(const IvDictEntry* dict, size_t count, const void* data, uint32_t size,
          std::vector<unsigned char>& out);
bool Unpack(const IvDictEntry* dict, size_t count, const unsigned char* bytes, size_t length,
            void* data, uint32_t size);

// A record of the host record layer: 100 found, 2 absent.
short ReadRecord(short kind, int64_t key, int32_t number, std::vector<unsigned char>& bytes);
bool WriteRecord(short kind, int64_t key, int32_t number, const std::vector<unsigned char>& bytes);

}  // namespace Interview
