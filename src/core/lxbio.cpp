// The engine's file object. Files it creates are readable by their owner only, since the
// engine's exchange and recovery files may carry sign-on data.
#include "core/lxbio.h"

#include "host/utilcore.h"

#include "core/boundary.h"

LXBIO::LXBIO(const char* name, const char* mode, short inProgramFolder, short& ok)
    : AppIO(name, mode, inProgramFolder, ok) {
  ok = 0;
  GuardedVoid(LX_HERE, "OLB::LXBIO", [&] {
    FSSpec spec;
    bool made =
        inProgramFolder ? GlueMakeStartupFSSpec(name, &spec) : GlueMakeDataFileFSSpec(name, &spec);
    if (!made) return;
    char* path = GlueFSSpecToFullPathName(&spec);
    if (!path) return;
    m_stream = Util::_LXfopen(path, mode, LX_HERE);
    Util::GetMemoryManager()->Free(path);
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
