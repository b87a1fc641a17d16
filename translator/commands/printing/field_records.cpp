/*
 * Queues the register keystrokes that program one field record, for two commands that differ only
 * in the record key (180 or 188). The configuration, feature 117, the idle state and the register
 * position are checked first, then the fields. One key record follows: the record key, the
 * optional text, the joined number and the second number, each closed by key 145. The first
 * refusal is returned, so the result names the earliest failing check.
 */
#include "field_records.h"

#include <cstdint>
#include <string>

#include "config/ecr_config_read.h"
#include "config/keyed_fields.h"
#include "config/model_table.h"
#include "language/command_field_values.h"
#include "language/command_line.h"
#include "language/number_helpers.h"
#include "language/result_codes.h"
#include "link/key_records.h"
#include "link/register_checks.h"
#include "state/executor_state.h"
#include "text/code_page.h"

namespace quadrel {
namespace {

enum FieldRecordField : int { kFieldNumber = 1, kFieldSecond = 2, kFieldPrefix = 3, kFieldText = 4 };

constexpr std::uint8_t kKeyConfirm = 145;
constexpr int kFeatureFieldRecords = 117;

int QueueFieldRecord(std::uint8_t fieldKey) {
  if (const int read = ReadEcrConfig(0); read != 0) return read;
  // Set before the checks below, so it holds even when one of them refuses the command.
  Executor().StopOnRecordError = 1;
  if (!HasFeature(kFeatureFieldRecords)) return kResultVersionNotSupported;
  if (!EcrIdle()) return kResultEcrNotIdle;
  if (!InRegPosition()) return kResultNotInRegPosition;
  const bool numbered = FieldGiven(kFieldNumber);
  if (numbered && !FieldGiven(kFieldSecond)) return kResultMandatoryField;
  if (const int refused = CheckKeyedFields({{kFieldNumber, KeyedValue::Number},
                                            {kFieldSecond, KeyedValue::Number},
                                            {kFieldPrefix, KeyedValue::Number}}))
    return refused;
  // The prefix and the number are keyed as one number: no blank between
  // them, and no more digits than a register field holds.
  const std::string number =
      std::string(TrimmedSpan(FieldText(kFieldPrefix))) + std::string(TrimmedSpan(FieldText(kFieldNumber)));
  // Example: prefix ' 12' and number '345 ' join as '12345'. Without #1 the joined text is neither
  // checked nor keyed.
  if (numbered && !IsKeyedNumber(number, kWholeNumber)) return kResultIllegalValue;

  KeyRecords keys;
  keys.Record().Key(fieldKey).Key(kKeyConfirm);
  if (FieldGiven(kFieldText)) keys.TextBytes(PcToEcrText(FieldText(kFieldText))).Key(kKeyConfirm);
  if (numbered) keys.Digits(number);
  // Without a number, only this closing 145 follows the key and the optional text.
  keys.Key(kKeyConfirm);
  if (numbered) keys.Digits(FieldText(kFieldSecond)).Key(kKeyConfirm);
  return keys.Queue();
}

}  // namespace

int CmdFieldRecord180() {
  return QueueFieldRecord(180);
}
int CmdFieldRecord188() {
  return QueueFieldRecord(188);
}

}  // namespace quadrel
