// Schema steps of the company file. Step N brings a file from schema N to N + 1; a step once
// released never changes, later needs add steps.
#include "company/schema.h"

#include <sqlite3.h>

#include <iterator>
#include <string>

#include "host/toollib/records.h"

#include "company/company_file.h"

namespace Company {
namespace {

const char* const kSteps[] = {
    // 0 -> 1: records of the host record layer, the host's own lists and preferences.
    R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE records(
  kind INTEGER NOT NULL, key INTEGER NOT NULL, number INTEGER NOT NULL, data BLOB NOT NULL,
  PRIMARY KEY(kind, key, number)) WITHOUT ROWID;
CREATE TABLE accounts(
  recnum INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL,
  parent INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0, balance_cents INTEGER NOT NULL DEFAULT 0,
  online_enabled INTEGER NOT NULL DEFAULT 0, online_bid INTEGER NOT NULL DEFAULT 0,
  online_banking INTEGER NOT NULL DEFAULT 0, online_billpay INTEGER NOT NULL DEFAULT 0,
  show_online_tab INTEGER NOT NULL DEFAULT 0, online_info BLOB);
CREATE UNIQUE INDEX accounts_by_name ON accounts(name) WHERE deleted = 0;
CREATE TABLE names(
  recnum INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0, data BLOB);
CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE user_rights(
  user TEXT NOT NULL COLLATE NOCASE, feature INTEGER NOT NULL, action INTEGER NOT NULL,
  allowed INTEGER NOT NULL, PRIMARY KEY(user, feature, action));
CREATE TABLE paychecks(
  id INTEGER PRIMARY KEY, employee TEXT NOT NULL, amount_cents INTEGER NOT NULL,
  sent INTEGER NOT NULL DEFAULT 0);
)sql",
    // 1 -> 2: the sessions of the file (one per open, with the process that holds it) and the
    // multi-user locks they hold. Numbers of ended sessions are never reused, so a lock result
    // cannot come to name a later user.
    R"sql(
CREATE TABLE IF NOT EXISTS mu_sessions(
  number INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, user TEXT NOT NULL,
  host TEXT NOT NULL, pid INTEGER NOT NULL, start_time INTEGER NOT NULL,
  multi_user INTEGER NOT NULL, opened INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS mu_locks(
  kind INTEGER NOT NULL, scope TEXT NOT NULL, key INTEGER NOT NULL,
  session INTEGER NOT NULL REFERENCES mu_sessions(number) ON DELETE CASCADE,
  holds INTEGER NOT NULL DEFAULT 1, taken INTEGER NOT NULL,
  PRIMARY KEY(kind, scope, key)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS mu_locks_by_session ON mu_locks(session);
)sql",
    // 2 -> 3: the file's identity, by which the host finds keys kept outside the file.
    R"sql(
INSERT OR IGNORE INTO meta(key, value) VALUES('file_id', lower(hex(randomblob(16))));
)sql",
    // 3 -> 4: downloaded transactions, one row each, keyed by the host's record number; dates
    // as the number YYYYMMDD (0 none), the amount in cents, texts as the bank sent them. One
    // index serves the rows of an account and both duplicate checks of a download (same day
    // and FITID, same day and sequence number), another the rows of an account in one state.
    R"sql(
CREATE TABLE IF NOT EXISTS olb_txn(
  TxnId INTEGER PRIMARY KEY, AccountId INTEGER NOT NULL DEFAULT 0, UserAccountId INTEGER,
  CompanyId INTEGER NOT NULL DEFAULT 0, StatementId INTEGER NOT NULL DEFAULT 0,
  PostDate INTEGER NOT NULL DEFAULT 0, TransDate INTEGER NOT NULL DEFAULT 0,
  Amount INTEGER NOT NULL DEFAULT 0, NpcSeqNum INTEGER NOT NULL DEFAULT 0,
  TransactionType INTEGER NOT NULL DEFAULT 0, CheckNum TEXT NOT NULL DEFAULT '',
  Payee TEXT NOT NULL DEFAULT '', SicCode INTEGER NOT NULL DEFAULT 0,
  MatchedStateType INTEGER NOT NULL DEFAULT 0, Fitid TEXT NOT NULL DEFAULT '',
  TransactionSrc INTEGER NOT NULL DEFAULT 0, Memo TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS olb_txn_by_day ON olb_txn(AccountId, PostDate, Fitid, NpcSeqNum);
CREATE INDEX IF NOT EXISTS olb_txn_by_state ON olb_txn(AccountId, MatchedStateType);
)sql",
    // The register: transactions (number, view, date and a count of their writes, by which a
    // later reader sees that another user changed one) and their targets (lines), each with an
    // id of its own. Numbers and ids are never reused, so a lock or an online instruction
    // cannot come to name another transaction.
    R"sql(
CREATE TABLE IF NOT EXISTS reg_trans(
  number INTEGER PRIMARY KEY AUTOINCREMENT, view INTEGER NOT NULL, date INTEGER NOT NULL DEFAULT 0,
  write_count INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS reg_targets(
  id INTEGER PRIMARY KEY AUTOINCREMENT, trans INTEGER NOT NULL, idx INTEGER NOT NULL,
  account INTEGER NOT NULL DEFAULT 0, name INTEGER NOT NULL DEFAULT 0,
  amount_cents INTEGER NOT NULL DEFAULT 0, date INTEGER NOT NULL DEFAULT 0,
  online_state INTEGER NOT NULL DEFAULT 0, online_flags INTEGER NOT NULL DEFAULT 0,
  document TEXT NOT NULL DEFAULT '', memo TEXT NOT NULL DEFAULT '', UNIQUE(trans, idx));
CREATE INDEX IF NOT EXISTS reg_targets_by_account ON reg_targets(account, online_state);
)sql",
    // Downloaded transactions keep one index, which serves the rows of an account, of an
    // account in one match state (read from the index before any row) and both duplicate
    // checks of a download; the two it replaces slowed every stored row.
    R"sql(
DROP INDEX IF EXISTS olb_txn_by_day;
DROP INDEX IF EXISTS olb_txn_by_state;
CREATE INDEX IF NOT EXISTS olb_txn_by_account
  ON olb_txn(AccountId, PostDate, Fitid, NpcSeqNum, MatchedStateType);
)sql",
    // The payee and memo of a downloaded transaction as the bank sent them (UTF-8), where the
    // Windows-1252 columns of its row had to narrow them; they go with their row.
    R"sql(
CREATE TABLE IF NOT EXISTS olb_txn_text(
  TxnId INTEGER PRIMARY KEY, Payee TEXT NOT NULL DEFAULT '', Memo TEXT NOT NULL DEFAULT '');
CREATE TRIGGER IF NOT EXISTS olb_txn_text_goes_with_its_row AFTER DELETE ON olb_txn
  BEGIN DELETE FROM olb_txn_text WHERE TxnId = old.TxnId; END;
)sql",
    // What an account keeps besides its name and online part: its description and the
    // tax-form line it reports on (0 none), one row per account that has either.
    R"sql(
CREATE TABLE IF NOT EXISTS account_details(
  recnum INTEGER PRIMARY KEY, description TEXT NOT NULL DEFAULT '',
  tax_line INTEGER NOT NULL DEFAULT 0);
)sql",
    // Matching downloaded transactions to the register: records keyed by a text (payee
    // aliases), ordered by key and, for the records of one number, by number then key; the
    // time stamp a name gets when it is made (a record number reused by a new name gets a new
    // one); an account's last matched date; a target's cleared state. Register lists read an
    // account's targets in date order, so every target keeps its own date.
    R"sql(
CREATE TABLE IF NOT EXISTS str_records(
  type INTEGER NOT NULL, key TEXT NOT NULL, number INTEGER NOT NULL, data BLOB NOT NULL,
  PRIMARY KEY(type, key, number)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS str_records_by_number ON str_records(type, number, key);
ALTER TABLE names ADD COLUMN time_stamp INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN last_matched INTEGER NOT NULL DEFAULT 0;
ALTER TABLE reg_targets ADD COLUMN cleared INTEGER NOT NULL DEFAULT 0;
UPDATE reg_targets SET date = (SELECT date FROM reg_trans WHERE number = reg_targets.trans)
  WHERE date = 0;
CREATE INDEX IF NOT EXISTS reg_targets_by_date ON reg_targets(account, date, id);
)sql",
    // The register's state of a transaction beside its header (the delivery date of a payment,
    // stopped or void, whether its memo goes to the bank), and the bills a bill payment pays
    // (their dates, texts, amounts in cents and kinds), as the host's pay-bills window links
    // them.
    R"sql(
CREATE TABLE IF NOT EXISTS reg_trans_state(
  number INTEGER PRIMARY KEY, delivery_date INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0, transmit_memo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS reg_bill_details(
  trans INTEGER NOT NULL, idx INTEGER NOT NULL, date INTEGER NOT NULL DEFAULT 0,
  description TEXT NOT NULL DEFAULT '', reference TEXT NOT NULL DEFAULT '',
  bill_cents INTEGER NOT NULL DEFAULT 0, discount_cents INTEGER NOT NULL DEFAULT 0,
  paid_cents INTEGER NOT NULL DEFAULT 0, other_cents INTEGER NOT NULL DEFAULT 0,
  kind INTEGER NOT NULL DEFAULT 4, invoice TEXT NOT NULL DEFAULT '',
  credit_linked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(trans, idx));
)sql",
    // What the setup of an account adds beside the accounts table: the depth of a subaccount,
    // the opening balance's date (DateType32 value), the currency, the sales tax payable flag
    // and the account's id at the Web Connect provider. An account without a row has the
    // defaults.
    R"sql(
CREATE TABLE IF NOT EXISTS account_setup(
  recnum INTEGER PRIMARY KEY, sublevel INTEGER NOT NULL DEFAULT 0,
  balance_date INTEGER NOT NULL DEFAULT 0, currency TEXT NOT NULL DEFAULT 'USD',
  sales_tax INTEGER NOT NULL DEFAULT 0, tp_account_id TEXT NOT NULL DEFAULT '');
)sql",
    // The special type and number of accounts that have one, and the children of an account.
    R"sql(
CREATE TABLE IF NOT EXISTS account_list_extras(
  recnum INTEGER PRIMARY KEY,
  special INTEGER NOT NULL DEFAULT 0,
  number TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS accounts_by_parent ON accounts(parent);
)sql",
    // The class list, and what a register line keeps besides its account and name: its class
    // (0 none) and billable status (0 billable, 2 not), one row per line that has either; the
    // row goes with its line. What a line pays of another (a bill payment's line of its bill),
    // in cents, gone with either line.
    R"sql(
CREATE TABLE IF NOT EXISTS list_classes(
  recnum INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL COLLATE NOCASE,
  hidden INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX IF NOT EXISTS list_classes_by_name ON list_classes(name) WHERE deleted = 0;
CREATE TABLE IF NOT EXISTS reg_target_details(
  id INTEGER PRIMARY KEY, class INTEGER NOT NULL DEFAULT 0, billable INTEGER NOT NULL DEFAULT 2);
CREATE TRIGGER IF NOT EXISTS reg_target_details_go_with_their_line AFTER DELETE ON reg_targets
  BEGIN DELETE FROM reg_target_details WHERE id = old.id; END;
CREATE TABLE IF NOT EXISTS reg_applied(
  payer INTEGER NOT NULL, paid INTEGER NOT NULL, amount_cents INTEGER NOT NULL,
  PRIMARY KEY(payer, paid)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS reg_applied_by_paid ON reg_applied(paid);
CREATE TRIGGER IF NOT EXISTS reg_applied_goes_with_its_line AFTER DELETE ON reg_targets
  BEGIN DELETE FROM reg_applied WHERE payer = old.id OR paid = old.id; END;
)sql",
    // Where a name is paid and how it knows the company: its print-as text, address lines,
    // city, state, zip, country, phone, the company's account number with it, its person's
    // names and the name on checks.
    R"sql(
CREATE TABLE IF NOT EXISTS name_details(
  recnum INTEGER PRIMARY KEY, print_as TEXT NOT NULL DEFAULT '',
  addr0 TEXT NOT NULL DEFAULT '', addr1 TEXT NOT NULL DEFAULT '', addr2 TEXT NOT NULL DEFAULT '',
  addr3 TEXT NOT NULL DEFAULT '', addr4 TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '', zip TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '', account_number TEXT NOT NULL DEFAULT '',
  first_name TEXT NOT NULL DEFAULT '', middle_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '', name_on_check TEXT NOT NULL DEFAULT '');
)sql",
    // Beside a transaction's header: whether a check is still to be printed, and the class
    // (a class-list record) of each of its lines that has one.
    R"sql(
CREATE TABLE IF NOT EXISTS reg_trans_print(number INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS reg_target_class(
  trans INTEGER NOT NULL, idx INTEGER NOT NULL, class INTEGER NOT NULL, PRIMARY KEY(trans, idx));
)sql",
    // The supplies store's account and order ids of an account and the check number from
    // which its checks are reordered.
    R"sql(
CREATE TABLE IF NOT EXISTS account_supplies(
  recnum INTEGER PRIMARY KEY, km_account_id TEXT NOT NULL DEFAULT '',
  km_order_id TEXT NOT NULL DEFAULT '', check_reorder TEXT NOT NULL DEFAULT '');
)sql",
    // The bank-feeds centre's advanced rules and their conditions. Ids are never handed out
    // twice (AUTOINCREMENT), and a rule's conditions go with it, so a rule made later cannot
    // inherit the conditions of one deleted.
    R"sql(
CREATE TABLE IF NOT EXISTS adv_rules(
  RuleId INTEGER PRIMARY KEY AUTOINCREMENT, RuleName TEXT NOT NULL DEFAULT '',
  RuleRank INTEGER NOT NULL DEFAULT 0, CustomerId INTEGER NOT NULL DEFAULT 0,
  VendorId INTEGER NOT NULL DEFAULT 0, EmployeeId INTEGER NOT NULL DEFAULT 0,
  OtherId INTEGER NOT NULL DEFAULT 0, UserAccountId INTEGER NOT NULL DEFAULT 0,
  ClassId INTEGER NOT NULL DEFAULT 0, CustomerJobId INTEGER NOT NULL DEFAULT 0,
  BankAccountId INTEGER NOT NULL DEFAULT 0, IsActive INTEGER NOT NULL DEFAULT 0,
  RuleType INTEGER NOT NULL DEFAULT 0, ConditionGroupingLogic INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS adv_rule_conditions(
  ConditionId INTEGER PRIMARY KEY AUTOINCREMENT, RuleId INTEGER NOT NULL,
  ConditionType INTEGER NOT NULL DEFAULT 0, ConditionOperation INTEGER NOT NULL DEFAULT 0,
  ConditionValue TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS adv_rule_conditions_by_rule ON adv_rule_conditions(RuleId);
CREATE TRIGGER IF NOT EXISTS adv_rule_conditions_go_with_their_rule AFTER DELETE ON adv_rules
  BEGIN DELETE FROM adv_rule_conditions WHERE RuleId = old.RuleId; END;
)sql",
    // The bank-feeds alias table: payee aliases and renaming rules, each linked to its host
    // name through the id column of the name's kind; ids are never given twice.
    R"sql(
CREATE TABLE IF NOT EXISTS abmc_alias(
  alias_id INTEGER PRIMARY KEY AUTOINCREMENT, alias_abm_id TEXT NOT NULL DEFAULT '',
  alias_name TEXT NOT NULL DEFAULT '', alias_type_id INTEGER NOT NULL DEFAULT 0,
  customer_id INTEGER NOT NULL DEFAULT 0, vendor_id INTEGER NOT NULL DEFAULT 0,
  employee_id INTEGER NOT NULL DEFAULT 0, other_id INTEGER NOT NULL DEFAULT 0,
  timestamp_tms INTEGER NOT NULL DEFAULT 0, modtimestamp_tms INTEGER NOT NULL DEFAULT 0,
  cname_timestamp_tms INTEGER NOT NULL DEFAULT 0, company_id INTEGER NOT NULL DEFAULT 0,
  is_hidden INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0,
  is_delete_pending INTEGER NOT NULL DEFAULT 0, LX_Conditions_Actions_XML TEXT);
CREATE INDEX IF NOT EXISTS abmc_alias_by_customer ON abmc_alias(customer_id);
CREATE INDEX IF NOT EXISTS abmc_alias_by_vendor ON abmc_alias(vendor_id);
CREATE INDEX IF NOT EXISTS abmc_alias_by_employee ON abmc_alias(employee_id);
CREATE INDEX IF NOT EXISTS abmc_alias_by_other ON abmc_alias(other_id);
)sql",
    // What the names list keeps besides a name's text and kind: the name above it (a job below
    // its customer) with its depth, the hidden flag and the currency. A name without a row is a
    // visible top-level name in US dollars.
    R"sql(
CREATE TABLE IF NOT EXISTS name_list_extras(
  recnum INTEGER PRIMARY KEY, parent INTEGER NOT NULL DEFAULT 0,
  sublevel INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'USD');
CREATE INDEX IF NOT EXISTS name_list_extras_by_parent ON name_list_extras(parent);
)sql",
    // The currency list, which always holds the US dollar.
    R"sql(
CREATE TABLE IF NOT EXISTS list_currencies(
  recnum INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL COLLATE NOCASE UNIQUE,
  name TEXT NOT NULL DEFAULT '');
INSERT OR IGNORE INTO list_currencies(code, name) VALUES('USD', 'US Dollar');
)sql",
    // The accounts a name is usually booked to, with the prefill settings of each, and the
    // register's named lines with the account of their transaction's other line, as the
    // data manager's queries read them.
    R"sql(
CREATE TABLE IF NOT EXISTS name_account_associations(
  name INTEGER NOT NULL, account INTEGER NOT NULL, force_prefill INTEGER NOT NULL DEFAULT 0,
  count_before_prefill INTEGER NOT NULL DEFAULT 0, display_order INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(name, account));
CREATE TRIGGER IF NOT EXISTS name_account_associations_go_with_their_name AFTER DELETE ON names
  BEGIN DELETE FROM name_account_associations WHERE name = old.recnum; END;
CREATE VIEW IF NOT EXISTS reg_named_lines AS
SELECT s.id AS target, s.date AS date, o.account AS account, r.view AS view,
  s.account AS source_account, 100 + n.type AS entity,
  CASE n.type WHEN 0 THEN s.name ELSE 0 END AS customer,
  CASE n.type WHEN 1 THEN s.name ELSE 0 END AS vendor,
  CASE n.type WHEN 2 THEN s.name ELSE 0 END AS employee,
  CASE n.type WHEN 3 THEN s.name ELSE 0 END AS other_name
FROM reg_targets s JOIN reg_trans r ON r.number = s.trans JOIN names n ON n.recnum = s.name
  JOIN reg_targets o ON o.trans = s.trans AND o.id <> s.id;
)sql",
    // The users of the company file by name; a user's id is its row's id less one.
    R"sql(
CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
)sql",
    // The payroll library's data: the company's payroll service record (texts by key; the
    // service ID enciphered), payroll data other than paychecks waiting to be sent (each of a
    // line of the send summary), and the payroll service's messages (kind 0 service messages,
    // 1 promotional ones; dates as host date values, 0 none; contexts a mask of the windows
    // they are for; a message the service sent again is known by its key).
    R"sql(
CREATE TABLE IF NOT EXISTS payroll_service(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS payroll_items(
  id INTEGER PRIMARY KEY, line INTEGER NOT NULL, description TEXT NOT NULL,
  amount_cents INTEGER NOT NULL DEFAULT 0, sent INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS payroll_messages(
  id INTEGER PRIMARY KEY, kind INTEGER NOT NULL DEFAULT 0, unique_id INTEGER NOT NULL DEFAULT 0,
  header TEXT NOT NULL DEFAULT '', file_name TEXT NOT NULL DEFAULT '',
  body TEXT NOT NULL DEFAULT '', link TEXT NOT NULL DEFAULT '',
  first_date INTEGER NOT NULL DEFAULT 0, second_date INTEGER NOT NULL DEFAULT 0,
  contexts INTEGER NOT NULL DEFAULT 3, read INTEGER NOT NULL DEFAULT 0,
  presented INTEGER NOT NULL DEFAULT 0, display_index INTEGER NOT NULL DEFAULT -1,
  service_key TEXT NOT NULL DEFAULT '');
CREATE UNIQUE INDEX IF NOT EXISTS payroll_messages_by_key
  ON payroll_messages(kind, service_key) WHERE service_key <> '';
)sql",
    // Names are found by their text, ignoring case as the column compares it: matching
    // downloaded payees asks for thousands of texts at a time.
    R"sql(
CREATE INDEX IF NOT EXISTS names_by_name ON names(name);
)sql",
    // Locks keep no foreign key to their session: the code that ends a session deletes its
    // locks with it, and the key's check made every lock taken and given back dearer.
    R"sql(
CREATE TABLE mu_locks_rebuilt(
  kind INTEGER NOT NULL, scope TEXT NOT NULL, key INTEGER NOT NULL, session INTEGER NOT NULL,
  holds INTEGER NOT NULL DEFAULT 1, taken INTEGER NOT NULL,
  PRIMARY KEY(kind, scope, key)) WITHOUT ROWID;
INSERT INTO mu_locks_rebuilt(kind, scope, key, session, holds, taken)
  SELECT kind, scope, key, session, holds, taken FROM mu_locks;
DROP TABLE mu_locks;
ALTER TABLE mu_locks_rebuilt RENAME TO mu_locks;
CREATE INDEX IF NOT EXISTS mu_locks_by_session ON mu_locks(session);
)sql",
    // Locks are found by their key. The table holds only the locks of live sessions, and the
    // few statements that read one session's locks (its end, a dead session taken back, the
    // count of another user's locks) read through it; the index by session made every lock
    // taken and given back dearer.
    R"sql(
DROP INDEX IF EXISTS mu_locks_by_session;
)sql",
    // The colour an account's register and windows take (0x00BBGGRR); an account without a
    // row has none chosen.
    R"sql(
CREATE TABLE IF NOT EXISTS account_colors(recnum INTEGER PRIMARY KEY, color INTEGER NOT NULL);
)sql",
};

}  // namespace

int64_t SchemaVersion() { return static_cast<int64_t>(std::size(kSteps)); }

bool UpgradeSchema(bool fresh, std::string& error) {
  int64_t version = 0;
  if (!fresh) {
    Stmt read("SELECT value FROM meta WHERE key = 'schema_version'");
    if (read.Step() == SQLITE_ROW) version = std::stoll(read.Text(0));
  }
  for (int64_t step = version; step < SchemaVersion(); ++step) {
    CompanyWriteScope upgrade;
    if (!upgrade.Began()) {
      error = LastError();
      return false;
    }
    bool ok = Exec(kSteps[step]);
    if (ok) {
      Stmt write("INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', ?)");
      ok = write.Bind(1, std::to_string(step + 1)).Run();
    }
    if (ok && step == 0) {
      Stmt write("INSERT OR REPLACE INTO meta(key, value) VALUES('data_version', ?)");
      ok = write.Bind(1, std::to_string(kDataVersion)).Run() &&
           Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    }
    if (!ok) error = LastError();
    if (!upgrade.End(ok)) {
      if (error.empty()) error = LastError();
      return false;
    }
  }
  return true;
}

}  // namespace Company
