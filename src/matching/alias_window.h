// The Manage Aliases window, opened from a name's edit window: the name's aliases in a list
// whose rows the user selects and deletes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/formlib.h"
#include "host/win.h"

#include "matching/alias_store.h"

constexpr int32_t kManageAliasesForm = 3950;
constexpr int32_t kManageAliasesCaption = 3951;
constexpr int32_t kManageAliasesList = 3952;
constexpr int32_t kManageAliasesColumns = 3953;
constexpr int32_t kManageAliasesSelectAll = 3954;
constexpr int32_t kManageAliasesSelectNone = 3955;
constexpr int32_t kManageAliasesDelete = 3956;

class AliasTabList : public CTabList {
 public:
  struct Row {
    uint8_t selected = 0;
    std::unique_ptr<OnlineBanking::Alias> alias;
  };

  // One unselected row per alias of the name, in key order.
  explicit AliasTabList(int32_t nameRecNum);
  ~AliasTabList() override;
  void DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) override;
  void Click(int32_t row, bool select) override;
  // Binds the list to the window's object 3952 and sets its buttons.
  virtual void AttachToForm(HWND form);

  void SelectAll(bool selected);
  // Deletes the selected rows' aliases from the store and drops their rows.
  void DeleteSelected();
  // Enables the window's buttons for the selection.
  void UpdateButtons();
  int32_t RowTotal() const { return m_aliasListDataCount; }
  const std::vector<Row>& Rows() const { return m_rows; }

 private:
  HWND m_form = nullptr;
  [[maybe_unused]] int32_t m_nameRecNum;
  std::vector<Row> m_rows;
  int32_t m_aliasListDataCount = 0;
};

// The window for the name of a name's edit window; exported for the host.
extern "C" LX_EXPORT void DisplayOLBManageAliases(HWND nameForm);
