// The PDF writer of the print service, through cairo: US Letter pages, a heading, labelled
// fields and wrapped body text, flowing onto further pages as needed. Each report form names
// its fields' places; fields a form does not name follow as plain lines. cairo (with the font
// and image libraries it pulls in) is loaded by the first report, not at start.
#include "uicmd/print_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "common/system_library.h"

namespace PrintPdf {
namespace {

// Lays out a report's fields as text on PDF pages, drawing through cairo calls looked up at run
// time. WriteReport is the entry: it gets the calls from Cairo, picks the form's layout, appends
// fields the layout lacks, and feeds each one to a Page according to its Style. Page keeps the
// vertical position and starts new pages, while cairo streams the finished bytes to the caller's
// file through WriteToFile. The looked-up calls live as long as the process, but cairo's and
// fontconfig's caches are dropped after a report that got as far as drawing.
struct CairoCalls {
  decltype(&::cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
  decltype(&::cairo_pdf_surface_set_metadata) pdf_surface_set_metadata = nullptr;
  decltype(&::cairo_surface_status) surface_status = nullptr;
  decltype(&::cairo_surface_finish) surface_finish = nullptr;
  decltype(&::cairo_surface_destroy) surface_destroy = nullptr;
  decltype(&::cairo_status_to_string) status_to_string = nullptr;
  decltype(&::cairo_create) create = nullptr;
  decltype(&::cairo_destroy) destroy = nullptr;
  decltype(&::cairo_set_source_rgb) set_source_rgb = nullptr;
  decltype(&::cairo_select_font_face) select_font_face = nullptr;
  decltype(&::cairo_set_font_size) set_font_size = nullptr;
  decltype(&::cairo_text_extents) text_extents = nullptr;
  decltype(&::cairo_move_to) move_to = nullptr;
  decltype(&::cairo_show_text) show_text = nullptr;
  decltype(&::cairo_show_page) show_page = nullptr;
  decltype(&::cairo_debug_reset_static_data) debug_reset_static_data = nullptr;
  decltype(&::FcFini) fc_fini = nullptr;
};

// cairo's and fontconfig's calls, loaded once; null (and why) when either cannot be loaded.
const CairoCalls* Cairo(std::string* why) {
  static CairoCalls calls;
  static bool ok = false;
  static std::string failure;
  static std::once_flag once;
  // The outcome is final either way: after a failed first attempt each later report gets the same
  // reason, with no new attempt.
  std::call_once(once, [] {
    // The pointers stored in calls outlive these two objects, so both libraries must remain loaded
    // after the objects are gone.
    SystemLibrary cairo("libcairo.so.2");
    SystemLibrary fontconfig("libfontconfig.so.1");
    CairoCalls& c = calls;
    ok = cairo.Find("cairo_pdf_surface_create_for_stream", c.pdf_surface_create_for_stream);
    // Find stands before "&& ok" so that each lookup runs even after an earlier one failed; one
    // failure still leaves ok false.
    ok = cairo.Find("cairo_pdf_surface_set_metadata", c.pdf_surface_set_metadata) && ok;
    ok = cairo.Find("cairo_surface_status", c.surface_status) && ok;
    ok = cairo.Find("cairo_surface_finish", c.surface_finish) && ok;
    ok = cairo.Find("cairo_surface_destroy", c.surface_destroy) && ok;
    ok = cairo.Find("cairo_status_to_string", c.status_to_string) && ok;
    ok = cairo.Find("cairo_create", c.create) && ok;
    ok = cairo.Find("cairo_destroy", c.destroy) && ok;
    ok = cairo.Find("cairo_set_source_rgb", c.set_source_rgb) && ok;
    ok = cairo.Find("cairo_select_font_face", c.select_font_face) && ok;
    ok = cairo.Find("cairo_set_font_size", c.set_font_size) && ok;
    ok = cairo.Find("cairo_text_extents", c.text_extents) && ok;
    ok = cairo.Find("cairo_move_to", c.move_to) && ok;
    ok = cairo.Find("cairo_show_text", c.show_text) && ok;
    ok = cairo.Find("cairo_show_page", c.show_page) && ok;
    ok = cairo.Find("cairo_debug_reset_static_data", c.debug_reset_static_data) && ok;
    ok = fontconfig.Find("FcFini", c.fc_fini) && ok;
    failure = !cairo.Why().empty() ? cairo.Why() : fontconfig.Why();
  });
  if (!ok && why) *why = failure;
  return ok ? &calls : nullptr;
}

// Decides how a field is drawn: kHeading is large and bold and also becomes the PDF's title,
// kLabelled puts a bold label at its left, and kBody is the one style that honours line breaks in
// the text.
enum class Style { kHeading, kLabelled, kLine, kBody };

// The id is matched against Field::id, and the label is drawn only for kLabelled.
struct FormField {
  uint16_t id;
  Style style;
  const char* label;
};

struct FormLayout {
  int32_t form;
  const char* name;
  std::vector<FormField> fields;
};

// Fields print in the order listed here, not in the order the job supplies them. An id has meaning
// only within its form: 731 is a labelled subject in the first layout and a plain line in form
// 737. The list is never changed after it is built, so the pointers LayoutOf returns stay valid.
const std::vector<FormLayout>& Layouts() {
  static const std::vector<FormLayout> layouts = {
      {1835733,
       "message",
       {{726, Style::kHeading, ""},
        {727, Style::kLabelled, "Date:"},
        {728, Style::kLabelled, "From:"},
        {729, Style::kLabelled, "To:"},
        {730, Style::kLine, ""},
        {731, Style::kLabelled, "Subject:"},
        {732, Style::kBody, ""}}},
      {1835741, "broadcast-message", {{726, Style::kHeading, ""}, {732, Style::kBody, ""}}},
      // A payroll message, received (737) and as it waits to be sent (738): the two differ in
      // where the date sits.
      {737,
       "payroll-message",
       {{726, Style::kHeading, ""},
        {727, Style::kLabelled, "Date:"},
        {731, Style::kLine, ""},
        {732, Style::kLine, ""}}},
      {738,
       "payroll-data",
       {{726, Style::kHeading, ""},
        {727, Style::kLabelled, "Date:"},
        {731, Style::kLine, ""},
        {732, Style::kLine, ""}}},
      {1835742,
       "payment-inquiry",
       {{726, Style::kHeading, ""},
        {425, Style::kLabelled, "Payee:"},
        {426, Style::kLabelled, "Amount:"},
        {427, Style::kLine, ""},
        {415, Style::kBody, ""}}},
      {1835193,
       "online-summary",
       {{184, Style::kHeading, ""}, {179, Style::kLine, ""}, {178, Style::kBody, ""}}},
  };
  return layouts;
}

// Null is a normal answer: the report is then called "report" and its fields all print as plain
// lines.
const FormLayout* LayoutOf(int32_t form) {
  for (const FormLayout& layout : Layouts())
    if (layout.form == form) return &layout;
  return nullptr;
}

// With both margins taken off, a plain line has 612 - 2 * 54 = 504 points. Text beside a label
// starts at 54 + 72 = 126 and has 432.
constexpr double kPageWidth = 612;  // points: 8.5 by 11 inches
constexpr double kPageHeight = 792;
constexpr double kMargin = 54;
constexpr double kLabelWidth = 72;
constexpr const char* kFont = "DejaVu Sans";

// The closure is the FILE handed to WriteReport. A short write becomes an error status that the
// surface keeps, which is how WriteReport learns of it after finishing.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// The length of the UTF-8 sequence that starts with the byte.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// m_y is the top of the next free line and grows downwards; text is drawn with its baseline one
// font size below it. The page borrows the cairo context, which must outlive it. The font is state
// of that context, so each drawing method sets its own before it measures or draws.
class Page {
 public:
  Page(const CairoCalls& calls, cairo_t* cr, double fontSize)
      : m_calls(calls), m_cr(cr), m_size(fontSize), m_y(kMargin) {}

  void Heading(const std::string& text) {
    Paragraph(text, kMargin, m_size * 1.5, true);
    m_y += m_size * 0.8;
  }
  // The label in bold, its text beside it on the same line.
  void Labelled(const std::string& label, const std::string& text) {
    Font(true, m_size);
    // Makes room before the label is drawn. Paragraph asks for the same height again and finds it
    // free, so no page break can fall between a label and the first line of its text.
    Room(LineHeight(m_size));
    m_calls.move_to(m_cr, kMargin, m_y + m_size);
    m_calls.show_text(m_cr, label.c_str());
    Paragraph(text, kMargin + kLabelWidth, m_size, false);
  }
  void Line(const std::string& text) { Paragraph(text, kMargin, m_size, false); }
  // Splits at newlines and drops a carriage return before them: "a\r\n\nb" gives "a", a blank line
  // and "b". The loop runs while start <= size, so text that ends in a newline closes with one
  // more blank line.
  void Body(const std::string& text) {
    m_y += m_size;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) {
        // Only moves down; if that passes the bottom margin, the next drawn line starts the new
        // page.
        m_y += LineHeight(m_size);
      } else {
        Paragraph(line, kMargin, m_size, false);
      }
      start = end + 1;
    }
  }

 private:
  static double LineHeight(double size) { return size * 1.35; }

  void Font(bool bold, double size) {
    m_calls.select_font_face(m_cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                             bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    m_calls.set_font_size(m_cr, size);
  }

  // At size 11 a line takes 14.85 points, so 46 plain lines fit between the margins, from 54 to
  // 738. Font and colour are kept by the context across show_page, so a paragraph can go on
  // without setting them again.
  void Room(double height) {
    if (m_y + height <= kPageHeight - kMargin) return;
    m_calls.show_page(m_cr);
    m_y = kMargin;
  }

  // Uses the advance rather than the inked width, so blanks at the end count too. It measures in
  // the font currently set.
  double Width(const std::string& text) {
    cairo_text_extents_t extents;
    m_calls.text_extents(m_cr, text.c_str(), &extents);
    return extents.x_advance;
  }

  // The text wrapped at blanks into lines that fit from x to the right margin; a word longer
  // than a line is broken between characters.
  void Paragraph(const std::string& text, double x, double size, bool bold) {
    Font(bold, size);
    double width = kPageWidth - kMargin - x;
    std::string line;
    size_t i = 0;
    auto emit = [&] {
      Room(LineHeight(size));
      m_calls.move_to(m_cr, x, m_y + size);
      m_calls.show_text(m_cr, line.c_str());
      m_y += LineHeight(size);
      line.clear();
    };
    while (i < text.size()) {
      size_t end = text.find(' ', i);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(i, end - i);
      // Blanks at the start of a line are dropped, because an empty line takes the word without a
      // separator; double blanks within a line are kept.
      std::string candidate = line.empty() ? word : line + " " + word;
      if (Width(candidate) <= width) {
        line = candidate;
      } else {
        if (!line.empty()) emit();
        // If five characters fit, a word of twelve is drawn as five and five, and the last two
        // begin the line that following words join.
        while (Width(word) > width && word.size() > 1) {
          size_t cut = 0;
          while (cut < word.size()) {
            size_t next = cut + SequenceLength(static_cast<unsigned char>(word[cut]));
            // The test cut > 0 lets at least one character through even when it alone is too wide;
            // otherwise the loop around it would never end.
            if (Width(word.substr(0, next)) > width && cut > 0) break;
            cut = next;
          }
          line = word.substr(0, cut);
          emit();
          word = word.substr(cut);
        }
        line = word;
      }
      i = end + 1;
    }
    // Empty text still takes up one line, which moves the position past a label that has no text.
    // Text made only of blanks draws nothing.
    if (!line.empty() || text.empty()) emit();
  }

  const CairoCalls& m_calls;
  cairo_t* m_cr;
  double m_size;
  double m_y;
};

// The found flag tells a missing field from an empty one. The first field of an id wins, and a
// later one with the same id is not printed.
std::string TextOf(const std::vector<Field>& fields, uint16_t id, bool* found) {
  for (const Field& f : fields) {
    if (f.id != id) continue;
    *found = true;
    return f.text;
  }
  *found = false;
  return {};
}

}  // namespace

const char* ReportName(int32_t form) {
  const FormLayout* layout = LayoutOf(form);
  return layout ? layout->name : "report";
}

// The caller keeps ownership of out and closes it. why must not be null, as the failure paths
// write through it.
bool WriteReport(FILE* out, int32_t form, double fontSize, const std::vector<Field>& fields,
                 const std::vector<Field>& rows, std::string* why) {
  std::string missing;
  const CairoCalls* cairo = Cairo(&missing);
  if (!cairo) {
    *why = "the PDF writer cannot be loaded: " + missing;
    return false;
  }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo->pdf_surface_create_for_stream(&WriteToFile, out, kPageWidth, kPageHeight),
      cairo->surface_destroy);
  if (cairo->surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    *why = cairo->status_to_string(cairo->surface_status(surface.get()));
    return false;
  }
  const FormLayout* layout = LayoutOf(form);
  std::vector<FormField> places = layout ? layout->fields : std::vector<FormField>{};
  // Fields the layout does not name go to the end in the job's order, each id once.
  for (const Field& f : fields)
    if (std::none_of(places.begin(), places.end(),
                     [&](const FormField& p) { return p.id == f.id; }))
      places.push_back({f.id, Style::kLine, ""});
  for (const FormField& place : places) {
    bool found = false;
    std::string text = TextOf(fields, place.id, &found);
    if (found && place.style == Style::kHeading)
      cairo->pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, text.c_str());
  }

  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo->create(surface.get()),
                                                        cairo->destroy);
  cairo->set_source_rgb(cr.get(), 0, 0, 0);
  // Sizes outside the open range 4 to 40 fall back to 11: 12 is used as given, 0 becomes 11.
  Page page(*cairo, cr.get(), fontSize > 4 && fontSize < 40 ? fontSize : 11);
  for (const FormField& place : places) {
    bool found = false;
    std::string text = TextOf(fields, place.id, &found);
    // A field the job lacks is left out together with its label, so no gap remains.
    if (!found) continue;
    switch (place.style) {
      case Style::kHeading:
        page.Heading(text);
        break;
      case Style::kLabelled:
        page.Labelled(place.label, text);
        break;
      case Style::kLine:
        page.Line(text);
        break;
      case Style::kBody:
        page.Body(text);
        break;
    }
  }
  for (const Field& row : rows) page.Line(row.text);
  // The context goes first, then the surface is finished, which sends the rest of the PDF through
  // WriteToFile. Only the status read after that tells whether the whole file was written.
  cr.reset();
  cairo->surface_finish(surface.get());
  bool written = cairo->surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
  if (!written) *why = cairo->status_to_string(cairo->surface_status(surface.get()));
  // The surface has to be released before the caches are dropped: cairo's reset requires that no
  // cairo object is still in use, which holds for the whole process and not just for this report.
  surface.reset();
  // cairo and fontconfig keep their font caches for the life of the process; printing is
  // rare, so they go with the job and the next one reads them again.
  cairo->debug_reset_static_data();
  cairo->fc_fini();
  return written;
}

}  // namespace PrintPdf
