// The payroll service PIN prompt (form 851) and the authorisation prompt of payroll debug
// settings (form 852). What the user types is kept in a buffer of the call, wiped on every way
// out, exceptions included; the authorisation code is checked by the engine against the
// installation's value and never kept.
#include <cstdint>
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/olengine/payroll_hash.h"
#include "host/paysvc.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/payroll_entry_points.h"

namespace {

constexpr short kFormPin = 851;
constexpr int32_t kFormAuthorization = 852;
constexpr int32_t kObjServiceId = 876;
constexpr int32_t kObjForgotPin = 877;
constexpr int32_t kObjPin = 879;
constexpr int32_t kObjCode = 884;
constexpr int32_t kObjChanges = 885;
constexpr int32_t kFeaturePinReset = 34;
constexpr short kWarnNoServiceId = 9;
constexpr short kWarnNoPin = 8;
constexpr short kWarnNoPinReset = 20;
constexpr short kEventIsDirty = 14;
constexpr short kEventLinkClicked = 67;
constexpr size_t kPinSize = 26;
constexpr size_t kMaxLabel = 2047;

struct PinBuffer {
  char serviceId[32];
  char pin[kPinSize];
  uint8_t accepted;
};

struct AuthorizationBuffer {
  char code[81];
  char changes[1024];
  uint8_t accepted;
};

// A buffer of what the user types: zeroed when made and wiped when it goes.
template <class Buffer>
struct Wiped {
  Buffer value{};
  Wiped() = default;
  ~Wiped() { WipeSensitiveBuffer(&value, sizeof value); }
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
};

void Warn(short entry) { WarnMsgO(GetOnlineInstance(), StringList::kPayrollTexts, entry); }

// What both prompts answer alike: confirmed, asked whether changed, asked whether to close;
// false for another event.
bool CommonEvent(short event, intptr_t param, uint8_t& accepted, long& answer) {
  switch (event) {
    case kFormEventClosedOK:
      accepted = 1;
      answer = 0;
      return true;
    case kEventIsDirty:
      answer = 1;
      return true;
    case kFormEventQueryClose:
      answer = param == 0 ? 1 : 0;
      return true;
    default:
      return false;
  }
}

long PaySvcPinFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: PaySvcPinFormProc", 0L, [&]() -> long {
    auto* buffer = static_cast<PinBuffer*>(FormProcGetDataHandle(form));
    if (!buffer) return 0;
    long answer = 0;
    if (CommonEvent(event, param, buffer->accepted, answer)) return answer;
    switch (event) {
      case kFormEventInit:
        buffer->accepted = 0;
        if (!IsFeatureAvailable(kFeaturePinReset)) FormWinHideObj(form, kObjForgotPin);
        FormMgrInsertStrings(form, kObjServiceId, buffer->serviceId);
        return 0;
      case kFormEventOK:
        if (!buffer->serviceId[0]) {
          Warn(kWarnNoServiceId);
          return 1;
        }
        if (!buffer->pin[0]) {
          Warn(IsFeatureAvailable(kFeaturePinReset) ? kWarnNoPinReset : kWarnNoPin);
          return 1;
        }
        return 0;
      // The headless engine clicks the link as a button.
      case kEventLinkClicked:
      case kFormEventButton:
        if (object != kObjForgotPin) return 0;
        ExecuteCommand("lxw:reset_pin");
        return 1;
      default:
        return 0;
    }
  });
}

long AuthorizationFormProc(HWND form, short event, int32_t /*object*/, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: AuthorizationFormProc", 0L, [&]() -> long {
    auto* buffer = static_cast<AuthorizationBuffer*>(FormProcGetDataHandle(form));
    if (!buffer) return 0;
    long answer = 0;
    if (CommonEvent(event, param, buffer->accepted, answer)) return answer;
    if (event == kFormEventInit) {
      FormObjHandle label = FormWinGetObjHandle(form, kObjChanges);
      const char* format =
          label ? reinterpret_cast<const char*>(FormObjSendMessage(label, kObjMsgGetText, 0))
                : nullptr;
      std::string text = format ? std::string(format).substr(0, kMaxLabel) : std::string();
      Util::TString shown;
      // The requested changes are the format's argument, never a format of their own.
      shown.Format(text.c_str(), buffer->changes);
      FormObjSendMessage(label, kObjMsgSetText, reinterpret_cast<intptr_t>(shown.c_str()));
      buffer->accepted = 0;
    }
    return 0;
  });
}

}  // namespace

extern "C" LX_EXPORT unsigned char OLPayrollGetPin(char* pin, short formId) {
  return Guarded(LX_HERE, "LX - Send Center: OLPayrollGetPin", static_cast<unsigned char>(1),
                 [&]() -> unsigned char {
                   if (pin) pin[0] = '\0';
                   Wiped<PinBuffer> buffer;
                   if (formId == kFormPin) {
                     Util::TString id =
                         ESGService::GetEsPayServUserID(CachedClassicServiceRecord());
                     CopyOutText(buffer.value.serviceId, sizeof buffer.value.serviceId, id.c_str());
                   }
                   if (!buffer.value.serviceId[0]) return 1;
                   FormWinCreate(GetOnlineInstance(), formId, PaySvcPinFormProc, nullptr,
                                 &buffer.value, WMFrontWindow(), true, nullptr,
                                 {{kBindText, kObjPin, buffer.value.pin, kPinSize}});
                   if (buffer.value.accepted && pin) CopyOutText(pin, kPinSize, buffer.value.pin);
                   return 1;
                 });
}

extern "C" LX_EXPORT unsigned char OLPChangeDebugSettingOk(const char* requestedChanges) {
  return Guarded(LX_HERE, "LX - Send Center: OLPChangeDebugSettingOk",
                 static_cast<unsigned char>(0), [&]() -> unsigned char {
                   Wiped<AuthorizationBuffer> buffer;
                   CopyOutText(buffer.value.changes, sizeof buffer.value.changes,
                               requestedChanges ? requestedChanges : "");
                   FormWinCreate(
                       GetOnlineInstance(), kFormAuthorization, AuthorizationFormProc, nullptr,
                       &buffer.value, WMFrontWindow(), true, nullptr,
                       {{kBindText, kObjCode, buffer.value.code, sizeof buffer.value.code}});
                   if (!buffer.value.accepted) return 0;
                   return OEPayrollHashMatch::IsMatch(buffer.value.code) ? 1 : 0;
                 });
}
