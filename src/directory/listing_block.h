// The text blocks the console's directory and setup entries hand out: allocated here and freed
// by LXFIDirFree.
#pragma once

#include <cstring>
#include <new>
#include <string>

inline char* HandListingBlock(const std::string& text) {
  char* block = new (std::nothrow) char[text.size() + 1];
  if (block) std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}
