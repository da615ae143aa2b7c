// "date-warnings [--past DAYS or --no-past] [--future DAYS or --no-future]": the company's
// warnings for dates far in the past or future, as the host's preferences window sets them.
// The register and every recording of downloaded rows ask them; a new file has both off.
#include <cstdio>
#include <string>

#include "host/preflib.h"
#include "host/toollib/records.h"

#include "console.h"
#include "store_failure.h"

namespace {

// The company file keeps each number of days as a signed 16-bit value; a negative one would
// turn the warning's side around.
constexpr int kMaxWarningDays = 32767;

struct DateWarnings {
  bool pastOn = false;
  int16_t pastDays = 0;
  bool futureOn = false;
  int16_t futureDays = 0;
  bool operator==(const DateWarnings&) const = default;
};

DateWarnings ReadWarnings(const PrefsTag& prefs) {
  return {prefs.GetPastDateWarningBit(), prefs.GetDateWarningPast(),
          prefs.GetFutureDateWarningBit(), prefs.GetDateWarningFuture()};
}

// DAYS as typed: digits only, within the range the company file keeps.
bool ParseWarningDays(const std::string& text, int16_t& days) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int value = std::stoi(text);
  if (value > kMaxWarningDays) return false;
  days = static_cast<int16_t>(value);
  return true;
}

// Applies "--NAME DAYS" or "--no-NAME"; what is not given stays as it is (a warning switched
// off keeps its days for when it is switched on again).
std::string ApplyOption(const ParsedArgs& args, const char* name, bool& on, int16_t& days) {
  const std::string set = std::string("--") + name;
  if (args.Given("--no-" + std::string(name))) on = false;
  if (!args.Given(set)) return "";
  if (!ParseWarningDays(args.Value(set), days))
    return set + " takes a whole number of days from 0 to " + std::to_string(kMaxWarningDays) +
           ", not \"" + args.Value(set) + "\"";
  on = true;
  return "";
}

void PrintWarning(const char* which, bool on, int days, const char* side) {
  if (on)
    std::printf("%s-date warning: on, for dates more than %d days in the %s\n", which, days, side);
  else
    std::printf("%s-date warning: off (%d days when switched on)\n", which, days);
}

int CmdDateWarnings(Console& /*console*/, const ParsedArgs& args) {
  PrefsTag* prefs = PrefGetPrefHandle();
  if (!prefs) return Fail("the company's preferences cannot be read");
  const DateWarnings stored = ReadWarnings(*prefs);
  DateWarnings wanted = stored;
  for (const std::string& problem :
       {ApplyOption(args, "past", wanted.pastOn, wanted.pastDays),
        ApplyOption(args, "future", wanted.futureOn, wanted.futureDays)})
    if (!problem.empty()) return Fail(problem);
  if (wanted != stored) {
    // The four values are one change. The host's setter reports no refused write, so what it
    // left is read back before the change is kept.
    CompanyWriteScope write;
    if (!write.Began()) return Fail(NotStoredMessage("the date warnings"));
    prefs->SetDateWarnings(wanted.pastOn, wanted.pastDays, wanted.futureOn, wanted.futureDays);
    bool written = ReadWarnings(*prefs) == wanted;
    if (!write.End(written) || !written) return Fail(NotStoredMessage("the date warnings"));
  }
  const DateWarnings now = ReadWarnings(*prefs);
  PrintWarning("Past", now.pastOn, now.pastDays, "past");
  PrintWarning("Future", now.futureOn, now.futureDays, "future");
  return kExitDone;
}

CommandRegistrar kDateWarningCommands({
    {550,
     "date-warnings",
     {Option("--past", "DAYS",
             "switches the past-date warning on, for dates more than DAYS days "
             "before today (0 to 32767)")
          .OneOf(1)
          .Writes(),
      Flag("--no-past", "switches the past-date warning off").OneOf(1).Writes(),
      Option("--future", "DAYS",
             "switches the future-date warning on, for dates more than DAYS "
             "days after today (0 to 32767)")
          .OneOf(2)
          .Writes(),
      Flag("--no-future", "switches the future-date warning off").OneOf(2).Writes()},
     "shows the company's date-warning preferences (off in a new file), after switching one on "
     "or off",
     "These are company preferences, kept in the company file. While one is on, a transaction\n"
     "dated beyond it is asked about before it is recorded: register --add, the register\n"
     "documents, the bank feeds and the matching window's adding ask it. A new company file\n"
     "has both off; the usual values are 90 days past and 30 days future. A warning switched\n"
     "off keeps its days.\n",
     CompanyUse::kExisting,
     false,
     CmdDateWarnings},
});

}  // namespace
