// uicmd: host commands and the command map, command arguments, posting menu commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/appbase.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

class CAbstractEdListElement;
class LXCommandMap;

// Named arguments of a command, in the order they were put.
class CArguments {
 public:
  CArguments() = default;
  void PutString(const char* name, const char* value);
  void PutInt(const char* name, int32_t value);
  void PutEdListElem(const char* name, CAbstractEdListElement* element);
  bool GetString(const char* name, Util::TString& value) const;
  bool GetInt(const char* name, int32_t& value) const;
  // The list element put under the name, or null.
  CAbstractEdListElement* GetEdListElem(const char* name) const;
  bool Has(const char* name) const;
  const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

 private:
  std::vector<std::pair<std::string, std::string>> m_items;
  std::vector<std::pair<std::string, CAbstractEdListElement*>> m_elements;
};

class LXCommand {
 public:
  LXCommand(HINSTANCE instance, const char* name);
  virtual ~LXCommand();
  virtual long Execute(const CArguments& args, const LXCommandMap* map) = 0;
  const char* GetName() const { return m_name.c_str(); }
  HINSTANCE GetInstance() const { return m_instance; }

 private:
  HINSTANCE m_instance;
  std::string m_name;
};

class LXGenericCommand : public LXCommand {
 public:
  using Handler = std::function<long(const CArguments&, const LXCommandMap*)>;
  LXGenericCommand(HINSTANCE instance, const char* name, Handler handler);
  long Execute(const CArguments& args, const LXCommandMap* map) override;

 private:
  Handler m_handler;
};

// A command of a window: run on the form it is executed for (the front window when the host
// runs it by name).
class FormCommand : public LXCommand {
 public:
  FormCommand(HINSTANCE instance, const char* name) : LXCommand(instance, name) {}
  long Execute(const CArguments& args, const LXCommandMap* map) override;
  virtual long ExecuteOnForm(const CArguments& args, const LXCommandMap* map, HWND form) = 0;
};

// The host's command table. It owns the commands added to it.
class LXCommandMap {
 public:
  LXCommandMap() = default;
  ~LXCommandMap();
  LXCommandMap(const LXCommandMap&) = delete;
  LXCommandMap& operator=(const LXCommandMap&) = delete;
  // Takes the command; a second command of the same name is refused and deleted.
  bool Add(LXCommand* command);
  LXCommand* Find(const char* name) const;
  // Removes and deletes the commands that the module of this instance added.
  void RemoveCommandsOf(HINSTANCE instance);
  std::vector<std::string> Names() const;
  // Names of the commands added by the module of this instance, in the order added.
  std::vector<std::string> NamesOf(HINSTANCE instance) const;
  // Runs a command by name; -1 when there is none.
  long Execute(const char* name, const CArguments& args) const;

 private:
  std::vector<std::unique_ptr<LXCommand>> m_commands;
};

extern LXCommandMap LXCommands;

// The host's nudge highlighter: which feature to point the user at, by event name (its item
// list is empty, its number 0, where the module raises it).
class CNotifyNudgeHighlighter {
 public:
  explicit CNotifyNudgeHighlighter(std::string name, int32_t number = 0)
      : m_name(std::move(name)), m_number(number) {}
  const std::string& GetName() const { return m_name; }
  int32_t GetNumber() const { return m_number; }

 private:
  std::string m_name;
  int32_t m_number;
};
template <>
NotifyLinkedList* CNotify<CNotifyNudgeHighlighter>::s_pNotifyList;

// Runs "lxw:NAME?A=1&B=2" (or a plain name) through LXCommands; -1 when unknown. The host
// answers "lxbrowser" (url, showToolbar, modal, title, unique) itself: the address opens in
// the user's browser (1), or could not (0).
long ExecuteCommand(const char* commandWithArguments);
long ExecuteCommand(const char* name, const CArguments& args);

// Runs "lxw:NAME?A=1" (or a plain name) with the arguments besides those of its text, in the
// context of the front window: a window's command runs on it. -1 when unknown. The host
// answers "OpenAccountRegister" (the "Account" element's register window) itself.
long ExecuteCommandInCurrentContext(const char* commandWithArguments, const CArguments& args);

// Runs the command once the current handler has returned (a deferred message).
void ExecuteCommandDelayed(const char* commandWithArguments);

// Posts a host menu command to a window; the host handles it after the current handler.
void PostCommand(HWND window, int32_t command, int32_t arg1, int32_t arg2);

// A menu command as the host's menus send it.
struct MenuMessage {
  int32_t command = 0;
  int32_t arg1 = 0;
  int32_t arg2 = 0;
};
// Runs the host's menu command now, before returning.
void DoMenuCommand(const MenuMessage& message);
// ---- printing --------------------------------------------------------------------------------
// A print job of the host's print service: a report form of the host filled with the job's
// data items, printed to a PDF file in the host's print folder. The data items travel in the
// job's item block: first one 4-byte descriptor per field {u16 field id, u16 offset of its
// item from the block's start}, then the items, each {u16 type, u16 length, the bytes}; all
// little-endian. Type kPrintText is text (the host's text, its NUL counted in the length).

constexpr uint16_t kPrintText = 3;
constexpr uint32_t kPrintItemBlockSize = 1000;
constexpr size_t kPrintDescriptorSize = 4;

struct PrintItemDescriptor {
  uint16_t field;
  uint16_t offset;  // from the start of the data items, until the descriptors are placed
};

// Appends a data item of the field to data and its descriptor to descriptors; 0 when the
// items would outgrow what 16-bit offsets reach.
short AddDataToPrint(std::vector<PrintItemDescriptor>& descriptors, std::vector<uint8_t>& data,
                     const void* value, uint16_t length, uint16_t field, uint16_t type);

class PrintGeneric {
 public:
  // The job's settings in the print service's order: the report form, the font size (in
  // points; a value above 0xFFFF holds it in its high word), four layout values, the page width
  // in hundredths of an inch, three flags, the string list of the form's texts, and the module
  // whose texts they are.
  PrintGeneric(int32_t form, int32_t fontSize, int32_t value3, int32_t report, int32_t value5,
               int32_t value6, int32_t pageWidth, int32_t value8, int32_t value9, int32_t value10,
               short stringList, HINSTANCE instance);
  virtual ~PrintGeneric();
  PrintGeneric(const PrintGeneric&) = delete;
  PrintGeneric& operator=(const PrintGeneric&) = delete;

  // The fields of a one-page report, put into the item block; answers their number (0: none,
  // or the data could not be made).
  virtual short BuildPrintData() { return BuildFieldDataToPrint(); }
  // The page header fields of a report with rows.
  virtual short BuildFieldDataToPrint() { return 0; }
  // The rows of a report with rows (PrintRow for each); 0 ends the print as failed.
  virtual short PrintTableData() { return 1; }

  // Prints the job (no printer data: the print folder); non-zero when the PDF was written.
  short PrintForm(void* printerData, int32_t flags);
  // The PDF file the last PrintForm wrote; empty before.
  const std::string& GetOutputPath() const { return m_outputPath; }

  uint8_t* GetItemBlock() { return m_items.data(); }
  uint32_t GetItemBlockSize() const { return static_cast<uint32_t>(m_items.size()); }
  // Makes the item block size bytes (its contents kept); false when it cannot be had.
  bool ResizeItemBlock(uint32_t size);
  // Puts the data items gathered with AddDataToPrint in the item block behind their
  // descriptors (the block grown when they do not fit); their number, 0 when they cannot be
  // placed.
  short PlaceDataItems(const std::vector<PrintItemDescriptor>& descriptors,
                       const std::vector<uint8_t>& data);
  int32_t GetForm() const { return m_form; }
  int32_t GetReport() const { return m_report; }
  short GetStringList() const { return m_stringList; }
  HINSTANCE GetInstance() const { return m_instance; }

 protected:
  // One row of the report body: the item of a field, read from the block as the header's are.
  short PrintRow(uint16_t field, const char* text);

 private:
  int32_t m_form;
  int32_t m_fontSize;
  int32_t m_report;
  [[maybe_unused]] int32_t m_pageWidth;
  short m_stringList;
  HINSTANCE m_instance;
  std::vector<uint8_t> m_items;
  std::vector<std::pair<uint16_t, std::string>> m_rows;
  std::string m_outputPath;
};

// ---- the toolbar -----------------------------------------------------------------------------
// A buffer of the host's data base, what the host's stored objects (its toolbar commands among
// them) derive from.
class DBBuf {
 public:
  virtual ~DBBuf() = default;
  // When the buffer last changed; 0 for one never stored.
  virtual int32_t GetModTime() const { return 0; }
};

// A command of the host's toolbar, of a batch command type: made by the toolbar handler of its
// type, run when the user clicks its icon.
class BatchCommand : public DBBuf {
 public:
  explicit BatchCommand(int32_t type) : m_type(type) {}
  virtual void Run() = 0;
  int32_t GetType() const { return m_type; }
  virtual int32_t DefaultIconID() const { return 0; }
  virtual int32_t DefaultFeatureArea() const { return 0; }
  virtual int32_t GetIconType() const { return 0; }

 private:
  int32_t m_type;
};

// A batch command that runs a host command by its text ("lxw:update_service"), of a feature
// area and an icon type of the host's.
constexpr int32_t kBatchCommandTypeLXCommand = 43;
class LXCommandBatchCommand : public BatchCommand {
 public:
  LXCommandBatchCommand(const char* command, int32_t featureArea, int32_t iconType);
  void Run() override;
  int32_t DefaultFeatureArea() const override { return m_featureArea; }
  int32_t GetIconType() const override { return m_iconType; }
  const std::string& GetCommandText() const { return m_command; }

 private:
  std::string m_command;
  int32_t m_featureArea;
  int32_t m_iconType;
};

// What the host keeps of an open window to open it again at its next start: the batch
// command of the type that reopens it (copied; the caller keeps its own).
void SaveWindowRestoreInfo(HWND window, int32_t type, const BatchCommand* command);

// Makes the toolbar's commands of one batch command type. A handler is known to the toolbar
// from its construction to its destruction.
class TBarHandler {
 public:
  TBarHandler(int32_t type, int32_t description);
  TBarHandler(const TBarHandler&) = delete;
  TBarHandler& operator=(const TBarHandler&) = delete;
  // A new command of the handler's type (the caller owns it); null when none can be made.
  virtual BatchCommand* MakeCommand() = 0;
  // The string of the host's toolbar texts that describes the command.
  virtual int32_t GetDescription() const { return m_description; }
  virtual bool IsAModalCommand() const { return false; }
  virtual ~TBarHandler();
  int32_t GetType() const { return m_type; }

 private:
  int32_t m_type;
  int32_t m_description;
};

// The toolbar's handler of the batch command type; null when none is known.
TBarHandler* FindToolbarHandler(int32_t type);

// ---- "lxx:" documents ------------------------------------------------------------------------
// A provider of a document the host's pages read by address: it sets buffer to a block of
// CoTaskMemAlloc holding the document (its size bytes; a NUL after them or not, as the
// provider says) and answers 0, or answers an error (E_OUTOFMEMORY) and leaves both alone.
using LxxProvider = long (*)(const CArguments& args, char** buffer, uint32_t* size);

class CLxxCommandsMgr {
 public:
  // Registers the provider of an address (letter case ignored); a later one replaces it.
  void Add(const char* address, LxxProvider provider);
  // Takes the address's provider back, when it is still this one (a module that stops).
  void Remove(const char* address, LxxProvider provider);
  LxxProvider Find(const char* address) const;
  // Runs the address's provider and hands the document over (the block freed): its answer,
  // with document holding what it wrote; -1 for an address without a provider.
  long Get(const char* address, const CArguments& args, std::string& document) const;

 private:
  std::vector<std::pair<std::string, LxxProvider>> m_providers;
};

// The host's manager of "lxx:" documents; null in a host without one.
extern CLxxCommandsMgr* _PLxxCommandsMgr;

#pragma GCC visibility pop
