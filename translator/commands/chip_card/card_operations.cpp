/*
 * Commands that drive the register's chip card. Each entry point first checks the register's state
 * and the command's fields, then builds a frame that starts with 'C' and an operation code and
 * hands it to SendCardFrame, which turns the register's answer into a result code. UseCardInSale
 * is the exception: it sends no frame and instead queues key records that key a card payment into
 * the sale. Every function returns 0 on success or a result code, so callers can chain them with
 * `if (const int e = ...)`.
 */
#include "commands/chip_card/card_operations.h"

#include <cstdint>
#include <string>

#include "config/keyed_fields.h"
#include "language/command_field_values.h"
#include "language/command_line.h"
#include "language/number_helpers.h"
#include "language/result_codes.h"
#include "link/frame_exchange.h"
#include "link/key_records.h"
#include "link/register_link.h"
#include "state/ecr_config.h"
#include "state/executor_state.h"

namespace quadrel {
namespace {

// Bit of the status state byte that must be set before any card operation runs.
constexpr int kStateIdle = 0x01;
constexpr int kRegPosition = 1;
constexpr std::uint8_t kWriteValue = 14;
constexpr std::uint8_t kBookAmounts = 27;
constexpr int kFirstAmounts = 4;
constexpr int kDropSignOperation = 4;
constexpr int kPositiveOperation = 5;
constexpr int kCountBytes = 3;
constexpr int kValueBytes = 5;

// Sale keys: the card key sequence, the return key, the payment's closing key.
constexpr std::uint8_t kSaleCardKeys[] = {0, 0, 1, 148, 145};
constexpr std::uint8_t kReturnKey = 28;
constexpr std::uint8_t kPaymentKey = 49;

// Frame codes of operations 8, 9 and 10.
constexpr std::uint8_t kShortFrames[] = {26, 25, 28};
constexpr int kFirstShort = 8;

bool Negative(const std::string& number) { return !number.empty() && number.front() == '-'; }

}  // namespace

// Returns 0 when the idle bit is set, so callers can write `if (const int refused =
// RequireIdle())`.
int RequireIdle() { return EcrStatusBytes().state & kStateIdle ? 0 : kResultEcrNotIdle; }

int WaitForCard() {
  const std::string& wait = FieldText(kCardWait);
  // The wait argument is 1 only when the field is the bare flag or "2"; any other text, including
  // an empty one, passes 0.
  return WaitChipCard(wait == kBareFlag || wait == "2" ? 1 : 0);
}

int SendCardFrame(const CardBytes& frame, int flags) {
  int error = 0;
  if (!SendEcrFrame(flags, frame.data(), static_cast<int>(frame.size()), error)) return error;
  const FrameBufferData& answer = FrameBuffer();
  // Success needs an answer of at least two bytes with byte 1 zero; a shorter answer counts as a
  // chip card error. A send that fails returns the error SendEcrFrame filled in.
  return answer.length >= 2 && answer.data[1] == 0 ? 0 : kResultChipCardError;
}

int UseCardInSale() {
  if (const int refused = RequireIdle()) return refused;
  if (EcrStatusBytes().keyPosition != kRegPosition) return kResultNotInRegPosition;
  if (!FieldGiven(kCardPayment)) return kResultMandatoryField;
  const std::string& payment = FieldText(kCardPayment);
  // Blanks would key the payment key alone: the whole rest paid by card.
  if (TrimmedSpan(payment).empty()) return kResultIllegalValue;
  if (const int refused = CheckKeyedFields({{kCardPayment, KeyedValue::Amount}})) return refused;
  if (const int failed = WaitForCard()) return failed;
  // The answer the card wait left in the frame buffer must also carry zero in byte 1.
  if (FrameBuffer().data[1] != 0) return kResultChipCardError;
  KeyRecords keys;
  // Three records in order: the card key sequence, then the return key only when that field was
  // given, then the payment digits closed by the payment key. StopOnRecordError is set before
  // queueing.
  keys.Record();
  for (std::uint8_t key : kSaleCardKeys) keys.Key(key);
  if (FieldGiven(kCardReturn)) keys.Record().Key(kReturnKey);
  keys.Record().Digits(payment).Key(kPaymentKey);
  Executor().StopOnRecordError = 1;
  return keys.Queue();
}

int WriteCardValue() {
  if (const int refused = RequireIdle()) return refused;
  if (!FieldGiven(kCardValueSlot) || !FieldGiven(kCardValue)) return kResultMandatoryField;
  int slot = 0;
  // The slot must lie between 1 and Block3Word73, and a level given as a bare flag is refused.
  if (!FieldInteger(kCardValueSlot, slot) || slot < 1 || slot > CurrentRecord().Block3Word73 ||
      FieldIsFlag(kCardLevel))
    return kResultIllegalValue;
  // The slot goes low byte first, so slot 300 is sent as 0x2C, 0x01; only its low 16 bits travel.
  CardBytes frame = {'C', kWriteValue, static_cast<std::uint8_t>(slot & 0xFF), static_cast<std::uint8_t>(slot >> 8)};
  if (!AppendCardBcd(frame, FieldText(kCardValue), kValueBytes)) return kResultIllegalValue;
  return SendCardFrame(frame, FRAME_PLAIN);
}

int BookCardAmounts(int operation, const CardBytes& cardNumber) {
  std::string first = FieldText(kCardAmount1);
  const std::string& second = FieldText(kCardAmount2);
  const std::string& count = FieldText(kCardCount);
  if (!IsIntegerText(first) || !IsIntegerText(second) || !IsIntegerText(count)) return kResultIllegalValue;
  // Operation 4 books the first amount without its sign.
  if (operation == kDropSignOperation && Negative(first)) first.front() = '0';
  // Operations up to 5 refuse a negative value in any of the three fields; higher operations send
  // signed values.
  if (operation <= kPositiveOperation && (Negative(first) || Negative(second) || Negative(count)))
    return kResultIllegalValue;
  CardBytes frame = {'C', kBookAmounts};
  frame.insert(frame.end(), cardNumber.begin(), cardNumber.end());
  // The operation byte counts from 4, so operation 6 is sent as 2.
  frame.push_back(static_cast<std::uint8_t>(operation - kFirstAmounts));
  const int amountBytes = CurrentRecord().AmountBytes;
  if (!AppendSignedBcd(frame, first, amountBytes) || !AppendSignedBcd(frame, second, amountBytes) ||
      !AppendSignedBcd(frame, count, kCountBytes))
    return kResultIllegalValue;
  // The card wait comes only after every field has been encoded, so a bad field returns without
  // waiting for a card.
  if (const int failed = WaitChipCard(0)) return failed;
  return SendCardFrame(frame, FRAME_PLAIN);
}

int ShortCardOperation(int operation, const CardBytes& cardNumber) {
  if (const int refused = RequireIdle()) return refused;
  if (const int failed = WaitChipCard(0)) return failed;
  // The operation must be 8, 9 or 10 to index the table; operation 9 picks index 1, which is frame
  // code 25.
  CardBytes frame = {'C', kShortFrames[operation - kFirstShort]};
  frame.insert(frame.end(), cardNumber.begin(), cardNumber.end());
  return SendCardFrame(frame, FRAME_PLAIN);
}

}  // namespace quadrel
