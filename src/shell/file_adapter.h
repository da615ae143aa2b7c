// The engine's file-name adapter: where the engine's exchange, error-recovery and log files
// live (the company folder or the log folder), and a few record questions.
#pragma once

#include "host/olengine/adapters.h"
#include "host/olengine/values.h"
#include "host/win.h"

class LXBFile : public AppFileClass {
 public:
  LXBFile() = default;
  ~LXBFile() override = default;

  uint32_t GetNextMailId() override;
  uint32_t GetNextTransferId() override;
  short IsAccountRecord(int32_t recordNumber) override;
  short PutTransferRecord(int32_t account, int32_t number, ONLINE_DATE_TYPE& date,
                          int32_t amount) override;
  short IsMerchFileInExe() override;
  void GetMerchFileName(char* name) override;
  void GetNPCErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) override;
  void GetNPCRecvFileName(char* path) override;
  void GetNPCSendFileName(char* path) override;
  void GetNPCLogFileName(char* path) override;
  void GetNPCOldLogFileName(char* path) override;
  void GetOFXErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) override;
  void GetOFXRecvFileName(char* path) override;
  void GetOFXSendFileName(char* path) override;
  void GetOFXLogFileName(char* path) override;
  void GetOFXOldLogFileName(char* path) override;
  short OpenOFXFileInExeDir() override;
  short IsOFXErrorRecoveryInExe() override;
  void GetConnLogFileName(char* path) override;
  void GetOldConnLogFileName(char* path) override;
  short OpenConnLogFileInExeDir() override;
  // The company file's error-recovery file name, without folder.
  virtual void GetErrRecoveryFileName(char* name);
};

// The extensions of the error-recovery ("err") and processing-centre ("npc") files; nothing
// is written to a null buffer.
extern "C" LX_EXPORT void GetErrRecoveryExt(char* ext);
extern "C" LX_EXPORT void GetStdMerchExt(char* ext);
