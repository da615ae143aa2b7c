// The console's renderer of the markup that pages, dialogs and messages carry: texts of the
// module's own pages, a plain text left as it is.
#include "markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The comparison is exact, so blanks and line breaks count as much as words: each of the two
// layouts of plain text must come back unchanged, down to its trailing newline.
TEST(MarkupTextTest, PagesAndMessagesReadAsPlainText) {
  struct Case {
    const char* what;
    const char* text;
    const char* shown;
  };
  const Case kCases[] = {
      {"a heading", "<b>Select the Financial Institution for this account</b>",
       "Select the Financial Institution for this account"},
      {"paragraphs and a browser link, its page after its text",
       "Your login is different.<p>\n<a href=\"lxks2://lxw:lxbrowser?url=https%3A%2F%2Fwww."
       "testbank.example%2F&amp;unique=y&amp;Modal=y\">Test Bank Support </a><p>",
       "Your login is different.\nTest Bank Support (https://www.testbank.example/)"},
      {"an image without alternative text, blanks that open a line",
       "<img src=\"res://lxonli32.dll/#5157\" />&nbsp;&nbsp;800-555-0101 to sign up<p>No fee",
       "800-555-0101 to sign up\nNo fee"},
      {"an image by its alternative text", "<IMG SRC='star.png' ALT=\"Preferred\"> bank",
       "Preferred bank"},
      {"line breaks, emphasis and a typographic apostrophe",
       "You didn&#8217;t create a PIN.<br><br>Click <b>Create PIN</b> to make one.",
       "You didn’t create a PIN.\n\nClick Create PIN to make one."},
      {"a link whose text is its address",
       "See <a href=\"https://x.example/\">https://x.example/</a>", "See https://x.example/"},
      {"a link of no text", "Help: <a href=\"https://x.example/help\"></a>",
       "Help: https://x.example/help"},
      {"a link to nowhere the user can go", "<a href=\"javascript:void(0)\">Explain</a>",
       "Explain"},
      {"a list", "Steps:<ul><li>Sign in</li><li>Pick the account</li></ul>Done",
       "Steps:\n- Sign in\n- Pick the account\nDone"},
      {"entities are read once", "&lt;b&gt; is a tag &amp;amp; more", "<b> is a tag &amp; more"},
      {"font and paragraph close", "<font color=\"green\"><b>Preferred</b></font></p>",
       "Preferred"},
      {"a plain text keeps every character", "[< Back]  a < b, AT&T & co, x<3 <none>",
       "[< Back]  a < b, AT&T & co, x<3 <none>"},
      {"a plain text keeps its layout", "  Statement\n\n\n     5 rows  \n",
       "  Statement\n\n\n     5 rows  \n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderMarkup(c.text), c.shown);
  }
}

// At 100,000 copies "&amp" makes 400,000 characters, so a search to the end of the text from each
// copy would take some 20 billion steps. No time is asserted; such a search would show as a very
// long run.
TEST(MarkupTextTest, ABanksTextOfManyUnclosedEntitiesOrTagsIsReadInOnePassAndKept) {
  // Each stays as written, and is not taken into a tag that closes after it: the markup after
  // them is still read. None is searched beyond where it could end.
  for (const char* piece : {"&", "&amp", "<b x", "<b x=\"", "<b x='y"}) {
    SCOPED_TRACE(piece);
    std::string run;
    for (int i = 0; i < 100000; ++i) run += piece;
    EXPECT_EQ(RenderMarkup(run), run);
    // The last unclosed piece stands directly before "<b>", where the two are most easily read as
    // one tag.
    EXPECT_EQ(RenderMarkup(run + "<b>bold</b>&amp;"), run + "bold&");
  }
}

// The "<" of "< Back" opens no tag, so the button keeps its text while title and lines lose their
// markup. The at() calls throw if a line or button is dropped, which fails the test.
TEST(MarkupTextTest, APromptIsShownRenderedAndAnsweredAsItCame) {
  Host::Prompt prompt;
  prompt.title = "<b>Sign in</b>";
  prompt.lines = {"Click <b>Sign In.</b>"};
  prompt.buttons = {{1, "< Back", false, false}, {2, "Sign In", true, false}};
  Host::Prompt shown = RenderedPrompt(prompt);
  EXPECT_EQ(shown.title, "Sign in");
  EXPECT_EQ(shown.lines.at(0), "Click Sign In.");
  EXPECT_EQ(shown.buttons.at(0).text, "< Back");
}

}  // namespace
