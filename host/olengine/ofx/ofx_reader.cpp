// The reader's parser: keeps the stack of open elements, builds a tree only inside the
// aggregate being captured, and settles SGML's unclosed leaves as the next tag arrives.
#include "olengine/ofx/ofx_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "olengine/ofx/ofx_names.h"
#include "olengine/ofx/ofx_tokenizer.h"

namespace Ofx {
namespace {

// An OFX header is a few hundred bytes; past this much without <OFX> the input is no OFX.
constexpr size_t kMaxPrologBytes = 64 * 1024;

bool AllBlank(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

bool StartsCapture(std::string_view name) { return name == "SONRS" || IsStatementAggregate(name); }

}  // namespace

class Reader::Impl final : public TokenSink, public TransactionTaker {
 public:
  Impl(Handler& handler, ReaderOptions options)
      : m_handler(handler), m_options(options), m_tokenizer(*this) {}

  bool Feed(const char* data, size_t size) {
    if (!Reading()) return false;
    m_tokenizer.Feed(data, size);
    return Reading();
  }

  ReadStatus Finish();

  void OnText(std::string_view bytes) override;
  void OnCdata(std::string_view bytes) override;
  void OnStartTag(std::string_view name, bool selfClosing) override;
  void OnEndTag(std::string_view name) override;
  void OnProcessingInstruction(std::string_view content) override;
  bool TakeTransaction(int statement, StatementKind kind, const Element& soFar,
                       const Transaction& transaction) override {
    const Element* wrapper = m_captureIsWrapper ? m_capture.get() : nullptr;
    return m_handler.OnTransaction(StatementSoFar{statement, kind, soFar, wrapper}, transaction);
  }
  size_t TakeAfterStartTag(std::string_view rest) override;
  void OnMarkupFlaw(std::string_view what) override {
    if (Reading()) m_issues.Warn(IssueKind::kMarkup, "", std::string(what));
  }

  Header m_header;
  IssueList m_issues;

 private:
  // kRefused: past a bound; nothing more is read or delivered.
  enum class Phase { kProlog, kDocument, kAfterDocument, kNotOfx, kRefused, kDone };

  struct Open {
    std::string name;
    Element* node = nullptr;   // its node in the captured tree; null outside a capture
    bool undetermined = true;  // no child yet, so it may still turn out to be a leaf
    bool skip = false;         // outside a capture and not wanted: its content is dropped
    bool extension = false;    // inside a capture, to be removed when it closes
    bool inExtension = false;  // it or an element around it will be removed
    bool aggregate = false;    // known to be an aggregate although it has no child yet
  };

  bool Reading() const {
    return m_phase != Phase::kNotOfx && m_phase != Phase::kRefused && m_phase != Phase::kDone;
  }
  void BeginDocument();
  void NotOfx(std::string message);
  // A bound is passed: the input is refused from here on.
  void Refuse(std::string message);
  // Counts bytes the input makes the reader keep; false (and refused) past the bound.
  bool Keep(size_t bytes);
  void ResolveLeaf();
  void OpenElement(std::string_view name);
  void BeginStatement(std::string_view body, size_t level, Element* node);
  void FinishStatement(const Element& body);
  // leftOpen: an aggregate without its end tag that an outer end tag closes as SGML does.
  void CloseTop(bool explicitClose, std::string_view closedBy, bool leftOpen = false);
  void MarkCutShort(const std::string& name, std::string_view closedBy);
  // Every statement read in the capture is refused, and so is a wrapper that held none.
  void RefusePending(const std::string& name, const std::string& why);
  void Deliver();
  void DropCapture();
  // Decodes the top element's text into out; false when that passed a bound.
  bool TakeText(std::string& out);
  bool InTransactionList() const;
  const char* ReadPlainTransaction(const char* at, const char* end, size_t startTags);

  Handler& m_handler;
  ReaderOptions m_options;
  Tokenizer m_tokenizer;
  Phase m_phase = Phase::kProlog;
  std::string m_prolog;  // text before <OFX>: the 1.x header block
  Header m_pendingHeader;
  bool m_headerFromInstruction = false;
  bool m_sawDocument = false;
  Charset m_charset = Charset::kWindows1252;
  size_t m_elements = 0;  // start tags of the input
  size_t m_kept = 0;      // bytes kept in trees and values

  std::vector<Open> m_stack;
  std::string m_text;  // raw text after the top element's start tag, kept inside a capture
  bool m_textNonBlank = false;
  bool m_strayTextSeen = false;  // the current run of text was already reported as stray

  std::unique_ptr<Element> m_capture;
  std::vector<std::unique_ptr<Element>> m_spare;  // nodes of read transactions, for the next
  size_t m_captureLevel = 0;                      // index of the capture's root in m_stack
  std::string m_captureSet;
  std::string m_cutShort;            // how the capture lost an end tag, empty while it has not
  bool m_captureIsWrapper = false;   // a STMTTRNRS or CCSTMTTRNRS: its statements wait for it
  int m_wrapperNumber = 0;           // the number of the wrapper's first statement
  std::vector<Statement> m_pending;  // statements read in the capture, delivered with it

  // The statement (STMTRS or CCSTMTRS) being read, at m_bodyLevel of m_stack.
  std::optional<StatementReader> m_statement;
  size_t m_bodyLevel = 0;
  Element* m_bodyNode = nullptr;
  std::string m_bodyCutShort;
  bool m_streamTransactions = false;  // its STMTTRNs are read as they close
  bool m_transactionOpened = false;   // the top is a STMTTRN of its list, just opened
  std::vector<TransactionLeaf> m_leaves;
  int m_statements = 0;
  ReadStatus m_status = ReadStatus::kOk;
};

namespace {

// What one element of a captured tree costs besides its name and text.
constexpr size_t kNodeCost = sizeof(Element) + 2 * sizeof(void*);

std::string Bytes(size_t n) {
  if (n >= 1024 * 1024 && n % (1024 * 1024) == 0) return std::to_string(n / (1024 * 1024)) + " MiB";
  if (n >= 1024 && n % 1024 == 0) return std::to_string(n / 1024) + " KiB";
  return std::to_string(n) + " bytes";
}

}  // namespace

void Reader::Impl::NotOfx(std::string message) {
  m_phase = Phase::kNotOfx;
  m_stack.clear();
  DropCapture();
  m_issues.Error(IssueKind::kNotOfx, "", std::move(message));
}

void Reader::Impl::Refuse(std::string message) {
  m_phase = Phase::kRefused;
  m_stack.clear();
  DropCapture();
  m_text.clear();
  m_text.shrink_to_fit();
  m_issues.Error(IssueKind::kTooLarge, "", std::move(message) + "; it was not read further");
}

void Reader::Impl::DropCapture() {
  m_capture.reset();
  m_spare.clear();
  m_statement.reset();
  m_bodyNode = nullptr;
  m_pending.clear();
  m_captureIsWrapper = false;
  m_streamTransactions = false;
}

bool Reader::Impl::Keep(size_t bytes) {
  m_kept += bytes;
  if (m_kept <= m_options.limits.maxKeptBytes) return true;
  Refuse("the input holds more than " + Bytes(m_options.limits.maxKeptBytes) + " of data to read");
  return false;
}

void Reader::Impl::BeginDocument() {
  if (m_sawDocument) {
    m_issues.Warn(IssueKind::kMarkup, "OFX", "a second OFX document follows the first; read too");
  }
  Header header = m_headerFromInstruction ? m_pendingHeader : Header{};
  if (!m_headerFromInstruction && !ParseSgmlHeader(m_prolog, header, m_issues)) {
    m_issues.Warn(IssueKind::kHeader, "", "the document has no OFX header");
  }
  m_header = std::move(header);
  m_charset = DeclaredCharset(m_header, m_issues);
  m_pendingHeader = Header{};
  m_headerFromInstruction = false;
  m_prolog.clear();
  m_sawDocument = true;
  m_phase = Phase::kDocument;
  m_handler.OnHeader(m_header);
}

void Reader::Impl::OnText(std::string_view bytes) {
  switch (m_phase) {
    case Phase::kProlog:
      if (m_prolog.size() + bytes.size() > kMaxPrologBytes) {
        NotOfx("not an OFX file: no <OFX> element near its start");
        return;
      }
      m_prolog.append(bytes);
      return;
    case Phase::kAfterDocument:
      // Kept in case a second document's header follows.
      if (m_prolog.size() + bytes.size() <= kMaxPrologBytes) m_prolog.append(bytes);
      return;
    case Phase::kDocument: {
      Open& top = m_stack.back();
      if (top.undetermined && !top.aggregate) {
        if (top.node) {
          if (m_text.size() + bytes.size() > m_options.limits.maxValueBytes) {
            Refuse("the text of <" + top.name + "> is longer than " +
                   Bytes(m_options.limits.maxValueBytes));
            return;
          }
          m_text.append(bytes);
        }
        // A standard aggregate stays one whatever text follows its start tag: the text is stray.
        if (!m_textNonBlank && !AllBlank(bytes)) {
          m_textNonBlank = true;
          top.aggregate = !top.skip && IsKnownAggregate(top.name);
          if (top.aggregate) {
            m_text.clear();
            m_textNonBlank = false;
            m_strayTextSeen = true;
            m_issues.Warn(IssueKind::kStrayText, top.name,
                          "text inside <" + top.name + "> among its elements was skipped");
          }
        }
      } else if (!m_strayTextSeen && !AllBlank(bytes)) {
        // Once per run of text, however the input was cut into chunks.
        m_strayTextSeen = true;
        m_issues.Warn(IssueKind::kStrayText, top.name,
                      "text inside <" + top.name + "> among its elements was skipped");
      }
      return;
    }
    case Phase::kNotOfx:
    case Phase::kRefused:
    case Phase::kDone:
      return;
  }
}

void Reader::Impl::OnCdata(std::string_view bytes) {
  // The text buffer holds undecoded bytes: an '&' of CDATA must stay literal.
  std::string raw;
  raw.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '&') {
      raw += "&amp;";
    } else {
      raw += c;
    }
  }
  OnText(raw);
}

void Reader::Impl::OnProcessingInstruction(std::string_view content) {
  if (m_phase != Phase::kProlog && m_phase != Phase::kAfterDocument) return;
  size_t nameEnd = content.find_first_of(" \t\r\n");
  std::string_view target = content.substr(0, nameEnd);
  if (target == "OFX" || target == "ofx") m_headerFromInstruction = true;
  TakeProcessingInstruction(content, m_pendingHeader, m_issues);
}

void Reader::Impl::OnStartTag(std::string_view name, bool selfClosing) {
  m_strayTextSeen = false;
  m_transactionOpened = false;
  switch (m_phase) {
    case Phase::kProlog:
    case Phase::kAfterDocument:
      if (name != "OFX") {
        if (m_phase == Phase::kProlog) {
          NotOfx("not an OFX file: it begins with <" + std::string(name) + ">, not <OFX>");
        } else {
          m_issues.Warn(IssueKind::kSkippedElement, std::string(name),
                        "element <" + std::string(name) + "> after </OFX> was skipped");
        }
        return;
      }
      BeginDocument();
      m_stack.push_back(Open{"OFX"});
      m_stack.back().aggregate = true;
      break;
    case Phase::kDocument:
      if (++m_elements > m_options.limits.maxElements) {
        Refuse("the input holds more than " + std::to_string(m_options.limits.maxElements) +
               " elements");
        return;
      }
      ResolveLeaf();
      if (!Reading()) return;
      if (m_stack.empty()) return OnStartTag(name, selfClosing);  // that leaf ended the document
      OpenElement(name);
      if (!Reading()) return;
      break;
    case Phase::kNotOfx:
    case Phase::kRefused:
    case Phase::kDone:
      return;
  }
  if (selfClosing) CloseTop(true, name);
}

void Reader::Impl::OnEndTag(std::string_view name) {
  m_strayTextSeen = false;
  if (m_phase != Phase::kDocument) {
    if (m_phase == Phase::kProlog || m_phase == Phase::kAfterDocument) {
      m_issues.Warn(IssueKind::kStrayEndTag, std::string(name),
                    "end tag </" + std::string(name) + "> outside the document was skipped");
    }
    return;
  }
  Open& top = m_stack.back();
  if (top.undetermined && top.name == name) {
    CloseTop(true, name);
    return;
  }
  ResolveLeaf();
  if (!Reading()) return;
  // The stack is at most the depth bound deep: this search costs a bounded amount per tag.
  size_t k = m_stack.size();
  while (k > 0 && m_stack[k - 1].name != name) --k;
  if (k == 0) {
    m_issues.Warn(IssueKind::kStrayEndTag, std::string(name),
                  "end tag </" + std::string(name) + "> closes nothing open; skipped");
    return;
  }
  // SGML's end-tag omission: aggregates left open are closed by an outer element's end tag and
  // read as closed there. A transaction left open may have lost what followed it: it still
  // counts as cut short, and so does everything around it.
  bool omitted = true;
  for (size_t i = k; i < m_stack.size(); ++i)
    if (m_stack[i].name == "STMTTRN") omitted = false;
  while (m_stack.size() > k && Reading())
    CloseTop(false, name, omitted && IsKnownAggregate(m_stack.back().name));
  if (Reading()) CloseTop(true, name);
}

// Text after a start tag makes the element a leaf, which SGML ends at the next tag.
void Reader::Impl::ResolveLeaf() {
  if (m_stack.empty()) return;
  if (m_stack.back().undetermined && m_textNonBlank) {
    CloseTop(false, {});
  } else {
    m_text.clear();
  }
}

void Reader::Impl::OpenElement(std::string_view name) {
  if (m_stack.size() >= m_options.limits.maxDepth) {
    Refuse("its elements nest more than " + std::to_string(m_options.limits.maxDepth) +
           " levels deep (at <" + std::string(name) + ">)");
    return;
  }
  Open& parent = m_stack.back();
  parent.undetermined = false;
  Open open{std::string(name)};
  bool dropExtension = IsExtensionElement(name) && !m_options.keepExtensionElements;
  if (dropExtension && !parent.skip && !parent.inExtension) {
    m_issues.Warn(IssueKind::kExtensionElement, open.name,
                  "extension element <" + open.name + "> was skipped");
  }
  if (parent.skip && !StartsCapture(name)) {
    open.skip = true;
  } else if (parent.node) {
    // Inside a capture every element gets a node, extensions too: one that turns out an empty
    // leaf must hand its would-be children back to its parent.
    bool fresh = m_spare.empty();
    open.node = &parent.node->Add(std::string_view(open.name), m_spare);
    if (fresh && !Keep(kNodeCost + name.size())) return;
    open.extension = dropExtension;
    open.inExtension = parent.inExtension || dropExtension;
    m_transactionOpened = !open.inExtension && name == "STMTTRN" && InTransactionList();
    // A statement wherever its wrapper puts it, however many the wrapper holds.
    if (!m_statement && !open.inExtension && IsStatementBody(name))
      BeginStatement(name, m_stack.size(), open.node);
  } else if (dropExtension) {
    open.skip = true;
  } else if (IsMessageSet(parent.name) || StartsCapture(name)) {
    // A statement is read wherever it stands, even inside an element that is skipped.
    if (!IsMessageSet(parent.name)) {
      m_issues.Warn(IssueKind::kMarkup, open.name,
                    "<" + open.name + "> outside a message set was read all the same");
    }
    if (!Keep(kNodeCost + name.size())) return;
    m_capture = std::make_unique<Element>(open.name);
    open.node = m_capture.get();
    m_captureLevel = m_stack.size();
    m_captureSet = parent.name;
    m_cutShort.clear();
    m_pending.clear();
    m_wrapperNumber = 0;
    m_captureIsWrapper = IsStatementAggregate(name) && !IsStatementBody(name);
    if (IsStatementBody(name)) BeginStatement(name, m_stack.size(), open.node);
  } else if (parent.name == "OFX" && IsMessageSet(name)) {
    open.aggregate = true;  // a message set: its aggregates are captured one by one
  } else {
    open.skip = true;
    m_issues.Warn(IssueKind::kSkippedElement, open.name,
                  "element <" + open.name + "> in <" + parent.name + "> was skipped");
  }
  m_stack.push_back(std::move(open));
}

namespace {

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first byte from `at` that ends a plain value: a '<', a '&' or a byte past ASCII; `end`
// when there is none. Eight bytes are tested at a time, where the chunk holds them.
const char* PlainValueEnd(const char* at, const char* end) {
  static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  while (end - at >= 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    uint64_t lt = word ^ (kOnes * '<');
    uint64_t amp = word ^ (kOnes * '&');
    // A high bit per byte that is '<' or '&' (a zero in lt or amp) or past ASCII. Above the
    // first such byte a borrow may mark others too, never below it: the lowest mark is exact.
    uint64_t marks = (((lt - kOnes) & ~lt) | ((amp - kOnes) & ~amp) | word) & kHighs;
    if (marks != 0) return at + std::countr_zero(marks) / 8;
    at += 8;
  }
  while (at < end && *at != '<' && *at != '&' && static_cast<unsigned char>(*at) < 0x80) ++at;
  return at;
}

}  // namespace

// Most transactions are a STMTTRN of values only, written whole in one chunk: those are read
// here straight from the bytes, into what the tree would have held, with the same bounds. Any
// other shape (an aggregate inside, a reference, a byte past ASCII, a comment, a missing end,
// the chunk's end) is left to the tree, from the STMTTRN's start tag on.
size_t Reader::Impl::TakeAfterStartTag(std::string_view rest) {
  if (!m_transactionOpened) return 0;
  m_transactionOpened = false;
  if (!Reading() || m_stack.size() >= m_options.limits.maxDepth) return 0;
  constexpr std::string_view kStart = "<STMTTRN>";
  const char* end = rest.data() + rest.size();
  const char* at = ReadPlainTransaction(rest.data(), end, 0);
  if (!at) return 0;
  // The plain transactions that follow, with blanks alone between them, are read here too:
  // the STMTTRN open on the stack and its empty node stand for each in turn, as the start tag
  // of each would have made them again. The first that is not plain is the tokenizer's.
  for (;;) {
    const char* next = at;
    while (next < end && IsBlankByte(*next)) ++next;
    if (static_cast<size_t>(end - next) <= kStart.size() ||
        std::string_view(next, kStart.size()) != kStart)
      break;
    const char* after = ReadPlainTransaction(next + kStart.size(), end, 1);
    if (!after) break;
    at = after;
  }
  m_stack.pop_back();
  m_stack.back().node->RecycleLastChild(m_spare);
  m_text.clear();
  m_textNonBlank = false;
  m_strayTextSeen = false;
  return static_cast<size_t>(at - rest.data());
}

// One plain STMTTRN from after its start tag: answers where its end tag ends, null when it is
// not plain or would pass a bound. `startTags` of its own are counted among the elements too.
const char* Reader::Impl::ReadPlainTransaction(const char* at, const char* end, size_t startTags) {
  constexpr size_t kMaxLeaves = 40;
  constexpr std::string_view kEnd = "</STMTTRN>";
  m_leaves.clear();
  size_t kept = 0;
  for (;;) {
    while (at < end && IsBlankByte(*at)) ++at;
    if (end - at < 2 || *at != '<') return nullptr;
    if (at[1] == '/') {
      if (static_cast<size_t>(end - at) < kEnd.size() || std::string_view(at, kEnd.size()) != kEnd)
        return nullptr;
      at += kEnd.size();
      break;
    }
    // The tag's name is compared where it lies: a value's names are upper case, and any other
    // spelling is the tree's to read.
    size_t length = 0;
    int field = m_leaves.size() < kMaxLeaves ? TransactionLeafTag(at + 1, end, length) : -1;
    if (field < 0) return nullptr;
    std::string_view leaf(at + 1, length);
    const char* text = at + 2 + length;
    // One pass over the value: its end, and any byte that needs the decoder.
    const char* lt = PlainValueEnd(text, end);
    if (lt == end || *lt != '<' || static_cast<size_t>(lt - text) > m_options.limits.maxValueBytes)
      return nullptr;
    const char* from = text;
    const char* to = lt;
    while (from < to && IsBlankByte(*from)) ++from;
    while (to > from && IsBlankByte(to[-1])) --to;
    if (from == to) return nullptr;  // a blank value would make the element hold what follows
    m_leaves.push_back({leaf, std::string_view(from, static_cast<size_t>(to - from)), field});
    kept += static_cast<size_t>(to - from);
    at = lt;
    // Its own end tag, where the file writes one.
    size_t closing = leaf.size() + 3;
    if (static_cast<size_t>(end - at) >= closing && at[1] == '/' && at[2] == leaf[0] &&
        std::string_view(at + 2, leaf.size()) == leaf && at[2 + leaf.size()] == '>') {
      at += closing;
      // Text after a closed value would be stray text inside the STMTTRN.
      const char* next = at;
      while (next < end && IsBlankByte(*next)) ++next;
      if (next < end && *next != '<') return nullptr;
    }
  }
  // The bounds, counted as the tree counts them: a node made for each value beyond the spare
  // ones, and each value's text.
  size_t count = m_leaves.size();
  size_t fresh = count > m_spare.size() ? count - m_spare.size() : 0;
  for (size_t i = count - fresh; i < count; ++i) kept += kNodeCost + m_leaves[i].name.size();
  if (m_elements + startTags + count > m_options.limits.maxElements ||
      m_kept + kept > m_options.limits.maxKeptBytes)
    return nullptr;
  m_elements += startTags + count;
  m_kept += kept;
  for (size_t i = 0; i < fresh; ++i) m_spare.push_back(std::make_unique<Element>());
  m_statement->AddTransaction(m_leaves.data(), count, *m_bodyNode, m_issues);
  return at;
}

void Reader::Impl::BeginStatement(std::string_view body, size_t level, Element* node) {
  StatementKind kind = body == "CCSTMTRS" ? StatementKind::kCreditCard : StatementKind::kBank;
  m_streamTransactions = !m_options.keepTransactionsInTrees;
  // Transactions read as they close may be taken as they are; those read from a whole tree
  // come when the statement is over.
  m_statement.emplace(++m_statements, kind, m_streamTransactions ? this : nullptr);
  if (m_wrapperNumber == 0) m_wrapperNumber = m_statements;
  m_bodyLevel = level;
  m_bodyNode = node;
  m_bodyCutShort.clear();
}

void Reader::Impl::FinishStatement(const Element& body) {
  Statement statement;
  if (m_statement->Finish(body, m_bodyCutShort, statement, m_issues) == StatementOutcome::kRead)
    m_pending.push_back(std::move(statement));
  m_statement.reset();
  m_bodyNode = nullptr;
  m_bodyCutShort.clear();
  m_streamTransactions = false;
}

void Reader::Impl::MarkCutShort(const std::string& name, std::string_view closedBy) {
  std::string what = "<" + name + "> ended without its end tag";
  if (!closedBy.empty()) what += " (at </" + std::string(closedBy) + ">)";
  // The closed element was at the stack's new size: inside the statement, or the statement.
  if (m_statement && m_stack.size() >= m_bodyLevel && m_bodyCutShort.empty()) m_bodyCutShort = what;
  if (!m_cutShort.empty()) return;
  m_cutShort = std::move(what);
  m_capture->SetIncomplete();
}

bool Reader::Impl::TakeText(std::string& out) {
  DecodeNotes notes;
  DecodeTextInto(m_text, m_charset, notes, out);
  if (notes.utf8UnderOtherLabel) {
    m_issues.Warn(IssueKind::kCharset, "charset",
                  "text under a single-byte charset label was UTF-8 and was read as UTF-8");
  }
  if (notes.invalidUtf8) {
    m_issues.Warn(IssueKind::kCharset, "charset",
                  "text labelled UTF-8 was not valid UTF-8 and was read as Windows-1252");
  }
  if (notes.rawAmpersand) {
    m_issues.Warn(IssueKind::kEntity, "&", "a '&' that starts no reference was kept as text");
  }
  return Keep(out.size());
}

// Whether the top element is the BANKTRANLIST of the statement being read, whose STMTTRNs
// are read as they close.
bool Reader::Impl::InTransactionList() const {
  return m_statement && m_streamTransactions && m_stack.size() == m_bodyLevel + 2 &&
         m_stack.back().name == "BANKTRANLIST";
}

void Reader::Impl::CloseTop(bool explicitClose, std::string_view closedBy, bool leftOpen) {
  Open open = std::move(m_stack.back());
  m_stack.pop_back();
  bool leaf = open.undetermined;
  if (leftOpen) {
    explicitClose = true;
    if (!open.skip && !open.inExtension)
      m_issues.Warn(IssueKind::kLeftOpen, open.name,
                    "the file left <" + open.name + "> open; it was read as closed at </" +
                        std::string(closedBy) + ">");
  }

  if (!open.node) {
    if (!explicitClose && !open.skip && !leaf && IsKnownAggregate(open.name)) {
      m_issues.Warn(IssueKind::kUnclosed, open.name,
                    "<" + open.name + "> ended without its end tag");
    }
    if (!explicitClose && open.skip && !leaf && !m_stack.empty() && !m_stack.back().skip) {
      // An unknown element is skipped whole; without its end tag, "whole" ran on to here.
      m_issues.Warn(IssueKind::kUnclosed, open.name,
                    "<" + open.name + "> ended without its end tag; what followed it up to </" +
                        std::string(closedBy) + "> was skipped with it");
    }
    m_text.clear();
    m_textNonBlank = false;
    if (m_stack.empty()) {
      m_phase = Phase::kAfterDocument;
      m_prolog.clear();
    }
    return;
  }

  if (leaf && m_textNonBlank && !TakeText(open.node->MutableText())) return;
  // A standard aggregate is always closed, in SGML too: ending without its end tag means the
  // document was cut or broken here. (A leaf with text is SGML's usual unclosed element, so
  // the table is looked up only for the rare rest.)
  bool cut = !explicitClose && !(leaf && m_textNonBlank) && IsKnownAggregate(open.name);
  if (cut) MarkCutShort(open.name, closedBy);
  m_text.clear();
  m_textNonBlank = false;

  // A transaction list holds only its dates and transactions: what the file put in it after
  // them belongs, as SGML would have closed the list there, to the statement. A list that is
  // itself the captured aggregate has no statement around it, and keeps what it holds.
  if (leftOpen && open.name == "BANKTRANLIST" && m_stack.back().node) {
    Element& parent = *m_stack.back().node;
    for (auto& child : open.node->TakeChildren()) {
      const std::string& childName = child->Name();
      if (childName == "DTSTART" || childName == "DTEND" || childName == "STMTTRN") {
        open.node->AdoptChild(std::move(child));
      } else {
        parent.AdoptChild(std::move(child));
      }
    }
  }

  if (m_statement && m_stack.size() == m_bodyLevel) FinishStatement(*open.node);
  if (m_stack.size() == m_captureLevel) {
    Deliver();
    return;
  }
  // A statement's transactions are read as each one closes and leave the tree at once: the
  // tree of a long statement stays small, and each row is read while it is still in cache.
  if (open.name == "STMTTRN" && InTransactionList()) {
    m_statement->AddTransaction(*open.node, *m_bodyNode, m_issues);
    m_stack.back().node->RecycleLastChild(m_spare);
    return;
  }
  // An unclosed element that was not a standard aggregate was an empty leaf: what followed
  // it belongs to its parent. Each element moves up at most once per level, and levels are
  // bounded, so this stays linear in the input.
  bool hoist = !explicitClose && !leaf && !cut;
  if (hoist || open.extension) {
    Element* parent = m_stack.back().node;
    std::vector<std::unique_ptr<Element>> children;
    if (hoist) children = open.node->TakeChildren();
    if (open.extension) parent->RemoveLastChild();  // open.node is gone from here on
    bool transactionList = InTransactionList();
    for (auto& child : children) {
      if (transactionList && child->Name() == "STMTTRN") {
        m_statement->AddTransaction(*child, *m_bodyNode, m_issues);
      } else {
        parent->AdoptChild(std::move(child));
      }
    }
  }
}

void Reader::Impl::RefusePending(const std::string& name, const std::string& why) {
  for (const Statement& s : m_pending) {
    m_issues.Error(IssueKind::kStatementRefused, name,
                   StatementLabel(s.kind, s.number, s.account) + ": " + why +
                       "; none of its transactions were read",
                   s.number);
  }
  if (m_pending.empty() && m_captureIsWrapper) {
    StatementKind kind = name.starts_with("CC") ? StatementKind::kCreditCard : StatementKind::kBank;
    int number = m_wrapperNumber ? m_wrapperNumber : ++m_statements;
    m_issues.Error(IssueKind::kStatementRefused, name,
                   StatementLabel(kind, number, Account{}) + ": " + why +
                       "; none of its transactions were read",
                   number);
  }
  m_pending.clear();
}

void Reader::Impl::Deliver() {
  std::unique_ptr<Element> root = std::move(m_capture);
  std::string cutShort = std::move(m_cutShort);
  m_cutShort.clear();
  const std::string& name = root->Name();
  if (m_captureIsWrapper) {
    bool any = m_wrapperNumber != 0;
    int number = any ? m_wrapperNumber : ++m_statements;
    Status status;
    std::string trnUid;
    TakeWrapper(*root, number, any, status, trnUid, m_issues);
    if (!cutShort.empty()) {
      // A statement refused by its own cut says so already; the others go with it.
      if (!m_pending.empty() || !any) RefusePending(name, "in <" + name + ">: " + cutShort);
    } else {
      for (Statement& statement : m_pending) {
        statement.trnUid = trnUid;
        statement.status = status;
        m_handler.OnStatement(std::move(statement));
      }
    }
  } else {
    // A bare statement, or statements found inside another aggregate.
    if (!cutShort.empty() && !m_pending.empty())
      RefusePending(name, "in <" + name + ">: " + cutShort);
    for (Statement& statement : m_pending) m_handler.OnStatement(std::move(statement));
    if (name == "SONRS") {
      m_handler.OnSignOn(ReadSignOn(*root, m_issues));
    } else if (!cutShort.empty() && !IsStatementBody(name)) {
      m_issues.Warn(IssueKind::kUnclosed, name, "in <" + name + ">: " + cutShort);
    }
  }
  m_pending.clear();
  m_captureIsWrapper = false;
  m_wrapperNumber = 0;
  m_handler.OnAggregate(m_captureSet, *root);
}

ReadStatus Reader::Impl::Finish() {
  if (m_phase == Phase::kDone) return m_status;
  if (Reading()) m_tokenizer.Finish();
  if (m_phase == Phase::kProlog) {
    if (AllBlank(m_prolog) && !m_headerFromInstruction) {
      NotOfx("not an OFX file: the input is empty");
    } else if (m_headerFromInstruction || m_prolog.find("OFXHEADER") != std::string::npos) {
      NotOfx("not an OFX file: it has an OFX header but no <OFX> element");
    } else {
      NotOfx("not an OFX file: no OFX header and no <OFX> element");
    }
  }
  if (m_phase == Phase::kNotOfx) {
    m_status = ReadStatus::kNotOfx;
    m_phase = Phase::kDone;
    return m_status;
  }
  if (m_phase == Phase::kRefused) {
    m_status = ReadStatus::kWithErrors;
    m_phase = Phase::kDone;
    return m_status;
  }
  if (m_phase == Phase::kDocument) {
    ResolveLeaf();
    if (m_capture && Reading()) {
      std::unique_ptr<Element> root = std::move(m_capture);
      const std::string& name = root->Name();
      bool bodyRefused = false;
      if (m_statement) {
        Statement unused;
        m_statement->Finish(*m_bodyNode, "the input ends inside the statement", unused, m_issues);
        m_statement.reset();
        m_bodyNode = nullptr;
        m_streamTransactions = false;
        bodyRefused = true;
      }
      if (m_captureIsWrapper) {
        if (!m_pending.empty() || !bodyRefused)
          RefusePending(name, "the input ends inside <" + name + ">");
      } else if (!IsStatementBody(name)) {
        RefusePending(name, "the input ends inside <" + name + ">");
        m_issues.Error(IssueKind::kAggregateRefused, name,
                       "the input ends inside <" + name + ">; it was not read");
      }
      DropCapture();
    }
    if (Reading()) m_issues.Warn(IssueKind::kUnclosed, "OFX", "the input ends before </OFX>");
    m_stack.clear();
  } else if (!AllBlank(m_prolog)) {
    m_issues.Warn(IssueKind::kStrayText, "", "text after </OFX> was skipped");
  }
  m_phase = Phase::kDone;
  m_status = m_issues.HasErrors() ? ReadStatus::kWithErrors : ReadStatus::kOk;
  return m_status;
}

Reader::Reader(Handler& handler, ReaderOptions options)
    : m_impl(std::make_unique<Impl>(handler, options)) {}
Reader::~Reader() = default;
bool Reader::Feed(const char* data, size_t size) { return m_impl->Feed(data, size); }
ReadStatus Reader::Finish() { return m_impl->Finish(); }
const Header& Reader::GetHeader() const { return m_impl->m_header; }
const std::vector<Issue>& Reader::Issues() const { return m_impl->m_issues.All(); }

namespace {

class Collector final : public Handler {
 public:
  Collector(ReadResult& result, Handler* also) : m_result(result), m_also(also) {}
  void OnHeader(const Header& header) override {
    m_result.header = header;
    if (m_also) m_also->OnHeader(header);
  }
  void OnSignOn(const SignOnResponse& signOn) override {
    m_result.signOns.push_back(signOn);
    if (m_also) m_also->OnSignOn(signOn);
  }
  void OnStatement(Statement statement) override {
    if (m_also) m_also->OnStatement(statement);
    m_result.statements.push_back(std::move(statement));
  }
  void OnAggregate(std::string_view messageSet, const Element& aggregate) override {
    if (m_also) m_also->OnAggregate(messageSet, aggregate);
  }

 private:
  ReadResult& m_result;
  Handler* m_also;
};

}  // namespace

ReadResult ReadFile(const std::filesystem::path& path, Handler* also, ReaderOptions options) {
  ReadResult result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.status = ReadStatus::kUnreadable;
    result.issues.push_back(Issue{Severity::kError, IssueKind::kUnreadable, "",
                                  "the file could not be opened: " + path.string(), 0, 1});
    return result;
  }
  Collector collector(result, also);
  Reader reader(collector, options);
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize got = in.gcount();
    if (got > 0 && !reader.Feed(buffer.data(), static_cast<size_t>(got))) break;
  }
  bool failed = in.bad();
  result.status = reader.Finish();
  result.issues = reader.Issues();
  if (failed) {
    result.status = ReadStatus::kUnreadable;
    result.issues.push_back(Issue{Severity::kError, IssueKind::kUnreadable, "",
                                  "reading the file failed: " + path.string(), 0, 1});
  }
  return result;
}

ReadResult ReadBuffer(std::string_view data, Handler* also, ReaderOptions options) {
  ReadResult result;
  Collector collector(result, also);
  Reader reader(collector, options);
  reader.Feed(data.data(), data.size());
  result.status = reader.Finish();
  result.issues = reader.Issues();
  return result;
}

}  // namespace Ofx
