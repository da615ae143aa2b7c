// Element tree accessors and building.
#include "olengine/ofx/ofx_element.h"

namespace Ofx {

Element::Element(const Element& other)
    : m_name(other.m_name), m_text(other.m_text), m_incomplete(other.m_incomplete) {
  m_children.reserve(other.m_children.size());
  for (const auto& child : other.m_children)
    m_children.push_back(std::make_unique<Element>(*child));
}

Element& Element::operator=(const Element& other) {
  if (this != &other) *this = Element(other);
  return *this;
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
  child->m_name.assign(name);
  m_children.push_back(std::move(child));
  return *m_children.back();
}

void Element::RecycleLastChild(std::vector<std::unique_ptr<Element>>& spare) {
  std::unique_ptr<Element> last = std::move(m_children.back());
  m_children.pop_back();
  Recycle(std::move(last), spare);
}

void Element::Recycle(std::unique_ptr<Element> node, std::vector<std::unique_ptr<Element>>& spare) {
  for (auto& child : node->m_children) Recycle(std::move(child), spare);
  node->m_children.clear();
  node->m_text.clear();
  node->m_incomplete = false;
  spare.push_back(std::move(node));
}

Element& Element::Add(Element child) {
  m_children.push_back(std::make_unique<Element>(std::move(child)));
  return *m_children.back();
}

}  // namespace Ofx
