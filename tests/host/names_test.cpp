// The names list: time stamps, unique texts, deleting and merging with the modules' hooks
// told inside the write, the list's handler, quick add and the new-name window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "hostenv/clock.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

std::vector<std::string> g_told;

void Saved(const char* text) { g_told.push_back(std::string("saved ") + text); }
void Deleted(int32_t recNum) { g_told.push_back("deleted " + std::to_string(recNum)); }
void Merged(int32_t from, int32_t into) {
  // The merged name is still there while the hook runs.
  g_told.push_back("merged " + std::to_string(from) + (CName(from).IsValid() ? " valid" : "") +
                   " into " + std::to_string(into));
}
const NameListHooks kHooks = {Saved, Deleted, Merged};

class NamesTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    g_told.clear();
    RegisterNameListHooks(&kHooks);
  }
  void TearDown() override {
    UnregisterNameListHooks(&kHooks);
    HostFixture::TearDown();
  }
  static int32_t Make(const char* text, short kind = kNameKindVendor) {
    CName name;
    name.SetName(text);
    name.SetType(kind);
    EXPECT_TRUE(name.Save()) << text;
    return name.GetRecNum();
  }
};

TEST_F(NamesTest, StampsDifferPerNameAndStayThroughSaves) {
  Host::SetClock(1'800'000'000);
  int32_t a = Make("Acme");
  int32_t b = Make("Beta");
  int32_t stamp = CName(a).GetTimeStamp();
  EXPECT_EQ(stamp, 1'800'000'000);
  EXPECT_EQ(CName(b).GetTimeStamp(), stamp + 1);  // the same second, a later stamp
  CName renamed(a);
  renamed.SetName("Acme Supply");
  ASSERT_TRUE(renamed.Save());
  EXPECT_EQ(CName(a).GetTimeStamp(), stamp);
  // Texts are unique ignoring case; a text may be no longer than 41 characters.
  CName twin;
  twin.SetName("BETA");
  EXPECT_FALSE(twin.Save());
  twin.SetName(std::string(kMaxNameLength + 1, 'n').c_str());
  EXPECT_FALSE(twin.Save());
  EXPECT_EQ(g_told, (std::vector<std::string>{"saved Acme", "saved Beta", "saved Acme Supply"}));
  CName found;
  EXPECT_TRUE(found.StringToItem("acme supply"));
  EXPECT_EQ(found.GetRecNum(), a);
}

TEST_F(NamesTest, LookUpsUnderHeldTextsAnswerAsTheFileDoes) {
  int32_t acme = Make("Acme Supply");
  int32_t gone = Make("Gone Co");
  CName deleted(gone);
  ASSERT_TRUE(deleted.Delete());
  NameTextsHeld held;
  auto find = [](const char* text) {
    CName name;
    return name.StringToItem(text) ? name.GetRecNum() : 0;
  };
  // Past the pass's first look-ups, which go to the file, the held texts answer.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(find(("PAYEE " + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(find("ACME supply"), acme);  // either case
  EXPECT_EQ(find("Gone Co"), 0);         // deleted
  // A name saved meanwhile is found, one renamed no longer by its old text.
  int32_t later = Make("Later Ltd");
  EXPECT_EQ(find("later ltd"), later);
  CName renamed(acme);
  renamed.SetName("Acme Tools");
  ASSERT_TRUE(renamed.Save());
  EXPECT_EQ(find("Acme Supply"), 0);
  EXPECT_EQ(find("acme tools"), acme);
}

TEST_F(NamesTest, DeleteAndMergeTellTheModulesAndLandWithTheirWrites) {
  int32_t a = Make("Acme");
  int32_t b = Make("Beta");
  int32_t c = Make("Gamma");
  // A name in use by the register is not deleted; merged away, its lines take the survivor.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(3);
  edit->SetDate({5, 1, 2026});
  edit->SetTotTargets(1);
  edit->GetTarget(0)->SetAccnt(1);
  edit->GetTarget(0)->SetName(a);
  edit->GetTarget(0)->SetAmount(BalType::FromCents(-100));
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
  g_told.clear();
  EXPECT_FALSE(CName(a).Delete());
  ASSERT_TRUE(CName::NameMerge(a, b));
  TargType line;
  ASSERT_TRUE(line.ReadThis(edit->GetTarget(0)->GetThisTarg()));
  EXPECT_EQ(line.GetName(), b);
  EXPECT_FALSE(CName(a).IsValid());
  ASSERT_TRUE(CName(c).Delete());
  EXPECT_EQ(g_told, (std::vector<std::string>{
                        "merged " + std::to_string(a) + " valid into " + std::to_string(b),
                        "deleted " + std::to_string(c)}));
  // A refused write undoes the name's change and what the hooks wrote with it.
  const std::string before = Host::CompanyDigest();
  Host::FailNthWrite(1);
  EXPECT_FALSE(CName(b).Delete());
  Host::FailNthWrite(0);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(NamesTest, HandlerQuickAddAndSetUp) {
  Make("Acme");
  CNameList* list = GetNameListPtr();
  EXPECT_EQ(list->GetListSettings() & kEdListQuickAddAllowed, kEdListQuickAddAllowed);
  EXPECT_EQ(list->Handler(0, kEdListCodeCanQuickAdd, "New Vendor", 0, nullptr), 0);
  EXPECT_NE(list->Handler(0, kEdListCodeCanQuickAdd, "acme", 0, nullptr), 0);
  EXPECT_NE(list->Handler(0, kEdListCodeCanQuickAdd, "   ", 0, nullptr), 0);
  user_.Queue("Other");
  EdListAddNewMiscData misc;
  EXPECT_EQ(list->Handler(0, kEdListCodeAskKind, nullptr, 0, &misc), kNameKindOther);
  EXPECT_EQ(misc.kind, kNameKindOther);
  user_.Queue("Cancel");
  EXPECT_EQ(list->Handler(0, kEdListCodeAskKind, nullptr, 0, &misc), -1);

  CName name;
  ASSERT_TRUE(EdListQuickAddItem(name, kNameKindCustomer, "  Quick Customer "));
  EXPECT_EQ(std::string(name.GetName().c_str()), "Quick Customer");
  EXPECT_FALSE(EdListQuickAddItem(name, kNameKindCustomer, "ACME"));

  // The new-name window asks again for a text that is taken, until one is not.
  user_.Queue("Name=Acme\tbutton=OK");
  user_.Queue("Name=Acme West\tbutton=OK");
  CName setUp;
  ASSERT_TRUE(EdListSetupItem(setUp, kNameKindVendor, "ACME", &misc));
  EXPECT_EQ(std::string(setUp.GetName().c_str()), "Acme West");
  EXPECT_TRUE(user_.WasShown("is in use or too long"));
}

}  // namespace
