// Snapshots of the matching window's downloaded rows as small XML documents in the host's
// diagnostic log: a generic serializer whose element writers prefix every tag with the
// snapshot's unique name, and the body that writes one element per row.
#pragma once

#include <memory>
#include <string>

#include "host/listlib.h"

class SerializeToXML {
 public:
  virtual ~SerializeToXML();
  // Writes the snapshot: the prolog, then the body; nothing when no unique name can be made.
  void Serialize(const char* name, const char* stylesheet, const CAccnt* account);
  // name_0 for a name's first snapshot, then name_1 ... name_1000, and then a new run.
  static std::unique_ptr<char[]> MakeUniqueName(const char* name);

  virtual void SerializeProlog(const char* prefix, const char* stylesheet, const CAccnt* account);
  virtual void SerializeBody(const char* prefix, const CAccnt* account) = 0;
  virtual void SerializeElement(const char* prefix, const char* name, const char* value,
                                const char* attrName, const char* attrValue);
  virtual void SerializeElement(const char* prefix, const char* name, const char* value);
  virtual void BeginElement(const char* prefix, const char* name, const char* attrName,
                            const char* attrValue);
  virtual void BeginElement(const char* prefix, const char* name);
  virtual void EndElement(const char* prefix, const char* name);
};

// The rows of the matching window that the module's current-window record names.
class DownloadedTxnToXML : public SerializeToXML {
 public:
  ~DownloadedTxnToXML() override;
  void SerializeBody(const char* prefix, const CAccnt* account) override;
};

// The text with & < > " ' escaped (null: empty).
std::unique_ptr<char[]> XmlEscape(const char* text);

// The names of the snapshots and their stylesheet.
constexpr const char* kSnapshotOnOpen = "olb_init";
constexpr const char* kSnapshotAfterBatch = "olbBatch_after";
constexpr const char* kSnapshotStylesheet = "table_style.xsl";
// Forgets the counters of the snapshot names (tests start from _0).
void ResetSnapshotNames();
