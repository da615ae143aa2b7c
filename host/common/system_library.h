// A system library the host loads by its soname the first time one of its calls is needed:
// a program that never needs it does not load it, nor the dozens it pulls in, at start. The
// name is looked up as the loader looks up the host's own needed libraries, and the library
// stays loaded for the life of the process.
#pragma once

#include <dlfcn.h>

#include <string>

class SystemLibrary {
 public:
  explicit SystemLibrary(const char* soname)
      : m_soname(soname), m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle) NoteError();
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // Sets fn to the library's function of that name; false (and why) when it has none.
  template <class Fn>
  bool Find(const char* name, Fn& fn) {
    fn = nullptr;
    if (!m_handle) return false;
    void* address = ::dlsym(m_handle, name);
    if (!address) {
      NoteError();
      return false;
    }
    fn = reinterpret_cast<Fn>(address);
    return true;
  }

  // What went wrong first, for the log and the user: "libcurl.so.4: cannot open ...".
  const std::string& Why() const { return m_why; }

 private:
  void NoteError() {
    const char* error = ::dlerror();
    if (m_why.empty()) m_why = error ? error : std::string(m_soname) + " cannot be loaded";
  }

  const char* m_soname;
  void* m_handle;
  std::string m_why;
};
