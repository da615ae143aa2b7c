// The console's review of an account's bank feeds as the front end sees them: the workflow
// opened for the account (its right and locks), one matching command run through the same
// dispatch and buffer the front end uses, then the downloaded transactions still to review in
// date order: matched, partly matched with their candidates, and unmatched, each with its
// score, what decided it and the name recognition gave. The lines are UTF-8: the bank's payee
// and memo as the bank sent them, every other text the host's.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/oleauto.h"
#include "host/toollib/money.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

using Output = std::function<void(const std::string&)>;

std::string Blanked(std::string cell) {
  for (char& c : cell)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return cell;
}

std::string Cell(const Util::TString& text) { return Blanked(Util::Cp1252ToUtf8(text.c_str())); }

// The row's payee and memo as the bank sent them: the workflow holds them narrowed to host
// text, which has no place for letters outside it.
struct BankTexts {
  std::string payee;
  std::string memo;
};
BankTexts AsSent(const CDownloadedTxnItem& d) {
  RowTextsAsSent texts = TextsAsSent(static_cast<uint32_t>(d.id), d.payee.c_str(), d.memo.c_str());
  return {Blanked(texts.payee), Blanked(texts.memo)};
}

std::string Amount(const BalType& amount) { return OLBFormatMoney(amount, false).c_str(); }
std::string Date(DateType32 date) { return OLBFormatDate(date).c_str(); }

std::string NamedAs(const CDownloadedTxnItem& d) {
  if (d.description.IsEmpty()) return "";
  std::string named = Cell(d.description);
  if (!d.namedBy.IsEmpty()) named += " (" + Cell(d.namedBy) + ")";
  return named;
}

// What made the score: each rule that added to it, read off the score itself. The rules'
// weights are its digits (a date adds at most its weight, less a day for each day apart), so
// a rule the run stopped before, or one that added nothing, is not named.
std::string DecidedBy(int32_t score) {
  std::vector<std::string> parts;
  int64_t rest = score;
  auto scored = [&rest](int64_t weight) {
    if (rest < weight) return false;
    rest -= weight;
    return true;
  };
  if (scored(kAmountWeight)) parts.push_back("amount");
  if (scored(kCheckNumberWeight)) parts.push_back("check");
  if (scored(kPayeeWeight)) parts.push_back("payee");
  if (rest > 0 && rest <= kDateWeight) {
    int64_t days = kDateWeight - rest;
    parts.push_back("date " + std::to_string(days) + (days == 1 ? " day" : " days") + " apart");
  }
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

int32_t ScoreOf(COLBWorkflowData& data, int32_t d, int32_t x) {
  for (const T_stPairMatchScores& e : data.GetPairMatchScores())
    if (static_cast<int32_t>(e.downloadedId) == d && static_cast<int32_t>(e.lxId) == x)
      return e.score;
  return 0;
}

void ListReview(COLBWorkflowMasterController& c, const Output& out) {
  COLBWorkflowData& data = *c.GetWorkflowData();
  std::vector<CDownloadedTxnItem> items;
  data.GetDownloadedTxnList(items);
  std::stable_sort(items.begin(), items.end(),
                   [](const CDownloadedTxnItem& a, const CDownloadedTxnItem& b) {
                     return a.date == b.date ? a.id < b.id : a.date < b.date;
                   });
  const std::string kRow = "Row\tDate\tAmount\tBank payee\tNamed as";
  out("#matched");
  out(kRow + "\tRegister line\tRegister date\tRegister payee\tNumber\tScore\tDecided by");
  for (const CDownloadedTxnItem& d : items) {
    int32_t x = 0;
    CLXTxnItem candidate;
    if (data.GetMatchedLXTxnID(d.id, x) != 0 || data.GetLXTxnItemByID(x, candidate) != 0) continue;
    int32_t score = ScoreOf(data, d.id, x);
    out(std::to_string(d.id) + "\t" + Date(d.date) + "\t" + Amount(d.amount) + "\t" +
        AsSent(d).payee + "\t" + NamedAs(d) + "\t" + std::to_string(x) + "\t" +
        Date(candidate.date) + "\t" + Cell(candidate.payee) + "\t" + Cell(candidate.number) + "\t" +
        std::to_string(score) + "\t" + DecidedBy(score));
  }
  out("#partly matched");
  out(kRow + "\tCandidate line\tCandidate date\tCandidate payee\tNumber\tScore\tDecided by");
  for (const CDownloadedTxnItem& d : items) {
    auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(d.id);
    bool firstLine = true;
    for (auto it = first; it != last; ++it) {
      CLXTxnItem candidate;
      if (data.GetLXTxnItemByID(it->second, candidate) != 0) continue;
      std::string head = firstLine
                             ? std::to_string(d.id) + "\t" + Date(d.date) + "\t" +
                                   Amount(d.amount) + "\t" + AsSent(d).payee + "\t" + NamedAs(d)
                             : "\t\t\t\t";
      firstLine = false;
      int32_t score = ScoreOf(data, d.id, it->second);
      out(head + "\t" + std::to_string(it->second) + "\t" + Date(candidate.date) + "\t" +
          Cell(candidate.payee) + "\t" + Cell(candidate.number) + "\t" + std::to_string(score) +
          "\t" + DecidedBy(score));
    }
  }
  out("#unmatched");
  out(kRow + "\tNumber\tMemo\tAccount\tRule");
  for (const CDownloadedTxnItem& d : items) {
    int32_t x = 0;
    if (data.GetMatchedLXTxnID(d.id, x) == 0) continue;
    auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(d.id);
    if (first != last) continue;
    BankTexts bank = AsSent(d);
    out(std::to_string(d.id) + "\t" + Date(d.date) + "\t" + Amount(d.amount) + "\t" + bank.payee +
        "\t" + NamedAs(d) + "\t" + Cell(d.number) + "\t" + bank.memo + "\t" +
        Cell(d.matchingAccount) + "\t" + Cell(d.matchingRuleName));
  }
}

// The command run as the front end runs it: its text in a block of the task allocator, the
// reply in the block the dispatch hands back.
long RunThroughBuffer(COLBWorkflowMasterController& c, const char* command, const char* argument,
                      const Output& out) {
  size_t length = std::strlen(argument) + 1;
  _stXMLData buffer;
  buffer.data = static_cast<char*>(CoTaskMemAlloc(length));
  if (!buffer.data) return kWorkflowUnexpected;
  std::memcpy(buffer.data, argument, length);
  long result = c.ExecuteCmd(command, &buffer);
  std::string reply = buffer.data ? buffer.data : "";
  CoTaskMemFree(buffer.data);
  out(std::string("result: ") + std::to_string(result) +
      (result != 0 ? " " + Util::Cp1252ToUtf8(reply) : std::string()));
  return result;
}

// "row N (date, amount, payee)", as the record commands name a row.
std::string RowName(const CDownloadedTxnItem& d) {
  return "row " + std::to_string(d.id) + " (" + Date(d.date) + ", " + Amount(d.amount) + ", " +
         Cell(d.payee) + ")";
}

// Each row of a batch of accepts by name, accepted or refused with its code; the answer is 0
// when all were accepted, kLXBFeedsSomeRefused when only some, else the batch's own code.
long ReportBatch(COLBWorkflowMasterController& c, const std::vector<CDownloadedTxnItem>& rows,
                 long status, const Output& out) {
  size_t accepted = 0;
  for (const CDownloadedTxnItem& d : rows) {
    const COLBWorkflowMasterController::BatchRefusal* refusal = nullptr;
    for (const auto& r : c.BatchRefusals())
      if (r.row == d.id) refusal = &r;
    if (!refusal) {
      ++accepted;
      out(RowName(d) + ": accepted");
      continue;
    }
    out(RowName(d) + ": refused: " + std::to_string(refusal->code) + " " +
        (refusal->text.empty()
             ? std::string(COLBWorkflowMasterController::GetErrorText(refusal->code).c_str())
             : refusal->text));
  }
  if (status == 0 || accepted == 0) return status;
  return kLXBFeedsSomeRefused;
}

int32_t Review(int32_t recNum, const char* command, const char* argument, const Output& out) {
  auto* c = COLBWorkflowMasterController::GetInstance();
  Util::TString document;
  long status = c->OpenWorkflowForAccount(std::to_string(recNum).c_str(), document);
  if (status == 0 && !c->GetWorkflowData()) status = kWorkflowUnexpected;
  if (status == 0 && command && *command) {
    std::string text = argument ? argument : "";
    // Every match found, as the front end's "accept all" sends them.
    const bool batch = std::strcmp(command, "AcceptMultipleMatches") == 0;
    std::vector<CDownloadedTxnItem> sent;
    if (text.empty() && batch) {
      text = "<Values><List>";
      for (const auto& [downloaded, lx] : c->GetWorkflowData()->GetMatchedPairs()) {
        text += "<Id>" + std::to_string(downloaded) + "</Id>";
        CDownloadedTxnItem d;
        if (c->GetWorkflowData()->GetDownloadedTxnByID(downloaded, d) == 0) sent.push_back(d);
      }
      text += "</List></Values>";
    }
    status = RunThroughBuffer(*c, command, text.c_str(), out);
    if (batch && !sent.empty()) status = ReportBatch(*c, sent, status, out);
    // The service hears of the accepted rows in one update, as after the front end's batch;
    // those of a batch done in part too, whose register lines are cleared already. What it
    // refuses is kept for the account's next open.
    if (!c->PendingIdxUpdates().empty() && !c->UpdateBulkIdxTransaction() && status == 0)
      status = kLXBFeedsServiceNotTold;
  }
  if (c->GetWorkflowData()) ListReview(*c, out);
  c->CleanUp();
  return static_cast<int32_t>(status);
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsReview(int32_t recordNumber, const char* command,
                                            const char* argument, LXBFeedsTextFn each,
                                            void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsReview", static_cast<int32_t>(kWorkflowUnexpected), [&] {
    Output out = [&](const std::string& line) {
      if (each) each(context, line.c_str());
    };
    return Review(recordNumber, command, argument, out);
  });
}
