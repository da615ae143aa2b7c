// What the product information tests share: metadata texts built section by section, and the
// protected metadata file with its key pair made for the test, as the tooling makes them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "product_key.h"

namespace product_test {

// The fifteen sections in their order, with the bodies of a small product line.
struct MetadataText {
  std::vector<std::pair<std::string, std::string>> sections = {
      {"Format Info", "FormatVersion=1|Maker=Lorvanix|"},
      {"Product Caption", "1=Lorvanix Pro|2=Lorvanix Premier|3=Payroll Add-On|"},
      {"Product Name", "1=LXPRO|2=LXPREM|3=LXPAY|"},
      {"Product Version", "1=34|2=34|3=12|"},
      {"Product Licenses", "1=1|2=5|3=1|"},
      {"Product Add-On", "1=0|2=0|3=1|"},
      {"Product Group", "1=100|2=101|3=100|"},
      {"Attribute Caption", "0=Multi-user|1=Inventory|"},
      {"Attribute Name", "0=MU|1=INV|"},
      {"Channel Caption", "0=Retail|"},
      {"Channel Name", "0=RTL|"},
      {"Country Caption", "0=United States|1=Canada|"},
      {"Country Name", "0=US|1=CA|"},
      {"Group List", "100=PRO|101=PREM|"},
      {"Meta Data", "Product=3|Attribute=2|Channel=1|Country=2|Group=2|Version=2025|"},
  };
  MetadataText& Set(const std::string& section, const std::string& body) {
    for (auto& s : sections) {
      if (s.first == section) s.second = body;
    }
    return *this;
  }
  std::string Text() const {
    std::string out = "Lorvanix product metadata\n";
    for (const auto& [name, body] : sections) out += "[[" + name + "]]" + body;
    return out;
  }
};

// One key pair for the run.
inline const ProductKey::KeyPair& Pair() {
  static ProductKey::KeyPair pair = [] {
    ProductKey::KeyPair made;
    std::string error;
    EXPECT_TRUE(ProductKey::Generate(1024, &made, &error)) << error;
    return made;
  }();
  return pair;
}

// The public key file where the module looks for it (the settings folder).
inline void WriteKeyFile(const std::string& settings, const ProductKey::KeyPair& pair = Pair()) {
  std::string error;
  ASSERT_TRUE(ProductKey::WriteKeyFiles(settings, pair, &error)) << error;
}

inline void WriteMetadata(const std::string& path, const std::string& text,
                          const ProductKey::KeyPair& pair = Pair()) {
  std::string content, error;
  ASSERT_TRUE(ProductKey::Protect(text, pair.privateKey, &content, &error)) << error;
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace product_test
