// Selection of a financial institution before it is set up: by browsing the FI directory
// in an embedded browser, from the FI list an online session downloads, or by typing the
// bank's identification number (BID). Each chosen BID joins the engine's BID request list, so
// that the next online session fetches the bank's branding and profile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/browlib.h"
#include "host/olengine/profiles.h"
#include "host/olengine/sessions.h"
#include "host/win.h"

class FISelect {
 public:
  enum FISelectMode : uint32_t { Add = 0, Select = 1, None = 2 };

  FISelect(FISelectMode mode, HWND parent);
  // Runs the selectors; false when one failed or was refused.
  unsigned char PopulateBIDList();
  // The selectors' add step: the BID joins the request list and is counted.
  void AddBID(uint32_t bid);
  uint32_t GetSelectedCount() const { return m_selected; }
  FISelectMode GetMode() const { return m_mode; }
  const std::string& GetDirectoryURL() const { return m_url; }
  // The FI-directory address the selectors browse and whose links count; PopulateBIDList takes
  // it from the profile and branding.
  void SetDirectoryURL(std::string url) { m_url = std::move(url); }
  HWND GetParent() const { return m_parent; }
  // The FI-directory server: the host of the directory address.
  std::string GetDirectoryHost() const;

 private:
  OlBIDRequestList* m_requests;
  uint32_t m_selected = 0;
  FISelectMode m_mode = None;
  std::string m_url;
  HWND m_parent;
};

class BIDSelector {
 public:
  // Select's answers.
  static constexpr int kFinished = 0;
  static constexpr int kFailed = 1;
  static constexpr int kCannotBeUsed = 2;

  BIDSelector(FISelect* selection, HWND parent);
  virtual ~BIDSelector() = default;
  BIDSelector(const BIDSelector&) = delete;
  BIDSelector& operator=(const BIDSelector&) = delete;
  virtual int Select() = 0;

  FISelect* GetSelection() const { return m_selection; }
  uint32_t GetStatus() const { return m_status; }
  void SetStatus(uint32_t status) { m_status = status; }
  // The browser window's last opened address (the embedded browser keeps its own).
  const std::string& GetCurrentURL() const { return m_current; }
  void SetCurrentURL(const std::string& url) { m_current = url; }

 protected:
  FISelect* m_selection;  // borrowed
  HWND m_parent;
  std::string m_url;
  uint32_t m_status = 0;
  std::string m_current;
};

// Browses the FI directory; cannot be used on a host without an embedded browser.
class EmbeddedBIDSelector : public BIDSelector {
 public:
  using BIDSelector::BIDSelector;
  int Select() override;
};

// Picks from the FI list an online session downloads.
class LorvanixBIDSelector : public BIDSelector {
 public:
  using BIDSelector::BIDSelector;
  int Select() override;
};

// Asks for the BID.
class DialogBIDSelector : public BIDSelector {
 public:
  using BIDSelector::BIDSelector;
  int Select() override;
};

extern "C" {
// 1 when at least one BID was selected (the request list is then saved and the mapped
// accounts aligned with the profiles), else 0.
LX_EXPORT unsigned char DoFISelection(FISelect::FISelectMode mode, HWND parent);
}

// The navigation callbacks of the directory's browsers.
int EmbeddedBIDSelectCEFCallback(int event, std::string& address, AppShellBrowser* browser,
                                 void* selector);
int EmbeddedBIDSelectCallback(int event, std::string* address, LXWebBrowser* window);

// A branding link of the directory: every BID of an APP=Branding... link is handed to the
// selection; an APP=Branding1 link gives its enrolment address (ENROLL). True for a branding
// link. Only links of the FI-directory server over https count, and only an https enrolment
// address is given.
bool ParseBrandingLink(FISelect& selection, const std::string& address, std::string& enrollment);
// The one-time route parameter of an address on the directory server ("ApplyRoute" of the
// metrics INI file, reset to 0 once used).
void ApplyRouteToURL(std::string& url);
// An FI list entry's phone as the form shows it: "1 (800) 555-0199", longer numbers with
// " x" and the rest; a text with a letter or fewer than ten digits as it is.
std::string FIListPhoneText(const std::string& stored);
