// "centre BANK --mark ITEM", "--unmark ITEM" and "--delete ITEM": outbox items marked or
// unmarked to be sent and items deleted by the ids the centre's lists give them, as the front
// end does; each item gets one line saying what became of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "centre_commands.h"
#include "console.h"
#include "lxonline/entry_points.h"
#include "output.h"
#include "store_failure.h"

namespace {

void Print(void* /*context*/, const char* text) {
  std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(text ? text : "")).c_str());
}

bool ReadItemId(const std::string& text, uint32_t& id) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  id = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  return id != 0;
}

}  // namespace

int RunCentreItems(Console& console, const ParsedArgs& args) {
  std::vector<std::pair<const char*, std::string>> steps;
  for (const char* action : {"mark", "unmark", "delete"})
    for (const std::string& item : args.Values(std::string("--") + action))
      steps.emplace_back(action, item);
  for (const auto& [action, item] : steps) {
    uint32_t id = 0;
    if (!ReadItemId(item, id)) return Fail("not an item id: " + EscapeText(item, 40));
  }
  auto open = LX_MODULE_ENTRY(console.module(), LXBCentreOpen);
  auto act = LX_MODULE_ENTRY(console.module(), LXBCentreItem);
  auto close = LX_MODULE_ENTRY(console.module(), LXBCentreClose);
  if (!open || !act || !close) return Fail("the online module cannot act on the centre's items");
  int32_t opened = open(Util::Utf8ToCp1252(args.Value("BANK")).c_str());
  if (opened != 0) {
    close();
    return Fail("the online banking centre did not open (result " + std::to_string(opened) + ")");
  }
  int failed = 0;
  for (const auto& [action, item] : steps) {
    uint32_t id = 0;
    ReadItemId(item, id);
    int32_t status = act(action, id, Print, nullptr);
    if (status == -311) std::printf("Item %u: the centre lists no item of this id.\n", id);
    if (status == kLXBCentreNotWritten) {
      std::fflush(stdout);
      Advise(NotStoredMessage("the deletion of item " + std::to_string(id)));
    }
    if (status != 0) ++failed;
  }
  close();
  std::fflush(stdout);
  if (failed) return Fail(std::to_string(failed) + " of the items were refused (see above)");
  return kExitDone;
}
