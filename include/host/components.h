// The host's in-process components the product update primes: a component locator, which
// hands out the host's registered objects by class id; the product-context component, which
// keeps the product's company and user context for the host's other parts; and the
// company-file component, which names the open company file. Objects are reached by
// interface id, as their COM originals are, and released by their user. Results are
// HRESULTs: 0 for success.
#pragma once

#include <cstdint>

#include "host/oleauto.h"

#pragma GCC visibility push(default)

namespace HostComponents {

constexpr int32_t kS_OK = 0;
constexpr int32_t kE_FAIL = static_cast<int32_t>(0x80004005);
constexpr int32_t kE_NOINTERFACE = static_cast<int32_t>(0x80004002);
constexpr int32_t kE_POINTER = static_cast<int32_t>(0x80004003);
constexpr int32_t kE_CLASSNOTREG = static_cast<int32_t>(0x80040154);

// The class context of an in-process server.
constexpr int32_t kClassContextInProcess = 1;

constexpr const char* kLocatorClass = "{E53C85D6-E6D9-4BCF-A623-72062A99AA7F}";
constexpr const char* kLocatorInterface = "{79B4435F-6D87-4240-93A2-0482494B44A9}";
constexpr const char* kProductContextClass = "{E2258CD0-A8D3-4DEC-ADE2-E18E53FB8A2C}";
constexpr const char* kProductContextInterface = "{E2258CCF-A8D3-4DEC-ADE2-E18E53FB8A2C}";
constexpr const char* kCompanyFileClass = "{AF5E0A13-CEAB-47CE-991D-77E82CD1BF3F}";
constexpr const char* kCompanyFileInterface = "{08B1999F-5F59-11D4-A360-005004269401}";

class IUnknownLike {
 public:
  // The object as the interface of the id (a GUID in registry form, braces included), with a
  // reference for the caller.
  virtual int32_t QueryInterface(const char* interfaceId, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IUnknownLike() = default;
};

class IComponentLocator : public IUnknownLike {
 public:
  // The object registered for the class id (registry form, as a BSTR).
  virtual int32_t GetObject(BSTR classId, IUnknownLike** object) = 0;
};

// One user of the product context: its id and its value.
class IProductUser : public IUnknownLike {
 public:
  virtual int32_t SetUserId(BSTR value) = 0;
  virtual int32_t SetUserValue(BSTR value) = 0;
};

class IProductUsers : public IUnknownLike {
 public:
  // The user entry of the key (made when it is not there yet).
  virtual int32_t GetUser(BSTR key, IProductUser** user) = 0;
};

class IProductContext : public IUnknownLike {
 public:
  // The company the product works on ("0" for none).
  virtual int32_t SetCompany(BSTR company) = 0;
  virtual int32_t GetUsers(IProductUsers** users) = 0;
  // The host's major version, the installed edition's name and the installation folder.
  virtual int32_t Initialise(int32_t majorVersion, BSTR edition, BSTR installFolder) = 0;
};

class ICompanyFileComponent : public IUnknownLike {
 public:
  // The open company file's value (its id; empty when none is open), a new BSTR.
  virtual int32_t GetCompanyValue(BSTR* value) = 0;
};

// Makes a component of the class with the interface asked for: the locator is the one class
// that can be made; the others are reached through it.
int32_t CoCreateInstance(const char* classId, int32_t classContext, const char* interfaceId,
                         void** object);

}  // namespace HostComponents

#pragma GCC visibility pop
