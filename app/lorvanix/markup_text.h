// The texts of pages and dialogs as a terminal shows them: the markup the module's pages,
// dialogs and messages carry made plain text, by one renderer wherever the console prints one.
#pragma once

#include <string>

#include "hostenv/hostui.h"

// The UTF-8 text with its markup rendered: tags go (a paragraph, a line break or a list item
// starts a line), a link reads as its text with its address after it, an image as its
// alternative text or nothing, entities become their characters. A '<' or '&' that starts no
// tag or entity this renderer knows stays as it is ("< Back", "a < b", "AT&T"), and a text
// without markup comes back unchanged.
std::string RenderMarkup(const std::string& utf8);

// The prompt with its title and lines rendered, to be shown; answers are still read against the
// prompt as it came.
Host::Prompt RenderedPrompt(const Host::Prompt& prompt);
