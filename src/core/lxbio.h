// The engine's file object over a C stream, one per file the engine opens, in the program
// folder or beside the company file.
#pragma once

#include <cstdio>

#include "host/olengine.h"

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
