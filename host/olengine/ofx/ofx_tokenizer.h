// Splits OFX bytes, fed in chunks of any size, into tags, text and processing instructions.
// One pass over each byte whatever the chunking, so reading stays linear in the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ofx {

class TokenSink {
 public:
  virtual ~TokenSink() = default;
  // Raw bytes between tags, possibly in several pieces; references are not yet decoded.
  virtual void OnText(std::string_view bytes) = 0;
  // CDATA content: literal text in which '&' is no reference, possibly in several pieces.
  virtual void OnCdata(std::string_view bytes) = 0;
  // Names are upper case: OFX names are, and the rare server that writes them otherwise has
  // them upper-cased. The view lasts for the call only.
  virtual void OnStartTag(std::string_view name, bool selfClosing) = 0;
  virtual void OnEndTag(std::string_view name) = 0;
  virtual void OnProcessingInstruction(std::string_view content) = 0;
  // A markup flaw the tokenizer worked around.
  virtual void OnMarkupFlaw(std::string_view what) = 0;
  // Right after a plain start tag (<NAME>), the rest of the chunk: a sink may read what follows
  // itself and answer how many bytes it took (0: none), which the tokenizer then skips.
  virtual size_t TakeAfterStartTag(std::string_view /*rest*/) { return 0; }
};

class Tokenizer {
 public:
  explicit Tokenizer(TokenSink& sink) : m_sink(sink) {}
  void Feed(const char* data, size_t size);
  // The end of input: markup still open is reported and dropped.
  void Finish();

 private:
  enum class State {
    kText,
    kLessThan,
    kStartName,
    kEndName,
    kEndTail,
    kInTag,
    kInTagQuote,
    kSlashInTag,
    kBang,
    kComment,
    kCdata,
    kDeclaration,
    kInstruction,
  };

  void EmitStart(bool selfClosing);
  void EmitEnd();
  // Appends the run of name characters at data[i], upper-cased; answers where it ends.
  size_t TakeName(const char* data, size_t i, size_t size);
  // Starts a name at data[i]: a name that is upper case and ends inside the chunk is viewed
  // where it lies, any other is copied; answers where it ends.
  size_t StartName(const char* data, size_t i, size_t size);
  std::string_view Name() const { return m_inView ? m_view : std::string_view(m_name); }

  TokenSink& m_sink;
  State m_state = State::kText;
  std::string m_name;
  std::string_view m_view;  // the name in the chunk being fed, while m_inView
  bool m_inView = false;
  std::string m_buffer;  // "<!" prefix, comment dashes, CDATA (a piece) or instruction content
  char m_quote = 0;
};

}  // namespace Ofx
