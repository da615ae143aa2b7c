// One OFX element and its children: the tree the reader builds for a single message-set
// aggregate and the writer turns into a document. Leaves hold UTF-8 text, aggregates children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ofx {

class Element {
 public:
  Element() = default;
  explicit Element(std::string name, std::string text = {})
      : m_name(std::move(name)), m_text(std::move(text)) {}
  // Copies and destruction walk the tree with a list of their own, never one stack frame per
  // level: a tree of any depth is copied and freed.
  Element(const Element& other);
  Element& operator=(const Element& other);
  ~Element();
  Element(Element&&) noexcept = default;
  Element& operator=(Element&&) noexcept = default;

  const std::string& Name() const { return m_name; }
  const std::string& Text() const { return m_text; }
  bool HasChildren() const { return !m_children.empty(); }
  size_t ChildCount() const { return m_children.size(); }
  const Element& ChildAt(size_t index) const { return *m_children[index]; }
  // The children as elements, for range-for: a view of their own rather than a ranges
  // adaptor, which not every compiler of the fuzz build takes over the standard library here.
  class ChildView {
   public:
    class Iterator {
     public:
      using Base = std::vector<std::unique_ptr<Element>>::const_iterator;
      explicit Iterator(Base at) : m_at(at) {}
      const Element& operator*() const { return **m_at; }
      Iterator& operator++() {
        ++m_at;
        return *this;
      }
      bool operator==(const Iterator& other) const { return m_at == other.m_at; }

     private:
      Base m_at;
    };
    explicit ChildView(const std::vector<std::unique_ptr<Element>>& children)
        : m_children(children) {}
    Iterator begin() const { return Iterator(m_children.begin()); }
    Iterator end() const { return Iterator(m_children.end()); }

   private:
    const std::vector<std::unique_ptr<Element>>& m_children;
  };
  ChildView Children() const { return ChildView(m_children); }

  // First child of that name, or null.
  const Element* Child(std::string_view name) const;
  // All children of that name, in order.
  std::vector<const Element*> ChildrenNamed(std::string_view name) const;
  // A descendant by names separated by '/', relative to this element: "STMTRS/BANKACCTFROM/ACCTID".
  const Element* Find(std::string_view path) const;
  // Text of the descendant at `path`, empty when there is none.
  const std::string& TextAt(std::string_view path) const;

  // The reader sets this when an aggregate inside ended without its end tag.
  bool Incomplete() const { return m_incomplete; }
  void SetIncomplete() { m_incomplete = true; }

  void SetText(std::string text) { m_text = std::move(text); }
  // The text to fill in place, keeping the buffer it has.
  std::string& MutableText() { return m_text; }
  // Adds a child and answers it; the reference stays valid while this element lives.
  Element& Add(std::string name, std::string text = {});
  Element& Add(Element child);
  // Adds a child made of a spare node when there is one (its buffers kept), else a new one.
  Element& Add(std::string_view name, std::vector<std::unique_ptr<Element>>& spare);
  // Empties the last child and puts it, with every node under it, among the spare nodes: a
  // reader that builds and drops a small tree per transaction then allocates none.
  void RecycleLastChild(std::vector<std::unique_ptr<Element>>& spare);

  // Moves the children out, for the reader's repair of an element that turned out a leaf.
  std::vector<std::unique_ptr<Element>> TakeChildren() { return std::move(m_children); }
  void AdoptChild(std::unique_ptr<Element> child) { m_children.push_back(std::move(child)); }
  void RemoveLastChild() { m_children.pop_back(); }

 private:
  std::string m_name;
  std::string m_text;
  std::vector<std::unique_ptr<Element>> m_children;
  bool m_incomplete = false;
};

}  // namespace Ofx
