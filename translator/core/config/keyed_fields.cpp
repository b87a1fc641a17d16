/*
 * Checks the numeric fields a command will key before any record is built. The register
 * configuration is read only when an amount needs the register's decimals.
 */
#include "config/keyed_fields.h"

#include <algorithm>

#include "config/ecr_config_read.h"
#include "language/command_field_values.h"
#include "language/number_helpers.h"
#include "language/result_codes.h"
#include "state/ecr_config.h"

namespace quadrel {

int CheckKeyedFields(std::initializer_list<KeyedField> fields) {
  const bool amountGiven = std::any_of(fields.begin(), fields.end(), [](const KeyedField& field) {
    return field.kind == KeyedValue::Amount && FieldGiven(field.slot);
  });
  if (amountGiven) {
    if (const int read = ReadEcrConfig(0)) return read;
  }
  for (const KeyedField& field : fields) {
    // Fields not given are skipped, and the first given field that cannot be keyed ends the check.
    if (!FieldGiven(field.slot)) continue;
    const bool keyable =
        field.kind == KeyedValue::Number
            ? IsKeyedNumber(FieldText(field.slot), kWholeNumber)
            : FieldKeysNumber(field.slot, field.kind == KeyedValue::Quantity ? kQuantityDecimals
                                                                             : CurrentRecord().Decimals);
    if (!keyable) return kResultIllegalValue;
  }
  return 0;
}

}  // namespace quadrel
