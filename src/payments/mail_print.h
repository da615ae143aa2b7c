// The print jobs of messages with the bank: a broadcast message, a message about an account
// and a payment inquiry, each the host's report form of its kind filled with the message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/uicmd.h"

#include "payments/outbox_items.h"

// The text fields of one job while they are gathered, then placed in its item block.
class PrintFields {
 public:
  PrintFields();
  void Add(uint16_t field, const std::string& text);
  // Places the fields in the job's item block; their number, or 0 when they do not fit.
  short Place(PrintGeneric& job);

 private:
  std::vector<PrintItemDescriptor> m_descriptors;
  std::vector<uint8_t> m_data;
  bool m_failed = false;
};

// The report forms and report ids of the three jobs.
constexpr int32_t kPrintFormBroadcast = 1835741;
constexpr int32_t kPrintFormHomeBanking = 1835733;
constexpr int32_t kPrintFormInquiry = 1835742;

class PrintBroadcast : public PrintGeneric {
 public:
  explicit PrintBroadcast(BroadcastMailOutboxListItem* item);
  short BuildPrintData() override;

 private:
  BroadcastMailOutboxListItem* m_item;  // borrowed for the job
};

class PrintHBEmail : public PrintGeneric {
 public:
  explicit PrintHBEmail(HBMailOutboxListItem* item);
  short BuildPrintData() override;

 private:
  HBMailOutboxListItem* m_item;
};

class PrintPIEmail : public PrintGeneric {
 public:
  PrintPIEmail(PIMailOutboxListItem* item, const char* bankName);
  short BuildPrintData() override;

 private:
  PIMailOutboxListItem* m_item;
  std::string m_bankName;
};
