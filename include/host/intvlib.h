// intvlib: the host's interview engine as the module calls it. An interview is a module
// resource (interview, sections, subsections with their page scripts, page help); the engine
// shows one page at a time as a form of the module, keeps the history for Back, sends the
// module's page procedure its messages in their order, binds page controls to the page data
// and keeps page data and section records in the company file between sittings.
//
// Page script tokens (16-bit): a page id shows the page; 12 COND { ... } shows the block when
// the page procedure answers the condition true; 10 RADIO { ... } when that radio button was
// the one chosen on an earlier page; 11 { ... } is the else-block of the block before; 15 ends
// the interview; 0x7B7B and 0x7D7D are the braces; two zero tokens end the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/formlib.h"
#include "host/win.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct IvEngine;
struct IvSubsectState;
struct IvSectionState;

#pragma GCC visibility push(default)

class InterviewMgr;
class IvSection;
class IvSubsect;

constexpr uint32_t kResTypeInterview = 20;

// Page messages, in the order the engine sends them: 1 the page is about to be entered, 2
// bind its controls (the answer of MapFormData), 3 it is shown; leaving forward, 5 checks the
// page (0 holds it: a message was shown; -1 lets it go) and only then 4 commits it. A
// condition of the script is asked with message 0 and the condition's id as the page: a
// positive answer is true.
constexpr unsigned kIvMsgCondition = 0;
constexpr unsigned kIvMsgEnter = 1;
constexpr unsigned kIvMsgMapData = 2;
constexpr unsigned kIvMsgShown = 3;
constexpr unsigned kIvMsgCommit = 4;
constexpr unsigned kIvMsgCheck = 5;
constexpr int64_t kIvIgnored = -1;
constexpr int64_t kIvHold = 0;
constexpr int64_t kIvGoOn = -1;

// The frame's commands (objects of every page, sent to UserFormProc with event 13), its tabs
// (101 for the first subsection, 102 for the second ...) and its help.
constexpr int32_t kIvCmdNext = 54;
constexpr int32_t kIvCmdBack = 55;
constexpr int32_t kIvCmdLeave = 114;
constexpr int32_t kIvCmdHelp = 116;
constexpr int32_t kIvFirstTab = 101;

// Events of page controls (UserSubFormProc) and of the frame (UserFormProc): 11 validate a
// text field (non-zero refuses the text), 13 a button or radio button was hit, 15 a
// control's value changed, 79 passed on unchanged.
constexpr short kIvEventValidate = 11;
constexpr short kIvEventHit = 13;
constexpr short kIvEventChanged = 15;
constexpr short kIvEventPassOn = 79;

// Entries of MapFormData, one per input control of the page's form in the form's order,
// then kIvMapEnd. Offsets are byte offsets into the page data.
constexpr int32_t kIvMapText = 2;           // a text field of the form's maximum length, NUL ended
constexpr int32_t kIvMapCheck = 6;          // a byte
constexpr int32_t kIvMapDate = 7;           // a DateType32 value (4 bytes)
constexpr int32_t kIvMapTable = 9;          // a table with its row size and procedure
constexpr int32_t kIvMapAmount = 11;        // flag byte, then the 8-byte magnitude in cents
constexpr int32_t kIvMapRadio = 24;         // 16-bit: the chosen radio's value
constexpr int32_t kIvMapPickList = 32;      // the chosen item's id, 2 or 4 bytes wide
constexpr int32_t kIvMapName = 53;          // a text field
constexpr int32_t kIvMapAccountField = 90;  // an account's record number (4 bytes)
constexpr int32_t kIvMapAccountPicker = 103;  // an account's record number (4 bytes)
constexpr int32_t kIvMapEnd = 43399;

struct IvMapEntry {
  int32_t kind = kIvMapEnd;
  int32_t offset = 0;
  int32_t width = 0;                   // radios 2; pick lists 2 or 4; tables the row size
  PickListHandle list = nullptr;       // pick lists: the engine deletes it with the page
  TollaTableProc tableProc = nullptr;  // tables
};
inline IvMapEntry IvRadio(int32_t offset) { return {kIvMapRadio, offset, 2, nullptr, nullptr}; }
inline IvMapEntry IvPickList(int32_t offset, int32_t width, PickListHandle list) {
  return {kIvMapPickList, offset, width, list, nullptr};
}
inline IvMapEntry IvText(int32_t offset) { return {kIvMapText, offset, 0, nullptr, nullptr}; }
inline IvMapEntry IvCheck(int32_t offset) { return {kIvMapCheck, offset, 1, nullptr, nullptr}; }
inline IvMapEntry IvName(int32_t offset) { return {kIvMapName, offset, 0, nullptr, nullptr}; }
inline IvMapEntry IvAccountField(int32_t offset) {
  return {kIvMapAccountField, offset, 4, nullptr, nullptr};
}
inline IvMapEntry IvAmount(int32_t offset) { return {kIvMapAmount, offset, 9, nullptr, nullptr}; }
inline IvMapEntry IvDate(int32_t offset) { return {kIvMapDate, offset, 4, nullptr, nullptr}; }
inline IvMapEntry IvAccountPicker(int32_t offset) {
  return {kIvMapAccountPicker, offset, 4, nullptr, nullptr};
}
inline IvMapEntry IvTable(int32_t rowSize, TollaTableProc proc) {
  return {kIvMapTable, 0, rowSize, nullptr, proc};
}
inline IvMapEntry IvMapEndEntry() { return {}; }

// A data dictionary of page data and section records: (kind, extra, offset) rows in stored
// order. Kinds: 1 character array of extra bytes, 2 16-bit, 3 and 4 32-bit, 10 date, 11 an
// amount of the old layout (32-bit cents), 12 an amount (flag byte and 8-byte magnitude), 14
// four bytes not used (written as zero), 18 and 43 an account reference (its 32-bit record
// number), 19 a byte; 26 (extra 1) is a version boundary: fields after it were added by a
// later version, and a record written before them leaves them as they are.
struct IvDictEntry {
  int16_t kind;
  int16_t extra;
  int16_t offset;
};
constexpr int16_t kIvDictChars = 1;
constexpr int16_t kIvDictInt16 = 2;
constexpr int16_t kIvDictInt32 = 3;
constexpr int16_t kIvDictUInt32 = 4;
constexpr int16_t kIvDictDate = 10;
constexpr int16_t kIvDictOldAmount = 11;
constexpr int16_t kIvDictAmount = 12;
constexpr int16_t kIvDictUnused4 = 14;
constexpr int16_t kIvDictAccount = 18;
constexpr int16_t kIvDictByte = 19;
constexpr int16_t kIvDictVersion = 26;
constexpr int16_t kIvDictOldAccount = 43;

// The version page data is written with, and what UpdateIVSubsects compares.
constexpr short kIvCurrentVersion = 800;

// One upgrade of a subsection's stored page data: data written before the version is read
// with the old dictionary and written again with the new one.
struct IvUpdateEntry {
  short subsection;
  short version;
  const IvDictEntry* oldDict;
  size_t oldCount;
  const IvDictEntry* newDict;
  size_t newCount;
  int32_t recordTag;
};
// Runs the upgrades in order over the open company file's page data; answers how many
// records were rewritten.
short UpdateIVSubsects(const IvUpdateEntry* entries, size_t count, uint32_t flags);
// A subsection's stored page data without its object, for the conversions of stored data:
// read through the dictionary into a block of size bytes (100 found, with the version it was
// written with; 2 absent; 0 unreadable), or written back under the version given.
short ReadIVSubsectData(short subsection, const IvDictEntry* dict, size_t count, void* data,
                        uint32_t size, short* version);
bool WriteIVSubsectData(short subsection, short version, const IvDictEntry* dict, size_t count,
                        const void* data, uint32_t size);

// The module's section maker: message 0 makes the section (it adds itself and its
// subsections to the manager), message 1 saves and removes it.
using IvCreateProc = void (*)(InterviewMgr* manager, unsigned int message);
constexpr unsigned kIvCreate = 0;
constexpr unsigned kIvDestroy = 1;

class IvSubsect {
 public:
  IvSubsect(IvSection* section, HINSTANCE instance, short id);
  virtual ~IvSubsect();
  IvSubsect(const IvSubsect&) = delete;
  IvSubsect& operator=(const IvSubsect&) = delete;

  // The page procedure: a page (or condition) id, a message and the page data.
  virtual int64_t PageProc(short page, unsigned message, void* data);
  // Frame events: the base carries out Next, Back, Leave, the tabs and the help.
  virtual int64_t UserFormProc(HWND form, short event, int32_t object, intptr_t param);
  // Page control events: the base answers 0.
  virtual int64_t UserSubFormProc(HWND form, short event, int32_t object, intptr_t param);
  virtual void ResetPageData() = 0;
  virtual uint32_t ReturnDataSize() { return 0; }
  // The page data block (zero-filled); FreeHData releases it.
  virtual void* AllocHData();
  virtual void FreeHData();
  virtual short SavePageData() = 0;
  virtual short RestorePageData() = 0;
  virtual short GetLatestVersion() { return kIvCurrentVersion; }
  // The page to resume at in a new sitting: the base answers the page shown last.
  virtual short GetResumePage();

  short GetId() const { return m_id; }
  IvSection* GetSection() const { return m_section; }
  HINSTANCE GetInstance() const { return m_instance; }
  void* GetPageData() const { return m_pageData; }
  // The page shown (0 before any) and the page the engine goes to when it moves on: a
  // procedure that sets it on leaving a page (messages 5 and 4) chooses the page that
  // follows; set before the subsection is entered it is the page it starts at.
  short GetCurrentPage() const;
  short GetNextPage() const;
  void SetNextPage(short page);
  // Clears the page history, so that the subsection starts at its first page.
  void ClearPageHistory();

  // Binds the page's controls to page data; 1 when every entry found its control.
  int64_t MapFormData(const std::vector<IvMapEntry>& entries);
  void InsertStrings(int32_t object, const char* s1, const char* s2 = nullptr,
                     const char* s3 = nullptr);
  // The form of the page shown (null between pages).
  HWND GetFormMgr() const;
  void EnableNextButton(bool on);
  // After the current event, goes to the next page at once (no check, no commit).
  void PostNextSlide();
  // After the current event, leaves the subsection forward (the next one) or back.
  void ExitSubsection(short forward);
  // After the current event, ends the interview (its data are saved).
  void ExitInterview();
  bool CondCheck(short id);
  // Page data through a dictionary into (out of) the company file; 100 found, 2 absent.
  short SaveHDataI(const IvDictEntry* dict, size_t count);
  short RestoreHDataI(const IvDictEntry* dict, size_t count);

 protected:
  void* m_pageData = nullptr;

 private:
  friend struct IvEngine;
  IvSection* m_section;
  HINSTANCE m_instance;
  short m_id;
  std::unique_ptr<IvSubsectState> m_state;
};

class IvSection {
 public:
  IvSection(InterviewMgr* manager, HINSTANCE instance, short id);
  virtual ~IvSection();
  IvSection(const IvSection&) = delete;
  IvSection& operator=(const IvSection&) = delete;

  virtual bool RequiresCompletion() { return false; }
  virtual short SaveSectInfo() { return 1; }
  virtual short RestoreSectInfo() { return 1; }
  virtual HFONT GetTitleFont() { return nullptr; }

  short GetId() const { return m_id; }
  InterviewMgr* GetManager() const { return m_manager; }
  HINSTANCE GetInstance() const { return m_instance; }
  short GetCurrentSubsectionIndex() const { return m_current; }
  void SetCurrentSubsectionIndex(short index) { m_current = index; }
  uint32_t GetBID() const { return m_bid; }
  void SetBID(uint32_t bid) { m_bid = bid; }
  IvSubsect* GetSubsectionN(short index) const;
  short GetSubsectionCount() const { return static_cast<short>(m_subsects.size()); }
  // The section record (record kind 22, keyed by the section id) through a dictionary over
  // data of size bytes; Write answers non-zero when written, Read 100 found and 2 absent.
  unsigned char WriteSectRecord(const IvDictEntry* dict, size_t count, const void* data,
                                uint32_t size);
  short ReadSectRecord(const IvDictEntry* dict, size_t count, void* data, uint32_t size);

 private:
  friend class InterviewMgr;
  InterviewMgr* m_manager;
  HINSTANCE m_instance;
  short m_id;
  short m_current = 0;
  uint32_t m_bid = 0;
  std::vector<IvSubsect*> m_subsects;  // borrowed: the section's own members
};

class InterviewMgr {
 public:
  InterviewMgr();
  virtual ~InterviewMgr();
  InterviewMgr(const InterviewMgr&) = delete;
  InterviewMgr& operator=(const InterviewMgr&) = delete;

  virtual HFONT GetTitleFont() { return nullptr; }
  virtual void GotoSubsection(short id, short direction);
  virtual int64_t IvMajorTabProc(HWND tabWindow, short message, int32_t tab, intptr_t flags);
  // Tab message 3 switches to the tab's subsection.
  virtual int64_t IvMinorTabProc(HWND tabWindow, short message, int32_t tab, intptr_t flags);
  virtual int32_t FlagQuery(short id) { return id == 0 ? 0 : 19902; }
  virtual void Finish() {}
  virtual void SaveIvInfo() {}
  virtual void RestoreIvInfo() {}

  void RegisterIvCreateProc(IvCreateProc proc);
  // Reads the interview resource of the module; false when it is absent or malformed.
  bool LoadFromResource(HINSTANCE module, int32_t id);
  // Runs the interview until it ends; answers 1 when it ran.
  short RunInterview();
  void AddSection(IvSection* section, uint16_t position);
  // Adds a subsection of the loaded resource to the section; its page data are allocated
  // and restored at once.
  void AddSubsection(short sectionId, IvSubsect* subsection);
  IvSubsect* GetSubsection(short id) const;
  IvSection* FindSection(short id) const;
  void RemoveSection(IvSection* section);
  void SwitchSubsection(short index, short direction);
  // The manager whose page a window shows; null for any other window.
  static InterviewMgr* FromWindow(HWND window);

 private:
  friend class IvSubsect;
  friend class IvSection;
  std::unique_ptr<IvEngine> m_engine;
};

#pragma GCC visibility pop
