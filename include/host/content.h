// The host's content component: texts of the maker's messages, found by key, that the host
// keeps up to date. Reached as a component registry made by its class id, which gives the
// component of an id with the interface asked for. Results are HRESULTs: 0 for success.
#pragma once

#include <cstdint>

#include "host/oleauto.h"

#pragma GCC visibility push(default)

namespace Content {

constexpr int32_t kS_OK = 0;
constexpr int32_t kE_FAIL = static_cast<int32_t>(0x80004005);
constexpr int32_t kE_NOINTERFACE = static_cast<int32_t>(0x80004002);
constexpr int32_t kE_CLASSNOTREG = static_cast<int32_t>(0x80040154);

// Every object is released by its user.
class IUnknownLike {
 public:
  virtual void Release() = 0;

 protected:
  virtual ~IUnknownLike() = default;
};

class IContentItem : public IUnknownLike {
 public:
  // The item's text as a new BSTR (the caller frees it).
  virtual int32_t GetText(BSTR* text) = 0;
};

class IContentComponent : public IUnknownLike {
 public:
  // The number of the item of the key; a failure when no item has it.
  virtual int32_t LookupKey(BSTR key, int32_t* number) = 0;
  virtual int32_t GetItem(int32_t number, IContentItem** item) = 0;
};

class IComponentRegistry : public IUnknownLike {
 public:
  // The component of the id (a GUID's text form) with the interface of interfaceId.
  virtual int32_t GetComponent(BSTR componentId, const char* interfaceId,
                               IContentComponent** component) = 0;
};

// Makes the registry of the class with the interface asked for (both GUIDs' text forms, in
// braces). Its components read their items from "content.ini" of the settings folder: one
// section per component id, one "key=text" line per item.
int32_t CreateComponentRegistry(const char* classId, const char* interfaceId,
                                IComponentRegistry** registry);

}  // namespace Content

#pragma GCC visibility pop
