// The registry parameter tree: typed, status-keeping access to the host's installation
// settings below the maker's key ("Software\Brenvo"): a node per open key, for a branch
// (product or common, machine or user), a product version below a branch (6.0 to 40.0), a
// flavour below a version (an edition group of the product metadata), or a plain sub-key.
// Every operation answers a status and leaves it in the node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/winreg.h"

using LXRegBranch = uint32_t;
constexpr LXRegBranch kLXRegBranch_Product = 0;
constexpr LXRegBranch kLXRegBranch_Common = 2;
constexpr LXRegBranch kLXRegBranch_UserProduct = 3;
constexpr LXRegBranch kLXRegBranch_UserCommon = 4;
constexpr LXRegBranch kLXRegBranch_None = 9;

using LXRegAccess = uint32_t;
constexpr LXRegAccess kLXRegAccess_Read = 0;
constexpr LXRegAccess kLXRegAccess_All = 1;
constexpr LXRegAccess kLXRegAccess_ReadWrite = 2;
constexpr LXRegAccess kLXRegAccess_Read32 = 3;  // the 32-bit registry view

// Statuses of the tree; positive values besides 1 and 3 are Windows error codes passed on.
constexpr int32_t kLXRegOk = 0;
constexpr int32_t kLXRegNothingDone = 1;
constexpr int32_t kLXRegValueMissing = 3;
constexpr int32_t kLXRegBadPath = -1;
constexpr int32_t kLXRegNotOpen = -2;
constexpr int32_t kLXRegNoMemory = -3;
constexpr int32_t kLXRegBadVersion = -4;
constexpr int32_t kLXRegBadFlavor = -5;
constexpr int32_t kLXRegWrongType = -6;
constexpr int32_t kLXRegNoText = -7;
constexpr int32_t kLXRegPathTooLong = -11;
constexpr int32_t kLXRegHasChildren = -12;

constexpr uint32_t kLXRegKindText = 0;
constexpr uint32_t kLXRegKindNumber = 1;

bool IsCommonBranch(LXRegBranch branch);
REGSAM GetAccessRights(LXRegAccess access);

// Texts and lists a node hands out belong to the node: a text until the node's next value
// read, path computation or destruction, a list until its next enumeration.
class ILXDataNode {
 public:
  virtual int32_t GetDwordValue(const char* name, uint32_t* value) = 0;
  virtual int32_t GetStringValue(const char* name, const char** text) = 0;
  virtual int32_t SetDwordValue(const char* name, uint32_t value) = 0;
  virtual int32_t SetStringValue(const char* name, const char* text) = 0;
  virtual bool HasValue(const char* name) = 0;
  virtual int32_t DeleteValue(const char* name) = 0;
  virtual int32_t EnumValueNames(char*** list, uint32_t* count) = 0;
  virtual int32_t EnumChildNames(char*** list, uint32_t* count) = 0;
  virtual int32_t DeleteNode() = 0;
  // The child belongs to the caller, who deletes it.
  virtual int32_t OpenChild(const char* name, LXRegAccess access, ILXDataNode** child) = 0;
  virtual ILXDataNode* OpenChildNode(const char* name, LXRegAccess access, int32_t* status) = 0;
  virtual int32_t CreateChild(const char* name, LXRegAccess access, ILXDataNode** child,
                              uint32_t* created, const char* keyClass) = 0;
  virtual ILXDataNode* CreateChildNode(const char* name, LXRegAccess access, int32_t* status,
                                       uint32_t* created, const char* keyClass) = 0;
  virtual const char* GetKeyPath() = 0;
  virtual bool AlwaysTrue() = 0;
  virtual ~ILXDataNode() = default;
};

class CLXAppParameterNode : public ILXDataNode {
 public:
  CLXAppParameterNode() = default;
  // For children: branch, version, key path and flavour name of the parent; no key.
  CLXAppParameterNode(const CLXAppParameterNode& parent);
  CLXAppParameterNode& operator=(const CLXAppParameterNode&) = delete;
  ~CLXAppParameterNode() override;

  int32_t GetDwordValue(const char* name, uint32_t* value) override;
  int32_t GetStringValue(const char* name, const char** text) override;
  int32_t SetDwordValue(const char* name, uint32_t value) override;
  int32_t SetStringValue(const char* name, const char* text) override;
  bool HasValue(const char* name) override;
  int32_t DeleteValue(const char* name) override;
  int32_t EnumValueNames(char*** list, uint32_t* count) override;
  int32_t EnumChildNames(char*** list, uint32_t* count) override;
  int32_t DeleteNode() override;
  int32_t OpenChild(const char* name, LXRegAccess access, ILXDataNode** child) override;
  ILXDataNode* OpenChildNode(const char* name, LXRegAccess access, int32_t* status) override;
  int32_t CreateChild(const char* name, LXRegAccess access, ILXDataNode** child, uint32_t* created,
                      const char* keyClass) override;
  ILXDataNode* CreateChildNode(const char* name, LXRegAccess access, int32_t* status,
                               uint32_t* created, const char* keyClass) override;
  const char* GetKeyPath() override { return m_keyPath.c_str(); }
  bool AlwaysTrue() override { return true; }

  // Kind 0 with the text for a text value, kind 1 with the number for a DWORD value.
  virtual int32_t GetValue(const char* name, const char** text, uint32_t* number, uint32_t* kind);
  // The next level of the tree: plain children here, versions below a branch, flavours
  // below a version (from 12.0 on).
  virtual int32_t OpenSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child);
  virtual int32_t CreateSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child,
                                uint32_t* created, const char* keyClass);
  // Every text and DWORD value of the source into this key; other types stop it with -6.
  virtual int32_t CopyValuesFrom(CLXAppParameterNode* source);
  virtual int32_t Open(LXRegBranch branch, LXRegAccess access);
  virtual int32_t Create(LXRegBranch branch, LXRegAccess access, uint32_t* created,
                         const char* keyClass);

  int32_t GetStatus() const { return m_status; }
  LXRegBranch GetBranch() const { return m_branch; }
  uint32_t GetVersion() const { return m_version; }
  const std::string& GetFlavorName() const { return m_flavor; }
  bool IsOpen() const { return m_key != nullptr; }

 protected:
  // The paths of a branch, a version key and a flavour key; empty with the status set when
  // there is none.
  std::string GetBranchPath(LXRegBranch branch);
  std::string GetVersionPath(LXRegBranch branch, uint32_t version);
  std::string GetFlavorPath(LXRegBranch branch, uint32_t version, const char* flavor, bool check);
  int32_t MakeChild(const char* name, LXRegAccess access, CLXAppParameterNode** child, bool create,
                    uint32_t* created, const char* keyClass);
  int32_t OpenKey(LXRegBranch branch, const std::string& path, LXRegAccess access);
  int32_t CreateKey(LXRegBranch branch, const std::string& path, LXRegAccess access,
                    uint32_t* created, const char* keyClass);
  // OpenKey or CreateKey of a computed path; an empty path keeps the status its computation
  // left.
  int32_t OpenOrCreate(LXRegBranch branch, const std::string& path, LXRegAccess access, bool create,
                       uint32_t* created, const char* keyClass);
  // The node into the child slot (or deleted when there is none); the status is stored.
  int32_t HandOver(CLXAppParameterNode* node, int32_t status, CLXAppParameterNode** child);
  int32_t CountChildren(uint32_t* count);
  int32_t CountValues(uint32_t* count);
  // The value into the scratch block, with one zero byte after its data.
  int32_t QueryValue(const char* name, const char** data, DWORD* type, DWORD* size);
  int32_t SetFlavorName(const std::string& name);
  void FreeNameList();
  int32_t Done(int32_t status) { return m_status = status; }
  void Close();

  HKEY m_key = nullptr;
  std::string m_keyPath;  // at most 261 characters
  LXRegBranch m_branch = kLXRegBranch_None;
  uint32_t m_version = 0;
  std::string m_flavor;
  int32_t m_status = kLXRegOk;
  std::vector<char> m_scratch;
  std::vector<std::string> m_names;
  std::vector<char*> m_nameList;

 private:
  int32_t Enumerate(bool values, char*** list, uint32_t* count);
};

class CLXBranchNode : public CLXAppParameterNode {
 public:
  // The name is a version ("30" or "30.0").
  int32_t OpenSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child) override;
  int32_t CreateSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child,
                        uint32_t* created, const char* keyClass) override;

 private:
  int32_t MakeVersionNode(const char* name, LXRegAccess access, CLXAppParameterNode** child,
                          bool create, uint32_t* created, const char* keyClass);
};

class CLXVersionNode : public CLXAppParameterNode {
 public:
  // From version 12 on the name is a flavour; creating one needs it to be an edition group.
  int32_t OpenSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child) override;
  int32_t CreateSubNode(const char* name, LXRegAccess access, CLXAppParameterNode** child,
                        uint32_t* created, const char* keyClass) override;
  int32_t OpenVersion(LXRegBranch branch, uint32_t version, LXRegAccess access);
  int32_t CreateVersion(LXRegBranch branch, uint32_t version, LXRegAccess access, uint32_t* created,
                        const char* keyClass);

 private:
  int32_t MakeVersion(LXRegBranch branch, uint32_t version, LXRegAccess access, bool create,
                      uint32_t* created, const char* keyClass);
  int32_t MakeFlavorNode(const char* name, LXRegAccess access, CLXAppParameterNode** child,
                         bool create, uint32_t* created, const char* keyClass);
};

class CLXFlavorNode : public CLXAppParameterNode {
 public:
  int32_t OpenFlavor(LXRegBranch branch, uint32_t version, const char* flavor, LXRegAccess access);
  int32_t CreateFlavor(LXRegBranch branch, uint32_t version, const char* flavor, LXRegAccess access,
                       uint32_t* created, const char* keyClass);

 private:
  int32_t MakeFlavor(LXRegBranch branch, uint32_t version, const char* flavor, LXRegAccess access,
                     bool create, uint32_t* created, const char* keyClass);
};

// The one accessor, made on first use and kept until the module is unloaded.
class CLXRegDataAccessor {
 public:
  static CLXRegDataAccessor& Instance();
  virtual ~CLXRegDataAccessor() = default;
  // HKEY_LOCAL_MACHINE for the machine branches, HKEY_CURRENT_USER for the user's, none else.
  HKEY GetRootKey(LXRegBranch branch, LXRegAccess access, int32_t* status);

 protected:
  CLXRegDataAccessor() = default;
  virtual void Initialise() {}
};

// Factories: the node belongs to the caller; none when it could not be opened or made. The
// status may be null.
CLXAppParameterNode* OpenRegistryBranch(LXRegBranch branch, LXRegAccess access, int32_t* status);
CLXVersionNode* OpenVersionNode(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                int32_t* status);
CLXVersionNode* CreateVersionNode(LXRegBranch branch, uint32_t version, LXRegAccess access,
                                  uint32_t* created, const char* keyClass, int32_t* status);
CLXFlavorNode* OpenFlavorNode(LXRegBranch branch, uint32_t version, const char* flavor,
                              LXRegAccess access, int32_t* status);
CLXFlavorNode* CreateFlavorNode(LXRegBranch branch, uint32_t version, const char* flavor,
                                LXRegAccess access, uint32_t* created, const char* keyClass,
                                int32_t* status);

// The host's common-files folder (value "CommonFilesPath" of the common branch) into a buffer
// of 320 bytes; false, with the buffer empty, when it is not there or does not fit.
bool GetCommonFilesPath(char* buffer);
// "lxolauncher.dat" into the buffer (16 bytes).
bool GetLauncherDataFileName(char* buffer);
