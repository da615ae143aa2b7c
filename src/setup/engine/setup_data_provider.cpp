// The provider's reading of the directory's list file into the session's institution list.
#include "setup/engine/setup_data_provider.h"

#include <vector>

#include "directory/fi_directory_update.h"
#include "directory/fi_list_items.h"
#include "directory/setup_logs.h"

enumOLBSetup_Error COLBSetupDataProvider::ReadFIList(COLBSetupData* data) {
  m_eLastStatus = kOLBSetupSuccess;
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  EnsureBundledFIDirectory();
  Util::TString path(GetFIListFilePath().c_str());
  std::vector<IFIRecord*> records;
  FIListFileImpl reader;
  if (!reader.ReadFIList(path, records)) {
    for (IFIRecord* record : records) delete record;
    return Keep(kOLBSetupErrorReadingFIDir);
  }
  const bool logging = SetupLogs::Get().IsEnabled();
  if (logging) DumpFIRecordsToXML(GetFIRecordsDumpPath(), records);
  CFIListRuleEngine engine;
  enumOLBSetup_Error status = static_cast<enumOLBSetup_Error>(engine.Run(data->m_FIListItems, records));
  if (logging) engine.DumpPostProcessedList(data->m_FIListItems);
  return Keep(status);
}
