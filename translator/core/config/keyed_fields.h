// The numbers a command keys in, checked whole before any key record is
// built: a letter, a comma or a blank inside would key the clear key
// mid-number and sell in another department or at another amount.
#pragma once

#include <initializer_list>

namespace quadrel {

// Number: a whole number the register keys as such (a department, an
// article, a document or function number); given, it must hold one.
// Amount and Quantity: the register's decimals, or kQuantityDecimals; a
// field of blanks keys nothing.
enum class KeyedValue { Number, Amount, Quantity };

struct KeyedField {
  int slot;
  KeyedValue kind;
};

// 0 when every given field may be keyed; 265 when one may not; the
// configuration read's code when an amount is given and the register's
// decimals are not known and cannot be read.
int CheckKeyedFields(std::initializer_list<KeyedField> fields);

}  // namespace quadrel
