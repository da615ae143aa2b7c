// The alert classes: construction, fields at their image offsets, the deletion rules, the
// record of type 39 and the priority of kinds.
#include "payments/alerts.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"

#include "base/boundary.h"
#include "payments/alert_list.h"
#include "payments/migration_wizard.h"

namespace {

// Offsets of the record image.
constexpr uint32_t kOffKind = 8;
// The common fields follow one another without padding: the bank id at 18 takes 4 bytes up to 22,
// the user id 12 up to 34, the title 200 up to 234, the text 1024 up to 1258. Several of them are
// therefore unaligned, and the accessors work byte by byte.
constexpr uint32_t kOffState = 12;
constexpr uint32_t kOffResolved = 16;
constexpr uint32_t kOffBankId = 18;
constexpr uint32_t kOffUserId = 22;
constexpr uint32_t kOffTitle = 34;
constexpr uint32_t kOffText = 234;
constexpr uint32_t kOffDate = 1258;
constexpr uint32_t kSizeUserId = 12;
constexpr uint32_t kSizeTitle = 200;
constexpr uint32_t kSizeText = 1024;

// The fields of the single kinds start where the base image ends, so the same offset means
// different things: 1292 is a transaction number in one kind and a flag in another. An offset may
// only be used on an image of its own kind, since the accessors check neither kind nor bounds.
constexpr uint32_t kOffTargetNumber = 1292;    // payment modification
constexpr uint32_t kOffShown = 1292;           // good funds
constexpr uint32_t kOffChangeCode = 1294;      // good funds
constexpr uint32_t kOffIsModification = 1292;  // payee
constexpr uint32_t kOffPayeeId = 1294;         // payee
constexpr uint32_t kOffRecorded = 1298;        // payee
constexpr uint32_t kOffPayeeName = 1300;       // payee
constexpr uint32_t kSizePayeeName = 100;
constexpr uint32_t kOffProcessed = 1292;      // migration
constexpr uint32_t kOffCancelFailed = 1293;   // migration
constexpr uint32_t kOffViewed = 1294;         // migration
constexpr uint32_t kOffRefreshFailed = 1295;  // migration
// The migration texts also lie end to end: 1296 + 1024 = 2320, + 1024 = 3344, + 500 = 3844, + 32 =
// 3876, + 200 = 4076. The field tables below repeat these offsets and lengths as plain numbers, so
// a changed size has to be carried into both places.
constexpr uint32_t kOffIntroText = 1296;      // migration
constexpr uint32_t kOffFinishText = 2320;     // migration
constexpr uint32_t kOffFIUrl = 3344;          // migration
constexpr uint32_t kOffFIPhone = 3844;        // migration
constexpr uint32_t kOffFIName = 3876;         // migration
constexpr uint32_t kOffUserIdEntered = 4076;  // migration
constexpr uint32_t kOffWizardPane = 4078;     // migration
constexpr uint32_t kOffNewUserId = 4080;      // migration
constexpr uint32_t kOffMigrationType = 4112;  // migration
constexpr uint32_t kSizeLongText = 1024;
constexpr uint32_t kSizeFIUrl = 500;
constexpr uint32_t kSizeFIPhone = 32;
constexpr uint32_t kSizeFIName = 200;
constexpr uint32_t kSizeNewUserId = 32;

// The image sizes leave some room behind the last field; the payee name, for example, ends at 1400
// in an image of 1426 bytes. The size is compared exactly when a record is packed or unpacked.
constexpr uint32_t kImageBase = 1292;
constexpr uint32_t kImagePmtMod = 1296;
constexpr uint32_t kImageGoodFund = 1296;
constexpr uint32_t kImagePayee = 1426;
constexpr uint32_t kImageMigration = 4140;

// The common part of every table. The bank id goes as 32 bits, so no bank id is cut, and the
// user id (a customer id of the bank) enciphered (entry kind 24).
#define LX_ALERT_COMMON \
  {3, 0, 8}, {3, 0, 12}, {4, 0, 18}, {24, 12, 22}, {1, 200, 34}, {1, 1024, 234}, { 10, 0, 1258 }

// The resolved flag comes first in the flag group of each table, which lets this one read records
// of other kinds. For a payee record it finds a count of 3, takes the first flag as resolved,
// passes over 2 bytes, reads the common fields and leaves the rest of the record unread.
constexpr AlertFieldEntry kBaseTable[] = {
    {21, 0, 0}, {23, 1, 16}, {22, 0, 0}, LX_ALERT_COMMON, {0, 0, 0}};
// Fields a kind adds have to come after the common part; placed before it, they would shift what
// the base table reads.
constexpr AlertFieldEntry kPmtModTable[] = {{21, 0, 0},      {23, 1, 16},  {22, 0, 0},
                                            LX_ALERT_COMMON, {4, 0, 1292}, {0, 0, 0}};
// The flags have length 0 here and 1 in the other tables. This makes no difference, because
// packing and unpacking look only at a flag's offset.
constexpr AlertFieldEntry kGoodFundTable[] = {
    {21, 0, 0}, {23, 0, 16}, {23, 0, 1292}, {22, 0, 0}, LX_ALERT_COMMON, {3, 0, 1294}, {0, 0, 0}};
constexpr AlertFieldEntry kPayeeTable[] = {{21, 0, 0},    {23, 1, 16},    {23, 1, 1298},
                                           {23, 1, 1292}, {22, 0, 0},     LX_ALERT_COMMON,
                                           {4, 0, 1294},  {1, 100, 1300}, {0, 0, 0}};
// Flags are known by their position in the group, not by their offset, so reordering them would
// change the meaning of stored records. A flag added at the end of the group reads as 0 from older
// records, whereas an added number or text makes the shorter old record fail to unpack.
constexpr AlertFieldEntry kMigrationTable[] = {
    {21, 0, 0},     {23, 1, 16},     {23, 1, 4076},   {23, 1, 1292},   {23, 1, 1293},
    {23, 1, 1295},  {23, 1, 1294},   {22, 0, 0},      LX_ALERT_COMMON, {3, 0, 4078},
    {24, 32, 4080}, {1, 1024, 1296}, {1, 1024, 2320}, {1, 200, 3876},  {1, 500, 3344},
    {1, 32, 3844},  {3, 0, 4112},    {0, 0, 0}};
#undef LX_ALERT_COMMON

// Each layout must name the same image size that the constructors of its class pass to the base;
// if the two differ, PackAlertRecord and UnpackAlertRecord return false and the alert can be
// neither written nor read.
constexpr AlertRecordLayout kBaseLayout{kBaseTable, kImageBase};
constexpr AlertRecordLayout kPmtModLayout{kPmtModTable, kImagePmtMod};
constexpr AlertRecordLayout kGoodFundLayout{kGoodFundTable, kImageGoodFund};
constexpr AlertRecordLayout kPayeeLayout{kPayeeTable, kImagePayee};
constexpr AlertRecordLayout kMigrationLayout{kMigrationTable, kImageMigration};

// Ranks of kinds 0 to 7: the lower rank is listed first.
constexpr int16_t kRanks[] = {6, 0, 1, 5, 4, 3, 2, 7};

// Gives the order migration (0), good funds (1), payee (2), payment modification (3), payment (4)
// and base (6). A null alert or a kind outside 0 to 7 gets 8 and so comes after the ranked kinds.
int RankOf(const OLBAlert* alert) {
  int32_t kind = alert ? alert->GetKind() : -1;
  return kind >= 0 && kind < 8 ? kRanks[kind] : 8;
}

// The migration type the engine's provider-change information of the bank gives; -1 when it
// has none.
int32_t EngineMigrationType(uint32_t bid) {
  // The returned information is owned here and deleted on return, so only the number leaves the
  // function.
  std::unique_ptr<SPChangeInfo> info(SPChangeInfo::FindSPChangeInfo(bid));
  return info ? info->GetMigrationType() : -1;
}

// The user's sign-on id at the bank from the engine's sign-on list; "" when it has none.
std::string EngineUserId(uint32_t bid) {
  OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid);
  return info ? info->GetUserID() : std::string();
}

}  // namespace

// ---- the base --------------------------------------------------------------------------------

OLBAlert::OLBAlert() : OLBAlert(kAlertBase, kImageBase) {}

// The zeroed image means empty texts, cleared flags and state 0. Only the kind and today's date
// are filled in; a later ReadFromDB replaces both with the stored values.
OLBAlert::OLBAlert(int32_t kind, uint32_t imageSize) : m_image(imageSize, 0) {
  SetU32(kOffKind, static_cast<uint32_t>(kind));
  SetU32(kOffDate, GetSystemDate().GetValue());
}

OLBAlert::~OLBAlert() = default;

// Putting the value together from single bytes keeps the image little-endian on any host and
// allows unaligned offsets such as 18. The caller must make sure that offset + 3 is still inside
// the image.
uint32_t OLBAlert::GetU32(uint32_t offset) const {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_image[offset + i]) << (8 * i);
  return v;
}

void OLBAlert::SetU32(uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) m_image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The low byte comes first: bytes 0x34 0x12 give 0x1234.
uint16_t OLBAlert::GetU16(uint32_t offset) const {
  return static_cast<uint16_t>(m_image[offset] | (m_image[offset + 1] << 8));
}

void OLBAlert::SetU16(uint32_t offset, uint16_t value) {
  m_image[offset] = static_cast<uint8_t>(value);
  m_image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The search for the terminator stops at the field's size, so a field filled to its last byte does
// not run on into the next one.
std::string OLBAlert::GetText(uint32_t offset, uint32_t size) const {
  const char* text = reinterpret_cast<const char*>(m_image.data() + offset);
  return std::string(text, strnlen(text, size));
}

// The length is cut twice, by the caller's limit and by the field, so at least one zero byte
// remains as terminator. Clearing the whole field first removes the tail of a longer earlier text.
// With size 12 and limit 11, a 15-character user id keeps 10 characters. The size must not be 0.
void OLBAlert::SetCutText(uint32_t offset, uint32_t size, const OEString& text, size_t limit) {
  size_t n = text.GetLength();
  if (n >= limit) n = limit - 1;
  if (n >= size) n = size - 1;
  std::memset(m_image.data() + offset, 0, size);
  std::memcpy(m_image.data() + offset, text.c_str(), n);
}

// The kind is part of the record too, so reading can change it. ReEncryptAlerts relies on this: it
// unpacks a record into a plain alert and asks for the kind to choose the class.
int32_t OLBAlert::GetKind() const { return static_cast<int32_t>(GetU32(kOffKind)); }
// The state has 32 bits in the image, but its table entry stores 16, so only values up to 65535
// come back from the record.
uint32_t OLBAlert::GetState() const { return GetU32(kOffState); }
void OLBAlert::SetState(uint32_t state) { SetU32(kOffState, state); }
bool OLBAlert::IsResolved() const { return GetU16(kOffResolved) != 0; }
// The image holds 16 bits while the record takes only the byte at the offset. Writing 1 sets that
// low byte, which is what gets stored as the flag.
void OLBAlert::SetResolved(bool resolved) { SetU16(kOffResolved, resolved ? 1 : 0); }
uint32_t OLBAlert::GetBankId() const { return GetU32(kOffBankId); }
void OLBAlert::SetBankId(uint32_t bid) { SetU32(kOffBankId, bid); }
std::string OLBAlert::GetUserId() const { return GetText(kOffUserId, kSizeUserId); }
std::string OLBAlert::GetTitle() const { return GetText(kOffTitle, kSizeTitle); }
std::string OLBAlert::GetText() const { return GetText(kOffText, kSizeText); }
// These limits are one below the field sizes or less, so the setters cut sooner than the fields
// require. The migration constructor passes the full sizes instead and keeps up to 11, 199 and
// 1023 characters.
void OLBAlert::SetUserId(OEString userId) { SetCutText(kOffUserId, kSizeUserId, userId, 11); }
void OLBAlert::SetTitle(OEString title) { SetCutText(kOffTitle, kSizeTitle, title, 199); }
void OLBAlert::SetText(OEString text) { SetCutText(kOffText, kSizeText, text, 1023); }

DateType32 OLBAlert::GetDate() const { return DateType32::FromValue(GetU32(kOffDate)); }

// The full display of each kind (wizards, payee recording) belongs to the alert handling;
// here the alert shows its notice.
void OLBAlert::Display(int64_t /*context*/) {
  MessageContextContainer::InfoMsgTextO(GetTitle().c_str(), GetText().c_str());
}

// Deletion is free unless a kind overrides this; the migration and payee alerts do.
unsigned char OLBAlert::CanDelete() { return 1; }

// After a successful delete the number goes back to kNotStored, so a second call returns 1 without
// touching the file. After a failed one the number stays and the call can be repeated.
short OLBAlert::DeleteFromDB() {
  if (m_recordNumber == kNotStored) return 1;
  if (DBRecord(kAlertRecordKind, kAlertRecordType, m_recordNumber).Delete() != kDBFound) return 0;
  m_recordNumber = kNotStored;
  return 1;
}

short OLBAlert::ReadFromDB(int32_t recordNumber) {
  // Only an unstored alert takes the number. One that already has a number keeps it, even when
  // another record is read into it. The number is taken before the read and does not depend on its
  // outcome.
  if (m_recordNumber == kNotStored && recordNumber != kNotStored) m_recordNumber = recordNumber;
  NoFlipRecordBuffer buffer;
  if (DBRecord(kAlertRecordKind, kAlertRecordType, recordNumber).Read(buffer) != kDBFound) return 0;
  // Unpacking fills the image field by field and can fail halfway, so it works on a copy and the
  // alert keeps its old content on failure. The copy also supplies the exact size the layout
  // demands and the bytes no table entry covers.
  std::vector<uint8_t> image = m_image;
  if (!UnpackAlertRecord(GetRecordLayout(), buffer.Data(), buffer.Size(), image)) return 0;
  m_image = std::move(image);
  return 1;
}

short OLBAlert::WriteToDB(int32_t recordNumber) {
  if (m_recordNumber == kNotStored) m_recordNumber = recordNumber;
  std::vector<uint8_t> record;
  // Packing comes before any write, so when it fails, for instance because a user id cannot be
  // enciphered, the stored record is left as it was.
  if (!PackAlertRecord(GetRecordLayout(), m_image, record)) return 0;
  return DBRecord(kAlertRecordKind, kAlertRecordType, recordNumber)
                 .Write(record.data(), static_cast<uint32_t>(record.size()))
             ? 1
             : 0;
}

// OLBPmtAlert uses this layout as well, since it adds no fields of its own.
const AlertRecordLayout& OLBAlert::GetRecordLayout() const { return kBaseLayout; }

// ---- the kinds -------------------------------------------------------------------------------

uint8_t OLBMigrationAlert::s_migrationSeen = 0;

OLBMigrationAlert::OLBMigrationAlert() : OLBAlert(kAlertMigration, kImageMigration) {}

OLBMigrationAlert::OLBMigrationAlert(uint32_t bid, OEString fiName, OEString finishText,
                                     OEString introText, OEString fiUrl, OEString fiPhone)
    : OLBMigrationAlert() {
  SetBankId(bid);
  int32_t type = EngineMigrationType(bid);
  // Anything but 1 or 2 becomes 0, including the -1 for a bank without information; passed on
  // unchecked, -1 would be masked to 65535. With type 0 the alert may be deleted at once.
  SetMigrationType(type == 1 || type == 2 ? static_cast<uint32_t>(type) : 0);
  std::string userId = EngineUserId(bid);
  SetCutText(kOffUserId, kSizeUserId, userId.c_str(), kSizeUserId);
  SetCutText(kOffTitle, kSizeTitle, "Online banking service processing change notification",
             kSizeTitle);
  SetCutText(kOffText, kSizeText,
             "Your financial institution has changed online banking service providers. You must "
             "update your processing information.",
             kSizeText);
  SetCutText(kOffFIName, kSizeFIName, fiName, kSizeFIName);
  SetCutText(kOffFinishText, kSizeLongText, finishText, kSizeLongText);
  SetCutText(kOffIntroText, kSizeLongText, introText, kSizeLongText);
  SetCutText(kOffFIUrl, kSizeFIUrl, fiUrl, kSizeFIUrl);
  SetCutText(kOffFIPhone, kSizeFIPhone, fiPhone, kSizeFIPhone);
  // The mark is shared by the whole class. The default constructor leaves it alone, so creating
  // empty alerts to load stored records into does not clear it.
  SetMigrationSeen(0);
}

// The base read must come first because the bank id for the engine lookups comes from the record.
// An engine type outside 0 to 2, such as -1, leaves the stored type in place, while the user id is
// replaced even by an empty one. ReEncryptAlerts reads through here, so it writes back these
// refreshed values.
short OLBMigrationAlert::ReadFromDB(int32_t recordNumber) {
  if (!OLBAlert::ReadFromDB(recordNumber)) return 0;
  int32_t type = EngineMigrationType(GetBankId());
  if (type >= 0 && type <= 2) SetMigrationType(static_cast<uint32_t>(type));
  std::string userId = EngineUserId(GetBankId());
  SetCutText(kOffUserId, kSizeUserId, userId.c_str(), kSizeUserId);
  return 1;
}

void OLBMigrationAlert::Display(int64_t /*context*/) {
  SetViewed(true);
  // The viewed mark is saved before the wizard starts, and the wizard runs whatever the write
  // returns. An unstored alert is skipped, as it has no record number to write to.
  if (GetRecordNumber() != kNotStored) WriteToDB(GetRecordNumber());
  DoMigrationWizard(this);
}

// An alert of type 1 or 2 stays until it is resolved or processed; type 0 asks nothing of the user
// and can go at any time.
unsigned char OLBMigrationAlert::CanDelete() {
  if (IsResolved() || IsProcessed()) return 1;
  return GetMigrationType() == 0 ? 1 : 0;
}

const AlertRecordLayout& OLBMigrationAlert::GetRecordLayout() const { return kMigrationLayout; }
bool OLBMigrationAlert::IsProcessed() const { return m_image[kOffProcessed] != 0; }
// The four flags at 1292 to 1295 are single neighbouring bytes. SetU16 must not be used for them:
// on 1292 it would also overwrite the cancel-failed flag at 1293.
void OLBMigrationAlert::SetProcessed(bool processed) { m_image[kOffProcessed] = processed ? 1 : 0; }
// The type is stored as 16 bits.
uint32_t OLBMigrationAlert::GetMigrationType() const { return GetU16(kOffMigrationType); }
// All four bytes are written with the upper two cleared, so the image agrees with what the 16-bit
// table entry brings back; 65537 becomes 1.
void OLBMigrationAlert::SetMigrationType(uint32_t type) {
  SetU32(kOffMigrationType, type & 0xFFFF);
}
bool OLBMigrationAlert::IsCancelFailed() const { return m_image[kOffCancelFailed] != 0; }
void OLBMigrationAlert::SetCancelFailed(bool failed) { m_image[kOffCancelFailed] = failed ? 1 : 0; }
bool OLBMigrationAlert::IsViewed() const { return m_image[kOffViewed] != 0; }
void OLBMigrationAlert::SetViewed(bool viewed) { m_image[kOffViewed] = viewed ? 1 : 0; }
bool OLBMigrationAlert::IsRefreshFailed() const { return m_image[kOffRefreshFailed] != 0; }
void OLBMigrationAlert::SetRefreshFailed(bool failed) {
  m_image[kOffRefreshFailed] = failed ? 1 : 0;
}
std::string OLBMigrationAlert::GetIntroText() const {
  return OLBAlert::GetText(kOffIntroText, kSizeLongText);
}
std::string OLBMigrationAlert::GetFinishText() const {
  return OLBAlert::GetText(kOffFinishText, kSizeLongText);
}
std::string OLBMigrationAlert::GetFIUrl() const { return OLBAlert::GetText(kOffFIUrl, kSizeFIUrl); }
std::string OLBMigrationAlert::GetFIPhone() const {
  return OLBAlert::GetText(kOffFIPhone, kSizeFIPhone);
}
std::string OLBMigrationAlert::GetFIName() const {
  return OLBAlert::GetText(kOffFIName, kSizeFIName);
}
uint16_t OLBMigrationAlert::GetWizardPane() const { return GetU16(kOffWizardPane); }
void OLBMigrationAlert::SetWizardPane(uint16_t pane) { SetU16(kOffWizardPane, pane); }
bool OLBMigrationAlert::IsUserIdEntered() const { return GetU16(kOffUserIdEntered) != 0; }
std::string OLBMigrationAlert::GetNewUserId() const {
  return OLBAlert::GetText(kOffNewUserId, kSizeNewUserId);
}
// The mark and the typed id are separate fields, and neither setter touches the other.
void OLBMigrationAlert::SetUserIdEntered(bool entered) {
  SetU16(kOffUserIdEntered, entered ? 1 : 0);
}
// Keeps at most 31 characters. The field has entry kind 24, so it is plain in the image and
// enciphered in the record.
void OLBMigrationAlert::SetNewUserId(OEString userId) {
  SetCutText(kOffNewUserId, kSizeNewUserId, userId, kSizeNewUserId);
}

OLBGoodFundAlert::OLBGoodFundAlert() : OLBAlert(kAlertGoodFund, kImageGoodFund) {}
const AlertRecordLayout& OLBGoodFundAlert::GetRecordLayout() const { return kGoodFundLayout; }
uint16_t OLBGoodFundAlert::GetChangeCode() const { return GetU16(kOffChangeCode); }
void OLBGoodFundAlert::SetChangeCode(uint16_t code) { SetU16(kOffChangeCode, code); }
bool OLBGoodFundAlert::IsShown() const { return GetU16(kOffShown) != 0; }
void OLBGoodFundAlert::SetShown(bool shown) { SetU16(kOffShown, shown ? 1 : 0); }

OLBPmtAlert::OLBPmtAlert() : OLBAlert(kAlertPmt, kImageBase) {}
// For derived kinds with a larger image; such a class must also override GetRecordLayout with a
// layout of that size.
OLBPmtAlert::OLBPmtAlert(int32_t kind, uint32_t imageSize) : OLBAlert(kind, imageSize) {}

OLBPmtAlert::OLBPmtAlert(uint32_t bid, OEString userId, OEString title, OEString text)
    : OLBPmtAlert() {
  SetBankId(bid);
  SetUserId(userId);
  SetTitle(title);
  SetText(text);
}

OLBPmtModAlert::OLBPmtModAlert() : OLBPmtAlert(kAlertPmtMod, kImagePmtMod) {}

// The new alert has no record number yet; the first WriteToDB gives it one.
OLBPmtModAlert::OLBPmtModAlert(uint32_t bid, OEString userId, uint32_t targetNumber, OEString title,
                               OEString text)
    : OLBPmtModAlert() {
  SetBankId(bid);
  SetUserId(userId);
  SetTargetNumber(targetNumber);
  SetTitle(title);
  SetText(text);
}

const AlertRecordLayout& OLBPmtModAlert::GetRecordLayout() const { return kPmtModLayout; }
uint32_t OLBPmtModAlert::GetTargetNumber() const { return GetU32(kOffTargetNumber); }
void OLBPmtModAlert::SetTargetNumber(uint32_t number) { SetU32(kOffTargetNumber, number); }

// A zeroed image would give payee id 0, so -1 is set explicitly. It is stored as 32 bits of ones
// and reads back as -1.
OLBPayeeAlert::OLBPayeeAlert() : OLBAlert(kAlertPayee, kImagePayee) { SetPayeeId(-1); }

// A recorded change can always go. Otherwise the bank must be known and use OFX, and then only the
// alert of a new payee may be deleted; one for a modified payee has to be recorded first. The
// handle is tested first so that the unknown handle never reaches IsBankOFX.
unsigned char OLBPayeeAlert::CanDelete() {
  if (IsRecorded()) return 1;
  uint16_t handle = EBCache::MapBIDToHandle(GetBankId());
  if (handle == kUnknownBankHandle || !EBCache::IsBankOFX(handle)) return 0;
  return GetIsModification() ? 0 : 1;
}

// The engine's payee is stored again (deleted and added from its copy) and the alert's record
// goes, all in one write: a payee is never left deleted. The number stays.
short OLBPayeeAlert::DeleteFromDB() {
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  short readded = 1;
  BpPayee payee;
  VEBEPay store;
  // The copy has to be taken before Delete, because it is what Add puts back. A payee the cache
  // does not hold skips this step and leaves readded at 1, so only the alert's record is deleted.
  if (store.GetCache(GetPayeeId(), &payee))
    readded = store.Delete(GetPayeeId()) ? store.Add(payee) : 0;
  // If the payee was deleted but could not be added again, the record is not touched and the write
  // is ended with false.
  bool deleted =
      readded && DBRecord(kAlertRecordKind, kAlertRecordType, m_recordNumber).Delete() == kDBFound;
  if (!write.End(deleted)) return 0;
  return readded;
}

bool OLBPayeeAlert::IsPayeeInCache(BpPayee& payee) const {
  VEBEPay store;
  return store.GetCache(GetPayeeId(), &payee) == 1;
}

const AlertRecordLayout& OLBPayeeAlert::GetRecordLayout() const { return kPayeeLayout; }
uint16_t OLBPayeeAlert::GetIsModification() const { return GetU16(kOffIsModification); }
// The record keeps this as one flag made from the low byte, so only 0 and 1 come back unchanged; 2
// would return as 1.
void OLBPayeeAlert::SetIsModification(uint16_t modification) {
  SetU16(kOffIsModification, modification);
}
int32_t OLBPayeeAlert::GetPayeeId() const { return static_cast<int32_t>(GetU32(kOffPayeeId)); }
void OLBPayeeAlert::SetPayeeId(int32_t id) { SetU32(kOffPayeeId, static_cast<uint32_t>(id)); }
bool OLBPayeeAlert::IsRecorded() const { return GetU16(kOffRecorded) != 0; }
void OLBPayeeAlert::SetRecorded(bool recorded) { SetU16(kOffRecorded, recorded ? 1 : 0); }
std::string OLBPayeeAlert::GetPayeeName() const { return GetText(kOffPayeeName, kSizePayeeName); }
void OLBPayeeAlert::SetPayeeName(OEString name) {
  SetCutText(kOffPayeeName, kSizePayeeName, name, 100);
}

// The reference points to a member of the alert: it must not outlive the alert, and it shows a
// changed name only after another call.
const OEString& OLBPayeeAlert::RefreshPayeeNameString() {
  m_payeeNameString = GetPayeeName().c_str();
  return m_payeeNameString;
}

// ---- free functions --------------------------------------------------------------------------

int CompareOLBAlerts(const OLBAlert* first, const OLBAlert* second) {
  // A migration alert against a payee alert compares ranks 0 and 2 and gives -1. Two alerts of the
  // same kind, or two unranked ones, give 0.
  int a = RankOf(first);
  int b = RankOf(second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The caller owns the result and must expect null. A new kind needs its case here, a table and
// layout if it adds fields, and a rank in kRanks, or it is listed last.
OLBAlert* NewAlertOfKind(int32_t kind) {
  switch (kind) {
    case OLBAlert::kAlertBase:
      return new OLBAlert();
    case OLBAlert::kAlertMigration:
      return new OLBMigrationAlert();
    case OLBAlert::kAlertGoodFund:
      return new OLBGoodFundAlert();
    case OLBAlert::kAlertPmt:
      return new OLBPmtAlert();
    case OLBAlert::kAlertPmtMod:
      return new OLBPmtModAlert();
    case OLBAlert::kAlertPayee:
      return new OLBPayeeAlert();
    default:
      return nullptr;
  }
}

// Returns null when there is no online manager or no match. The alert stays in the manager's list,
// so the caller must not delete it. The cast relies on the kind matching the class, as
// NewAlertOfKind pairs them.
OLBMigrationAlert* FindMigrationAlert(uint32_t bid) {
  OLBAlerts* alerts = ModuleAlerts();
  if (!alerts) return nullptr;
  const OLBAlertList& list = alerts->GetAlertList();
  for (size_t i = 0; i < list.Count(); ++i) {
    OLBAlert* alert = list.At(i);
    if (alert->GetKind() == OLBAlert::kAlertMigration && alert->GetBankId() == bid)
      return static_cast<OLBMigrationAlert*>(alert);
  }
  return nullptr;
}

bool OLBHasPmtModAlert(uint32_t targetNumber) {
  OLBAlerts* alerts = ModuleAlerts();
  return alerts && alerts->HasPmtModAlertFor(targetNumber);
}

bool LXBCanModifyOnlineAcct(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBCanModifyOnlineAcct", false, [&] {
    const OLBMigrationAlert* alert = FindMigrationAlert(account.GetOnlineBankID());
    if (!alert) return true;
    // Type 2 is tested first because it refuses the change even when the alert is processed. With
    // other types a processed alert allows it and a pending one does not.
    if (OLBMigrationAlert::HasMigrationType2(alert)) return false;
    return OLBMigrationAlert::IsProcessed(alert);
  });
}

void VerifyPayeeAlert(unsigned char fix) {
  GuardedVoid(LX_HERE, "AOLB::error in VerifyPayeeAlert", [&] {
    if (!fix) return;
    OLBAlerts manager;  // a private one: the module's list stays as it is
    manager.LoadStoredAlerts();
    OLBAlertList& alerts = manager.GetAlertList();
    // The alerts are collected first and removed after the loop, since removing them inside it
    // would change the list while it is walked by index.
    std::vector<OLBAlert*> stale;
    for (size_t i = 0; i < alerts.Count(); ++i) {
      // The kind has to be checked before the cast to OLBPayeeAlert below; other kinds have no
      // payee id.
      OLBAlert* alert = alerts.At(i);
      if (alert->GetKind() != OLBAlert::kAlertPayee) continue;
      // The engine's e-payee cache no longer holds the payee.
      BpPayee payee;
      if (VEBEPay::GetCache(static_cast<OLBPayeeAlert*>(alert)->GetPayeeId(), &payee) != 1)
        stale.push_back(alert);
    }
    // The pointers come from the private manager's list, so they are removed while that manager
    // still exists and are not used afterwards.
    for (OLBAlert* alert : stale) manager.RemoveAlertEx(alert, 1);
  });
}
