// The texts of the flat front-end interface: out-texts as BSTRs or local memory, the packed
// lists, and the readers of what comes from outside the module (the statement text of the
// credit-card import, the stored last-transaction dates, the bank-feeds configuration).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/oleauto.h"

// Stores the host text as a new BSTR in out (the caller frees it with SysFreeString); a null
// out-parameter is left alone.
void StoreBstr(BSTR* out, const std::string& text, uint32_t codePage = CP_ACP);
// A copy of the text in local memory of its length plus one (the caller frees it with
// LocalFree); null when out of memory.
char* LocalCopy(const std::string& text);

// One field of a packed list: the separators ":" and ";" inside it become ",", so that a
// field can never shift the fields or rows after it.
std::string PackedField(const std::string& field);
// Pairs as "first:second;" each, the fields made safe by PackedField.
std::string PackPairs(const std::vector<std::pair<std::string, std::string>>& pairs);

// The statement body of the front end's OFX text: everything after its first ">" ("" when
// there is none or it is the last character).
std::string StatementBody(const std::string& ofx);
// The file text of the credit-card import: the header literal, then the body at once.
std::string StatementFileText(const std::string& ofx);

// The date stored for the record number in the company preference "AcctStatmentPref":
// entries "recnum=date" joined by "<SEP>". False when no entry of exactly two pieces names it.
bool FindStatementDate(const std::string& stored, int32_t recordNumber, std::string& date);

// The bank-feeds configuration: its keys in ascending order with their values.
using FeedsConfig = std::map<std::string, std::string>;
FeedsConfig DefaultFeedsConfig();
// The configuration read from the file (a value of at least one character replaces the
// default); the defaults when the file is absent.
FeedsConfig ReadFeedsConfig(const std::string& path);
// The path of "BankFeeds.dat" under the installation folder.
std::string FeedsConfigPath();
// The configuration document: the root VellumarkConfig holding one element per key; the
// values are XML-escaped.
std::string FeedsConfigDocument(const FeedsConfig& config);
// Whether logs may go to the address: https on the host of the configured service address
// (itself https).
bool IsConfiguredLogAddress(const std::string& address, const std::string& configured);
