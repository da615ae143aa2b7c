// The payment-date rules under each of the banks' five models, across the 2028 year end: the
// weekends, Christmas on Monday December 25 and New Year's Day on Monday January 1, the
// payee's and the bank's lead days, the bank's cut-off time and the one-year limit. Unless a
// row says otherwise, today is Wednesday December 20, 2028 at 9:00, the bank's cut-off is
// 16:00, the payee's own lead days are 2 (with) and 4 (to pay), the bank's 3 and 5.
#include "payments/payment_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/toollib/dates.h"

#include "lxonline/entry_points.h"
#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;
using PaymentsTest::Text;

constexpr int16_t kCutOff = 16 * 60;

// The warnings as the user reads them.
std::string NotBusinessDay(DateType32 old, DateType32 now) {
  return Text(old) + " is not a business day. The date has been changed to " + Text(now) + ".";
}
std::string TooLateToProcess(DateType32 old, DateType32 now) {
  return "It is too late to process a payment on " + Text(old) + ". The date has been changed to " +
         Text(now) + ".";
}
std::string YearInAdvance(DateType32 now) {
  return "You can only schedule payments up to a year in advance. The date has been changed to "
         "be " +
         Text(now) + ".";
}
std::string TooLateToDeliver(DateType32 old, DateType32 now) {
  return "It is too late to deliver a payment on " + Text(old) + ". The date has been changed to " +
         Text(now) + ".";
}

enum class Asked { kDelivery, kProcess };

struct Case {
  const char* what;
  Asked asked;
  DateType32 date;
  DateType32 process;
  DateType32 delivery;
  std::string warning;  // "" none
  DateType32 today = D(2028, 12, 20);
  int hour = 9;
};

class PaymentDatesTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    payee_ = Payee("Power Co", 2, 4);
    Today(D(2028, 12, 20));
  }

  void UseModel(short model) { SetBank(model, 3, 5, kCutOff); }

  // Runs each row with warnings on (one warning or none) and off (none), same dates.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + Text(c.date));
      Today(c.today, c.hour);
      for (uint8_t warn : {1, 0}) {
        OnlineDateVerifyData data;
        data.payee = payee_;
        data.account = account_;
        data.showWarnings = warn;
        if (c.asked == Asked::kDelivery) {
          data.deliveryDate = c.date;
          ValidateDeliveryDate(&data);
        } else {
          data.processDate = c.date;
          data.validProcessDate = c.date;  // what a model without a processing check keeps
          ValidateProcessDate(&data);
        }
        EXPECT_EQ(Text(data.validProcessDate), Text(c.process));
        EXPECT_EQ(Text(data.validDeliveryDate), Text(c.delivery));
        std::vector<std::string> expected;
        if (warn && !c.warning.empty()) expected.push_back(c.warning);
        EXPECT_EQ(Shown(), expected) << (warn ? "warnings asked for" : "no warnings asked for");
      }
    }
  }

  CName payee_;
};

}  // namespace

TEST_F(PaymentDatesTest, ModelOneHoldsOneDateOnTheBusinessDayBeforeAndInsideTheYear) {
  UseModel(1);
  const DateType32 lastDay = D(2029, 12, 19);  // the business day before the anniversary
  Check({
      {"a business day", Asked::kDelivery, D(2028, 12, 22), D(2028, 12, 22), D(2028, 12, 22), ""},
      {"a Saturday", Asked::kDelivery, D(2028, 12, 23), D(2028, 12, 22), D(2028, 12, 22),
       NotBusinessDay(D(2028, 12, 23), D(2028, 12, 22))},
      {"Christmas", Asked::kDelivery, D(2028, 12, 25), D(2028, 12, 22), D(2028, 12, 22),
       NotBusinessDay(D(2028, 12, 25), D(2028, 12, 22))},
      {"New Year's Day", Asked::kDelivery, D(2029, 1, 1), D(2028, 12, 29), D(2028, 12, 29),
       NotBusinessDay(D(2029, 1, 1), D(2028, 12, 29))},
      {"yesterday", Asked::kDelivery, D(2028, 12, 19), D(2028, 12, 20), D(2028, 12, 20),
       TooLateToDeliver(D(2028, 12, 19), D(2028, 12, 20))},
      {"a past Sunday", Asked::kDelivery, D(2028, 12, 17), D(2028, 12, 20), D(2028, 12, 20),
       TooLateToDeliver(D(2028, 12, 17), D(2028, 12, 20))},
      {"beyond the year", Asked::kDelivery, D(2030, 1, 3), lastDay, lastDay,
       YearInAdvance(lastDay)},
      // The year's limit moved it, not the weekend it fell on.
      {"a Saturday beyond the year", Asked::kDelivery, D(2030, 1, 5), lastDay, lastDay,
       YearInAdvance(lastDay)},
      {"today after the cut-off", Asked::kDelivery, D(2028, 12, 22), D(2028, 12, 26),
       D(2028, 12, 26), TooLateToDeliver(D(2028, 12, 22), D(2028, 12, 26)), D(2028, 12, 22), 17},
      {"a processing Saturday", Asked::kProcess, D(2028, 12, 30), D(2028, 12, 29), D(2028, 12, 29),
       NotBusinessDay(D(2028, 12, 30), D(2028, 12, 29))},
      // Moved later to the first day, not back from the weekend.
      {"a past processing Sunday", Asked::kProcess, D(2028, 12, 17), D(2028, 12, 20),
       D(2028, 12, 20), TooLateToProcess(D(2028, 12, 17), D(2028, 12, 20))},
  });
}

TEST_F(PaymentDatesTest, ModelTwoMakesTheDeliveryDateTheProcessingDate) {
  UseModel(2);
  Check({
      {"a business day", Asked::kDelivery, D(2028, 12, 27), D(2028, 12, 27), D(2028, 12, 27), ""},
      {"a Saturday", Asked::kDelivery, D(2028, 12, 23), D(2028, 12, 22), D(2028, 12, 22),
       NotBusinessDay(D(2028, 12, 23), D(2028, 12, 22))},
      {"yesterday", Asked::kDelivery, D(2028, 12, 19), D(2028, 12, 20), D(2028, 12, 20),
       TooLateToProcess(D(2028, 12, 19), D(2028, 12, 20))},
      {"a past Sunday", Asked::kDelivery, D(2028, 12, 17), D(2028, 12, 20), D(2028, 12, 20),
       TooLateToProcess(D(2028, 12, 17), D(2028, 12, 20))},
      {"beyond the year", Asked::kDelivery, D(2030, 1, 3), D(2029, 12, 19), D(2029, 12, 19),
       YearInAdvance(D(2029, 12, 19))},
      {"a processing holiday", Asked::kProcess, D(2029, 1, 1), D(2028, 12, 29), D(2028, 12, 29),
       NotBusinessDay(D(2029, 1, 1), D(2028, 12, 29))},
  });
}

TEST_F(PaymentDatesTest, ModelThreeProcessesDaysWithBeforeAndDeliversDaysToPayAfter) {
  UseModel(3);
  Check({
      {"a Wednesday", Asked::kDelivery, D(2029, 1, 10), D(2029, 1, 8), D(2029, 1, 10), ""},
      // The first delivery is the payee's days-with after the first processing day.
      {"today", Asked::kDelivery, D(2028, 12, 20), D(2028, 12, 20), D(2028, 12, 22),
       TooLateToDeliver(D(2028, 12, 20), D(2028, 12, 22))},
      {"over Christmas", Asked::kDelivery, D(2028, 12, 27), D(2028, 12, 22), D(2028, 12, 27), ""},
      {"over New Year's Day", Asked::kDelivery, D(2029, 1, 2), D(2028, 12, 28), D(2029, 1, 2), ""},
      {"a Saturday", Asked::kDelivery, D(2028, 12, 30), D(2028, 12, 27), D(2028, 12, 29),
       NotBusinessDay(D(2028, 12, 30), D(2028, 12, 29))},
      // No processing check: the date asked stays, and delivery is four business days on.
      {"a processing Monday", Asked::kProcess, D(2029, 1, 8), D(2029, 1, 8), D(2029, 1, 12), ""},
      {"processing before Christmas", Asked::kProcess, D(2028, 12, 22), D(2028, 12, 22),
       D(2028, 12, 29), ""},
  });
}

TEST_F(PaymentDatesTest, ModelFourChecksTheProcessingDateAgainstTodayTheCutOffAndTheYear) {
  UseModel(4);
  Check({
      {"a delivery date", Asked::kDelivery, D(2028, 12, 27), D(2028, 12, 22), D(2028, 12, 27), ""},
      {"tomorrow", Asked::kDelivery, D(2028, 12, 21), D(2028, 12, 20), D(2028, 12, 22),
       TooLateToDeliver(D(2028, 12, 21), D(2028, 12, 22))},
      {"tomorrow after the cut-off", Asked::kDelivery, D(2028, 12, 21), D(2028, 12, 21),
       D(2028, 12, 26), TooLateToDeliver(D(2028, 12, 21), D(2028, 12, 26)), D(2028, 12, 20), 17},
      {"a delivery holiday", Asked::kDelivery, D(2028, 12, 25), D(2028, 12, 20), D(2028, 12, 22),
       NotBusinessDay(D(2028, 12, 25), D(2028, 12, 22))},
      {"processing yesterday", Asked::kProcess, D(2028, 12, 19), D(2028, 12, 20), D(2028, 12, 22),
       TooLateToProcess(D(2028, 12, 19), D(2028, 12, 20))},
      {"processing on a Saturday", Asked::kProcess, D(2028, 12, 23), D(2028, 12, 26),
       D(2028, 12, 28), NotBusinessDay(D(2028, 12, 23), D(2028, 12, 26))},
      {"processing today before the cut-off", Asked::kProcess, D(2028, 12, 20), D(2028, 12, 20),
       D(2028, 12, 22), "", D(2028, 12, 20), 15},
      {"processing today after the cut-off", Asked::kProcess, D(2028, 12, 20), D(2028, 12, 21),
       D(2028, 12, 26), TooLateToProcess(D(2028, 12, 20), D(2028, 12, 21)), D(2028, 12, 20), 16},
      {"processing beyond the year", Asked::kProcess, D(2030, 6, 3), D(2029, 12, 19),
       D(2029, 12, 21), YearInAdvance(D(2029, 12, 19))},
      {"processing on a Sunday today", Asked::kProcess, D(2028, 12, 24), D(2028, 12, 26),
       D(2028, 12, 28), NotBusinessDay(D(2028, 12, 24), D(2028, 12, 26)), D(2028, 12, 24)},
      // Moved by the weekend rule and then by the limit: the limit's warning.
      {"a Sunday beyond the year", Asked::kProcess, D(2029, 12, 23), D(2029, 12, 21),
       D(2029, 12, 26), YearInAdvance(D(2029, 12, 21)), D(2028, 12, 24)},
  });
}

TEST_F(PaymentDatesTest, ModelFiveTakesTheBanksLeadDaysAndMovesDeliveryUntilProcessingCanBe) {
  UseModel(5);
  Check({
      {"too soon to process", Asked::kDelivery, D(2028, 12, 21), D(2028, 12, 20), D(2028, 12, 26),
       TooLateToDeliver(D(2028, 12, 21), D(2028, 12, 26))},
      {"three business days ahead", Asked::kDelivery, D(2028, 12, 29), D(2028, 12, 26),
       D(2028, 12, 29), ""},
      {"over New Year's Day", Asked::kDelivery, D(2029, 1, 2), D(2028, 12, 27), D(2029, 1, 2), ""},
      // The business-day warning, not the one-year one.
      {"a Saturday", Asked::kDelivery, D(2028, 12, 30), D(2028, 12, 26), D(2028, 12, 29),
       NotBusinessDay(D(2028, 12, 30), D(2028, 12, 29))},
      {"processing on a Saturday", Asked::kProcess, D(2028, 12, 23), D(2028, 12, 26),
       D(2028, 12, 29), NotBusinessDay(D(2028, 12, 23), D(2028, 12, 26))},
  });
}

TEST_F(PaymentDatesTest, ProcessingDatesDerivedFromDeliveryDatesByModel) {
  CName unknown = Payee("New Payee", 0, 0);
  VEBEPay().Delete(unknown.GetRecNum());  // a host payee the payee file does not hold
  struct Row {
    short model;
    const CName* payee;
    DateType32 delivery;
    DateType32 process;
    unsigned char kept;
  };
  const Row kRows[] = {
      {1, &payee_, D(2028, 12, 23), D(2028, 12, 26), 0},   // forward to a business day
      {2, &payee_, D(2028, 12, 23), D(2028, 12, 23), 1},   // kept as it is
      {3, &payee_, D(2029, 1, 10), D(2029, 1, 8), 0},      // the payee's days-with
      {4, &payee_, D(2028, 12, 26), D(2028, 12, 21), 0},   // back over Christmas
      {4, &unknown, D(2028, 12, 26), D(2028, 12, 20), 0},  // the bank's days-with
      {5, &payee_, D(2028, 12, 26), D(2028, 12, 20), 1},   // the bank's, whatever the payee's
      {0, &payee_, D(2028, 12, 23), D(2028, 12, 26), 0},   // no model: as model 1
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE("model " + std::to_string(r.model) + " " + Text(r.delivery));
    UseModel(r.model);
    unsigned char kept = 9;
    EXPECT_EQ(Text(DeriveProcessDate(*r.payee, account_, r.delivery, kept)), Text(r.process));
    EXPECT_EQ(kept, r.kept);
  }
  // An empty date is today, or the business day after it.
  UseModel(4);
  Today(D(2028, 12, 23));
  unsigned char kept = 0;
  EXPECT_EQ(Text(DeriveProcessDate(payee_, account_, NullDate(), kept)), Text(D(2028, 12, 26)));
}

TEST_F(PaymentDatesTest, DeliveryDatesDerivedFromProcessingDatesByModel) {
  struct Row {
    short model;
    DateType32 process;
    DateType32 delivery;
    unsigned char single;
    unsigned char moved;
  };
  const Row kRows[] = {
      {1, D(2028, 12, 23), D(2028, 12, 26), 0, 1}, {1, D(2028, 12, 22), D(2028, 12, 22), 0, 0},
      {2, D(2028, 12, 23), D(2028, 12, 23), 1, 0}, {3, D(2029, 1, 8), D(2029, 1, 12), 0, 0},
      {4, D(2028, 12, 22), D(2028, 12, 27), 0, 0}, {5, D(2028, 12, 22), D(2028, 12, 28), 0, 0},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE("model " + std::to_string(r.model) + " " + Text(r.process));
    UseModel(r.model);
    unsigned char single = 9;
    unsigned char moved = 9;
    EXPECT_EQ(Text(GetValidPayeeDeliveryDate(payee_, account_, r.process, single, moved)),
              Text(r.delivery));
    EXPECT_EQ(single, r.single);
    EXPECT_EQ(moved, r.moved);
  }
}

TEST_F(PaymentDatesTest, ProcessingDatesStayBetweenTheFirstBusinessDayAndTheYearsLastOne) {
  struct Row {
    DateType32 today;
    DateType32 date;
    DateType32 valid;
    unsigned char moved;
  };
  const Row kRows[] = {
      {D(2028, 12, 20), D(2028, 12, 19), D(2028, 12, 20), 0},
      {D(2028, 12, 20), D(2028, 12, 23), D(2028, 12, 26), 1},
      {D(2028, 12, 20), D(2029, 12, 15), D(2029, 12, 17), 1},
      {D(2028, 12, 20), D(2029, 12, 20), D(2029, 12, 19), 0},  // never the anniversary
      {D(2028, 12, 24), D(2028, 12, 22), D(2028, 12, 26), 0},  // today is a Sunday
      {D(2028, 12, 24), D(2029, 12, 23), D(2029, 12, 21), 0},
      {D(2028, 2, 29), D(2029, 2, 28), D(2029, 2, 27), 0},  // a leap day's anniversary
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE("today " + Text(r.today) + ", " + Text(r.date));
    Today(r.today);
    unsigned char moved = 9;
    EXPECT_EQ(Text(GetValidProcessDate(r.date, moved, account_)), Text(r.valid));
    EXPECT_EQ(moved, r.moved);
  }
}

TEST_F(PaymentDatesTest, TwoDateModelsAreFourAndFiveAndNeedTheAccountsBank) {
  for (short model = 0; model <= 6; ++model) {
    UseModel(model);
    EXPECT_EQ(IsTwoDateModel(account_), model == 4 || model == 5) << model;
  }
  CAccnt offline;
  offline.SetName("Petty Cash");
  ASSERT_TRUE(offline.Save());
  EXPECT_FALSE(IsTwoDateModel(offline));

  // Nothing is changed for an account without a bank.
  OnlineDateVerifyData data;
  data.account = offline;
  data.deliveryDate = D(2028, 12, 23);
  data.validDeliveryDate = D(2001, 1, 1);
  ValidateDeliveryDate(&data);
  ValidateProcessDate(&data);
  EXPECT_EQ(Text(data.validDeliveryDate), "01/01/2001");
  EXPECT_TRUE(data.validProcessDate.IsNull());
}

TEST_F(PaymentDatesTest, TheMovedFlagSaysAWeekendOrHolidayMovedTheDeliveryDate) {
  UseModel(1);
  OnlineDateVerifyData data;
  data.payee = payee_;
  data.account = account_;
  data.deliveryDate = D(2028, 12, 25);
  unsigned char moved = 0;
  ValidateDeliveryDateEx(&data, &moved);
  EXPECT_EQ(moved, 1);
  data.deliveryDate = D(2028, 12, 19);
  ValidateDeliveryDateEx(&data, &moved);
  EXPECT_EQ(moved, 0) << "moved up to the first day by the range, not by the calendar";
  // A payee left out: no payee file entry is read, the bank's range still holds.
  data.ignorePayee = 1;
  data.payee = CName();
  data.deliveryDate = D(2028, 12, 23);
  ValidateDeliveryDateEx(&data, &moved);
  EXPECT_EQ(Text(data.validDeliveryDate), Text(D(2028, 12, 22)));
  EXPECT_EQ(moved, 1);
}

TEST_F(PaymentDatesTest, AProcessingDateAskedUnderModelThreeIsKeptAndDelivered) {
  UseModel(3);
  LXBPaymentDatesTag out{};
  ASSERT_EQ(LXBPaymentDates(account_.GetRecNum(), payee_.GetRecNum(), D(2029, 1, 8).GetValue(), 1,
                            1, &out),
            0);
  EXPECT_EQ(DateType32::FromValue(out.processDate), D(2029, 1, 8)) << "the date asked";
  EXPECT_EQ(DateType32::FromValue(out.deliveryDate), D(2029, 1, 12));
  EXPECT_TRUE(Shown().empty()) << "nothing was moved";
}
