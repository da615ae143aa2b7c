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

Element& Element::Add(Element child) {
  m_children.push_back(std::make_unique<Element>(std::move(child)));
  return *m_children.back();
}

}  // namespace Ofx
