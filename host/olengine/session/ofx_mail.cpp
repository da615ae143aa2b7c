/*
 * Builds the request for a bank's waiting messages and turns answers into host mail, converting
 * texts from UTF-8 to Windows-1252. MailSyncRequest and MailOf form a cycle: the token MailOf
 * gives goes into the next request, and an empty one makes that request start from "0".
 * MailReplyOf stands apart and looks for a reply in the answer to a single sent message. No state
 * is kept between calls, so the caller has to carry the token.
 */
#include "olengine/session/ofx_mail.h"

#include <string>

#include "host/utilcore/codepage.h"

#include "olengine/ofx/ofx_date.h"

namespace OlSession {

namespace {

// A token is the bank's own text; one that cannot be a token is not kept.
constexpr size_t kMaxToken = 32;

std::string HostTextOf(const Ofx::Element& mail, const char* path) {
  return Util::Utf8ToCp1252(mail.TextAt(path));
}

// A message text as compared: without carriage returns and the white space around it.
std::string Compared(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  // For "\r\n Hi \r\n" the plain text is "\n Hi \n": first is 2, the last is 3, so 2 characters
  // remain, "Hi". Text of white space alone gives an empty string.
  size_t first = plain.find_first_not_of(" \t\n");
  if (first == std::string::npos) return std::string();
  return plain.substr(first, plain.find_last_not_of(" \t\n") - first + 1);
}

}  // namespace

bool MailReplyOf(const Ofx::Element& answer, const std::string& sentText, OEEmailMessage& reply) {
  const Ofx::Element* mail = answer.Find("PMTMAILRS/MAIL");
  if (!mail) mail = answer.Find("MAILRS/MAIL");
  if (!mail) return false;
  std::string text = HostTextOf(*mail, "MSGBODY").substr(0, kMaxReplyText);
  std::string said = Compared(text);
  // Both sides are cut to the same limit, so a long message echoed in full still matches its
  // shortened copy. A refusal leaves the caller's reply untouched.
  if (said.empty() || said == Compared(sentText.substr(0, kMaxReplyText))) return false;
  reply = OEEmailMessage();
  reply.from = HostTextOf(*mail, "FROM");
  reply.to = HostTextOf(*mail, "TO");
  reply.subject = HostTextOf(*mail, "SUBJECT");
  // Line ends are the host's again.
  for (char c : text)
    if (c != '\r') reply.text += c;
  Ofx::DateTime created;
  const std::string& when = mail->TextAt("DTCREATED");
  if (!when.empty() && Ofx::ParseDateTime(when, created))
    reply.created = Ofx::ToUnixSeconds(created);
  return true;
}

RequestPart MailSyncRequest(const std::string& token) {
  RequestPart part;
  part.messageSet = "EMAILMSGSRQV1";
  Ofx::Element rq("MAILSYNCRQ");
  rq.Add("TOKEN", token.empty() ? "0" : token);
  rq.Add("REJECTIFMISSING", "N");
  rq.Add("INCIMAGES", "N");
  rq.Add("USEHTML", "N");
  part.aggregate = std::move(rq);
  return part;
}

std::vector<OlReceivedMail> MailOf(const Ofx::Element& mailSyncRs, std::string* token) {
  std::vector<OlReceivedMail> mail;
  bool allTaken = true;
  for (const Ofx::Element* trn : mailSyncRs.ChildrenNamed("MAILTRNRS")) {
    const Ofx::Element* body = trn->Find("MAILRS/MAIL");
    if (!body) continue;
    // Tested before adding, so exactly 500 messages still count as complete; only a 501st with a
    // body withholds the token.
    if (mail.size() == kMaxMailPerSession) {
      allTaken = false;
      break;
    }
    OlReceivedMail m;
    m.from = HostTextOf(*body, "FROM");
    m.to = HostTextOf(*body, "TO");
    m.subject = HostTextOf(*body, "SUBJECT");
    m.text = HostTextOf(*body, "MSGBODY");
    Ofx::DateTime created;
    const std::string& when = body->TextAt("DTCREATED");
    if (!when.empty() && Ofx::ParseDateTime(when, created)) m.created = Ofx::ToUnixSeconds(created);
    mail.push_back(std::move(m));
  }
  if (token) {
    const std::string& given = mailSyncRs.TextAt("TOKEN");
    *token = allTaken && given.size() <= kMaxToken ? given : std::string();
  }
  return mail;
}

}  // namespace OlSession
