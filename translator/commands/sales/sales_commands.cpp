/*
 * Turns the sale, payment and sale-and-pay commands into key records queued for the register. Each
 * command checks the register state and its fields, then builds the keys a cashier would press and
 * queues them. CmdSellItem and CmdSellItemAndPay share AddSaleParts for the description, return,
 * void, quantity, price and department keys. CmdSellItemAndPay needs feature 105 and an idle
 * register, and puts the number with key 169, the sale and a keyed payment into one record. The
 * position checks are skipped when FastSales allows it.
 */
#include "sales_commands.h"

#include <cstdint>
#include <limits>

#include "config/keyed_fields.h"
#include "config/model_table.h"
#include "language/command_field_values.h"
#include "language/command_fields.h"
#include "language/result_codes.h"
#include "link/frame_exchange.h"
#include "link/key_records.h"
#include "link/register_checks.h"
#include "state/executor_state.h"
#include "state/library_state.h"

namespace quadrel {
namespace {

enum SaleField : int {
  kFieldDepartment = 1,
  kFieldArticle = 2,
  kFieldQuantity = 3,
  kFieldPrice = 4,
  kFieldReturn = 5,
  kFieldVoid = 6,
  kFieldDescription = 7,
};
enum PaymentField : int { kFieldPaymentType = 1, kFieldPaymentAmount = 2 };
enum SaleAndPayField : int {
  kFieldNumber169 = 1,
  kFieldSaleDepartment = 2,
  kFieldSalePaymentType = 11,
  kFieldTendered = 12,
};

constexpr std::uint8_t kKeyPosition = 14;
constexpr std::uint8_t kKeyDepartment = 24;
constexpr std::uint8_t kKeyArticle = 25;
constexpr std::uint8_t kKeyPrice = 26;
constexpr std::uint8_t kKeyQuantity = 27;
constexpr std::uint8_t kKeyReturn = 28;
constexpr std::uint8_t kKeyVoid = 59;
constexpr std::uint8_t kKeyNumber169 = 169;
constexpr std::uint8_t kDigitOne = 1;

constexpr int kFeatureSaleAndPay = 105;
constexpr std::size_t kMaxSaleAndPayRecord = 120;
constexpr unsigned kFirstCodedPayment = 125;  // types 125..145 are their own key code
constexpr unsigned kLastCodedPayment = 145;
constexpr unsigned kLastKeyedPayment = 10;

// Either switch lets a sale or payment go without a status read: the
// position is then not known and not checked.
bool FastSales() {
  const LibraryState& lib = Library();
  return lib.options.SkipStatusForSales != 0 || lib.switches.AlwayMaxSpeedFP;
}

// The key of payment type 1..10.
std::uint8_t KeyedPaymentKey(unsigned type) {
  // Types 6 to 9 and any type not listed fall to the default '1'; type 5 keys '6', not '5'.
  switch (type) {
    case 2:
      return '2';
    case 3:
      return '3';
    case 4:
      return '4';
    case 5:
      return '6';
    case 10:
      return '>';
    default:
      return '1';
  }
}

// A payment type field: its number, 1 when empty. A negative number counts
// as a very large one. False for a field that is not a number.
bool PaymentType(int slot, unsigned& type) {
  // Type is set before any check, so the caller's type holds 1 even when the function returns
  // false.
  type = 1;
  if (!FieldGiven(slot)) return true;
  int value = 0;
  if (!FieldInteger(slot, value)) return false;
  type = static_cast<unsigned>(value);
  return true;
}

// The parts of a sale shared by 10 and 60, from the description to the
// department (in `departmentSlot`); `split` starts a record before each part.
void AddSaleParts(KeyRecords& keys, bool split, int departmentSlot) {
  // With split false, every part is appended to the record the caller last started, so the caller
  // must start one first.
  auto part = [&]() -> KeyRecords& { return split ? keys.Record() : keys; };
  if (FieldGiven(kFieldDescription)) part().Description(FieldText(kFieldDescription));
  if (FieldGiven(kFieldReturn)) part().Key(kKeyReturn);
  if (FieldGiven(kFieldVoid)) part().Key(kKeyVoid);
  if (FieldGiven(kFieldQuantity)) part().Digits(FieldText(kFieldQuantity)).Key(kKeyQuantity);
  if (FieldGiven(kFieldPrice)) part().Digits(FieldText(kFieldPrice)).Key(kKeyPrice);
  if (FieldGiven(departmentSlot)) part().Digits(FieldText(departmentSlot)).Key(kKeyDepartment);
}

}  // namespace

int CmdSellItem() {
  const bool fast = FastSales();
  if (!fast && !InRegPosition()) return kResultNotInRegPosition;
  if (!FieldGiven(kFieldDepartment) && !FieldGiven(kFieldArticle)) return kResultNoDepartmentOrArticle;
  // These checks run before any record is built, so a refused field leaves nothing queued.
  // Department and article must be whole numbers; quantity and price use their own decimals.
  if (const int refused = CheckKeyedFields({{kFieldDepartment, KeyedValue::Number},
                                            {kFieldArticle, KeyedValue::Number},
                                            {kFieldQuantity, KeyedValue::Quantity},
                                            {kFieldPrice, KeyedValue::Amount}}))
    return refused;
  KeyRecords keys;
  // In fast mode every part goes into the one record opened here; otherwise each part gets its own
  // record. Example: quantity 2, price 150 and department 3 give one record of three digit-key
  // pairs when fast, and three records when not.
  if (fast) keys.Record();
  AddSaleParts(keys, !fast, kFieldDepartment);
  // The article follows the department and, when not fast, gets a record of its own.
  if (FieldGiven(kFieldArticle)) {
    if (!fast) keys.Record();
    keys.Digits(FieldText(kFieldArticle)).Key(kKeyArticle);
  }
  if (const int queued = keys.Queue()) return queued;
  // This flag is set only after Queue succeeds, so a refused queue returns its code with the flag
  // untouched.
  Executor().StopOnRecordError = 1;
  return 0;
}

int CmdPayment() {
  Executor().StopOnRecordError = 1;
  if (!FastSales() && !InRegPosition()) return kResultNotInRegPosition;
  if (!TransactionOpen()) return kResultNoTransactionOpen;
  unsigned type = 1;
  // A type field that is not a number is refused before any record is built.
  if (!PaymentType(kFieldPaymentType, type)) return kResultIllegalValue;
  if (const int refused = CheckKeyedFields({{kFieldPaymentAmount, KeyedValue::Amount}})) return refused;
  KeyRecords keys;
  keys.Record();
  if (FieldGiven(kFieldPaymentAmount)) keys.Digits(FieldText(kFieldPaymentAmount));
  // Types 1 to 10 key a mapped key and types 125 to 145 key their own code. Any other type,
  // including a negative one read as a large unsigned number, adds no key, so the record holds
  // only the amount digits.
  if (type >= 1 && type <= kLastKeyedPayment) {
    keys.Key(KeyedPaymentKey(type));
  } else if (type >= kFirstCodedPayment && type <= kLastCodedPayment) {
    keys.Key(static_cast<std::uint8_t>(type));
  }
  return keys.Queue();
}

int CmdSellItemAndPay() {
  if (!HasFeature(kFeatureSaleAndPay)) return kResultVersionNotSupported;
  if (!EcrIdle()) return kResultEcrNotIdle;
  // The department is mandatory here; this command reads no article field.
  if (!FieldGiven(kFieldSaleDepartment)) return kResultNoDepartmentOrArticle;
  int type = 1;
  if (FieldGiven(kFieldSalePaymentType) && !FieldInteger(kFieldSalePaymentType, type))
    return kResultIllegalValue;
  // Only types up to 10 pass here, so the coded types 125 to 145 are refused.
  if (type > static_cast<int>(kLastKeyedPayment)) return kResultIllegalValue;
  if (const int refused = CheckKeyedFields({{kFieldNumber169, KeyedValue::Number},
                                            {kFieldSaleDepartment, KeyedValue::Number},
                                            {kFieldQuantity, KeyedValue::Quantity},
                                            {kFieldPrice, KeyedValue::Amount},
                                            {kFieldTendered, KeyedValue::Amount}}))
    return refused;

  // An empty number is written back into the command field as "0", so key 169 always has digits
  // before it.
  std::string& number = CommandFields().value[kFieldNumber169];
  if (number.empty()) number.assign(1, '0');
  KeyRecords keys;
  keys.Record();
  // When the register is not in its register position, the record first keys 1 and the position
  // key to move there.
  if (!InRegPosition()) keys.Key(kDigitOne).Key(kKeyPosition);
  keys.Digits(number).Key(kKeyNumber169);
  // Split is false, so the sale parts join the single record opened above.
  AddSaleParts(keys, false, kFieldSaleDepartment);
  if (FieldGiven(kFieldTendered)) keys.Digits(FieldText(kFieldTendered));
  // A type of 0 or below keys no payment key.
  if (type >= 1) keys.Key(KeyedPaymentKey(static_cast<unsigned>(type)));
  // The whole sale and payment must fit in one record no longer than 120; a longer one is refused
  // before queuing.
  if (keys.Length() > kMaxSaleAndPayRecord) return kResultInternalError;
  if (const int queued = keys.Queue()) return queued;
  Executor().StopOnRecordError = 1;
  return 0;
}

}  // namespace quadrel
