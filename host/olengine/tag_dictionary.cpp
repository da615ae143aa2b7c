// The names of the OFX tags the module asks the engine for by id.
#include "host/olengine/values.h"

namespace {

struct TagName {
  OETagID tag;
  const char* name;
};

constexpr TagName kTags[] = {
    {102, "BANKMSGSET"},         {103, "BANKMSGSETV1"},  {104, "CREDITCARDMSGSET"},
    {105, "CREDITCARDMSGSETV1"}, {212, "BILLPAYMSGSET"}, {213, "BILLPAYMSGSETV1"},
    {255, "CCWEBURL"},           {453, "INVWEBURL"},     {654, "SIGNUPMSGSET"},
    {655, "SIGNUPMSGSETV1"},     {667, "BANKWEBURL"},
};

}  // namespace

OETagDictionary* OETagDictionary::TheOETagDictionary() {
  static OETagDictionary dictionary;
  return &dictionary;
}

const char* OETagDictionary::GetTagString(OETagID tag) const {
  for (const TagName& t : kTags)
    if (t.tag == tag) return t.name;
  return "";
}
