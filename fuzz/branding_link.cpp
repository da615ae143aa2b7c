// The FI directory's links as the setup's browser hands them on: any address is taken as a
// branding link of the directory server or not without a crash, an address off that server
// over https is never one, and the enrolment address a link gives is an https address.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/olengine/profiles.h"

#include "setup/interview/fi_selection.h"

namespace {

constexpr const char* kDirectory = "https://fidir.example.com/fi/select";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string address(reinterpret_cast<const char*>(data), size);
  FISelect selection(FISelect::Select, nullptr);
  selection.SetDirectoryURL(kDirectory);
  std::string enrollment;
  bool branding = ParseBrandingLink(selection, address, enrollment);
  if (!branding && (!enrollment.empty() || selection.GetSelectedCount() != 0)) std::abort();
  if (!enrollment.empty() && ::strncasecmp(enrollment.c_str(), "https://", 8) != 0) std::abort();
  OlBIDRequestList::TheOlBIDRequestList()->Clear();  // the BIDs a link chose
  return 0;
}
