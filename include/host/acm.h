// ACM: the host's application context manager, which other host components ask for values by
// name ("OnlineBanking.GetNumBanksWithOnlineAccnts") and which asks the data source that
// registered a pattern the name fits. It is registered as "ACM::IAppContextManager" with the
// system object registrar.
#pragma once

#include "host/utilcore/registrar.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "host/utilcore/variant.h"

#pragma GCC visibility push(default)

namespace ACM {

constexpr const char* kAppContextManagerName = "ACM::IAppContextManager";
// A name no data source answers.
constexpr int32_t kStatusUnknownValue = -5100;

// A source of values; its first operation answers a value by name.
class IContextDataSource {
 public:
  virtual ~IContextDataSource() = default;
  virtual Util::Status GetValue(Util::TString name, Util::Variant& value) = 0;
};

class IAppContextManager : public Util::ISystemObject {
 public:
  // Registers the source for the names the pattern fits: a name, or a prefix ended by "*"
  // ("OnlineBanking.*"). A pattern registered again goes to the newer source.
  virtual void RegisterDataSource(Util::Status& result, const char* pattern,
                                  IContextDataSource* source) = 0;
  // Forgets every pattern of the source.
  virtual void UnregisterDataSource(IContextDataSource* source) = 0;
  // The value of the name from the source whose pattern fits it best (the longest);
  // kStatusUnknownValue when none fits.
  virtual Util::Status GetValue(const char* name, Util::Variant& value) = 0;
};

// The context manager of the registrar; null when none is registered.
IAppContextManager* GetAppContextManager();

}  // namespace ACM

#pragma GCC visibility pop
