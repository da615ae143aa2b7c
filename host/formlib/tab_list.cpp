// Lists of the headless form engine: a CTabList draws each row column by column into a draw
// record, whose cells the engine shows as the row's text.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/memory.h"

#include "formlib/form_lists.h"
#include "formlib/form_resource.h"

// Turns a list's rows into lines of text by letting the list draw itself. DrawRows gives each row
// a fresh record, has DrawColField draw each column into that column's rectangle, then pads and
// joins the cells. Drawing calls name a place and not a column, so ColumnAt maps the rectangle's
// left edge back to the column that ColRect laid out there. DrawCheckInRect gets no list and finds
// it through g_drawing, which is set only while DrawRows runs.
struct LXDrawRec {
  int32_t row = 0;
  int32_t color = 0;
  std::vector<std::string> cells;
  std::vector<short> just;
};

namespace {

// The column whose cells the rectangle covers.
int32_t ColumnAt(const CTabList& list, const LXRect& rect) {
  for (int32_t c = 0; c < list.GetColCount(); ++c) {
    LXRect r = list.ColRect(c);
    if (rect.left >= r.left && rect.left < std::max(r.right, r.left + 1)) return c;
  }
  return -1;
}

void Put(LXDrawRec* draw, int32_t column, const std::string& text, short just) {
  if (!draw || column < 0) return;
  if (static_cast<size_t>(column) >= draw->cells.size()) {
    draw->cells.resize(static_cast<size_t>(column) + 1);
    draw->just.resize(static_cast<size_t>(column) + 1, 0);
  }
  // Text is appended, so a check mark and a string drawn into one column share its cell, while the
  // alignment of the last call wins.
  draw->cells[static_cast<size_t>(column)] += text;
  draw->just[static_cast<size_t>(column)] = just;
}

// The check mark's column: the rectangle passed to DrawCheckInRect is a column's.
CTabList* g_drawing = nullptr;

}  // namespace

int32_t LXDrawRecGetRow(const LXDrawRec* draw) { return draw ? draw->row : -1; }

int32_t LXDrawRecSetColor(LXDrawRec* draw, int32_t paletteIndex) {
  if (!draw) return 0;
  int32_t before = draw->color;
  draw->color = paletteIndex;
  return before;
}

int32_t LXDrawRecGetColor(const LXDrawRec* draw) { return draw ? draw->color : 0; }

void DrawCheckInRect(LXDrawRec* draw, const LXRect& rect) {
  if (g_drawing) Put(draw, ColumnAt(*g_drawing, rect), "[x]", 1);
}

CTabList::CTabList() = default;

CTabList::~CTabList() { Forms::DetachList(this); }

bool CTabList::SetFormObj(HWND form, int32_t object, HINSTANCE instance, int32_t resource) {
  // The columns are loaded before the list is attached, so a resource that fails to load leaves
  // the form's object untouched.
  if (!LoadResource(instance, resource)) return false;
  if (!Forms::AttachList(form, object, this)) return false;
  m_form = form;
  m_object = object;
  return true;
}

bool CTabList::LoadResource(HINSTANCE instance, int32_t resource) {
  Forms::FormDef def;
  std::string error;
  if (!Forms::LoadForm(instance, resource, def, error)) {
    Util::GetOps().Verify(false, LX_HERE, error.c_str());
    return false;
  }
  // Cleared only once the form has loaded, so a failed load keeps the former columns.
  m_columns.clear();
  for (const Forms::ObjectDef& o : def.objects) {
    if (o.kind != "column" || o.id < 0 || o.id > 64) continue;
    // A column's id is its index: ids 0 and 3 give four columns, with 1 and 2 left at their
    // defaults, and a repeated id overwrites the earlier one.
    if (static_cast<size_t>(o.id) >= m_columns.size())
      m_columns.resize(static_cast<size_t>(o.id) + 1);
    m_columns[static_cast<size_t>(o.id)] = {o.text, o.width, o.just};
  }
  return true;
}

void CTabList::SetRefCon(void* refCon) { m_refCon = refCon; }
void* CTabList::GetRefCon() const { return m_refCon; }
void CTabList::SetStyle(int32_t style) { m_style = style; }

void CTabList::SetRowCount(int32_t count) {
  m_rowCount = std::max<int32_t>(count, 0);
  // With row 4 selected and 3 rows left the selection moves to row 2; an empty list gives -1, no
  // selection.
  if (m_selRow >= m_rowCount) m_selRow = m_rowCount - 1;
}

int32_t CTabList::GetSelRow() const { return m_selRow; }

void CTabList::RowChanged(int32_t /*row*/) {}  // a headless list draws its rows when shown

void CTabList::SetColTitle(int32_t column, const char* title) {
  if (column < 0 || column >= GetColCount()) return;
  m_columns[static_cast<size_t>(column)].title = title ? title : "";
}

std::string CTabList::GetColTitle(int32_t column) const {
  if (column < 0 || column >= GetColCount()) return "";
  return m_columns[static_cast<size_t>(column)].title;
}

short CTabList::GetColJust(int32_t column) const {
  if (column < 0 || column >= GetColCount()) return 0;
  return m_columns[static_cast<size_t>(column)].just;
}

LXRect CTabList::ColRect(int32_t column) const {
  LXRect r;
  // Each column takes at least one unit, so widths 40, 0 and 20 put the columns at offsets 0, 40
  // and 41 and ColumnAt can tell them apart.
  for (int32_t c = 0; c < column && c < GetColCount(); ++c)
    r.left += std::max(m_columns[static_cast<size_t>(c)].width, 1);
  r.right = r.left + (column >= 0 && column < GetColCount()
                          ? std::max(m_columns[static_cast<size_t>(column)].width, 1)
                          : 1);
  return r;
}

void CTabList::DrawStr(LXDrawRec* draw, const char* text, const LXRect& rect, short just) {
  Put(draw, ColumnAt(*this, rect), text ? text : "", just);
}

void CTabList::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  char* text = GetColText(LXDrawRecGetRow(draw), column);
  DrawStr(draw, text ? text : "", rect, GetColJust(column));
  // The text from GetColText belongs to this method and goes back to the memory manager, so it
  // must have been allocated there.
  if (text) Util::GetMemoryManager()->Free(text);
}

char* CTabList::GetColText(int32_t /*row*/, int32_t /*column*/) { return nullptr; }

long CTabList::FormMsgHandler(short message, int32_t row, int32_t flags) {
  if (message != kListMsgClick) return 0;
  Click(row, flags != 0 || row >= 0);
  return 1;
}

void CTabList::Click(int32_t row, bool select) {
  // A click beyond the last row clears the selection, as does a negative row.
  m_selRow = select && row >= 0 && row < m_rowCount ? row : -1;
}

size_t CTabList::CellWidth(int32_t column) const {
  if (column < 0 || column >= GetColCount()) return 0;
  const Column& c = m_columns[static_cast<size_t>(column)];
  // A cell is as wide as its title, or a quarter of its width in the host's units.
  return std::max<size_t>(c.title.size(), static_cast<size_t>(std::max(c.width, 0)) / 4);
}

namespace {

// Longer text is kept whole and pushes the rest of its row to the right. With width 5, "12" gets
// three blanks after it, or before it when just is 2.
std::string Padded(const std::string& text, size_t width, short just) {
  if (text.size() >= width) return text;
  return just == 2 ? std::string(width - text.size(), ' ') + text
                   : text + std::string(width - text.size(), ' ');
}

std::string Joined(std::vector<std::string> cells) {
  std::string line;
  for (size_t c = 0; c < cells.size(); ++c) line += (c ? "  " : "") + cells[c];
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string CTabList::TitleRow() const {
  std::vector<std::string> cells;
  for (int32_t c = 0; c < GetColCount(); ++c)
    cells.push_back(Padded(m_columns[static_cast<size_t>(c)].title, CellWidth(c), GetColJust(c)));
  return Joined(cells);
}

std::vector<std::string> CTabList::DrawRows() {
  std::vector<std::string> rows;
  // The outer list is kept so that drawing one list from within another leaves g_drawing right for
  // the first.
  CTabList* outer = g_drawing;
  g_drawing = this;
  for (int32_t row = 0; row < m_rowCount; ++row) {
    LXDrawRec draw;
    draw.row = row;
    // Cells are sized up front so that columns that draw nothing still hold their place in the
    // line.
    draw.cells.resize(m_columns.size());
    draw.just.resize(m_columns.size(), 0);
    for (int32_t c = 0; c < GetColCount(); ++c) DrawColField(&draw, c, ColRect(c));
    std::vector<std::string> cells;
    for (size_t c = 0; c < draw.cells.size(); ++c)
      cells.push_back(Padded(draw.cells[c], CellWidth(static_cast<int32_t>(c)), draw.just[c]));
    rows.push_back(Joined(cells));
  }
  g_drawing = outer;
  return rows;
}
