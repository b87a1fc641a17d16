/*
 * Builds the key records that program one table record, in the order the calls are chained, inside
 * records_. Most field methods open a new record with Record(), add digits or register text bytes,
 * and end with key 145; Then adds to the record just built. Each value is checked as it is added,
 * and a failed check sets illegal_, which nothing resets. Queue then returns the illegal-value
 * code without queuing any record.
 */
#include "link/table_keys.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "language/command_field_values.h"
#include "language/number_helpers.h"
#include "language/result_codes.h"
#include "text/code_page.h"

namespace quadrel {
namespace {

constexpr std::uint8_t kKeyClear = 0;
constexpr std::uint8_t kKeyPosition = 14;  // the entry becomes the key position
constexpr std::uint8_t kKeyConfirm = 145;
constexpr std::uint8_t kKeyEnd = 146;
constexpr std::uint8_t kKeyTable = 147;

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

TableKeys& TableKeys::NumberField(std::string_view number, int after, int decimals) {
  // OR-ing keeps one bad field failing the whole table; the digits are still added, since Queue
  // discards every record anyway.
  illegal_ |= !IsKeyedNumber(number, decimals);
  records_.Record().Digits(number);
  if (after != 0) records_.Key(static_cast<std::uint8_t>(after));
  records_.Key(kKeyConfirm);
  return *this;
}

TableKeys& TableKeys::Table(std::string_view table) { return NumberField(table, kKeyTable); }

TableKeys& TableKeys::Rec(int slot) { return NumberField(FieldText(slot), 0); }

TableKeys& TableKeys::KeyPosition4() {
  records_.Record().Key(kKeyClear).Key(kKeyClear).Digits("4").Key(kKeyPosition);
  return *this;
}

TableKeys& TableKeys::Number(std::string_view number) { return NumberField(number, 0); }

TableKeys& TableKeys::NumberThen147(std::string_view number) { return NumberField(number, kKeyTable); }

TableKeys& TableKeys::Then(std::string_view number, std::uint8_t key) {
  // An empty number passes and adds only the key.
  illegal_ |= !number.empty() && !IsKeyedNumber(number, kWholeNumber);
  records_.Digits(number).Key(key);
  return *this;
}

TableKeys& TableKeys::Digits(int slot, int decimals) {
  // An empty slot confirms the field unchanged instead of keying 0.
  return FieldGiven(slot) ? NumberField(FieldText(slot), 0, decimals) : Confirm();
}

TableKeys& TableKeys::Price(int slot, int decimals) {
  // Only a trimmed text of exactly "0.00" matches; "0.0" or "0.000" go through Digits and its
  // decimals check.
  return TrimBlanks(FieldText(slot)) == "0.00" ? NumberField("0", 0) : Digits(slot, decimals);
}

TableKeys& TableKeys::DigitsThen147(int slot) {
  return FieldGiven(slot) ? NumberField(FieldText(slot), kKeyTable) : Confirm();
}

TableKeys& TableKeys::HexDigits(int slot) {
  if (!FieldGiven(slot)) return Confirm();
  const std::string_view value = TrimBlanks(FieldText(slot));
  illegal_ |= value.empty() || value.size() > kMaxKeyedDigits ||
              !std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  records_.Record().Digits(value).Key(kKeyConfirm);
  return *this;
}

TableKeys& TableKeys::DigitsUnless255(int slot) {
  // Blanks around it still match, so " 255 " confirms unchanged, while "0255" is keyed as digits.
  return TrimBlanks(FieldText(slot)) == "255" ? Confirm() : Digits(slot);
}

TableKeys& TableKeys::Text(int slot) { return Text(slot, kMaxTextFieldBytes); }

TableKeys& TableKeys::Text(int slot, std::size_t width) {
  if (!FieldGiven(slot)) return Confirm();
  // Converted to the register's code page first, so the width limit counts register bytes.
  return EcrText(PcToEcrText(FieldText(slot)), width);
}

TableKeys& TableKeys::TextOf(std::string_view text) {
  return text.empty() ? Confirm() : EcrText(PcToEcrText(text), kMaxTextFieldBytes);
}

TableKeys& TableKeys::EcrText(const std::string& text, std::size_t width) {
  // The width is capped at kMaxTextFieldBytes, so a larger `width` allows no longer text.
  illegal_ |= text.size() > std::min(width, kMaxTextFieldBytes);
  records_.Record().TextBytes(text).Key(kKeyConfirm);
  return *this;
}

TableKeys& TableKeys::Confirm() {
  records_.Record().Key(kKeyConfirm);
  return *this;
}

TableKeys& TableKeys::End1() {
  records_.Record().Key(kKeyEnd);
  return *this;
}

TableKeys& TableKeys::End2() {
  records_.Record().Key(kKeyEnd).Key(kKeyEnd);
  return *this;
}

// illegal_ is checked first, so a table with a bad field never reaches the KeyBatch in part.
int TableKeys::Queue() const { return illegal_ ? kResultIllegalValue : records_.Queue(); }

}  // namespace quadrel
