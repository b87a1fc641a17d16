/*
 * Simulates the chip card in the register's reader and answers the 'C' card frames against it.
 * Answer routes each frame that Handles accepted to the personal-data, text-line, card-value or
 * booking step, or to the short-operation check, and each of these replies 'C' and a status byte.
 * InReader gates each step that needs a card, so a card inserted with a delay reads as absent
 * until then. RequireCard ties bookings and short operations to the card's number, and Pay moves
 * the same balance for sales-key payments.
 */
#include "stores/chip_card.h"

#include "config/bcd_digits.h"
#include "printer/printer.h"
#include "till/till.h"

namespace ecrsim {
namespace {

constexpr std::uint8_t kPersonalData = 6;
constexpr std::uint8_t kTextLines = 7;
constexpr std::uint8_t kCardValue = 14;
constexpr std::uint8_t kBooking = 27;
constexpr std::uint8_t kShortOperations[] = {25, 26, 28};

// The personal-data frame: 70 bytes, 75 with the credit.
constexpr std::size_t kPersonalDataBytes = 70;
constexpr std::size_t kPersonalDataWithCredit = 75;
constexpr std::size_t kOwnerCodeAt = 7;
constexpr std::size_t kOwnerCodeWidth = 10;
constexpr std::size_t kOwnerNameAt = 17;
constexpr std::size_t kOwnerNameWidth = 16;
constexpr std::size_t kNumberAt = 35;
constexpr std::size_t kNumberBytes = 2;
constexpr std::size_t kCreditAt = 70;

constexpr std::size_t kTextLinesBytes = 2 + kCardLines * kCardLineWidth;
constexpr std::size_t kValueReadBytes = 4;
constexpr std::size_t kValueBytes = 5;
constexpr std::size_t kValueWriteBytes = kValueReadBytes + kValueBytes;
constexpr std::size_t kShortBytes = 4;

// 'C' 27, card number, kind, two amounts of the register's amount width, a count of 3 bytes.
constexpr std::size_t kBookingHead = 5;
constexpr std::size_t kCountBytes = 3;
constexpr std::uint8_t kCharge = 1;  // the one kind that takes the first amount off the balance
constexpr std::uint8_t kLastKind = 3;

// Strips leading and trailing spaces only, so "  AB C " gives "AB C". An all-space field ends
// empty, because the first erase starts at npos + 1, which is 0.
std::string Trimmed(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::vector<std::uint8_t> CardAnswer(std::uint8_t code) {
  return {'C', code};
}

}  // namespace

// A personalised card keeps the owner data, lines and balance already held, so reinserting one
// restores them; a blank card or none clears them. Card values and the last short operation
// survive either way.
void ChipCard::Insert(Kind kind, int delayMs) {
  kind_ = kind;
  insertedAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
  if (kind == Kind::Personalised) return;
  type = 0;
  number = 0;
  ownerCode.clear();
  ownerName.clear();
  lines = {};
  balance = 0;
}

ChipCard::Kind ChipCard::InReader() const {
  return std::chrono::steady_clock::now() >= insertedAt_ ? kind_ : Kind::None;
}

std::optional<ChipCard::Kind> ChipCard::KindNamed(std::string_view name) {
  if (name == "none") return Kind::None;
  if (name == "blank") return Kind::Blank;
  if (name == "personalised") return Kind::Personalised;
  return std::nullopt;
}

std::string ChipCard::Describe() const {
  static constexpr const char* kNames[] = {"none", "blank", "personalised"};
  return std::string("card ") + kNames[static_cast<int>(InReader())] + " number " + std::to_string(number) +
         " balance " + std::to_string(balance) + " owner \"" + ownerCode + "\" \"" + ownerName + "\" last " +
         std::to_string(lastShortOperation) + "\n";
}

bool ChipCard::Handles(std::span<const std::uint8_t> frame) {
  if (frame.size() < 2 || frame[0] != 'C') return false;
  const std::uint8_t code = frame[1];
  bool shortOperation = false;
  for (std::uint8_t known : kShortOperations) shortOperation |= code == known;
  return code == kPersonalData || code == kTextLines || code == kCardValue || code == kBooking ||
         shortOperation;
}

std::optional<std::vector<std::uint8_t>> ChipCard::Answer(std::span<const std::uint8_t> frame, int valueSlots,
                                                          std::size_t amountBytes) {
  // Expects a frame that Handles accepted, so frame[1] exists and any code outside the four named
  // cases is a short operation.
  switch (frame[1]) {
    case kPersonalData:
      if (frame.size() != kPersonalDataBytes && frame.size() != kPersonalDataWithCredit) return std::nullopt;
      return CardAnswer(PersonalData(frame));
    case kTextLines:
      if (frame.size() != kTextLinesBytes) return std::nullopt;
      return CardAnswer(TextLines(frame));
    case kCardValue:
      return Value(frame, valueSlots);
    case kBooking:
      if (const auto code = Booking(frame, amountBytes)) return CardAnswer(*code);
      return std::nullopt;
    default:
      // A short operation is 'C', its code and two BCD card-number bytes; its code is kept only
      // when that number matches the card in the reader.
      if (frame.size() != kShortBytes) return std::nullopt;
      if (const std::uint8_t code = RequireCard(frame, 2); code != kCardDone) return CardAnswer(code);
      lastShortOperation = frame[1];
      return CardAnswer(kCardDone);
  }
}

std::uint8_t ChipCard::PersonalData(std::span<const std::uint8_t> frame) {
  const Kind now = InReader();
  // Personalising needs a blank card; a personalised one answers wrong state.
  if (now != Kind::Blank) return now == Kind::None ? kCardMissing : kCardWrongState;
  const auto cardNumber = UnpackBcd(frame.subspan(kNumberAt, kNumberBytes));
  // The credit is the BCD tail from byte 70 of a 75-byte frame; a 70-byte frame gives a balance of
  // 0.
  const auto credit = frame.size() == kPersonalDataWithCredit ? UnpackBcd(frame.subspan(kCreditAt))
                                                              : std::optional<std::int64_t>{0};
  if (!cardNumber || *cardNumber < 0 || !credit || *credit < 0) return kCardWrongState;
  // The card turns personalised at once, so the text-line and booking frames that follow find it.
  kind_ = Kind::Personalised;
  type = frame[2];
  number = static_cast<int>(*cardNumber);
  ownerCode = Trimmed(frame.subspan(kOwnerCodeAt, kOwnerCodeWidth));
  ownerName = Trimmed(frame.subspan(kOwnerNameAt, kOwnerNameWidth));
  balance = *credit;
  return kCardDone;
}

std::uint8_t ChipCard::TextLines(std::span<const std::uint8_t> frame) {
  const Kind now = InReader();
  if (now != Kind::Personalised) return now == Kind::None ? kCardMissing : kCardWrongState;
  // Line i is the 30 bytes from 2 + 30 i, so the four lines start at bytes 2, 32, 62 and 92 of the
  // 122-byte frame.
  for (std::size_t line = 0; line < kCardLines; ++line)
    lines[line] = Trimmed(frame.subspan(2 + line * kCardLineWidth, kCardLineWidth));
  return kCardDone;
}

// 'C' 14 and a slot (low byte first) reads a card value (status 1 for a slot
// the register does not have); with five BCD bytes after the slot it writes one.
std::optional<std::vector<std::uint8_t>> ChipCard::Value(std::span<const std::uint8_t> frame,
                                                         int valueSlots) {
  if (frame.size() != kValueReadBytes && frame.size() != kValueWriteBytes) return std::nullopt;
  // The slot is little-endian: bytes 0x02 0x01 name slot 258. No card check is made, as the values
  // live in the register.
  const int slot = frame[2] | (frame[3] << 8);
  if (slot < 1 || slot > valueSlots) return CardAnswer(kCardMissing);
  // operator[] creates an unwritten slot as five zero bytes, so reading it answers 'C' 0 and five
  // zeros.
  std::array<std::uint8_t, kValueBytes>& value = values_[slot];
  if (frame.size() == kValueWriteBytes) {
    if (!UnpackBcd(frame.subspan(kValueReadBytes))) return std::nullopt;
    std::copy(frame.begin() + kValueReadBytes, frame.end(), value.begin());
    return CardAnswer(kCardDone);
  }
  std::vector<std::uint8_t> answer = CardAnswer(kCardDone);
  answer.insert(answer.end(), value.begin(), value.end());
  return answer;
}

// Kind 1 charges the first amount to the card; the other kinds add it, signed.
std::optional<std::uint8_t> ChipCard::Booking(std::span<const std::uint8_t> frame, std::size_t amountBytes) {
  // With a 5-byte amount width the frame is 5 + 10 + 3 = 18 bytes: the head, two amounts and the
  // count.
  if (frame.size() != kBookingHead + 2 * amountBytes + kCountBytes) return std::nullopt;
  const std::uint8_t kind = frame[4];
  const auto amount = UnpackBcd(frame.subspan(kBookingHead, amountBytes));
  // The second amount and the count must read as BCD, although only the first amount moves the
  // balance.
  if (kind > kLastKind || !amount || !UnpackBcd(frame.subspan(kBookingHead + amountBytes, amountBytes)) ||
      !UnpackBcd(frame.subspan(kBookingHead + 2 * amountBytes)))
    return std::nullopt;
  if (const std::uint8_t code = RequireCard(frame, 2); code != kCardDone) return code;
  std::int64_t after = 0;
  // A card holds no balance past what its counter can count.
  if (kind == kCharge ? __builtin_sub_overflow(balance, *amount, &after)
                      : __builtin_add_overflow(balance, *amount, &after))
    return std::nullopt;
  // A booking that would leave the balance below 0 answers no funds and leaves the balance
  // unchanged: a balance of 500 and a charge of 700 give -200.
  if (after < 0) return kCardNoFunds;
  balance = after;
  return kCardDone;
}

std::uint8_t ChipCard::RequireCard(std::span<const std::uint8_t> frame, std::size_t at) const {
  const Kind now = InReader();
  if (now != Kind::Personalised) return now == Kind::None ? kCardMissing : kCardWrongState;
  // An unreadable number is an empty optional, which never equals number, so it answers other
  // number.
  return UnpackBcd(frame.subspan(at, kNumberBytes)) == number ? kCardDone : kCardOtherNumber;
}

int ChipCard::Pay(std::int64_t hundredths, bool refund, Printer& printer) {
  // The checks run card, funds, then printer, and the balance changes only once all of them pass;
  // a refund skips the funds check.
  if (InReader() != Kind::Personalised) return kCriticalKeySequence;
  if (!refund && hundredths > balance) return kCriticalAmountTooLarge;
  if (printer.fault != 0) return printer.fault;
  // The balance moves before printing so that SALDO shows the new value: a balance of 1000 paying
  // 250 prints 750.
  balance += refund ? hundredths : -hundredths;
  printer.PrintCentred("CARTA CHIP");
  printer.PrintAmount(refund ? "RESO" : "PAGAMENTO", hundredths);
  printer.PrintAmount("SALDO", balance);
  printer.PrintRule();
  return 0;
}

}  // namespace ecrsim
