// toollib: the kinds of customer id a bank asks for at sign-on: an OFX user id, or (at a
// bank that is not served over OFX) a federal tax id or social security number.
#pragma once

#include <cstddef>

#pragma GCC visibility push(default)

class CustomerIDType {
 public:
  virtual ~CustomerIDType() = default;
  // Whether the text is an id of the kind; an empty text is (nothing was typed yet).
  virtual bool IsValid(const char* text) const = 0;
  // Writes the id in its usual form into text (size bytes); false when it is not valid.
  virtual bool Normalize(char* text, size_t size) const = 0;
};

// 1 to 32 characters without control characters; blanks around it are dropped.
class OFXUserIDType : public CustomerIDType {
 public:
  bool IsValid(const char* text) const override;
  bool Normalize(char* text, size_t size) const override;
};

// Nine digits, written with or without dashes and blanks: a social security number
// ("123-45-6789") or an employer id ("12-3456789"), kept in the form it was typed in and
// else written as a social security number.
class FederalIDOrSSNType : public CustomerIDType {
 public:
  bool IsValid(const char* text) const override;
  bool Normalize(char* text, size_t size) const override;
};

#pragma GCC visibility pop
