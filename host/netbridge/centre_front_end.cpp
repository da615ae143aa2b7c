// The front end of the express and advanced centres, as the module launches it through the
// bridge. The headless host draws no front end of its own: the stand-in lays the centre data
// the module hands over out as the lines of the window the module shows, and logs each call,
// the advanced centre's notices included.
//
// The centre data is one row a line, fields apart by tabs:
//   B <bank> <items to send> <items received>   a bank with online accounts
//   A <account>                                 an account of the bank before it
//   F <account> <bank> <downloaded> <matched> [<to review>]
//                                               an account's bank-feeds data; without the count
//                                               to review, what is not matched
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/diagnostics.h"
#include "host/win.h"

namespace {

using ViewSink = void (*)(void* context, const char* text, uint32_t length);

void Note(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "NetBridge: " + text);
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

long Number(const std::string& text) {
  try {
    return std::stol(text);
  } catch (...) {
    return 0;
  }
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ExpressView(const std::string& data) {
  std::string view;
  std::istringstream in(data);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = Fields(line);
    if (f.size() >= 4 && f[0] == "B") {
      view += f[1] + ": " + Counted(Number(f[2]), "item to send", "items to send") + ", " +
              Counted(Number(f[3]), "item received", "items received") + "\n";
    } else if (f.size() >= 2 && f[0] == "A") {
      view += "  " + f[1] + "\n";
    }
  }
  return view.empty() ? "No accounts are set up for online services.\n" : view;
}

std::string AdvancedView(const std::string& data) {
  std::string view;
  std::istringstream in(data);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = Fields(line);
    if (f.size() < 5 || f[0] != "F") continue;
    long downloaded = Number(f[3]);
    long matched = Number(f[4]);
    long toReview = f.size() > 5 ? Number(f[5]) : (downloaded > matched ? downloaded - matched : 0);
    view += f[1] + " (" + f[2] +
            "): " + Counted(downloaded, "transaction downloaded", "transactions downloaded") +
            ", " + std::to_string(matched) + " matched, " + std::to_string(toReview) +
            " to review\n";
  }
  return view.empty() ? "No account receives bank feeds.\n" : view;
}

int32_t Launch(const char* entry, const std::string& view, ViewSink sink, void* context) {
  Note(std::string(entry) + ": the front end is shown");
  if (sink) sink(context, view.data(), static_cast<uint32_t>(view.size()));
  return 1;
}

}  // namespace

// Each launch answers 1 (its window made) and hands the window's lines to the sink.
extern "C" LX_EXPORT int32_t RunOLBCenter(const char* data, int32_t /*mode*/, ViewSink sink,
                                          void* context) {
  try {
    return Launch("RunOLBCenter", ExpressView(data ? data : ""), sink, context);
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT int32_t LaunchOLBCenter(const char* data, int32_t /*mode*/, ViewSink sink,
                                             void* context) {
  try {
    return Launch("LaunchOLBCenter", ExpressView(data ? data : ""), sink, context);
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT int32_t LaunchAdvancedBankFeeds(const char* data, int32_t /*mode*/,
                                                     ViewSink sink, void* context) {
  try {
    return Launch("LaunchAdvancedBankFeeds", AdvancedView(data ? data : ""), sink, context);
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsTransactionListNotification() {
  try {
    Note("the advanced centre's transaction list changed");
  } catch (...) {
  }
}

// The centre's document handed over again, and the advanced centre's notices: each is logged
// with what came (the document by its size).
extern "C" LX_EXPORT long HandleOLBCenterNotification(const char* /*a*/, const char* xml) {
  try {
    Note("HandleOLBCenterNotification " + std::to_string(xml ? std::strlen(xml) : 0) + " bytes");
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void LoadOLBCenterData(const char* /*a*/, const char* /*b*/, const char* xml,
                                            int32_t mode) {
  try {
    Note("LoadOLBCenterData " + std::to_string(xml ? std::strlen(xml) : 0) + " bytes, mode " +
         std::to_string(mode));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void LoadAdvanceBankfeedsData(const char* /*a*/, const char* /*b*/,
                                                   const char* xml, int32_t mode) {
  try {
    Note("LoadAdvanceBankfeedsData " + std::to_string(xml ? std::strlen(xml) : 0) +
         " bytes, mode " + std::to_string(mode));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvanceBankfeedsAccountSummaryDataNotification(const char* xml) {
  try {
    Note("HandleAdvanceBankfeedsAccountSummaryDataNotification " +
         std::to_string(xml ? std::strlen(xml) : 0) + " bytes");
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsEdListNotification(int32_t listKind,
                                                                    unsigned char enabled,
                                                                    unsigned char selected,
                                                                    unsigned char changed) {
  try {
    Note("HandleAdvancedBankfeedsEdListNotification " + std::to_string(listKind) + " " +
         std::to_string(enabled) + " " + std::to_string(selected) + " " + std::to_string(changed));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankfeedsAccountNotification(const char* /*xml*/,
                                                                     int32_t listKind,
                                                                     unsigned char enabled,
                                                                     unsigned char selected,
                                                                     int32_t recNum) {
  try {
    Note("HandleAdvancedBankfeedsAccountNotification " + std::to_string(listKind) + " " +
         std::to_string(enabled) + " " + std::to_string(selected) + " " + std::to_string(recNum));
  } catch (...) {
  }
}

extern "C" LX_EXPORT void HandleAdvancedBankFeedsActBalChangedNotification(int32_t recNum,
                                                                           const char* balance) {
  try {
    Note("HandleAdvancedBankFeedsActBalChangedNotification " + std::to_string(recNum) + " " +
         (balance ? balance : ""));
  } catch (...) {
  }
}
