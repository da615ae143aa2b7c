// The engine's file object over a C stream, one per file the engine opens, in the program
// folder or beside the company file.
#pragma once

#include <cstdio>
#include <string>

#include "host/olengine/adapters.h"

// The full path of a file of the program folder or of the company file's folder; "" when
// there is none.
std::string AppFilePath(const char* name, short inProgramFolder);

class LXBIO : public AppIO {
 public:
  // ok becomes 1 when the file opened; the class factory deletes an object that did not.
  LXBIO(const char* name, const char* mode, short inProgramFolder, short& ok);
  ~LXBIO() override;

  short Read(unsigned char* buffer, short size, short count) override;
  short Write(unsigned char* buffer, short size, short count) override;
  int Seek(int32_t offset, short origin) override;
  int GetChar() override;
  int UngetChar(char c) override;
  short AtEnd() override;

 private:
  FILE* m_stream = nullptr;
};
