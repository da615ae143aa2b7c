// The module started by the fuzz targets that need it running: as the host starts it, over a
// new company file in a private folder of the process, a user answering yes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/win.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"

#include "fuzz_files.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"

extern "C" const LXResourceSection LXResources;

namespace LxFuzz {

// Answers every question with its affirmative button and keeps no record of them, so that a
// long run holds no more than its first input did. A button that prints is passed over for the
// cancel one: each print renders a document of its own, which printing's tests look at.
class FuzzUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    Host::Answer answer;
    const Host::PromptButton* button = Host::AffirmativeButton(prompt);
    if (button && button->text.find("Print") != std::string::npos)
      button = Host::CancelButton(prompt);
    if (button) {
      answer.given = true;
      answer.button = button->id;
    }
    return answer;
  }
};

// Starts the module in a folder made from the pattern (ending in XXXXXX); answers the folder.
// Aborts when it cannot start, since no input could then be judged.
inline std::string StartModule(std::string pattern) {
  pattern = MakeFolder(pattern);
  if (pattern.empty()) std::abort();
  Host::SetSettingsDir(pattern + "/settings");
  static FuzzUser user;
  Host::SetUser(&user);
  if (Host::OpenCompany(pattern + "/company.lxc", true).Failed()) std::abort();
  HINSTANCE instance = LXRegisterModule("liblxonline.so", &LXResources);
  DllMain(instance, DLL_PROCESS_ATTACH, nullptr);
  if (!LXBankInitModule()) std::abort();
  return pattern;
}

// Declared first in an input that writes the company file: the input ends only when the
// checkpoint its commits started is done. The checkpoint's thread holds its own connection
// while it runs, and the fuzzer's leak check between inputs takes what that holds for lost.
class CheckpointWait {
 public:
  CheckpointWait() = default;
  ~CheckpointWait() { Host::WaitForCompanyCheckpoint(); }
  CheckpointWait(const CheckpointWait&) = delete;
  CheckpointWait& operator=(const CheckpointWait&) = delete;
};

}  // namespace LxFuzz
