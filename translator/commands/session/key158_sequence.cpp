/*
 * Builds the key 158 sequence from its command fields. It can key a doubled 158 after the number,
 * a lone 158 inside an open transaction, or the number with 158 followed by the kind with 159,
 * optionally preceded by document lines. The fields are checked before any record is built, and
 * the idle or transaction check is made as each part is chosen.
 */
#include "key158_sequence.h"

#include <cstdint>

#include "config/keyed_fields.h"
#include "config/model_table.h"
#include "language/command_field_values.h"
#include "language/result_codes.h"
#include "link/key_records.h"
#include "link/register_checks.h"
#include "link/text_line_records.h"
#include "state/executor_state.h"

namespace quadrel {
namespace {

enum Key158Field : int {
  kFieldNumber = 1,
  kFieldDouble = 2,
  kFieldInTransaction = 3,
  kFieldKind = 4,
  kFieldFirstLine = 5
};

constexpr std::uint8_t kKey158 = 158;
constexpr std::uint8_t kKey159 = 159;
constexpr int kFeatureKey158 = 85;
constexpr int kFeatureDocumentTexts = 58;

constexpr int kMaxKind = 9;

bool KindAllowed(int kind) {
  // Kinds 4 to 8 and anything above 9 are refused.
  return (kind >= 0 && kind <= 3) || kind == kMaxKind;
}

}  // namespace

int CmdKey158Sequence() {
  if (!HasFeature(kFeatureKey158)) return kResultVersionNotSupported;
  const bool doubleKey = FieldIsFlag(kFieldDouble);
  const bool inTransaction = FieldIsFlag(kFieldInTransaction);
  // Doubling keys the number twice over, so the number is required for it.
  if (doubleKey && !FieldGiven(kFieldNumber)) return kResultMandatoryField;
  const bool kindGiven = FieldGiven(kFieldKind);
  // A kind given as a flag skips the value check and later keys only 159, with no kind digits.
  const bool kindKeyed = !FieldIsFlag(kFieldKind);
  int kind = 0;
  // The kind is keyed as it is written: "+2" reads as 2 but keys the clear key.
  if (kindGiven && kindKeyed && (!FieldKeyedWhole(kFieldKind, kMaxKind, kind) || !KindAllowed(kind)))
    return kResultIllegalValue;
  if (const int refused = CheckKeyedFields({{kFieldNumber, KeyedValue::Number}})) return refused;

  KeyRecords keys;
  if (doubleKey) {
    if (!EcrIdle()) return kResultEcrNotIdle;
    keys.Record().Digits(FieldText(kFieldNumber)).Key(kKey158).Key(kKey158);
  }
  // Inside a transaction the kind is ignored: the queue gets the doubled record, if any, and then
  // a single 158.
  if (inTransaction) {
    if (!TransactionOpen()) return kResultNoTransactionOpen;
    keys.Record().Key(kKey158);
    return keys.Queue();
  }
  if (kindGiven) {
    if (!EcrIdle()) return kResultEcrNotIdle;
    Executor().StopOnRecordError = 1;
    // Document lines go before the number record, only for kinds 2 and 3 and only when the
    // document-texts feature level is above 1.
    if ((kind == 2 || kind == 3) && FeatureLevel(kFeatureDocumentTexts) > 1)
      AddDocumentLines(keys, kFieldFirstLine);
    keys.Record().Digits(FieldText(kFieldNumber)).Key(kKey158);
    keys.Record();
    if (kindKeyed) keys.Digits(FieldText(kFieldKind));
    keys.Key(kKey159);
  }
  return keys.Queue();
}

}  // namespace quadrel
