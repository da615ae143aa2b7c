// Element tree accessors and building.
#include "olengine/ofx/ofx_element.h"

#include <utility>

namespace Ofx {

// Copies, searches, extends and tears down element trees in which each parent owns its children
// through unique_ptr. Copying, destruction and recycling use explicit work lists instead of
// recursion. Nodes emptied into a spare list by RecycleLastChild return to a tree through the Add
// overload that takes the same list.
Element::Element(const Element& other)
    : m_name(other.m_name), m_text(other.m_text), m_incomplete(other.m_incomplete) {
  std::vector<std::pair<const Element*, Element*>> work{{&other, this}};
  while (!work.empty()) {
    auto [from, to] = work.back();
    work.pop_back();
    to->m_children.reserve(from->m_children.size());
    for (const auto& child : from->m_children) {
      auto copy = std::make_unique<Element>(child->m_name, child->m_text);
      copy->m_incomplete = child->m_incomplete;
      to->m_children.push_back(std::move(copy));
      // Both pointers name heap nodes, not vector slots, so they stay valid while m_children and
      // work grow.
      work.emplace_back(child.get(), to->m_children.back().get());
    }
  }
}

Element& Element::operator=(const Element& other) {
  // The full copy exists before the old children are freed, so a descendant of this element can be
  // assigned to it. The temporary selects the move assignment, so this operator does not call
  // itself.
  if (this != &other) *this = Element(other);
  return *this;
}

Element::~Element() {
  std::vector<std::unique_ptr<Element>> pending = std::move(m_children);
  while (!pending.empty()) {
    std::unique_ptr<Element> node = std::move(pending.back());
    pending.pop_back();
    // Grandchildren move to the list before their parent dies, so the nested destructor finds
    // nothing to walk and the stack stays flat.
    for (auto& child : node->m_children) pending.push_back(std::move(child));
    node->m_children.clear();  // node goes now, without children of its own
  }
}

const Element* Element::Child(std::string_view name) const {
  for (const auto& child : m_children) {
    if (child->m_name == name) return child.get();
  }
  return nullptr;
}

std::vector<const Element*> Element::ChildrenNamed(std::string_view name) const {
  std::vector<const Element*> found;
  for (const auto& child : m_children) {
    if (child->m_name == name) found.push_back(child.get());
  }
  return found;
}

// Follows the first child of each name and never backtracks: with two STMTRS where only the second
// holds LEDGERBAL, "STMTRS/LEDGERBAL" gives null. An empty path gives null too, not this element.
const Element* Element::Find(std::string_view path) const {
  const Element* at = this;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    at = at->Child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : at;
}

const std::string& Element::TextAt(std::string_view path) const {
  // Static, so the reference returned for a missing path outlives the call.
  static const std::string kEmpty;
  const Element* e = Find(path);
  return e ? e->m_text : kEmpty;
}

Element& Element::Add(std::string name, std::string text) {
  m_children.push_back(std::make_unique<Element>(std::move(name), std::move(text)));
  return *m_children.back();
}

Element& Element::Add(std::string_view name, std::vector<std::unique_ptr<Element>>& spare) {
  if (spare.empty()) return Add(std::string(name));
  std::unique_ptr<Element> child = std::move(spare.back());
  spare.pop_back();
  // Only the name is set: text, children and the incomplete flag were already cleared when
  // RecycleLastChild took the node in.
  child->m_name.assign(name);
  m_children.push_back(std::move(child));
  return *m_children.back();
}

// Needs at least one child, since back() of an empty vector is undefined.
void Element::RecycleLastChild(std::vector<std::unique_ptr<Element>>& spare) {
  size_t from = spare.size();
  spare.push_back(std::move(m_children.back()));
  m_children.pop_back();
  // The spare list itself is the walk: each node taken in hands its children on after it.
  for (size_t i = from; i < spare.size(); ++i) {
    // Refers to the node itself rather than its slot in spare, so the push_back calls below cannot
    // invalidate it.
    Element& node = *spare[i];
    for (auto& child : node.m_children) spare.push_back(std::move(child));
    node.m_children.clear();
    node.m_text.clear();
    node.m_incomplete = false;
  }
}

Element& Element::Add(Element child) {
  m_children.push_back(std::make_unique<Element>(std::move(child)));
  return *m_children.back();
}

}  // namespace Ofx
