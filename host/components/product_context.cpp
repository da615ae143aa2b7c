// The host's component locator, product-context component and company-file component, in
// process. The product context only keeps what it is told, for the host's other parts (and
// the tests' door); a user value it holds is never proof of anything and is never logged.
#include "components/product_context.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>

#include "host/components.h"
#include "host/utilcore/codepage.h"
#include "hostenv/company.h"

#include "company/company_file.h"

namespace HostComponents {

Host::ProductContextState& ContextState() {
  static Host::ProductContextState state;
  return state;
}

bool& ContextFailing() {
  static bool failing = false;
  return failing;
}

namespace {

std::string Text(BSTR text) {
  return text ? Util::Utf16ToCp1252(std::u16string_view(text, SysStringLen(text))) : "";
}

// A counted object of one interface, deleted with its last reference.
template <class Interface>
class Counted : public Interface {
 public:
  int32_t QueryInterface(const char* interfaceId, void** object) override {
    if (!object) return kE_POINTER;
    *object = nullptr;
    if (!interfaceId || !Is(interfaceId)) return kE_NOINTERFACE;
    AddRef();
    *object = static_cast<Interface*>(this);
    return kS_OK;
  }
  uint32_t AddRef() override { return ++m_count; }
  uint32_t Release() override {
    uint32_t left = --m_count;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual bool Is(const char* interfaceId) const = 0;

 private:
  std::atomic<uint32_t> m_count{1};
};

class ProductUser : public Counted<IProductUser> {
 public:
  explicit ProductUser(std::string key) : m_key(std::move(key)) {}
  int32_t SetUserId(BSTR value) override {
    ContextState().users[m_key].first = Text(value);
    return kS_OK;
  }
  int32_t SetUserValue(BSTR value) override {
    ContextState().users[m_key].second = Text(value);
    return kS_OK;
  }

 protected:
  bool Is(const char*) const override { return false; }

 private:
  std::string m_key;
};

class ProductUsers : public Counted<IProductUsers> {
 public:
  int32_t GetUser(BSTR key, IProductUser** user) override {
    if (!user) return kE_POINTER;
    std::string name = Text(key);
    ContextState().users.emplace(name, std::pair<std::string, std::string>());
    *user = new ProductUser(name);
    return kS_OK;
  }

 protected:
  bool Is(const char*) const override { return false; }
};

class ProductContext : public Counted<IProductContext> {
 public:
  int32_t SetCompany(BSTR company) override {
    ContextState().company = Text(company);
    ++ContextState().companyCalls;
    return kS_OK;
  }
  int32_t GetUsers(IProductUsers** users) override {
    if (!users) return kE_POINTER;
    *users = new ProductUsers();
    return kS_OK;
  }
  int32_t Initialise(int32_t majorVersion, BSTR edition, BSTR installFolder) override {
    if (ContextFailing()) return kE_FAIL;
    Host::ProductContextState& s = ContextState();
    ++s.initialisations;
    s.majorVersion = majorVersion;
    s.edition = Text(edition);
    s.installFolder = Text(installFolder);
    return kS_OK;
  }

 protected:
  bool Is(const char* interfaceId) const override {
    return std::strcmp(interfaceId, kProductContextInterface) == 0;
  }
};

class CompanyFileComponent : public Counted<ICompanyFileComponent> {
 public:
  int32_t GetCompanyValue(BSTR* value) override {
    if (!value) return kE_POINTER;
    std::string id;
    if (Host::CompanyIsOpen()) {
      Company::Stmt q("SELECT value FROM meta WHERE key = 'file_id'");
      if (q.Step() == SQLITE_ROW) id = q.Text(0);
    }
    std::u16string text = Util::Cp1252ToUtf16(id);
    *value = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    return *value ? kS_OK : kE_FAIL;
  }

 protected:
  bool Is(const char* interfaceId) const override {
    return std::strcmp(interfaceId, kCompanyFileInterface) == 0;
  }
};

class ComponentLocator : public Counted<IComponentLocator> {
 public:
  int32_t GetObject(BSTR classId, IUnknownLike** object) override {
    if (!object) return kE_POINTER;
    *object = nullptr;
    std::string id = Text(classId);
    if (id == kProductContextClass) {
      *object = new ProductContext();
    } else if (id == kCompanyFileClass) {
      *object = new CompanyFileComponent();
    } else {
      return kE_CLASSNOTREG;
    }
    return kS_OK;
  }

 protected:
  bool Is(const char* interfaceId) const override {
    return std::strcmp(interfaceId, kLocatorInterface) == 0;
  }
};

}  // namespace

int32_t CoCreateInstance(const char* classId, int32_t classContext, const char* interfaceId,
                         void** object) {
  if (!object) return kE_POINTER;
  *object = nullptr;
  if (!classId || std::strcmp(classId, kLocatorClass) != 0 ||
      classContext != kClassContextInProcess)
    return kE_CLASSNOTREG;
  auto* locator = new ComponentLocator();
  int32_t result = locator->QueryInterface(interfaceId, object);
  locator->Release();
  return result;
}

}  // namespace HostComponents
