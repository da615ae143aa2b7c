// The tokenizer's byte state machine. SGML and XML share it: OFX 1.x differs only in leaving
// leaf end tags out, which is the parser's concern, not the tokenizer's.
#include "olengine/ofx/ofx_tokenizer.h"

#include <cstring>

namespace Ofx {
namespace {

// A longer name is cut at this length and the rest of it skipped as part of the tag, which bounds
// what m_name holds.
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxInstructionLength = 4096;
// Bounds the memory a CDATA section takes: m_buffer is passed on when it reaches this size.
constexpr size_t kCdataPiece = 4096;

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// Reads the first stretch of a name and returns the index after it. A name that ends inside the
// chunk and has no lower-case letter stays a view of the chunk, which saves a copy; any other goes
// to m_name through TakeName.
size_t Tokenizer::StartName(const char* data, size_t i, size_t size) {
  size_t end = i;
  bool lower = false;
  while (end < size && end - i < kMaxNameLength && IsNameChar(data[end])) {
    lower |= IsLower(data[end]);
    ++end;
  }
  m_name.clear();
  if (lower || end == size) {
    // Upper-cased, or kept past the chunk's end: a copy, which the next chunk may extend.
    m_inView = false;
    return TakeName(data, i, size);
  }
  m_view = std::string_view(data + i, end - i);
  m_inView = true;
  return end;
}

// Appends what this chunk holds of the name, up to kMaxNameLength in total, so "STMT" at the end
// of one chunk and "TRN>" at the start of the next give STMTTRN.
size_t Tokenizer::TakeName(const char* data, size_t i, size_t size) {
  size_t end = i;
  size_t room = kMaxNameLength - m_name.size();
  while (end < size && end - i < room && IsNameChar(data[end])) ++end;
  size_t from = m_name.size();
  m_name.append(data + i, end - i);
  // Upper-cases the part just appended; what stood before it went through here earlier.
  for (size_t k = from; k < m_name.size(); ++k) m_name[k] = Upper(m_name[k]);
  return end;
}

// The name is fetched before m_inView is dropped, as that flag tells whether it lies in the chunk
// or in m_name. The sink gets a view, which a later name or chunk may overwrite.
void Tokenizer::EmitStart(bool selfClosing) {
  m_state = State::kText;
  std::string_view name = Name();
  m_inView = false;
  m_sink.OnStartTag(name, selfClosing);
}

void Tokenizer::EmitEnd() {
  m_state = State::kText;
  std::string_view name = Name();
  m_inView = false;
  m_sink.OnEndTag(name);
}

// A chunk may end anywhere, even inside a name or a "]]>": m_state, m_name, m_buffer and m_quote
// carry over to the next call. A branch that continues without advancing i hands the same byte to
// the new state.
void Tokenizer::Feed(const char* data, size_t size) {
  size_t i = 0;
  while (i < size) {
    char c = data[i];
    switch (m_state) {
      case State::kText: {
        const void* lt = std::memchr(data + i, '<', size - i);
        size_t end = lt ? static_cast<size_t>(static_cast<const char*>(lt) - data) : size;
        // Text goes out raw, with its references undecoded, and in pieces: a value cut by the
        // chunk's end arrives in two calls, which the sink has to join.
        if (end > i) m_sink.OnText(std::string_view(data + i, end - i));
        i = end;
        if (lt) {
          m_state = State::kLessThan;
          ++i;
        }
        continue;
      }
      case State::kLessThan:
        if (c == '/') {
          ++i;
          m_state = State::kEndName;
          // When a chunk ends right after "</", the name starts empty and kEndName fills it from
          // the next chunk. "</>" gives an end tag with an empty name.
          if (i < size && IsNameChar(data[i])) {
            i = StartName(data, i, size);
          } else {
            m_name.clear();
            m_inView = false;
          }
          continue;
        } else if (c == '!') {
          m_buffer.clear();
          m_state = State::kBang;
        } else if (c == '?') {
          m_buffer.clear();
          m_state = State::kInstruction;
        } else if (IsNameStart(c)) {
          i = StartName(data, i, size);
          m_state = State::kStartName;
          continue;
        } else {
          // "A < B" in a memo: the '<' is text, and so is what follows.
          m_sink.OnMarkupFlaw("a '<' that starts no tag was kept as text");
          m_sink.OnText("<");
          // The byte after the '<' is not consumed, so in "<<NAME>" the second '<' still opens a
          // tag.
          m_state = State::kText;
          continue;
        }
        ++i;
        continue;
      case State::kStartName:
        // Holds when the name broke off at the end of the previous chunk. A name in view is
        // already complete or at its length limit, so it is not extended.
        if (!m_inView && IsNameChar(c) && m_name.size() < kMaxNameLength) {
          i = TakeName(data, i, size);
          continue;
        }
        if (c == '>') {
          EmitStart(false);
          ++i;
          // The sink may consume bytes after the '>' itself and returns how many to skip; the
          // state is kText by now, so reading resumes as text behind them. A tag that went through
          // kInTag or lacks its '>' gets no such call.
          i += m_sink.TakeAfterStartTag(std::string_view(data + i, size - i));
          continue;
        } else if (c == '/') {
          m_state = State::kSlashInTag;
        } else if (c == '<') {
          // The '<' stays unread, so "<NAME<MEMO>" gives two start tags.
          m_sink.OnMarkupFlaw("a tag without its '>'");
          EmitStart(false);
          continue;
        } else {
          // The rest of a name past kMaxNameLength comes this way too.
          m_state = State::kInTag;
          continue;
        }
        ++i;
        continue;
      case State::kEndName:
        if (!m_inView && IsNameChar(c) && m_name.size() < kMaxNameLength) {
          i = TakeName(data, i, size);
          continue;
        }
        if (c == '>') {
          EmitEnd();
        } else if (c == '<') {
          m_sink.OnMarkupFlaw("an end tag without its '>'");
          EmitEnd();
          continue;
        } else {
          // Whatever follows the name, as the blank in "</NAME >", is dropped up to the closing
          // '>'.
          m_state = State::kEndTail;
        }
        ++i;
        continue;
      case State::kEndTail:
        if (c == '>' || c == '<') {
          EmitEnd();
          if (c == '<') continue;
        }
        ++i;
        continue;
      case State::kInTag:  // attributes, which OFX does not use
        if (c == '>') {
          EmitStart(false);
        } else if (c == '/') {
          m_state = State::kSlashInTag;
        } else if (c == '"' || c == '\'') {
          // Inside quotes '>', '/' and '<' mean nothing, so a value such as "a>b" does not end the
          // tag. Remembering which quote opened it makes the other kind an ordinary character.
          m_quote = c;
          m_state = State::kInTagQuote;
        } else if (c == '<') {
          m_sink.OnMarkupFlaw("a tag without its '>'");
          EmitStart(false);
          continue;
        }
        ++i;
        continue;
      case State::kInTagQuote:
        if (c == m_quote) m_state = State::kInTag;
        ++i;
        continue;
      case State::kSlashInTag:
        if (c == '>') {
          EmitStart(true);
          ++i;
        } else {
          // A '/' closes the element when '>' follows at once. Any other byte goes back to kInTag
          // unread, so a quote or '<' after the slash still counts.
          m_state = State::kInTag;
        }
        continue;
      case State::kBang: {
        m_buffer += c;
        ++i;
        static constexpr std::string_view kComment = "--";
        static constexpr std::string_view kCdata = "[CDATA[";
        // Both openings are matched byte by byte, since a chunk may end within them. "<!D" fits
        // neither and becomes a declaration, while "<!>" is over at once.
        if (m_buffer == kComment) {
          m_buffer.clear();
          m_state = State::kComment;
        } else if (m_buffer == kCdata) {
          m_buffer.clear();
          m_state = State::kCdata;
        } else if (kComment.starts_with(m_buffer) || kCdata.starts_with(m_buffer)) {
          // not decided yet
        } else if (c == '>') {
          m_state = State::kText;
        } else {
          m_state = State::kDeclaration;
        }
        continue;
      }
      case State::kComment: {
        // Only the run of dashes before '>' matters; the content is dropped as it goes.
        if (c == '-') {
          // Two dashes are enough to remember: "--->" closes a comment just as "-->" does, and "-
          // ->" does not.
          if (m_buffer.size() < 2) m_buffer += '-';
        } else if (c == '>' && m_buffer.size() == 2) {
          m_state = State::kText;
        } else {
          m_buffer.clear();
        }
        ++i;
        continue;
      }
      case State::kCdata:
        // The "]]" was stored as content before the '>' showed what it was, so it is cut off
        // again.
        if (c == '>' && m_buffer.ends_with("]]")) {
          m_buffer.resize(m_buffer.size() - 2);
          if (!m_buffer.empty()) m_sink.OnCdata(m_buffer);
          m_buffer.clear();
          m_state = State::kText;
        } else {
          m_buffer += c;
          // A long section goes on in pieces, keeping back what may begin its "]]>".
          if (m_buffer.size() >= kCdataPiece) {
            // At 4096 bytes, 4094 go out and two stay.
            m_sink.OnCdata(std::string_view(m_buffer).substr(0, m_buffer.size() - 2));
            m_buffer.erase(0, m_buffer.size() - 2);
          }
        }
        ++i;
        continue;
      case State::kDeclaration:  // <!DOCTYPE ...> and the like
        if (c == '>') m_state = State::kText;
        ++i;
        continue;
      case State::kInstruction:
        if (c == '>' && m_buffer.ends_with('?')) {
          m_buffer.pop_back();
          m_sink.OnProcessingInstruction(m_buffer);
          m_buffer.clear();
          m_state = State::kText;
        } else if (m_buffer.size() < kMaxInstructionLength) {
          m_buffer += c;
        }
        ++i;
        continue;
    }
  }
  // A name still in view lies in this chunk, which the caller may reuse.
  if (m_inView) {
    m_name.assign(m_view);
    m_inView = false;
  }
}

// Meant for after the last chunk. In kText nothing is pending, as text goes out at once. Any
// construct still open is reported and dropped: an unfinished tag does not reach the sink, nor
// does the part of a CDATA section still in m_buffer.
void Tokenizer::Finish() {
  switch (m_state) {
    case State::kText:
      return;
    case State::kLessThan:
      m_sink.OnMarkupFlaw("the input ends with a '<'");
      break;
    case State::kComment:
      m_sink.OnMarkupFlaw("the input ends inside a comment");
      break;
    case State::kCdata:
      m_sink.OnMarkupFlaw("the input ends inside a CDATA section");
      break;
    default:
      m_sink.OnMarkupFlaw("the input ends inside a tag");
      break;
  }
  m_state = State::kText;
  m_buffer.clear();
}

}  // namespace Ofx
