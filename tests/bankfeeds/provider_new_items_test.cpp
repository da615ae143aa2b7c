// New list elements from the front end: the checks of a typed account, class or name against
// the limits and the lists, the names a front end holds that the company lacks, and the
// host's add-new window answered by the scripted user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/txnlib.h"

#include "bankfeeds/provider/workflow_provider.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// The tables below run against the records made here: for each list there is an ordinary element
// and a hidden one, and an account and a customer are in EUR. Utilities has Gas below it, and Acme
// has the job Kitchen. The tests expect exact codes, so renaming, hiding or re-parenting one of
// these records changes their results.
class NewItemsTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    utilities_ = MakeAccount("Utilities", kAccntTypeExpense);
    CAccnt gas;
    gas.SetName("Gas");
    gas.SetType(kAccntTypeExpense);
    gas.SetParent(utilities_);
    ASSERT_TRUE(gas.Save());
    CAccnt old;
    old.SetName("Old Bank");
    old.SetHidden(true);
    ASSERT_TRUE(old.Save());
    CAccnt euro;
    euro.SetName("Euro Bank");
    euro.SetCurrency("EUR");
    ASSERT_TRUE(euro.Save());
    acme_ = MakeName("Acme", kNameKindCustomer);
    CName kitchen;
    kitchen.SetName("Kitchen");
    kitchen.SetType(kNameKindCustomer);
    kitchen.SetParent(acme_);
    ASSERT_TRUE(kitchen.Save());
    kitchen_ = kitchen.GetRecNum();
    // MakeName answers the record number of a name already saved, so the name is loaded by that
    // number, hidden and saved a second time.
    CName sleepy(MakeName("Sleepy", kNameKindCustomer));
    sleepy.SetHidden(true);
    ASSERT_TRUE(sleepy.Save());
    CName euroCustomer(MakeName("Euro Co", kNameKindCustomer));
    euroCustomer.SetCurrency("EUR");
    ASSERT_TRUE(euroCustomer.Save());
    MakeName("Power Co", kNameKindVendor);
    MakeName("Pat", kNameKindEmployee);
    MakeName("Owner", kNameKindOther);
    // The visible class serves as a parent in the class cases; the hidden one is refused both as a
    // name and as a parent.
    for (auto [text, hidden] : {std::pair{"Retail", false}, std::pair{"Closed", true}}) {
      CClass cls;
      cls.SetName(text);
      cls.SetHidden(hidden);
      ASSERT_TRUE(cls.Save());
    }
  }

  // Puts all four fields into the request, so an argument left out arrives as an empty text and
  // not as a missing key.
  static stAddNewEdlistItem Request(const char* input, const char* parent = "",
                                    const char* view = "", const char* viewType = "") {
    stAddNewEdlistItem request;
    request.fields["UserInput"] = input;
    request.fields["ParentName"] = parent;
    request.fields["DefaultView"] = view;
    request.fields["ViewType"] = viewType;
    return request;
  }

  COLBWorkflowDataProvider provider_;
  int32_t utilities_ = 0;
  int32_t acme_ = 0;
  int32_t kitchen_ = 0;
};

TEST_F(NewItemsTest, AccountNamesAreCheckedByTheirPartsAndTheList) {
  struct Case {
    const char* parent;
    std::string name;
    long expected;
  };
  // An own name may have 31 characters, counted after the colon: 31 give 0 and 32 give -208, also
  // behind "Utilities:". The whole path ends at 209: 199 + 1 + 9 is taken, while 200 + 1 + 9 = 210
  // answers -193, the code an unknown parent also gets. A path typed inside the name passes though
  // its parent is not in the list; a parent handed over separately must exist. Case is ignored, as
  // "utilities" shows.
  const Case kCases[] = {
      {"", "Water", 0},
      {"", std::string(31, 'a'), 0},
      {"", std::string(32, 'a'), -208},
      {"", "Utilities:" + std::string(32, 'b'), -208},
      {"Utilities", std::string(31, 'c'), 0},
      {"", std::string(199, 'd') + ":" + std::string(9, 'e'), 0},  // 209 in all
      {"", std::string(200, 'd') + ":" + std::string(9, 'e'), -193},
      {"Utilities", "Gas", -200},  // Utilities:Gas exists
      {"", "Utilities:Gas", -200},
      {"", "utilities", -200},
      {"", "Old Bank", -197},
      {"", "Euro Bank", -211},
      {"Nowhere", "Gas", -193},
      {"Old Bank", "Sub", -197},
      {"Euro Bank", "Sub", -211},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.parent) + " / " + c.name);
    EXPECT_EQ(provider_.ValidateNewLXAccountName(c.parent, c.name.c_str()), c.expected);
  }
  // In a numbered chart the number before the middle dot is not part of the own name.
  const std::string numbered = "1000 \xB7 " + std::string(31, 'f');
  // The preference is still off, so the whole text is measured: seven characters of number, dot
  // and spaces plus 31 make 38, which is over the limit.
  EXPECT_EQ(provider_.ValidateNewLXAccountName("", numbered.c_str()), -208);
  PrefsEntryOptions options = GetEntryOptions();
  options.useANumbers = true;
  ASSERT_TRUE(SetEntryOptions(options));
  EXPECT_EQ(provider_.ValidateNewLXAccountName("", numbered.c_str()), 0);
}

TEST_F(NewItemsTest, ClassAndNameChecks) {
  struct ClassCase {
    std::string parent;
    std::string name;
    long expected;
  };
  // The last two paths have 178 + 1 + 30 = 209 and 179 + 1 + 30 = 210 characters. An unknown
  // parent and a path that is too long share the code -194, so the result alone does not tell
  // which check answered.
  const ClassCase kClasses[] = {
      {"", "Wholesale", 0},
      {"", std::string(32, 'a'), -209},
      {"", "retail", -201},
      {"", "Closed", -198},
      {"Retail", "East", 0},
      {"Nowhere", "East", -194},
      {"Closed", "East", -198},
      {std::string(178, 'c'), std::string(30, 'd'), -194},  // not found
      {std::string(179, 'c'), std::string(30, 'd'), -194},  // 210 in all
  };
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE("class " + c.parent + " / " + c.name);
    EXPECT_EQ(provider_.ValidateNewLXClassName(c.parent.c_str(), c.name.c_str()), c.expected);
  }

  struct NameCase {
    const char* parent;
    std::string name;
    int16_t type;  // 0 any, 1 customer, 2 vendor
    long expected;
  };
  // The length limit depends on the kind asked for: 38 for a vendor, while a customer may have 39
  // and a name of any kind 41. A name that exists answers -199 when its kind fits or any kind will
  // do, otherwise a code for the kind found: -202 vendor, -203 employee, -204 customer, -205
  // other. The last two rows put the whole path at 169 + 1 + 39 = 209, which passes, and at 210,
  // which gets the code of an unknown parent.
  const NameCase kNames[] = {
      {"", std::string(38, 'v'), 2, 0},
      {"", std::string(39, 'v'), 2, -206},
      {"", std::string(39, 'v'), 1, 0},
      {"", std::string(41, 'v'), 0, 0},
      {"", std::string(42, 'v'), 0, -207},
      {"", "Acme", 2, -204},  // a vendor asked for, a customer found
      {"", "Acme", 1, -199},
      {"", "Acme", 0, -199},
      {"", "Power Co", 1, -202},
      {"", "Pat", 2, -203},
      {"", "Owner", 2, -205},
      {"Power Co", "Job", 1, -195},  // a job under a vendor
      {"Nobody", "Job", 1, -192},
      {"Acme", "Job", 1, 0},
      {"Acme", "kitchen", 1, -199},  // the job Acme:Kitchen exists
      {"", "Acme:Kitchen", 0, -199},
      {"Acme:Kitchen", "Tiles", 1, 0},
      {"", "Sleepy", 0, -196},
      {"", "Sleepy", 2, -204},  // the kind is told before the hidden state
      {"", "Euro Co", 1, -210},
      {"Sleepy", "Job", 1, -196},
      {"Euro Co", "Job", 1, -210},
      {"", std::string(169, 'a') + ":" + std::string(39, 'b'), 0, 0},
      {"", std::string(170, 'a') + ":" + std::string(39, 'b'), 0, -192},
  };
  // The type belongs in the trace because the same name comes up with several types and a
  // different code for each.
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(std::string("name ") + c.parent + " / " + c.name + " / " + std::to_string(c.type));
    EXPECT_EQ(provider_.ValidateNewLXNameName(c.parent, c.name.c_str(), c.type), c.expected);
  }
}

TEST_F(NewItemsTest, MissingNamesAreListedEachAfterTwoColons) {
  struct Case {
    const char* names;
    const char* missing;
  };
  const Case kCases[] = {
      {"Acme::Bob::", "::Bob"}, {"Acme::Bob", ""},  // text after the last "::" is not examined
      {"acme::Power Co::", ""}, {"", ""},          {"Zed::Acme::Yan::", "::Zed::Yan"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.names);
    // The call works in place: the list goes in with "::" after each name and comes back holding
    // just the missing names, in their order, with "::" before each. Missing names are no error,
    // so the result is 0 in all cases.
    Util::TString names(c.names);
    EXPECT_EQ(provider_.ValidateLXNames(names), 0);
    EXPECT_STREQ(names.c_str(), c.missing);
  }
}

TEST_F(NewItemsTest, ElementsAreAddedThroughTheAddNewWindow) {
  Util::TString out("unchanged");
  // Checked first: the window does not open for a name that exists.
  EXPECT_EQ(provider_.AddNewLXAccount(Request("Gas", "Utilities"), out), -200);
  EXPECT_TRUE(user_.Shown().empty());
  // Cancelled, nothing is added and the answer stays.
  user_.Queue("button=Cancel");
  // The answer has to be queued before the call, because the window opens and closes inside it.
  EXPECT_EQ(provider_.AddNewLXAccount(Request("Water", "Utilities"), out), -299);
  EXPECT_STREQ(out.c_str(), "unchanged");

  user_.Queue("button=OK");
  ASSERT_EQ(provider_.AddNewLXAccount(Request("Water", "Utilities"), out), 0);
  EXPECT_STREQ(out.c_str(), "Utilities:Water");
  CAccnt water = FindAccntByName("Water");
  ASSERT_TRUE(water.IsValid());
  EXPECT_EQ(water.GetParent(), utilities_);
  // The request names no view; the expected type is expense, the type of the parent Utilities.
  EXPECT_EQ(water.GetType(), kAccntTypeExpense);

  user_.Queue("button=OK");
  ASSERT_EQ(provider_.AddNewLXAccount(Request("Savings", "", "Bank"), out), 0);
  EXPECT_EQ(FindAccntByName("Savings").GetType(), kAccntTypeBank);

  user_.Queue("Name=Retail Online\tbutton=OK");  // the user changed the text
  ASSERT_EQ(provider_.AddNewLXClass(Request("Online", "Retail"), out), 0);
  // The answer is built from the text the user left in the window, not from the "Online" of the
  // request.
  EXPECT_STREQ(out.c_str(), "Retail:Retail Online");

  user_.Queue("button=OK");
  ASSERT_EQ(provider_.AddNewLXName(Request("Water Works", "", "", "Vendor"), out), 0);
  EXPECT_STREQ(out.c_str(), "Water Works");
  CName vendor;
  ASSERT_TRUE(vendor.StringToItem("Water Works", 0, 0));
  EXPECT_EQ(vendor.GetType(), kNameKindVendor);
  // A name of any kind asks the kind first.
  user_.Queue("Customer");
  user_.Queue("button=OK");
  // Two answers wait in the order of the two questions: first the kind, then the button of the
  // add-new window.
  ASSERT_EQ(provider_.AddNewLXName(Request("Walk In"), out), 0);
  CName customer;
  ASSERT_TRUE(customer.StringToItem("Walk In", 0, 0));
  EXPECT_EQ(customer.GetType(), kNameKindCustomer);
}

TEST_F(NewItemsTest, JobsAreAddedBelowTheirCustomers) {
  Util::TString out;
  user_.Queue("button=OK");
  ASSERT_EQ(provider_.AddNewLXName(Request("Bath", "Acme", "Customer:Job", "Customer:Job"), out),
            0);
  EXPECT_STREQ(out.c_str(), "Acme:Bath");
  CName bath;
  ASSERT_TRUE(bath.StringToItem("Acme:Bath", 0, 0));
  EXPECT_EQ(bath.GetParent(), acme_);
  EXPECT_EQ(bath.GetType(), kNameKindCustomer);
  // Children come in the order they were added, not by the alphabet: Kitchen was saved in SetUp,
  // before Bath.
  EXPECT_EQ(CName(acme_).GetChildren(), (std::vector<int32_t>{kitchen_, bath.GetRecNum()}));

  // A job of a job, down to the deepest level the names list keeps.
  std::string parent = "Acme:Kitchen";
  // Acme is level 1 and Kitchen level 2, so the three rounds fill levels 3 to 5. Each round takes
  // its parent from the path the round before answered, so a wrong path would make the next one
  // fail.
  for (const char* level : {"Floor", "Tiles", "Grout"}) {
    user_.Queue("button=OK");
    ASSERT_EQ(provider_.AddNewLXName(Request(level, parent.c_str(), "Customer:Job", ""), out), 0)
        << level;
    parent = out.c_str();
  }
  EXPECT_EQ(parent, "Acme:Kitchen:Floor:Tiles:Grout");
  // Seal would be level 6. The code is the one for a job under a vendor, and no answer is queued
  // because the refusal comes without a window.
  EXPECT_EQ(provider_.AddNewLXName(Request("Seal", parent.c_str(), "Customer:Job", ""), out), -195);

  // The window itself takes no job below a vendor.
  CName vendor;
  ASSERT_TRUE(vendor.StringToItem("Power Co", 0, 0));
  CName element;
  char name[210] = "Meters";
  // Here 0 means that nothing was added, whereas the provider's methods above answer 0 for
  // success.
  EXPECT_EQ(EdListMaybeAddNewItem(element, kListTypeNames, 0, 2, nullptr, name, &vendor, nullptr),
            0);
  CName meters;
  EXPECT_FALSE(meters.StringToItem("Meters"));
}

}  // namespace
}  // namespace LxTest
