// Message boxes as prompts: what the host's message functions share.
#pragma once

#include <string>
#include <vector>

namespace Forms {

struct MessageButton {
  int id;
  std::string text;
  bool affirmative;
};

// Puts a message (Windows-1252 texts) to the user; answers the chosen button's id, or
// cancelId when the user gives no answer.
int AskMessage(const std::string& title, const std::string& text,
               const std::vector<MessageButton>& buttons, int cancelId);

}  // namespace Forms
