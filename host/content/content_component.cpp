// The content component over "content.ini" of the settings folder: a section per component,
// its keys in file order numbered from 1.
#include <string>
#include <vector>

#include "host/content.h"
#include "host/oleauto.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/folders.h"

namespace Content {
namespace {

constexpr const char* kRegistryClass = "{E53C85D6-E6D9-4BCF-A623-72062A99AA7F}";
constexpr const char* kRegistryInterface = "{79B4435F-6D87-4240-93A2-0482494B44A9}";
constexpr const char* kComponentInterface = "{D6575EE4-3B78-4FB4-B47D-352871CB6AD3}";
constexpr size_t kMaxText = 8192;

bool Same(const char* a, const char* b) {
  return a && b && Util::CompareStrings(a, b, 0) == Util::kEqual;
}

std::string ContentFile() { return Host::SettingsDir() + "/content.ini"; }

std::string Narrow(BSTR text) {
  return text ? Util::Utf16ToCp1252(std::u16string_view(text, SysStringLen(text))) : "";
}

class Item : public IContentItem {
 public:
  explicit Item(std::string text) : m_text(std::move(text)) {}
  int32_t GetText(BSTR* text) override {
    if (!text) return kE_FAIL;
    std::u16string wide = Util::Cp1252ToUtf16(m_text);
    *text = SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
    return *text ? kS_OK : E_OUTOFMEMORY;
  }
  void Release() override { delete this; }

 private:
  std::string m_text;
};

class Component : public IContentComponent {
 public:
  explicit Component(std::string id) : m_id(std::move(id)) {}
  int32_t LookupKey(BSTR key, int32_t* number) override {
    if (!number) return kE_FAIL;
    std::vector<std::string> keys = Keys();
    std::string wanted = Narrow(key);
    for (size_t i = 0; i < keys.size(); ++i)
      if (Same(keys[i].c_str(), wanted.c_str())) {
        *number = static_cast<int32_t>(i + 1);
        return kS_OK;
      }
    return kE_FAIL;
  }
  int32_t GetItem(int32_t number, IContentItem** item) override {
    if (!item) return kE_FAIL;
    *item = nullptr;
    std::vector<std::string> keys = Keys();
    if (number < 1 || static_cast<size_t>(number) > keys.size()) return kE_FAIL;
    std::string text(kMaxText, '\0');
    DWORD n = _UtilGetPrivateProfileString(m_id.c_str(), keys[number - 1].c_str(), "", text.data(),
                                           kMaxText, ContentFile().c_str());
    text.resize(n);
    *item = new Item(text);
    return kS_OK;
  }
  void Release() override { delete this; }

 private:
  std::vector<std::string> Keys() const {
    std::string list(kMaxText * 4, '\0');
    _UtilGetPrivateProfileString(m_id.c_str(), nullptr, "", list.data(),
                                 static_cast<DWORD>(list.size()), ContentFile().c_str());
    std::vector<std::string> keys;
    for (size_t at = 0; at < list.size() && list[at];) {
      std::string key(list.c_str() + at);
      at += key.size() + 1;
      keys.push_back(key);
    }
    return keys;
  }
  std::string m_id;
};

class Registry : public IComponentRegistry {
 public:
  int32_t GetComponent(BSTR componentId, const char* interfaceId,
                       IContentComponent** component) override {
    if (!component) return kE_FAIL;
    *component = nullptr;
    if (!Same(interfaceId, kComponentInterface)) return kE_NOINTERFACE;
    std::string id = Narrow(componentId);
    if (id.empty()) return kE_FAIL;
    *component = new Component(id);
    return kS_OK;
  }
  void Release() override { delete this; }
};

}  // namespace

int32_t CreateComponentRegistry(const char* classId, const char* interfaceId,
                                IComponentRegistry** registry) {
  if (!registry) return kE_FAIL;
  *registry = nullptr;
  if (!Same(classId, kRegistryClass)) return kE_CLASSNOTREG;
  if (!Same(interfaceId, kRegistryInterface)) return kE_NOINTERFACE;
  *registry = new Registry();
  return kS_OK;
}

}  // namespace Content
