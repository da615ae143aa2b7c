// OFX document writing, one element per line with CRLF as servers expect.
#include "olengine/ofx/ofx_writer.h"

#include "olengine/ofx/ofx_names.h"
#include "olengine/ofx/ofx_text.h"

namespace Ofx {
namespace {

// Builds the whole document in one string: WriteDocument appends the header for the chosen format,
// then WriteElement adds the tree depth first. An aggregate has its start and end tags on lines of
// their own around its children, while a leaf keeps its text on the tag's line. An SGML leaf
// returns before the end tag is written, so in that form only aggregates are closed.
void WriteElement(const Element& e, const WriteOptions& options, std::string& out) {
  bool aggregate = e.HasChildren() || (e.Text().empty() && IsKnownAggregate(e.Name()));
  out += '<';
  out += e.Name();
  out += '>';
  if (aggregate) {
    out += "\r\n";
    for (const Element& child : e.Children()) WriteElement(child, options, out);
  } else {
    std::string text = EscapeText(e.Text());
    // Only this case leaves UTF-8, matching the CHARSET:1252 header that WriteDocument writes
    // under the same two options.
    if (options.format == WriteFormat::kSgml && !options.utf8) {
      bool lossy = false;
      text = Utf8ToWindows1252(text, lossy);
    }
    out += text;
    if (options.format == WriteFormat::kSgml) {
      out += "\r\n";
      return;
    }
  }
  out += "</";
  out += e.Name();
  out += ">\r\n";
}

}  // namespace

std::string WriteDocument(const Element& root, const WriteOptions& options) {
  std::string out;
  if (options.format == WriteFormat::kSgml) {
    int version = options.version ? options.version : 102;
    out += "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:" + std::to_string(version) + "\r\n";
    out += "SECURITY:" + options.security + "\r\n";
    out += options.utf8 ? "ENCODING:UTF-8\r\nCHARSET:NONE\r\n"
                        : "ENCODING:USASCII\r\nCHARSET:1252\r\n";
    out += "COMPRESSION:NONE\r\n";
    // The second CRLF makes the blank line that separates the SGML header from the body.
    out += "OLDFILEUID:" + options.oldFileUid + "\r\nNEWFILEUID:" + options.newFileUid + "\r\n\r\n";
  } else {
    int version = options.version ? options.version : 211;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n";
    out += "<?OFX OFXHEADER=\"200\" VERSION=\"" + std::to_string(version) + "\" SECURITY=\"" +
           options.security + "\" OLDFILEUID=\"" + options.oldFileUid + "\" NEWFILEUID=\"" +
           options.newFileUid + "\"?>\r\n";
  }
  WriteElement(root, options, out);
  return out;
}

}  // namespace Ofx
