// The host's application context manager and the system object registrar it is found in. The
// registrar starts with the context manager registered.
#include <string>
#include <utility>
#include <vector>

#include "host/acm.h"
#include "host/utilcore/registrar.h"
#include "host/utilcore/variant.h"

namespace {

class ContextManager : public ACM::IAppContextManager {
 public:
  void RegisterDataSource(Util::Status& result, const char* pattern,
                          ACM::IContextDataSource* source) override {
    if (!pattern || !*pattern || !source) {
      result = Util::Status::Failure(Util::kStatusNullParameter, "No pattern or no source.");
      return;
    }
    for (auto& [held, holder] : m_sources)
      if (held == pattern) {
        holder = source;
        result = Util::Status::GetSucceeded();
        return;
      }
    m_sources.emplace_back(pattern, source);
    result = Util::Status::GetSucceeded();
  }

  void UnregisterDataSource(ACM::IContextDataSource* source) override {
    std::erase_if(m_sources, [source](const auto& entry) { return entry.second == source; });
  }

  Util::Status GetValue(const char* name, Util::Variant& value) override {
    std::string wanted = name ? name : "";
    ACM::IContextDataSource* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [pattern, source] : m_sources) {
      bool prefix = !pattern.empty() && pattern.back() == '*';
      std::string stem = prefix ? pattern.substr(0, pattern.size() - 1) : pattern;
      bool fits = prefix ? wanted.compare(0, stem.size(), stem) == 0 : wanted == stem;
      if (fits && (!best || stem.size() + !prefix > bestLength)) {
        best = source;
        bestLength = stem.size() + !prefix;
      }
    }
    if (!best) return Util::Status::Failure(ACM::kStatusUnknownValue, "Unknown Value");
    return best->GetValue(Util::TString(wanted.c_str()), value);
  }

 private:
  std::vector<std::pair<std::string, ACM::IContextDataSource*>> m_sources;
};

ContextManager& TheContextManager() {
  static ContextManager manager;
  return manager;
}

}  // namespace

namespace Util {

SystemObjectRegistrar& SystemObjectRegistrar::instance() {
  static SystemObjectRegistrar* registrar = [] {
    auto* made = new SystemObjectRegistrar();  // lives as long as the process
    made->Register(ACM::kAppContextManagerName, &TheContextManager());
    return made;
  }();
  return *registrar;
}

ISystemObject* SystemObjectRegistrar::Find(const char* name) const {
  auto it = m_objects.find(name ? name : "");
  return it == m_objects.end() ? nullptr : it->second;
}

void SystemObjectRegistrar::Register(const char* name, ISystemObject* object) {
  if (name && object) m_objects[name] = object;
}

void SystemObjectRegistrar::Unregister(const char* name) { m_objects.erase(name ? name : ""); }

}  // namespace Util

namespace ACM {

IAppContextManager* GetAppContextManager() {
  return dynamic_cast<IAppContextManager*>(
      Util::SystemObjectRegistrar::instance().Find(kAppContextManagerName));
}

}  // namespace ACM
