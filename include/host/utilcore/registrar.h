// utilcore: the system object registrar, where host components publish their single objects
// by name for other components (and modules) to find.
#pragma once

#include <map>
#include <string>

#pragma GCC visibility push(default)

namespace Util {

// What the registrar holds; each kind of object derives from it.
class ISystemObject {
 public:
  virtual ~ISystemObject() = default;
};

class SystemObjectRegistrar {
 public:
  static SystemObjectRegistrar& instance();
  // The object registered under the name; null when there is none.
  ISystemObject* Find(const char* name) const;
  // Registers the object under the name (replacing another); it stays its owner's.
  void Register(const char* name, ISystemObject* object);
  void Unregister(const char* name);

 private:
  SystemObjectRegistrar() = default;
  std::map<std::string, ISystemObject*> m_objects;
};

}  // namespace Util

#pragma GCC visibility pop
