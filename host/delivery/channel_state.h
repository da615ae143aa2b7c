// The delivery service's settings: the channels and their state, kept in Update/update.ini of
// the settings folder, and where each channel's downloads go. Read and written on the host's
// user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Delivery {

// The most channels the service keeps; a listing that names more is refused.
constexpr size_t kMaxChannels = 64;

// The folder of the service's files: <settings>/Update/.
std::string ServiceFolder();
std::string StateFile();

// The channels in their order (made with the defaults on first use).
std::vector<std::string> ChannelNames();
// The index of the channel of that name (ignoring case), -1 when there is none.
int32_t FindChannel(const std::string& name);
// Adds a channel the update server offers; false when the service holds kMaxChannels.
bool AddChannel(const std::string& name);

// A channel's value of the key, and its setting.
std::string ReadChannel(const std::string& channel, const char* key, const char* fallback = "");
int32_t ReadChannelInt(const std::string& channel, const char* key, int32_t fallback = 0);
bool WriteChannel(const std::string& channel, const char* key, const std::string& value);
bool WriteChannelInt(const std::string& channel, const char* key, int32_t value);

// The service's own settings ([Service]).
std::string ReadService(const char* key, const char* fallback = "");
bool WriteService(const char* key, const std::string& value);

// Where the channel's files go, ending with '/': its folder below the shared folder while
// downloads are shared, else below ServiceFolder(); "" gives that folder itself.
std::string ChannelFolder(const std::string& channel);

// "YYYY_MM_DD_hh_mm_ss" of the host clock in local time.
std::string UpdateStamp();

}  // namespace Delivery
