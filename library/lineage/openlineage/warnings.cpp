// Every warning the OpenLineage column lineage raises, with its code and message.
#include <array>
#include <utility>

#include "lineage/openlineage/steps.h"

namespace trelvane::lineage::openlineage {
namespace {

// Turns a warning code and a few values into a finished Warning: a fixed table holds each code's
// text and message template, and make_warning picks the row and fills the template's placeholders.
struct WarningRow {
  WarningCode code;
  std::string_view text;
  std::string_view message;  // "{}" filled in order
};

// The rows stand in the order of the WarningCode enumerators, because make_warning indexes by the
// enumerator's value and does not compare `code`; a new code needs its row at the same place and a
// larger array size.
constexpr std::array<WarningRow, 8> kWarnings{{
    {WarningCode::UnresolvedDataset, "W_UNRESOLVED_DATASET", "Could not map input table '{}': {}"},
    {WarningCode::StarWithoutSchema, "W_STAR_WITHOUT_SCHEMA",
     "SELECT * cannot be expanded into OpenLineage column lineage without schema metadata"},
    {WarningCode::StarSchemaLookupFailed, "W_STAR_SCHEMA_LOOKUP_FAILED", "Could not expand SELECT * for table '{}': {}"},
    {WarningCode::OutputColumnCountMismatch, "W_OUTPUT_COLUMN_COUNT_MISMATCH",
     "Target column count ({}) does not match projected column count ({})"},
    {WarningCode::DuplicateOutputField, "W_DUPLICATE_OUTPUT_FIELD",
     "Duplicate output field '{}' was merged in the OpenLineage fields map"},
    {WarningCode::UnresolvedOutputField, "W_UNRESOLVED_OUTPUT_FIELD", "Could not resolve lineage for output field '{}': {}"},
    {WarningCode::EmptyFieldLineage, "W_EMPTY_FIELD_LINEAGE", "No input fields were found for output field '{}'"},
    {WarningCode::UnresolvedTableName, "W_UNRESOLVED_TABLE_NAME",
     "The table named by {} is known only when the statement runs: it is read as no dataset"},
}};

}  // namespace

Warning make_warning(WarningCode code, std::initializer_list<std::string_view> values) {
  const WarningRow& row = kWarnings[static_cast<std::size_t>(code)];
  std::string message;
  std::string_view rest = row.message;
  auto value = values.begin();
  // Filled text leaves `rest`, so a "{}" inside a value is not filled again. With fewer values
  // than placeholders the remaining "{}" stay as written, and surplus values are ignored.
  for (auto at = rest.find("{}"); at != std::string_view::npos && value != values.end(); at = rest.find("{}")) {
    message.append(rest.substr(0, at)).append(*value++);
    rest.remove_prefix(at + 2);
  }
  message.append(rest);
  return {row.text, std::move(message)};
}

}  // namespace trelvane::lineage::openlineage
