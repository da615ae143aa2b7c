// "classes [--add NAME[:SUB]]... [--hide NAME]... [--list]" keeps the company's class list, which
// the bank-feeds documents show as two trees (visible classes nested, hidden ones flat). A class
// below another is written with its parent's full name and ":" ("Region:East"); its parent must
// be in the list first.
#include <cstdio>
#include <string>
#include <vector>

#include "host/txnlib.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

// One line per class, below its parent, hidden ones marked.
void PrintClasses() {
  std::vector<CClass> classes;
  EdListViewIter walk(kListTypeClasses);
  for (int32_t recNum = walk.First(); recNum > 0; recNum = walk.Next()) {
    CClass cls(recNum);
    if (cls.IsValid()) classes.push_back(cls);
  }
  std::printf("Classes:\n");
  if (classes.empty()) std::printf("  (none)\n");
  // Children follow their parent, as the lists show them.
  auto print = [&](auto& self, const CClass& cls) -> void {
    std::string indent(2 + 2 * static_cast<size_t>(cls.GetSublevel()), ' ');
    std::printf("%s%s%s\n", indent.c_str(), Util::Cp1252ToUtf8(cls.GetOwnName().c_str()).c_str(),
                cls.GetIsHidden() ? " (hidden)" : "");
    for (int32_t child : cls.GetChildren()) self(self, CClass(child));
  };
  for (const CClass& cls : classes)
    if (cls.GetSublevel() == 0) print(print, cls);
}

// The class's whole name checked as the list takes it: no empty part, no part of blanks only.
std::string NameProblem(const std::string& name) {
  if (name.empty()) return "a class needs a name";
  if (name.size() > 159) return "a class name is 159 characters at most";
  size_t start = 0;
  while (true) {
    size_t colon = name.find(':', start);
    std::string part = name.substr(start, colon == std::string::npos ? colon : colon - start);
    if (part.find_first_not_of(' ') == std::string::npos)
      return "each part of a class name between colons needs a text";
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}

int CmdClasses(Console& /*console*/, const ParsedArgs& args) {
  std::vector<std::string> added = args.Values("--add");
  std::vector<std::string> hidden = args.Values("--hide");
  for (const std::string& text : added) {
    if (std::string problem = NameProblem(text); !problem.empty()) return Fail(problem);
    if (std::string refusal = TextNotHeld("the class", text); !refusal.empty())
      return Fail(refusal);
    std::string name = Util::Utf8ToCp1252(text);
    size_t colon = name.rfind(':');
    CClass parent;
    if (colon != std::string::npos && !parent.StringToItem(name.substr(0, colon).c_str(), 0, 0))
      return Fail("no class " + text.substr(0, text.rfind(':')) +
                  " in the class list: add it first");
    CClass existing;
    if (existing.StringToItem(name.c_str(), 0, 0))
      return Fail("the class " + text + " is there already");
    CClass cls;
    cls.SetName(name.c_str());
    cls.SetRecNum(kNewElementRecNum);
    if (!cls.Save()) return Fail("the class " + text + " could not be written");
    std::printf("Added class %s\n", text.c_str());
  }
  for (const std::string& text : hidden) {
    CClass cls;
    if (!cls.StringToItem(Util::Utf8ToCp1252(text).c_str(), 0, 0))
      return Fail("no class " + text + " in the class list");
    cls.SetHidden(true);
    if (!cls.Save()) return Fail("the class " + text + " could not be written");
    std::printf("Hid class %s\n", text.c_str());
  }
  PrintClasses();
  return kExitDone;
}

CommandRegistrar kClassesCommands({
    {510,
     "classes",
     {Option("--add", "NAME[:SUB]", "adds a class (NAME or PARENT:NAME)").Repeatable().Writes(),
      Option("--hide", "NAME",
             "hides a class; the documents list it, and every class below it, as hidden")
          .Repeatable()
          .Writes(),
      Flag("--list", "lists the classes (also without options)")},
     "lists the company's classes, after adding or hiding some",
     "Classes sort transactions across accounts; the bank-feeds documents (feeds ACCOUNT --xml\n"
     "classes) show the visible ones as a tree and the hidden ones as a flat list. A class below\n"
     "another is named with its parent's full name and a colon (Region:East); the parent must be\n"
     "in the list first. Each option may be given more than once.\n",
     CompanyUse::kExisting,
     false,
     CmdClasses},
});

}  // namespace
