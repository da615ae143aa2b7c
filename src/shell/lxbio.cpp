// The engine's file object. Files it creates are readable by their owner only, since the
// engine's exchange and recovery files may carry sign-on data.
#include "shell/lxbio.h"

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/memory.h"

#include "base/boundary.h"

std::string AppFilePath(const char* name, short inProgramFolder) {
  FSSpec file;
  bool made =
      inProgramFolder ? GlueMakeStartupFSSpec(name, &file) : GlueMakeDataFileFSSpec(name, &file);
  if (!name || !made) return std::string();
  char* path = GlueFSSpecToFullPathName(&file);
  if (!path) return std::string();
  std::string result = path;
  Util::GetMemoryManager()->Free(path);
  return result;
}

LXBIO::LXBIO(const char* name, const char* mode, short inProgramFolder, short& ok)
    : AppIO(name, mode, inProgramFolder, ok) {
  ok = 0;
  GuardedVoid(LX_HERE, "OLB::LXBIO", [&] {
    std::string path = AppFilePath(name, inProgramFolder);
    if (!path.empty()) m_stream = Util::_LXfopen(path.c_str(), mode, LX_HERE);
  });
  ok = m_stream ? 1 : 0;
}

LXBIO::~LXBIO() {
  if (m_stream) std::fclose(m_stream);
}

short LXBIO::Read(unsigned char* buffer, short size, short count) {
  if (!m_stream || size <= 0 || count <= 0) return 0;
  return static_cast<short>(
      std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), m_stream));
}

short LXBIO::Write(unsigned char* buffer, short size, short count) {
  if (!m_stream || size <= 0 || count <= 0) return 0;
  return static_cast<short>(
      std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), m_stream));
}

int LXBIO::Seek(int32_t offset, short origin) {
  return m_stream ? std::fseek(m_stream, offset, origin) : -1;
}

int LXBIO::GetChar() { return m_stream ? std::getc(m_stream) : EOF; }

// A byte of 255 is pushed back as that byte, not taken for the end of the file.
int LXBIO::UngetChar(char c) {
  return m_stream ? std::ungetc(static_cast<unsigned char>(c), m_stream) : EOF;
}

short LXBIO::AtEnd() { return m_stream && std::feof(m_stream) ? 1 : 0; }
