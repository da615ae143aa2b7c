// The engine's HTTPS requests against the loopback OFX server: which roots make a server
// trusted, what is refused before any byte leaves, how failures and the caller's abort end an
// exchange, and what the exchange files and connection log keep.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/olengine/net.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "olengine/ofx/ofx_reader.h"
#include "olengine/ofx/ofx_writer.h"
#include "support/host_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;
using Fault = LxTest::OfxServer::Fault;

void SetOnline(const char* key, const std::string& value) {
  _UtilWritePrivateProfileString("Online", key, value.c_str(), GetLXDataIniFileName());
}

Ofx::Element SignOn(const std::string& user, const std::string& password) {
  Ofx::Element sonrq("SONRQ");
  sonrq.Add("DTCLIENT", "20261227120000");
  sonrq.Add("USERID", user);
  sonrq.Add("USERPASS", password);
  sonrq.Add("LANGUAGE", "ENG");
  Ofx::Element& fi = sonrq.Add("FI");
  fi.Add("ORG", "Lorvanix Test Bank");
  fi.Add("FID", "19501");
  sonrq.Add("APPID", "LXW");
  sonrq.Add("APPVER", "1205");
  return sonrq;
}

Ofx::Element StatementRequest(const std::string& trnUid, const std::string& account,
                              const std::string& start) {
  Ofx::Element trnrq("STMTTRNRQ");
  trnrq.Add("TRNUID", trnUid);
  Ofx::Element& rq = trnrq.Add("STMTRQ");
  Ofx::Element& from = rq.Add("BANKACCTFROM");
  from.Add("BANKID", "121000248");
  from.Add("ACCTID", account);
  from.Add("ACCTTYPE", "CHECKING");
  Ofx::Element& inctran = rq.Add("INCTRAN");
  inctran.Add("DTSTART", start);
  inctran.Add("INCLUDE", "Y");
  return trnrq;
}

// One message set after the sign-on, in SGML 1.0.2 or XML 2.1.1.
std::string Document(Ofx::WriteFormat format, Ofx::Element signOn, const std::string& set,
                     Ofx::Element aggregate) {
  Ofx::Element root("OFX");
  root.Add("SIGNONMSGSRQV1").Add(std::move(signOn));
  root.Add(set).Add(std::move(aggregate));
  Ofx::WriteOptions options;
  options.format = format;
  return Ofx::WriteDocument(root, options);
}

std::string StatementDocument(Ofx::WriteFormat format = Ofx::WriteFormat::kSgml,
                              const std::string& password = "s3cret") {
  return Document(format, SignOn("jdoe", password), "BANKMSGSRQV1",
                  StatementRequest("7f3c2a", "555000111", "20261201"));
}

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A port on the loopback interface where nothing listens.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

class OfxNetTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    server_.ExpectSignOn("jdoe", "s3cret");
  }

  // The requests posted from now on trust the test CA, as a session hands its root over.
  void TrustTestCa() { trustTestCa_ = true; }

  OENetResult Post(VFNNetRequest& request, const std::string& body) {
    if (request.GetURL().empty()) request.SetURL(server_.Url().c_str());
    if (trustTestCa_ && request.GetRootCount() == 0)
      request.AddRoot(server_.CaDer().data(), static_cast<uint32_t>(server_.CaDer().size()), 3001);
    request.SetBody(body.data(), static_cast<uint32_t>(body.size()));
    return request.Send();
  }

  OENetResult Post(const std::string& body = StatementDocument()) {
    VFNNetRequest request;
    return Post(request, body);
  }

  LxTest::OfxServer server_;
  bool trustTestCa_ = false;
};

TEST_F(OfxNetTest, PostReachesTheServerAndReadsItsAnswer) {
  struct Case {
    const char* name;
    Ofx::WriteFormat format;
    const char* contentType;
  };
  const Case kCases[] = {{"SGML labelled OFX", Ofx::WriteFormat::kSgml, "application/x-ofx"},
                         {"XML labelled otherwise", Ofx::WriteFormat::kXml, "text/plain"}};
  TrustTestCa();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.SetContentType(c.contentType);
    struct Progress {
      uint64_t received = 0;
      int calls = 0;
    } progress;
    VFNNetRequest request;
    request.SetProgress(
        +[](void* context, uint64_t received, uint64_t /*total*/) {
          auto* p = static_cast<Progress*>(context);
          p->received = received;
          ++p->calls;
        },
        &progress);
    OENetResult result = Post(request, StatementDocument(c.format));

    ASSERT_TRUE(result.Succeeded()) << result.errorText;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.contentType, c.contentType);
    EXPECT_EQ(progress.received, result.body.size());
    EXPECT_GT(progress.calls, 0);
    EXPECT_EQ(result.bytesReceived, result.body.size());

    // What the server got is what was sent, labelled as OFX.
    LxTest::OfxServer::Request got = server_.Requests().back();
    EXPECT_EQ(got.contentType, "application/x-ofx");
    EXPECT_EQ(got.Field("SONRQ", "USERID"), "jdoe");
    EXPECT_EQ(got.Field("SONRQ", "APPVER"), "1205");

    // The answer is in the request's format, for the request's transaction and account.
    Ofx::ReadResult read = Ofx::ReadBuffer(result.body);
    EXPECT_EQ(read.header.xml, c.format == Ofx::WriteFormat::kXml);
    ASSERT_EQ(read.signOns.size(), 1u);
    EXPECT_EQ(read.signOns[0].status.code, 0);
    ASSERT_EQ(read.statements.size(), 1u);
    const Ofx::Statement& s = read.statements[0];
    EXPECT_EQ(s.trnUid, "7f3c2a");
    EXPECT_EQ(s.account.acctId, "555000111");
    EXPECT_EQ(s.dtStart.year * 10000 + s.dtStart.month * 100 + s.dtStart.day, 20261201);
    EXPECT_EQ(s.transactions.size(), 5u);
  }
}

TEST_F(OfxNetTest, OnlyTheRequestsOwnRootsLetItThrough) {
  struct Case {
    const char* name;
    enum { kNone, kDer, kPem } root;
    Fault fault;
    bool reaches;
    const char* why;
  };
  const Case kCases[] = {
      {"test CA added as DER", Case::kDer, Fault::kNone, true, ""},
      {"test CA added as PEM", Case::kPem, Fault::kNone, true, ""},
      // The system's roots are not among them, whatever the machine trusts.
      {"no roots at all", Case::kNone, Fault::kNone, false, "no root certificate"},
      {"certificate of another CA", Case::kDer, Fault::kUntrustedCertificate, false,
       "no root certificate"},
      {"certificate for another host", Case::kDer, Fault::kWrongHostCertificate, false,
       "not made out to the server's name"},
  };
  const std::string pem = Slurp(server_.CaFile());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.SetFault(c.fault);
    VFNNetRequest request;
    if (c.root == Case::kDer) {
      ASSERT_NE(request.AddRoot(server_.CaDer().data(),
                                static_cast<uint32_t>(server_.CaDer().size()), 2001),
                0);
    } else if (c.root == Case::kPem) {
      ASSERT_NE(request.AddRoot(pem.data(), static_cast<uint32_t>(pem.size()), 3001), 0);
    }
    size_t before = server_.RequestCount();
    OENetResult result = Post(request, StatementDocument());

    if (c.reaches) {
      EXPECT_TRUE(result.Succeeded()) << result.errorText;
      EXPECT_EQ(server_.RequestCount(), before + 1);
    } else {
      EXPECT_EQ(result.error, OENetError::kNotTrusted) << result.errorText;
      EXPECT_NE(result.errorText.find("the server's certificate is not trusted"),
                std::string::npos);
      EXPECT_NE(result.errorText.find(c.why), std::string::npos) << result.errorText;
      EXPECT_TRUE(result.body.empty());
      // Refused before the request went out: the PIN never reached that server.
      EXPECT_EQ(server_.RequestCount(), before);
    }
  }
}

TEST_F(OfxNetTest, AddRootTakesOneCertificateWithinTheLimit) {
  const std::string& der = server_.CaDer();
  std::string oversized = LxTest::SelfSignedDer("Oversized", 7000);
  ASSERT_GT(oversized.size(), kOENetMaxRootSize);
  const std::string pem = Slurp(server_.CaFile());
  struct Case {
    const char* name;
    std::string bytes;
    short accepted;
  };
  const Case kCases[] = {
      {"a DER certificate", der, 1},
      {"trailing bytes", der + '\0', 0},
      {"cut short", der.substr(0, der.size() - 1), 0},
      {"one PEM certificate", "\n" + pem + "\n", 1},
      {"two PEM certificates", pem + pem, 0},
      {"PEM with other text behind", pem + "not a certificate\n", 0},
      {"not a certificate", std::string(200, 'x'), 0},
      {"larger than a root may be", oversized, 0},
  };
  VFNNetRequest request;
  size_t taken = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(request.AddRoot(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 3000),
              c.accepted);
    taken += c.accepted;
    EXPECT_EQ(request.GetRootCount(), taken);
  }
  EXPECT_EQ(request.AddRoot(nullptr, 100, 3000), 0);
  EXPECT_EQ(request.AddRoot(der.data(), 0, 3000), 0);
}

TEST_F(OfxNetTest, WebServiceRootsComeFromTheSystemAndAnOwnersPemFile) {
  VFNNetRequest request;
  EXPECT_GT(OENetAddSystemRoots(request), 10u);  // the system's bundle, each root on its own

  std::string bundle = dir_.File("roots.pem");
  {
    std::ofstream out(bundle);
    out << Slurp(server_.CaFile()) << Slurp(server_.CaFile());
  }
  ::chmod(bundle.c_str(), 0644);
  VFNNetRequest own;
  EXPECT_EQ(OENetAddRootsFromPemFile(own, bundle.c_str(), 0), 2u);
  ::chmod(bundle.c_str(), 0666);  // anyone could put a root in it
  EXPECT_EQ(OENetAddRootsFromPemFile(own, bundle.c_str(), 0), 0u);
  EXPECT_EQ(OENetAddRootsFromPemFile(own, dir_.File("absent.pem").c_str(), 0), 0u);
  EXPECT_EQ(own.GetRootCount(), 2u);
}

TEST_F(OfxNetTest, RefusesEveryAddressButHttps) {
  TrustTestCa();
  std::string port = std::to_string(server_.Port());
  const std::string kRefused[] = {
      "http://127.0.0.1:" + port + "/ofx", "http://localhost:" + port + "/ofx",
      "ftp://127.0.0.1:" + port + "/ofx",  "file:///etc/passwd",
      "127.0.0.1:" + port + "/ofx",        "",
  };
  for (const std::string& url : kRefused) {
    SCOPED_TRACE(url);
    VFNNetRequest request;
    EXPECT_EQ(request.SetURL(url.c_str()), 0);
    std::string body = StatementDocument();
    request.SetBody(body.data(), static_cast<uint32_t>(body.size()));
    OENetResult result = request.Send();
    EXPECT_EQ(result.error, OENetError::kBadAddress);
    EXPECT_FALSE(result.errorText.empty());
  }
  EXPECT_EQ(server_.RequestCount(), 0u);

  VFNNetRequest upper;
  EXPECT_NE(upper.SetURL(("HTTPS://127.0.0.1:" + port + "/ofx").c_str()), 0);
  EXPECT_TRUE(Post(upper, StatementDocument()).Succeeded());
}

TEST_F(OfxNetTest, FailuresOfTheExchangeSaySoAndKeepNoPartialAnswer) {
  struct Case {
    const char* name;
    Fault fault;
    bool closedPort;
    OENetError error;
    const char* text;
    bool bodyKept;
  };
  const Case kCases[] = {
      {"HTTP 500", Fault::kHttp500, false, OENetError::kHttpStatus, "HTTP status 500", true},
      {"redirect", Fault::kRedirect, false, OENetError::kHttpStatus, "not followed", true},
      {"cut mid-answer", Fault::kCutResponse, false, OENetError::kCutShort,
       "connection closed before the response was complete", false},
      {"nobody listening", Fault::kNone, true, OENetError::kConnect, "could not connect", false},
  };
  TrustTestCa();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.SetFault(c.fault);
    VFNNetRequest request;
    if (c.closedPort)
      request.SetURL(("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/ofx").c_str());
    size_t before = server_.RequestCount();
    OENetResult result = Post(request, StatementDocument());
    EXPECT_EQ(result.error, c.error) << result.errorText;
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(server_.RequestCount(), before + (c.closedPort ? 0 : 1));
    EXPECT_NE(result.errorText.find(c.text), std::string::npos) << result.errorText;
    EXPECT_EQ(!result.body.empty(), c.bodyKept);
    if (c.fault == Fault::kHttp500) {
      EXPECT_EQ(result.httpStatus, 500);
    }
  }
}

TEST_F(OfxNetTest, CallerAbortsAWaitingExchange) {
  TrustTestCa();
  server_.SetDelay(std::chrono::seconds(10));
  int asked = 0;
  VFNNetRequest request;
  request.SetAbortCheck(
      +[](void* context) -> short { return ++*static_cast<int*>(context) >= 2 ? 1 : 0; }, &asked);
  auto start = std::chrono::steady_clock::now();
  OENetResult result = Post(request, StatementDocument());
  EXPECT_EQ(result.error, OENetError::kAborted);
  EXPECT_EQ(result.errorText, "aborted by the user");
  EXPECT_TRUE(result.body.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(OfxNetTest, TimeoutFromTheSettingsEndsASilentExchange) {
  TrustTestCa();
  SetOnline("Timeout", "1");
  server_.SetDelay(std::chrono::seconds(10));
  auto start = std::chrono::steady_clock::now();
  OENetResult result = Post();
  EXPECT_EQ(result.error, OENetError::kTimeout) << result.errorText;
  EXPECT_NE(result.errorText.find("did not answer in time"), std::string::npos);
  EXPECT_TRUE(result.body.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// ---- the loopback server's own answers, which session tests rely on ------------------------

TEST_F(OfxNetTest, ServerAnswersSignOnsAsABankWould) {
  struct Case {
    const char* name;
    Fault fault;
    const char* password;
    int code;
    const char* severity;
    size_t statements;
  };
  const Case kCases[] = {
      {"right PIN", Fault::kNone, "s3cret", 0, "INFO", 1},
      {"wrong PIN", Fault::kNone, "wrong", 15500, "ERROR", 0},
      {"PIN must change", Fault::kMustChangePassword, "s3cret", 15000, "INFO", 0},
  };
  TrustTestCa();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.SetFault(c.fault);
    OENetResult result = Post(StatementDocument(Ofx::WriteFormat::kSgml, c.password));
    ASSERT_TRUE(result.Succeeded()) << result.errorText;
    Ofx::ReadResult read = Ofx::ReadBuffer(result.body);
    ASSERT_EQ(read.signOns.size(), 1u);
    EXPECT_EQ(read.signOns[0].status.code, c.code);
    EXPECT_EQ(read.signOns[0].status.severity, c.severity);
    EXPECT_EQ(read.statements.size(), c.statements);
  }

  // A PIN change with the sign-on takes the new PIN and lifts the demand.
  Ofx::Element root("OFX");
  Ofx::Element& signOnSet = root.Add("SIGNONMSGSRQV1");
  signOnSet.Add(SignOn("jdoe", "s3cret"));
  Ofx::Element& change = signOnSet.Add("PINCHTRNRQ");
  change.Add("TRNUID", "pin-1");
  Ofx::Element& pinch = change.Add("PINCHRQ");
  pinch.Add("USERID", "jdoe");
  pinch.Add("NEWUSERPASS", "n3w-pin");
  ASSERT_TRUE(Post(Ofx::WriteDocument(root)).Succeeded());
  EXPECT_EQ(server_.Password(), "n3w-pin");
  Ofx::ReadResult after =
      Ofx::ReadBuffer(Post(StatementDocument(Ofx::WriteFormat::kSgml, "n3w-pin")).body);
  ASSERT_EQ(after.signOns.size(), 1u);
  EXPECT_EQ(after.signOns[0].status.code, 0);
  EXPECT_EQ(after.statements.size(), 1u);
}

TEST_F(OfxNetTest, ServerAnswersEachKindOfRequestFromItsCannedResponse) {
  TrustTestCa();
  struct Collect : Ofx::Handler {
    void OnAggregate(std::string_view /*set*/, const Ofx::Element& aggregate) override {
      trees.push_back(aggregate);
    }
    std::vector<Ofx::Element> trees;
  };
  auto answer = [&](const std::string& body, const char* name) {
    Collect collect;
    Ofx::ReadBuffer(Post(body).body, &collect, {true, true, {}});
    for (const Ofx::Element& e : collect.trees)
      if (e.Name() == name) return e;
    return Ofx::Element();
  };

  Ofx::Element cc("CCSTMTTRNRQ");
  cc.Add("TRNUID", "cc-9");
  Ofx::Element& ccrq = cc.Add("CCSTMTRQ");
  ccrq.Add("CCACCTFROM").Add("ACCTID", "4000123412341234");
  ccrq.Add("INCTRAN").Add("DTSTART", "20261120");
  Ofx::Element card = answer(Document(Ofx::WriteFormat::kXml, SignOn("jdoe", "s3cret"),
                                      "CREDITCARDMSGSRQV1", std::move(cc)),
                             "CCSTMTTRNRS");
  EXPECT_EQ(card.TextAt("TRNUID"), "cc-9");
  EXPECT_EQ(card.TextAt("CCSTMTRS/CCACCTFROM/ACCTID"), "4000123412341234");
  EXPECT_EQ(card.TextAt("CCSTMTRS/BANKTRANLIST/DTSTART"), "20261120");
  EXPECT_EQ(card.Find("CCSTMTRS/BANKTRANLIST")->ChildrenNamed("STMTTRN").size(), 4u);

  Ofx::Element info("ACCTINFOTRNRQ");
  info.Add("TRNUID", "ai-1");
  info.Add("ACCTINFORQ").Add("DTACCTUP", "19700101");
  Ofx::Element accounts = answer(Document(Ofx::WriteFormat::kSgml, SignOn("jdoe", "s3cret"),
                                          "SIGNUPMSGSRQV1", std::move(info)),
                                 "ACCTINFOTRNRS");
  EXPECT_EQ(accounts.TextAt("TRNUID"), "ai-1");
  EXPECT_EQ(accounts.Find("ACCTINFORS")->ChildrenNamed("ACCTINFO").size(), 2u);

  // A profile is asked anonymously; its message sets point at this server.
  Ofx::Element prof("PROFTRNRQ");
  prof.Add("TRNUID", "pr-1");
  Ofx::Element& profrq = prof.Add("PROFRQ");
  profrq.Add("CLIENTROUTING", "MSGSET");
  profrq.Add("DTPROFUP", "19700101");
  Ofx::Element profile = answer(
      Document(Ofx::WriteFormat::kXml,
               SignOn("anonymous00000000000000000000000", "anonymous00000000000000000000000"),
               "PROFMSGSRQV1", std::move(prof)),
      "PROFTRNRS");
  EXPECT_EQ(profile.TextAt("TRNUID"), "pr-1");
  EXPECT_EQ(profile.TextAt("PROFRS/MSGSETLIST/BANKMSGSET/BANKMSGSETV1/MSGSETCORE/URL"),
            server_.Url());
  const Ofx::Element* signOnInfo = profile.Find("PROFRS/SIGNONINFOLIST/SIGNONINFO");
  ASSERT_NE(signOnInfo, nullptr);
  for (const char* field : {"MIN", "MAX", "CHARTYPE", "SPECIAL", "SPACES", "PINCH", "CHGPINFIRST"})
    EXPECT_FALSE(signOnInfo->TextAt(field).empty()) << field;
}

// ---- exchange files and connection log ------------------------------------------------------

TEST(OfxNetMaskTest, SecretValuesAreMaskedWhateverTheMarkup) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case kCases[] = {
      {"<USERID>jdoe\n<USERPASS>s3cret\n<LANGUAGE>ENG",
       "<USERID>jdoe\n<USERPASS>****\n<LANGUAGE>ENG"},
      {"<USERPASS>s3cret</USERPASS><NEWUSERPASS>n3w</NEWUSERPASS>",
       "<USERPASS>****</USERPASS><NEWUSERPASS>****</NEWUSERPASS>"},
      {"<userpass> s3cret </userpass>", "<userpass> **** </userpass>"},
      {"<USERPASS><![CDATA[a<b]]></USERPASS>", "<USERPASS>****</USERPASS>"},
      {"<USERPASS></USERPASS><USERPASS/>", "<USERPASS></USERPASS><USERPASS/>"},
      {"<SESSCOOKIE>abc\n<USERKEY>k3y\n<TRNUID>1", "<SESSCOOKIE>****\n<USERKEY>****\n<TRNUID>1"},
      {"<USERPASS>s3cret", "<USERPASS>****"},
      {"<MEMO>USERPASS s3cret</MEMO>", "<MEMO>USERPASS s3cret</MEMO>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(OENetMaskSecrets(c.in), c.out);
  }
}

class OfxNetFilesTest : public LxTest::HostFixture {
 protected:
  std::string LogFile(const char* name) {
    return Util::ReDirectFile::GetDirectoryFromId(11) + "/" + name;
  }
};

TEST_F(OfxNetFilesTest, ExchangeFilesAreMaskedAndOwnerOnly) {
  std::string request = StatementDocument(Ofx::WriteFormat::kXml);
  ASSERT_NE(request.find("s3cret"), std::string::npos);
  // A file left readable by others from before is replaced by an owner-only one.
  std::ofstream(LogFile("OFXSEND.DAT")) << "old";
  ::chmod(LogFile("OFXSEND.DAT").c_str(), 0644);

  ASSERT_TRUE(OENetWriteSendFile(request));
  ASSERT_TRUE(OENetWriteRecvFile("<SONRS><SESSCOOKIE>c00kie</SESSCOOKIE></SONRS>"));

  std::string sent = Slurp(LogFile("OFXSEND.DAT"));
  EXPECT_EQ(sent.find("s3cret"), std::string::npos);
  EXPECT_NE(sent.find("<USERPASS>****</USERPASS>"), std::string::npos);
  EXPECT_NE(sent.find("<USERID>jdoe</USERID>"), std::string::npos);
  EXPECT_EQ(Slurp(LogFile("OFXRECV.DAT")), "<SONRS><SESSCOOKIE>****</SESSCOOKIE></SONRS>");
  EXPECT_EQ(ModeOf(LogFile("OFXSEND.DAT")), 0600);
  EXPECT_EQ(ModeOf(LogFile("OFXRECV.DAT")), 0600);
}

TEST_F(OfxNetFilesTest, ConnectionLogKeepsSummariesAndRotatesBeyondOneMegabyte) {
  OENetResult failed;
  failed.error = OENetError::kNotTrusted;
  failed.errorText = "the server's certificate is not trusted";
  OENetResult ok;
  ok.httpStatus = 200;
  ok.bytesSent = 512;
  ok.bytesReceived = 2048;
  ok.body = "<USERPASS>s3cret";

  ASSERT_TRUE(OENetAppendConnLog("https://jdoe:s3cret@ofx.bank.example:8443/ofx?pin=s3cret#x", ok));
  ASSERT_TRUE(OENetAppendConnLog("https://ofx.bank.example/ofx", failed));
  std::string log = Slurp(LogFile("CONNLOG.TXT"));
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_NE(log.find("https://ofx.bank.example:8443/ofx HTTP 200, sent 512, received 2048"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("the server's certificate is not trusted"), std::string::npos);
  EXPECT_EQ(ModeOf(LogFile("CONNLOG.TXT")), 0600);

  std::string full(1 << 20, 'x');
  std::ofstream(LogFile("CONNLOG.TXT"), std::ios::trunc) << full;
  ASSERT_TRUE(OENetAppendConnLog("https://ofx.bank.example/ofx", ok));
  EXPECT_EQ(Slurp(LogFile("CONNOLD.TXT")), full);
  EXPECT_EQ(ModeOf(LogFile("CONNOLD.TXT")), 0600);
  std::string fresh = Slurp(LogFile("CONNLOG.TXT"));
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1);
  EXPECT_NE(fresh.find("HTTP 200"), std::string::npos);
}

}  // namespace
