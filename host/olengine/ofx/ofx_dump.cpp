// Debug dump of element trees with secrets masked.
#include "olengine/ofx/ofx_dump.h"

#include "olengine/ofx/ofx_names.h"
#include "olengine/ofx/ofx_statement.h"

namespace Ofx {
namespace {

// Walks the tree depth first and writes one line per element, deciding the masking from the leaf's
// name alone. An element without children counts as a leaf, so an empty aggregate prints as "NAME
// = ".
void DumpElement(const Element& e, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += e.Name();
  if (e.HasChildren()) {
    out += '\n';
    for (const Element& child : e.Children()) DumpElement(child, depth + 1, out);
    return;
  }
  out += " = ";
  if (IsSecretElement(e.Name())) {
    // An empty secret stays blank, which tells it from a masked value.
    if (!e.Text().empty()) out += "****";
  } else if (IsAccountNumberElement(e.Name())) {
    out += MaskedAccount(e.Text());
  } else {
    out += e.Text();
  }
  out += '\n';
}

}  // namespace

std::string DumpTree(const Element& root) {
  std::string out;
  DumpElement(root, 0, out);
  return out;
}

}  // namespace Ofx
