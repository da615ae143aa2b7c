// The receiver: the local access of tests. Nothing goes over the network; the request lands
// in a file and the answer comes from a file the tester puts beside it.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"

namespace {

// A tester who keeps answering Yes without putting the file in place is not asked for ever.
constexpr int kMaxLooks = 10;

OENetResult Failed(OENetError error, const char* text) {
  OENetResult result;
  result.error = error;
  result.errorText = text;
  return result;
}

bool WriteFile(const char* path, const std::string& bytes) {
  FILE* out = Util::_LXfopen(path, "wb", LX_HERE);
  if (!out) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && ok;
}

// The whole file into bytes; false when it cannot be read or outgrows the answer limit.
bool ReadFile(const char* path, std::string& bytes, bool& tooLarge) {
  tooLarge = false;
  FILE* in = Util::_LXfopen(path, "rb", LX_HERE);
  if (!in) return false;
  bytes.clear();
  char chunk[8192];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    if (bytes.size() + n > kOENetMaxResponseSize) {
      tooLarge = true;
      break;
    }
    bytes.append(chunk, n);
  }
  bool ok = !std::ferror(in) && !tooLarge;
  std::fclose(in);
  return ok;
}

}  // namespace

OENetRequest* ReceiverAccess::NewNetRequest() {
  auto* request = new (std::nothrow) ReceiverRequest();  // the caller owns it
  if (request) request->SetAccess(this);
  return request;
}

OENetResult ReceiverRequest::Send() {
  try {
    std::string path(kLXMaxPath, '\0');
    if (!GetReceiverFilePath(kReceiverRequestFile, path.data()) || !path[0])
      return Failed(OENetError::kSetup, "The receiver has no folder for its files.");
    if (!WriteFile(path.c_str(), OENetMaskSecrets(m_body.Text())))
      return Failed(OENetError::kSetup, "The receiver could not write the request file.");

    std::string answer(kLXMaxPath, '\0');
    if (!GetReceiverFilePath(kReceiverAnswerFile, answer.data()) || !answer[0])
      return Failed(OENetError::kSetup, "The receiver has no folder for its files.");
    const std::string question = std::string("The receiver's answer file ") + kReceiverAnswerFile +
                                 " was not found. Put it in place and look again?";
    int looks = 0;
    while (Util::_LX_stat(answer.c_str()) != 0) {
      if (m_abort && m_abort(m_abortContext))
        return Failed(OENetError::kAborted, "The session was stopped.");
      if (++looks > kMaxLooks || RRYesNoMsg(question.c_str()) != 1)
        return Failed(OENetError::kConnect, "The receiver found no answer file.");
    }
    OENetResult result;
    bool tooLarge = false;
    if (!ReadFile(answer.c_str(), result.body, tooLarge)) {
      result.body.clear();
      return tooLarge ? Failed(OENetError::kTooLarge, "The receiver's answer is too large.")
                      : Failed(OENetError::kCutShort, "The receiver's answer could not be read.");
    }
    result.httpStatus = 200;
    result.contentType = "application/x-ofx";
    result.bytesSent = m_body.size();
    result.bytesReceived = result.body.size();
    if (m_progress) m_progress(m_progressContext, result.bytesReceived, result.bytesReceived);
    return result;
  } catch (const std::exception& e) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("OFXNet: error in the receiver's Send: ") + e.what());
    return Failed(OENetError::kSetup, "The receiver's request could not be prepared.");
  }
}
