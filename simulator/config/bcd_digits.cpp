/*
 * Converts between decimal numbers and register BCD bytes. PackBcd turns digit text into bytes of
 * a fixed width, UnpackBcd reads such bytes back into a 64-bit value, and LayBcd packs a number
 * and copies only the bytes that fall inside a memory window.
 */
#include "config/bcd_digits.h"

#include <limits>
#include <string>

namespace ecrsim {

std::optional<std::vector<std::uint8_t>> PackBcd(std::string_view number, int width) {
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) number.remove_prefix(1);
  if (number.empty() || width < 1) return std::nullopt;
  for (const char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::size_t digits = 2 * static_cast<std::size_t>(width);
  // The sign takes the first half-byte.
  if (number.size() > digits - (negative ? 1 : 0)) return std::nullopt;
  // The number is left-padded with zeros to two digits a byte: "-1234" in 3 bytes becomes "001234"
  // and packs to 00 12 34, and the sign step below turns this into D0 12 34.
  std::string text = std::string(digits - number.size(), '0') + std::string(number);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((text[2 * i] - '0') << 4 | (text[2 * i + 1] - '0'));
  if (negative) bytes[0] = static_cast<std::uint8_t>(0xD0 | (bytes[0] & 0x0F));
  return bytes;
}

std::optional<std::int64_t> UnpackBcd(std::span<const std::uint8_t> bytes) {
  std::int64_t value = 0;
  bool negative = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = bytes[i] >> 4;
    const int low = bytes[i] & 0x0F;
    if (i == 0 && high == 0xD) {
      negative = true;
    } else if (high > 9) {
      return std::nullopt;
    }
    // The limit is checked before the multiply, so value * 100 + 99 cannot pass the int64 maximum.
    if (low > 9 || value > (std::numeric_limits<std::int64_t>::max() - 99) / 100) return std::nullopt;
    value = value * 100 + (negative && i == 0 ? 0 : high * 10) + low;
  }
  return negative ? -value : value;
}

void LayBcd(std::uint32_t at, std::int64_t value, int width, std::uint32_t address,
            std::span<std::uint8_t> bytes) {
  const auto packed = PackBcd(std::to_string(value), width);
  if (!packed) return;
  for (std::size_t i = 0; i < packed->size(); ++i) {
    const std::uint32_t place = at + static_cast<std::uint32_t>(i);
    // Testing place >= address first means the unsigned difference is only taken when it cannot
    // wrap; bytes outside the window are skipped.
    if (place >= address && place - address < bytes.size()) bytes[place - address] = (*packed)[i];
  }
}

}  // namespace ecrsim
