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

}  // namespace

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
