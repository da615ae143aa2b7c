// The console host's doors into online payees: a vendor made an online payee with its
// address, its payee deleted, and the payee file listed with each payee's checks.
#include <cstdio>
#include <string>

#include "host/listlib.h"
#include "host/olengine/payees.h"
#include "host/toollib/locks.h"

#include "base/boundary.h"
#include "lxonline/entry_points.h"
#include "payments/online_payee.h"

namespace {

constexpr short kVendor = 1;
constexpr unsigned short kVendorList = 2;

std::string Text(const char* text) { return text ? text : ""; }

// Whether the bank can pay the name's payee record, and when it cannot, what stands in the way.
// The listing and the payment ask the same, so that what one calls valid the other pays.
bool PayeePayable(const CName& name, std::string& why) {
  bool valid = name.IsValid() && ReadPayeeEx(name, nullptr, 0) && [&] {
    PayeeTag tag;
    return ReadPayeeEx(name, &tag, 1) != 0;
  }();
  why.clear();
  if (valid) return true;
  why = name.IsValid() ? std::string(CollectPayeeProblems(name).c_str())
                       : std::string("it belongs to no name of the company file");
  if (why.empty()) why = "its record does not pass the payee checks";
  return false;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBAddOnlinePayee(const char* name, const LXBPayeeDetailsTag* details,
                                               char* problems, size_t problemsSize) {
  return Guarded(LX_HERE, "OLB::LXBAddOnlinePayee", int32_t{-1}, [&]() -> int32_t {
    if (problems && problemsSize) *problems = 0;
    if (!name || !*name || !details) return -1;
    CName payee;
    bool existing = payee.StringToItem(name);
    if (!existing) {
      payee = CName();
      payee.SetName(name);
      payee.SetType(kVendor);
    }
    // Another user editing the name keeps it as it is: its holder is named.
    LockReturnInfoType lock;
    if (existing && !payee.AcquireWriteLock(&lock)) {
      if (problems && problemsSize)
        std::snprintf(problems, problemsSize, "%s", WhoHasTheLock(lock).c_str());
      return -2;
    }
    struct Unlock {
      CName& name;
      ~Unlock() {
        if (name.IsWriteLocked()) name.ReleaseWriteLock();
      }
    } unlock{payee};
    NameDetails d = payee.GetDetails();
    d.address[0] = name;
    d.address[1] = Text(details->address);
    d.address[2] = Text(details->address2);
    d.city = Text(details->city);
    d.state = Text(details->state);
    d.zip = Text(details->zip);
    d.phone = Text(details->phone);
    d.accountNumber = Text(details->account);
    payee.SetDetails(d);
    char message[kPayeeMessageSize] = {};
    unsigned short code = 0;
    if (!ValidateOnlinePayee(kVendorList, payee, nullptr, message, &code)) {
      std::string text =
          *message ? std::string(message) : std::string(CollectPayeeProblems(payee).c_str());
      if (problems && problemsSize) std::snprintf(problems, problemsSize, "%s", text.c_str());
      return 0;
    }
    if (!payee.Save()) return -1;
    // A new name is locked once it exists, for the payee's record.
    if (!payee.IsWriteLocked() && !payee.AcquireWriteLock(&lock)) {
      if (problems && problemsSize)
        std::snprintf(problems, problemsSize, "%s", WhoHasTheLock(lock).c_str());
      return -2;
    }
    PayeeTag tag;
    ValidateOnlinePayee(kVendorList, payee, &tag, nullptr, nullptr);
    return WriteOnlinePayee(payee, tag, 0, 0, OEString()) ? 1 : -1;
  });
}

extern "C" LX_EXPORT int32_t LXBDeleteOnlinePayee(const char* name) {
  return Guarded(LX_HERE, "OLB::LXBDeleteOnlinePayee", int32_t{-1}, [&]() -> int32_t {
    CName payee;
    if (!name || !payee.StringToItem(name) || !IsPayeeOnline(&payee)) return 0;
    LockReturnInfoType lock;
    if (!payee.AcquireWriteLock(&lock)) return -2;  // another user is editing the name
    DeletePayee(payee);
    payee.ReleaseWriteLock();
    return 1;
  });
}

extern "C" LX_EXPORT int32_t LXBListOnlinePayees(LXBPayeeProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBListOnlinePayees", int32_t{-1}, [&]() -> int32_t {
    PayeeWalk walk;
    if (!walk.IsOpen()) return -1;
    int32_t listed = 0;
    BpPayee payee;
    while (walk.Next(&payee)) {
      CName name(payee.GetPayeeId());
      std::string why;
      bool valid = PayeePayable(name, why);
      if (proc)
        proc(context, payee.GetPayeeId(), name.IsValid() ? name.GetName().c_str() : "",
             payee.GetStandardName().IsEmpty() ? payee.GetName().c_str()
                                               : payee.GetStandardName().c_str(),
             valid ? 1 : 0, why.c_str());
      ++listed;
    }
    return listed;
  });
}

extern "C" LX_EXPORT int32_t LXBCheckOnlinePayee(int32_t nameRecNum, char* problems,
                                                 size_t problemsSize) {
  return Guarded(LX_HERE, "OLB::LXBCheckOnlinePayee", int32_t{-1}, [&]() -> int32_t {
    if (problems && problemsSize) *problems = 0;
    CName name(nameRecNum);
    if (nameRecNum <= 0 || !name.IsValid()) return -1;
    std::string why;
    if (PayeePayable(name, why)) return 1;
    if (problems && problemsSize) std::snprintf(problems, problemsSize, "%s", why.c_str());
    return 0;
  });
}
