// The engine's streaming OFX reader, for Web Connect files and bank server responses alike.
// Bytes go in by chunks; each message-set aggregate (a sign-on response, one statement, an
// account list...) is built as a tree only while it is open, handed on when it closes and
// dropped, so memory is bounded by one aggregate and time grows with the file, not faster.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "olengine/ofx/ofx_amount.h"
#include "olengine/ofx/ofx_date.h"
#include "olengine/ofx/ofx_element.h"
#include "olengine/ofx/ofx_header.h"
#include "olengine/ofx/ofx_issue.h"
#include "olengine/ofx/ofx_signon.h"
#include "olengine/ofx/ofx_statement.h"

namespace Ofx {

// A statement while it is read: its number among the file's statements, its kind, its tree as
// far as it is read (the account and the dates of its transaction list come before its
// transactions), and its wrapper's tree as far as it is read (TRNUID, and STATUS where the bank
// sends it first); null when it has no wrapper.
struct StatementSoFar {
  int number;
  StatementKind kind;
  const Element& body;
  const Element* wrapper;
};

// What the reader hands on, in document order. Every method is optional.
class Handler {
 public:
  virtual ~Handler() = default;
  // At each <OFX> root, once the header before it is known.
  virtual void OnHeader(const Header& /*header*/) {}
  virtual void OnSignOn(const SignOnResponse& /*signOn*/) {}
  // Only statements read to their end with every transaction intact: each STMTRS or CCSTMTRS,
  // however many one wrapper holds, when the aggregate that holds it has closed.
  virtual void OnStatement(Statement /*statement*/) {}
  // Each transaction of a statement as it is read, before the statement, or the input, is
  // known whole: true takes it, and the statement comes to OnStatement without it, counted in
  // `taken`. The answer to a statement's first transaction holds for the rest of it. A
  // statement refused later is refused all the same (no OnStatement, an error among the
  // issues): a handler that takes transactions lets those of a refused statement go.
  virtual bool OnTransaction(const StatementSoFar& /*statement*/,
                             const Transaction& /*transaction*/) {
    return false;
  }
  // Every aggregate directly inside a message set (SONRS, STMTTRNRS, ACCTINFOTRNRS, PROFTRNRS,
  // INTRATRNRS, MAILTRNRS ...), after the typed call above where there is one. A statement's
  // tree comes without its STMTTRN elements unless the options keep them: they are read as
  // they close, so that a long statement never sits in memory as a tree. A tree whose
  // inner aggregate lost its end tag comes with Incomplete() set; one cut off by the end of
  // the input never comes. The tree is dropped after the call.
  virtual void OnAggregate(std::string_view /*messageSet*/, const Element& /*aggregate*/) {}
};

// What one input may hold. Past any of these the reader refuses the input with an error that
// names the bound and reads no further, so a hostile file costs bounded memory and time.
struct ReaderLimits {
  size_t maxDepth = 100;                     // open elements, one inside the other
  size_t maxValueBytes = 64 * 1024;          // the text of one element
  size_t maxElements = 10'000'000;           // elements in the whole input
  size_t maxKeptBytes = 256u * 1024 * 1024;  // texts and elements kept from the input
};

struct ReaderOptions {
  // Keep dotted extension elements (XX.BID, XX.YYY) in the trees instead of skipping them.
  bool keepExtensionElements = false;
  // Leave STMTTRN elements in statement trees too (for dumps and copies of whole responses);
  // memory then grows with the longest statement.
  bool keepTransactionsInTrees = false;
  ReaderLimits limits;
};

enum class ReadStatus {
  kOk,          // read to the end; at most warnings
  kWithErrors,  // read, but something was refused (see the errors among the issues)
  kNotOfx,      // not an OFX file: nothing was delivered
  kUnreadable,  // the file could not be read
};

class Reader {
 public:
  explicit Reader(Handler& handler, ReaderOptions options = {});
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Takes the next bytes. Answers false once the input is known not to be OFX or was refused
  // for a bound; the rest of it is then ignored.
  bool Feed(const char* data, size_t size);
  bool Feed(std::string_view data) { return Feed(data.data(), data.size()); }
  // The end of the input: an aggregate still open is refused, and the outcome answered.
  ReadStatus Finish();

  const Header& GetHeader() const;
  const std::vector<Issue>& Issues() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

// Everything read from one input, for callers that want it whole rather than streamed.
struct ReadResult {
  ReadStatus status = ReadStatus::kNotOfx;
  Header header;
  std::vector<SignOnResponse> signOns;
  std::vector<Statement> statements;
  std::vector<Issue> issues;
};

// Reads a file in chunks. `also`, when given, sees every call as a streaming handler would.
ReadResult ReadFile(const std::filesystem::path& path, Handler* also = nullptr,
                    ReaderOptions options = {});
ReadResult ReadBuffer(std::string_view data, Handler* also = nullptr, ReaderOptions options = {});

}  // namespace Ofx
