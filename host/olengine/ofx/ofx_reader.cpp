// The reader's parser: keeps the stack of open elements, builds a tree only inside the
// aggregate being captured, and settles SGML's unclosed leaves as the next tag arrives.
#include "olengine/ofx/ofx_reader.h"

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

class Reader::Impl final : public TokenSink {
 public:
  Impl(Handler& handler, ReaderOptions options)
      : m_handler(handler), m_options(options), m_tokenizer(*this) {}

  bool Feed(const char* data, size_t size) {
    if (m_phase == Phase::kNotOfx || m_phase == Phase::kDone) return false;
    m_tokenizer.Feed(data, size);
    return m_phase != Phase::kNotOfx;
  }

  ReadStatus Finish();

  void OnText(std::string_view bytes) override;
  void OnCdata(std::string_view bytes) override;
  void OnStartTag(std::string_view name, bool selfClosing) override;
  void OnEndTag(std::string_view name) override;
  void OnProcessingInstruction(std::string_view content) override;
  void OnMarkupFlaw(std::string_view what) override {
    if (m_phase != Phase::kNotOfx) m_issues.Warn(IssueKind::kMarkup, "", std::string(what));
  }

  Header m_header;
  IssueList m_issues;

 private:
  enum class Phase { kProlog, kDocument, kAfterDocument, kNotOfx, kDone };

  struct Open {
    std::string name;
    Element* node = nullptr;   // its node in the captured tree; null outside a capture
    bool undetermined = true;  // no child yet, so it may still turn out to be a leaf
    bool skip = false;         // outside a capture and not wanted: its content is dropped
    bool extension = false;    // inside a capture, to be removed when it closes
    bool aggregate = false;    // known to be an aggregate although it has no child yet
  };

  void BeginDocument();
  void NotOfx(std::string message);
  void ResolveLeaf();
  void OpenElement(std::string_view name);
  void CloseTop(bool explicitClose, std::string_view closedBy);
  void MarkCutShort(const std::string& name, std::string_view closedBy);
  void Deliver();
  // Decodes the top element's text into out.
  void TakeText(std::string& out);
  bool InTransactionList() const;

  Handler& m_handler;
  ReaderOptions m_options;
  Tokenizer m_tokenizer;
  Phase m_phase = Phase::kProlog;
  std::string m_prolog;  // text before <OFX>: the 1.x header block
  Header m_pendingHeader;
  bool m_headerFromInstruction = false;
  bool m_sawDocument = false;
  Charset m_charset = Charset::kWindows1252;

  std::vector<Open> m_stack;
  std::string m_text;  // raw text after the top element's start tag, kept inside a capture
  bool m_textNonBlank = false;
  bool m_strayTextSeen = false;  // the current run of text was already reported as stray

  std::unique_ptr<Element> m_capture;
  std::vector<std::unique_ptr<Element>> m_spare;  // nodes of read transactions, for the next
  size_t m_captureLevel = 0;                      // index of the capture's root in m_stack
  std::string m_captureSet;
  std::string m_cutShort;  // how the capture lost an end tag, empty while it has not
  std::optional<StatementReader> m_statement;  // while the capture is a statement
  bool m_streamTransactions = false;           // its STMTTRNs are read as they close
  int m_statements = 0;
  ReadStatus m_status = ReadStatus::kOk;
};

void Reader::Impl::NotOfx(std::string message) {
  m_phase = Phase::kNotOfx;
  m_stack.clear();
  m_capture.reset();
  m_issues.Error(IssueKind::kNotOfx, "", std::move(message));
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
        if (top.node) m_text.append(bytes);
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
      ResolveLeaf();
      if (m_stack.empty()) return OnStartTag(name, selfClosing);  // that leaf ended the document
      OpenElement(name);
      break;
    case Phase::kNotOfx:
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
  size_t k = m_stack.size();
  while (k > 0 && m_stack[k - 1].name != name) --k;
  if (k == 0) {
    m_issues.Warn(IssueKind::kStrayEndTag, std::string(name),
                  "end tag </" + std::string(name) + "> closes nothing open; skipped");
    return;
  }
  while (m_stack.size() > k) CloseTop(false, name);
  CloseTop(true, name);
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
  Open& parent = m_stack.back();
  parent.undetermined = false;
  Open open{std::string(name)};
  bool dropExtension = IsExtensionElement(name) && !m_options.keepExtensionElements;
  if (dropExtension && !parent.skip && !parent.extension) {
    m_issues.Warn(IssueKind::kExtensionElement, open.name,
                  "extension element <" + open.name + "> was skipped");
  }
  if (parent.skip) {
    open.skip = true;
  } else if (parent.node) {
    // Inside a capture every element gets a node, extensions too: one that turns out an empty
    // leaf must hand its would-be children back to its parent.
    open.node = &parent.node->Add(std::string_view(open.name), m_spare);
    open.extension = dropExtension;
  } else if (dropExtension) {
    open.skip = true;
  } else if (IsMessageSet(parent.name) || StartsCapture(name)) {
    if (!IsMessageSet(parent.name)) {
      m_issues.Warn(IssueKind::kMarkup, open.name,
                    "<" + open.name + "> outside a message set was read all the same");
    }
    m_capture = std::make_unique<Element>(open.name);
    open.node = m_capture.get();
    m_captureLevel = m_stack.size();
    m_captureSet = parent.name;
    m_cutShort.clear();
    if (IsStatementAggregate(name)) {
      m_statement.emplace(++m_statements);
      m_streamTransactions = !m_options.keepTransactionsInTrees;
    }
  } else if (parent.name == "OFX" && IsMessageSet(name)) {
    open.aggregate = true;  // a message set: its aggregates are captured one by one
  } else {
    open.skip = true;
    m_issues.Warn(IssueKind::kSkippedElement, open.name,
                  "element <" + open.name + "> in <" + parent.name + "> was skipped");
  }
  m_stack.push_back(std::move(open));
}

void Reader::Impl::MarkCutShort(const std::string& name, std::string_view closedBy) {
  if (!m_cutShort.empty()) return;
  m_cutShort = "<" + name + "> ended without its end tag";
  if (!closedBy.empty()) m_cutShort += " (at </" + std::string(closedBy) + ">)";
  m_capture->SetIncomplete();
}

void Reader::Impl::TakeText(std::string& out) {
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
}

// Whether the top element is the BANKTRANLIST of the statement being read, whose STMTTRNs
// are read as they close.
bool Reader::Impl::InTransactionList() const {
  size_t size = m_stack.size();
  return m_streamTransactions && size >= m_captureLevel + 2 &&
         m_stack[size - 1].name == "BANKTRANLIST" &&
         m_stack[size - 2].node == StatementBody(*m_capture);
}

void Reader::Impl::CloseTop(bool explicitClose, std::string_view closedBy) {
  Open open = std::move(m_stack.back());
  m_stack.pop_back();
  bool leaf = open.undetermined;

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

  if (leaf && m_textNonBlank) TakeText(open.node->MutableText());
  // A standard aggregate is always closed, in SGML too: ending without its end tag means the
  // document was cut or broken here. (A leaf with text is SGML's usual unclosed element, so
  // the table is looked up only for the rare rest.)
  bool cut = !explicitClose && !(leaf && m_textNonBlank) && IsKnownAggregate(open.name);
  if (cut) MarkCutShort(open.name, closedBy);
  m_text.clear();
  m_textNonBlank = false;

  if (m_stack.size() == m_captureLevel) {
    Deliver();
    return;
  }
  // A statement's transactions are read as each one closes and leave the tree at once: the
  // tree of a long statement stays small, and each row is read while it is still in cache.
  if (open.name == "STMTTRN" && InTransactionList()) {
    m_statement->AddTransaction(*open.node, *m_capture, m_issues);
    m_stack.back().node->RecycleLastChild(m_spare);
    return;
  }
  // An unclosed element that was not a standard aggregate was an empty leaf: what followed
  // it belongs to its parent.
  bool hoist = !explicitClose && !leaf && !cut;
  if (hoist || open.extension) {
    Element* parent = m_stack.back().node;
    std::vector<std::unique_ptr<Element>> children;
    if (hoist) children = open.node->TakeChildren();
    if (open.extension) parent->RemoveLastChild();  // open.node is gone from here on
    bool transactionList = InTransactionList();
    for (auto& child : children) {
      if (transactionList && child->Name() == "STMTTRN") {
        m_statement->AddTransaction(*child, *m_capture, m_issues);
      } else {
        parent->AdoptChild(std::move(child));
      }
    }
  }
}

void Reader::Impl::Deliver() {
  std::unique_ptr<Element> root = std::move(m_capture);
  std::string cutShort = std::move(m_cutShort);
  m_cutShort.clear();
  const std::string& name = root->Name();
  if (m_statement) {
    Statement statement;
    StatementOutcome outcome = m_statement->Finish(*root, cutShort, statement, m_issues);
    m_statement.reset();
    m_streamTransactions = false;
    if (outcome == StatementOutcome::kRead) m_handler.OnStatement(std::move(statement));
  } else if (name == "SONRS") {
    m_handler.OnSignOn(ReadSignOn(*root, m_issues));
  } else if (!cutShort.empty()) {
    m_issues.Warn(IssueKind::kUnclosed, name, "in <" + name + ">: " + cutShort);
  }
  m_handler.OnAggregate(m_captureSet, *root);
}

ReadStatus Reader::Impl::Finish() {
  if (m_phase == Phase::kDone) return m_status;
  m_tokenizer.Finish();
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
  if (m_phase == Phase::kDocument) {
    ResolveLeaf();
    if (m_capture) {
      std::unique_ptr<Element> root = std::move(m_capture);
      const std::string& name = root->Name();
      if (m_statement) {
        Statement unused;
        m_statement->Finish(*root, "the input ends inside the statement", unused, m_issues);
        m_statement.reset();
        m_streamTransactions = false;
      } else {
        m_issues.Error(IssueKind::kAggregateRefused, name,
                       "the input ends inside <" + name + ">; it was not read");
      }
    }
    m_issues.Warn(IssueKind::kUnclosed, "OFX", "the input ends before </OFX>");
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
