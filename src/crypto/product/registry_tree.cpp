// The registry parameter tree over the host's registry.
//   Paths:    branch, version and flavour key paths; access rights; the accessor.
//   Keys:     opening and creating keys, children, deleting a node's key.
//   Values:   queries (growing the block once for a large value), writes, enumeration, copy.
//   Levels:   branch, version and flavour nodes and their factories; the common-files folder.
#include "crypto/product/registry_tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "crypto/product/product_metadata.h"

namespace {

constexpr const char* kMakerKey = "Software\\Brenvo";
constexpr size_t kMaxKeyPath = 261;    // the key path field holds 261 characters
constexpr size_t kMaxChildPath = 254;  // a child being created: below 255 characters
constexpr size_t kMaxValueName = 255;
constexpr uint32_t kFirstFlavorVersion = 12;

bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// The leading digits of a version text ("30", "30.0").
uint32_t VersionOf(const char* text) {
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

template <typename Node>
Node* Discard(Node* node, int32_t result, int32_t* status) {
  if (status != nullptr) *status = result;
  if (result == kLXRegOk) return node;
  delete node;
  return nullptr;
}

}  // namespace

// ---- paths --------------------------------------------------------------------------------

bool IsCommonBranch(LXRegBranch branch) {
  return branch == kLXRegBranch_Common || branch == kLXRegBranch_UserCommon;
}

REGSAM GetAccessRights(LXRegAccess access) {
  switch (access) {
    case kLXRegAccess_All:
      return KEY_ALL_ACCESS;
    case kLXRegAccess_ReadWrite:
      return KEY_READ | KEY_WRITE;
    case kLXRegAccess_Read32:
      return KEY_READ | KEY_WOW64_32KEY;
    default:
      return KEY_READ;
  }
}

CLXRegDataAccessor& CLXRegDataAccessor::Instance() {
  // Kept until the module is unloaded.
  static CLXRegDataAccessor accessor;
  static bool initialised = (accessor.Initialise(), true);
  (void)initialised;
  return accessor;
}

HKEY CLXRegDataAccessor::GetRootKey(LXRegBranch branch, LXRegAccess, int32_t* status) {
  if (status != nullptr) *status = kLXRegOk;
  if (branch == kLXRegBranch_Product || branch == kLXRegBranch_Common) return HKEY_LOCAL_MACHINE;
  if (branch == kLXRegBranch_UserProduct || branch == kLXRegBranch_UserCommon) {
    return HKEY_CURRENT_USER;
  }
  return nullptr;
}

std::string CLXAppParameterNode::GetBranchPath(LXRegBranch branch) {
  const char* suffix = nullptr;
  if (branch == kLXRegBranch_Product || branch == kLXRegBranch_UserProduct) suffix = "\\Lorvanix";
  if (branch == kLXRegBranch_Common || branch == kLXRegBranch_UserCommon) {
    suffix = "\\LorvanixCommon";
  }
  if (suffix == nullptr) {
    Done(kLXRegBadPath);
    return {};
  }
  std::string path = std::string(kMakerKey) + suffix;
  m_scratch.assign(path.begin(), path.end());
  m_scratch.push_back('\0');
  return path;
}

std::string CLXAppParameterNode::GetVersionPath(LXRegBranch branch, uint32_t version) {
  if (version < 6 || version > 40) {
    Done(kLXRegBadVersion);
    return {};
  }
  std::string path = GetBranchPath(branch);
  if (path.empty()) return {};
  path += "\\" + std::to_string(version) + ".0";
  m_scratch.assign(path.begin(), path.end());
  m_scratch.push_back('\0');
  return path;
}

std::string CLXAppParameterNode::GetFlavorPath(LXRegBranch branch, uint32_t version,
                                               const char* flavor, bool check) {
  std::string path = GetVersionPath(branch, version);
  if (path.empty()) return {};
  if (Empty(flavor)) {
    Done(kLXRegBadFlavor);
    return {};
  }
  if (check) {
    ProductGroupCheck groups;
    if (!groups.IsKnownGroup(flavor)) {
      Done(kLXRegBadFlavor);
      return {};
    }
  }
  path += std::string("\\") + flavor;
  m_scratch.assign(path.begin(), path.end());
  m_scratch.push_back('\0');
  return path;
}

// ---- keys ---------------------------------------------------------------------------------

CLXAppParameterNode::CLXAppParameterNode(const CLXAppParameterNode& parent)
    : ILXDataNode(),
      m_keyPath(parent.m_keyPath),
      m_branch(parent.m_branch),
      m_version(parent.m_version),
      m_flavor(parent.m_flavor) {}

CLXAppParameterNode::~CLXAppParameterNode() { Close(); }

void CLXAppParameterNode::Close() {
  if (m_key != nullptr) RegCloseKey(m_key);
  m_key = nullptr;
}

int32_t CLXAppParameterNode::OpenKey(LXRegBranch branch, const std::string& path,
                                     LXRegAccess access) {
  if (path.empty()) return Done(kLXRegBadPath);
  if (path.size() > kMaxKeyPath) return Done(kLXRegPathTooLong);
  int32_t status = kLXRegOk;
  HKEY root = CLXRegDataAccessor::Instance().GetRootKey(branch, access, &status);
  if (root == nullptr) return Done(kLXRegBadPath);
  HKEY key = nullptr;
  LSTATUS result = RegOpenKeyExA(root, path.c_str(), 0, GetAccessRights(access), &key);
  if (result != ERROR_SUCCESS) {
    if (key != nullptr) RegCloseKey(key);
    return Done(result == ERROR_KEY_DELETED ? kLXRegNotOpen : result);
  }
  Close();
  m_key = key;
  m_keyPath = path;
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::CreateKey(LXRegBranch branch, const std::string& path,
                                       LXRegAccess access, uint32_t* created,
                                       const char* keyClass) {
  if (path.empty()) return Done(kLXRegBadPath);
  if (path.size() > kMaxKeyPath) return Done(kLXRegPathTooLong);
  int32_t status = kLXRegOk;
  HKEY root = CLXRegDataAccessor::Instance().GetRootKey(branch, access, &status);
  if (root == nullptr) return Done(kLXRegBadPath);
  HKEY key = nullptr;
  DWORD disposition = 0;
  LSTATUS result = RegCreateKeyExA(root, path.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE,
                                   GetAccessRights(access), nullptr, &key, &disposition);
  if (result != ERROR_SUCCESS) {
    if (key != nullptr) RegCloseKey(key);
    return Done(result);
  }
  if (created != nullptr) *created = disposition == REG_CREATED_NEW_KEY ? 1 : 0;
  Close();
  m_key = key;
  m_keyPath = path;
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::Open(LXRegBranch branch, LXRegAccess access) {
  m_status = kLXRegOk;
  if (OpenOrCreate(branch, GetBranchPath(branch), access, false, nullptr, nullptr) == kLXRegOk) {
    m_branch = branch;
  }
  return m_status;
}

int32_t CLXAppParameterNode::Create(LXRegBranch branch, LXRegAccess access, uint32_t* created,
                                    const char* keyClass) {
  m_status = kLXRegOk;
  if (OpenOrCreate(branch, GetBranchPath(branch), access, true, created, keyClass) == kLXRegOk) {
    m_branch = branch;
  }
  return m_status;
}

int32_t CLXAppParameterNode::MakeChild(const char* name, LXRegAccess access,
                                       CLXAppParameterNode** child, bool create, uint32_t* created,
                                       const char* keyClass) {
  m_status = kLXRegOk;
  if (child != nullptr) *child = nullptr;
  if (Empty(name)) return Done(kLXRegBadPath);
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  auto* made = new (std::nothrow) CLXAppParameterNode(*this);
  if (made == nullptr) return Done(kLXRegNoMemory);
  std::string path = m_keyPath + "\\" + name;
  int32_t result;
  if (create) {
    result = path.size() > kMaxChildPath
                 ? kLXRegPathTooLong
                 : made->CreateKey(m_branch, path, access, created, keyClass);
  } else {
    result = made->OpenKey(m_branch, path, access);
  }
  if (result != kLXRegOk) {
    delete made;
    return Done(result);
  }
  if (child != nullptr) {
    *child = made;  // from here the caller owns it
  } else {
    delete made;
  }
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::OpenChild(const char* name, LXRegAccess access, ILXDataNode** child) {
  CLXAppParameterNode* made = nullptr;
  int32_t status = MakeChild(name, access, &made, false, nullptr, nullptr);
  if (child != nullptr) *child = made;
  return status;
}

ILXDataNode* CLXAppParameterNode::OpenChildNode(const char* name, LXRegAccess access,
                                                int32_t* status) {
  ILXDataNode* child = nullptr;
  int32_t result = OpenChild(name, access, &child);
  if (status != nullptr) *status = result;
  return child;
}

int32_t CLXAppParameterNode::CreateChild(const char* name, LXRegAccess access, ILXDataNode** child,
                                         uint32_t* created, const char* keyClass) {
  CLXAppParameterNode* made = nullptr;
  int32_t status = MakeChild(name, access, &made, true, created, keyClass);
  if (child != nullptr) *child = made;
  return status;
}

ILXDataNode* CLXAppParameterNode::CreateChildNode(const char* name, LXRegAccess access,
                                                  int32_t* status, uint32_t* created,
                                                  const char* keyClass) {
  ILXDataNode* child = nullptr;
  int32_t result = CreateChild(name, access, &child, created, keyClass);
  if (status != nullptr) *status = result;
  return child;
}

int32_t CLXAppParameterNode::OpenSubNode(const char* name, LXRegAccess access,
                                         CLXAppParameterNode** child) {
  return MakeChild(name, access, child, false, nullptr, nullptr);
}

int32_t CLXAppParameterNode::CreateSubNode(const char* name, LXRegAccess access,
                                           CLXAppParameterNode** child, uint32_t* created,
                                           const char* keyClass) {
  return MakeChild(name, access, child, true, created, keyClass);
}

int32_t CLXAppParameterNode::DeleteNode() {
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  uint32_t children = 0;
  int32_t status = CountChildren(&children);
  if (status != kLXRegOk) return Done(status);
  if (children != 0) return Done(kLXRegHasChildren);
  int32_t ignored = kLXRegOk;
  HKEY root = CLXRegDataAccessor::Instance().GetRootKey(m_branch, kLXRegAccess_Read, &ignored);
  LSTATUS result = root != nullptr ? RegDeleteKeyA(root, m_keyPath.c_str()) : ERROR_INVALID_HANDLE;
  if (result != ERROR_SUCCESS) return Done(result);
  Close();
  m_keyPath.clear();
  m_branch = kLXRegBranch_None;
  m_version = 0;
  m_flavor.clear();
  return Done(kLXRegOk);
}

// ---- values -------------------------------------------------------------------------------

int32_t CLXAppParameterNode::QueryValue(const char* name, const char** data, DWORD* type,
                                        DWORD* size) {
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  DWORD room = 1024;
  m_scratch.assign(room + 1, 0);
  *size = room;
  LSTATUS result =
      RegQueryValueExA(m_key, name, nullptr, type, reinterpret_cast<BYTE*>(m_scratch.data()), size);
  if (result == ERROR_MORE_DATA) {
    room = 2 * *size;
    m_scratch.assign(room + 1, 0);
    *size = room;
    result = RegQueryValueExA(m_key, name, nullptr, type, reinterpret_cast<BYTE*>(m_scratch.data()),
                              size);
  }
  if (result == ERROR_FILE_NOT_FOUND) return Done(kLXRegValueMissing);
  if (result != ERROR_SUCCESS) return Done(result);
  // A text stored without its terminator still ends inside the block.
  m_scratch[*size] = '\0';
  *data = m_scratch.data();
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::GetDwordValue(const char* name, uint32_t* value) {
  if (Empty(name)) return Done(kLXRegNothingDone);
  const char* data = nullptr;
  DWORD type = REG_NONE, size = 0;
  int32_t status = QueryValue(name, &data, &type, &size);
  uint32_t number = 0;
  if (status == kLXRegOk) std::memcpy(&number, data, sizeof number);
  if (value != nullptr) *value = number;
  std::vector<char>().swap(m_scratch);
  if (status != kLXRegOk) return status;
  return Done(type == REG_DWORD ? kLXRegOk : kLXRegWrongType);
}

int32_t CLXAppParameterNode::GetStringValue(const char* name, const char** text) {
  const char* data = nullptr;
  DWORD type = REG_NONE, size = 0;
  int32_t status = QueryValue(name, &data, &type, &size);
  if (status != kLXRegOk) return status;
  if (type != REG_SZ) return Done(kLXRegWrongType);
  if (text != nullptr) *text = data;
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::SetDwordValue(const char* name, uint32_t value) {
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  if (Empty(name) || std::strlen(name) > kMaxValueName) return Done(kLXRegNothingDone);
  LSTATUS result = RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                  sizeof value);
  return Done(result);
}

int32_t CLXAppParameterNode::SetStringValue(const char* name, const char* text) {
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  if (text == nullptr) return Done(kLXRegNoText);
  if (name != nullptr && std::strlen(name) > kMaxValueName) return Done(kLXRegNothingDone);
  LSTATUS result = RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::strlen(text) + 1));
  return Done(result);
}

bool CLXAppParameterNode::HasValue(const char* name) {
  if (m_key == nullptr) {
    Done(kLXRegNotOpen);
    return false;
  }
  if (Empty(name)) {
    Done(kLXRegOk);
    return true;
  }
  LSTATUS result = RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, nullptr);
  Done(result == ERROR_FILE_NOT_FOUND ? kLXRegValueMissing : result);
  return result == ERROR_SUCCESS;
}

int32_t CLXAppParameterNode::DeleteValue(const char* name) {
  if (Empty(name)) return Done(kLXRegNothingDone);
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  LSTATUS result = RegDeleteValueA(m_key, name);
  return Done(result == ERROR_FILE_NOT_FOUND ? kLXRegValueMissing : result);
}

void CLXAppParameterNode::FreeNameList() {
  m_nameList.clear();
  m_names.clear();
}

int32_t CLXAppParameterNode::Enumerate(bool values, char*** list, uint32_t* count) {
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  // Sub-key names hold up to 255 characters, value names up to 16383.
  std::vector<char> name(values ? 16384 : 264);
  auto read = [&](DWORD index, DWORD* length) {
    *length = static_cast<DWORD>(name.size());
    return values ? RegEnumValueA(m_key, index, name.data(), length, nullptr, nullptr, nullptr,
                                  nullptr)
                  : RegEnumKeyExA(m_key, index, name.data(), length, nullptr, nullptr, nullptr,
                                  nullptr);
  };
  uint32_t counted = 0;
  for (;; ++counted) {
    DWORD length = 0;
    LSTATUS result = read(counted, &length);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) return Done(result);
  }
  if (count != nullptr) *count = counted;
  if (counted == 0) return Done(kLXRegOk);  // the caller's list stays as it was
  FreeNameList();
  int32_t status = kLXRegOk;
  for (DWORD index = 0;; ++index) {
    DWORD length = 0;
    LSTATUS result = read(index, &length);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      status = result;
      break;
    }
    if (index >= counted) {  // more entries than counted: the key changed meanwhile
      status = kLXRegNoMemory;
      break;
    }
    m_names.emplace_back(name.data(), length);
  }
  for (std::string& n : m_names) m_nameList.push_back(n.data());
  if (count != nullptr) *count = static_cast<uint32_t>(m_names.size());
  if (list != nullptr) *list = m_nameList.empty() ? nullptr : m_nameList.data();
  return Done(status);
}

int32_t CLXAppParameterNode::EnumValueNames(char*** list, uint32_t* count) {
  return Enumerate(true, list, count);
}

int32_t CLXAppParameterNode::EnumChildNames(char*** list, uint32_t* count) {
  return Enumerate(false, list, count);
}

int32_t CLXAppParameterNode::CountChildren(uint32_t* count) {
  *count = 0;
  for (DWORD index = 0;; ++index) {
    char name[264];
    DWORD length = sizeof name;
    LSTATUS result = RegEnumKeyExA(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return kLXRegOk;
    if (result != ERROR_SUCCESS) return result;
    ++*count;
  }
}

int32_t CLXAppParameterNode::CountValues(uint32_t* count) {
  *count = 0;
  for (DWORD index = 0;; ++index) {
    std::vector<char> name(16384);
    DWORD length = static_cast<DWORD>(name.size());
    LSTATUS result =
        RegEnumValueA(m_key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return kLXRegOk;
    if (result != ERROR_SUCCESS) return result;
    ++*count;
  }
}

int32_t CLXAppParameterNode::GetValue(const char* name, const char** text, uint32_t* number,
                                      uint32_t* kind) {
  int32_t status = GetStringValue(name, text);
  if (status == kLXRegOk) {
    if (kind != nullptr) *kind = kLXRegKindText;
    return status;
  }
  if (status != kLXRegWrongType) return status;
  status = GetDwordValue(name, number);
  if (status == kLXRegOk && kind != nullptr) *kind = kLXRegKindNumber;
  return status;
}

int32_t CLXAppParameterNode::CopyValuesFrom(CLXAppParameterNode* source) {
  char** names = nullptr;
  uint32_t count = 0;
  int32_t status = source->EnumValueNames(&names, &count);
  if (status != kLXRegOk || count == 0) return Done(status);
  // The source's list lives until its next enumeration; its value reads do not touch it.
  std::vector<std::string> copy(names, names + count);
  for (const std::string& name : copy) {
    const char* text = nullptr;
    uint32_t number = 0, kind = 0;
    status = source->GetValue(name.c_str(), &text, &number, &kind);
    if (status != kLXRegOk) return Done(status);
    status = kind == kLXRegKindNumber ? SetDwordValue(name.c_str(), number)
                                      : SetStringValue(name.c_str(), text);
    if (status != kLXRegOk) return status;
  }
  return Done(kLXRegOk);
}

int32_t CLXAppParameterNode::SetFlavorName(const std::string& name) {
  m_flavor = name;
  return kLXRegOk;
}

// ---- levels -------------------------------------------------------------------------------

int32_t CLXAppParameterNode::OpenOrCreate(LXRegBranch branch, const std::string& path,
                                          LXRegAccess access, bool create, uint32_t* created,
                                          const char* keyClass) {
  if (path.empty()) return m_status;  // the path's own status
  return create ? CreateKey(branch, path, access, created, keyClass)
                : OpenKey(branch, path, access);
}

int32_t CLXAppParameterNode::HandOver(CLXAppParameterNode* node, int32_t status,
                                      CLXAppParameterNode** child) {
  if (child != nullptr) {
    *child = node;  // from here the caller owns it
  } else {
    delete node;
  }
  return Done(status);
}

int32_t CLXBranchNode::MakeVersionNode(const char* name, LXRegAccess access,
                                       CLXAppParameterNode** child, bool create, uint32_t* created,
                                       const char* keyClass) {
  if (child != nullptr) *child = nullptr;
  if (Empty(name)) return Done(kLXRegBadPath);
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  int32_t status = kLXRegOk;
  CLXVersionNode* node =
      create ? CreateVersionNode(m_branch, VersionOf(name), access, created, keyClass, &status)
             : OpenVersionNode(m_branch, VersionOf(name), access, &status);
  return HandOver(node, status, child);
}

int32_t CLXBranchNode::OpenSubNode(const char* name, LXRegAccess access,
                                   CLXAppParameterNode** child) {
  return MakeVersionNode(name, access, child, false, nullptr, nullptr);
}

int32_t CLXBranchNode::CreateSubNode(const char* name, LXRegAccess access,
                                     CLXAppParameterNode** child, uint32_t* created,
                                     const char* keyClass) {
  return MakeVersionNode(name, access, child, true, created, keyClass);
}

int32_t CLXVersionNode::MakeVersion(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                    bool create, uint32_t* created, const char* keyClass) {
  m_status = kLXRegOk;
  if (OpenOrCreate(branch, GetVersionPath(branch, version), access, create, created, keyClass) ==
      kLXRegOk) {
    m_branch = branch;
    m_version = version;
  }
  return m_status;
}

int32_t CLXVersionNode::OpenVersion(LXRegBranch branch, uint32_t version, LXRegAccess access) {
  return MakeVersion(branch, version, access, false, nullptr, nullptr);
}

int32_t CLXVersionNode::CreateVersion(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                      uint32_t* created, const char* keyClass) {
  return MakeVersion(branch, version, access, true, created, keyClass);
}

int32_t CLXVersionNode::MakeFlavorNode(const char* name, LXRegAccess access,
                                       CLXAppParameterNode** child, bool create, uint32_t* created,
                                       const char* keyClass) {
  if (child != nullptr) *child = nullptr;
  if (Empty(name)) return Done(kLXRegBadPath);
  if (m_key == nullptr) return Done(kLXRegNotOpen);
  int32_t status = kLXRegOk;
  CLXFlavorNode* node =
      create ? CreateFlavorNode(m_branch, m_version, name, access, created, keyClass, &status)
             : OpenFlavorNode(m_branch, m_version, name, access, &status);
  return HandOver(node, status, child);
}

int32_t CLXVersionNode::OpenSubNode(const char* name, LXRegAccess access,
                                    CLXAppParameterNode** child) {
  if (m_version < kFirstFlavorVersion) return CLXAppParameterNode::OpenSubNode(name, access, child);
  return MakeFlavorNode(name, access, child, false, nullptr, nullptr);
}

int32_t CLXVersionNode::CreateSubNode(const char* name, LXRegAccess access,
                                      CLXAppParameterNode** child, uint32_t* created,
                                      const char* keyClass) {
  if (m_version < kFirstFlavorVersion) {
    return CLXAppParameterNode::CreateSubNode(name, access, child, created, keyClass);
  }
  return MakeFlavorNode(name, access, child, true, created, keyClass);
}

// Opening takes any name; creating needs an edition group of the product metadata.
int32_t CLXFlavorNode::MakeFlavor(LXRegBranch branch, uint32_t version, const char* flavor,
                                  LXRegAccess access, bool create, uint32_t* created,
                                  const char* keyClass) {
  m_status = kLXRegOk;
  if (OpenOrCreate(branch, GetFlavorPath(branch, version, flavor, create), access, create, created,
                   keyClass) == kLXRegOk) {
    m_branch = branch;
    m_version = version;
    SetFlavorName(flavor);
  }
  return m_status;
}

int32_t CLXFlavorNode::OpenFlavor(LXRegBranch branch, uint32_t version, const char* flavor,
                                  LXRegAccess access) {
  return MakeFlavor(branch, version, flavor, access, false, nullptr, nullptr);
}

int32_t CLXFlavorNode::CreateFlavor(LXRegBranch branch, uint32_t version, const char* flavor,
                                    LXRegAccess access, uint32_t* created, const char* keyClass) {
  return MakeFlavor(branch, version, flavor, access, true, created, keyClass);
}

CLXAppParameterNode* OpenRegistryBranch(LXRegBranch branch, LXRegAccess access, int32_t* status) {
  CLXAppParameterNode* node = IsCommonBranch(branch) ? new (std::nothrow) CLXAppParameterNode
                                                     : new (std::nothrow) CLXBranchNode;
  if (node == nullptr) return Discard(node, kLXRegNoMemory, status);
  return Discard(node, node->Open(branch, access), status);
}

CLXVersionNode* OpenVersionNode(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                int32_t* status) {
  auto* node = new (std::nothrow) CLXVersionNode;
  if (node == nullptr) return Discard(node, kLXRegNoMemory, status);
  return Discard(node, node->OpenVersion(branch, version, access), status);
}

CLXVersionNode* CreateVersionNode(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                  uint32_t* created, const char* keyClass, int32_t* status) {
  auto* node = new (std::nothrow) CLXVersionNode;
  if (node == nullptr) return Discard(node, kLXRegNoMemory, status);
  return Discard(node, node->CreateVersion(branch, version, access, created, keyClass), status);
}

CLXFlavorNode* OpenFlavorNode(LXRegBranch branch, uint32_t version, const char* flavor,
                              LXRegAccess access, int32_t* status) {
  auto* node = new (std::nothrow) CLXFlavorNode;
  if (node == nullptr) return Discard(node, kLXRegNoMemory, status);
  return Discard(node, node->OpenFlavor(branch, version, flavor, access), status);
}

CLXFlavorNode* CreateFlavorNode(LXRegBranch branch, uint32_t version, const char* flavor,
                                LXRegAccess access, uint32_t* created, const char* keyClass,
                                int32_t* status) {
  auto* node = new (std::nothrow) CLXFlavorNode;
  if (node == nullptr) return Discard(node, kLXRegNoMemory, status);
  return Discard(node, node->CreateFlavor(branch, version, flavor, access, created, keyClass),
                 status);
}

bool GetCommonFilesPath(char* buffer) {
  if (buffer == nullptr) return false;
  buffer[0] = '\0';
  CLXAppParameterNode* node = OpenRegistryBranch(kLXRegBranch_Common, kLXRegAccess_Read, nullptr);
  if (node == nullptr) return false;
  const char* text = nullptr;
  bool copied = false;
  if (node->GetStringValue("CommonFilesPath", &text) == kLXRegOk && std::strlen(text) < 320) {
    std::memcpy(buffer, text, std::strlen(text) + 1);
    copied = true;
  }
  delete node;
  return copied;
}

bool GetLauncherDataFileName(char* buffer) {
  if (buffer == nullptr) return false;
  std::memcpy(buffer, "lxolauncher.dat", 16);
  return true;
}
