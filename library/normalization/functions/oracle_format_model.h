// Oracle's TO_CHAR format models (DD-MON-YYYY, FMMonth DD, HH24:MI:SS) as strftime formats, for
// targets that format with strftime's directives or MySQL's specifiers. Oracle writes a name in
// the case of its element (MON gives FEB, Mon Feb, mon feb); strftime's names are capitalized
// and its AM/PM in capitals, so the whole text is cased where the model asks for one case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvane::normalization::functions {

enum class TextCase { AsWritten, Upper, Lower };

// A part of a model's format: its strftime format, whether its one name is blank-padded to
// nine characters (DAY and MONTH without FM), which no directive does, and the case it is
// written in.
struct FormatPiece {
  std::string format;
  bool padded = false;
  TextCase text_case = TextCase::AsWritten;
};

struct OracleModelFormat {
  std::string format;                  // strftime directives, literal text with % doubled
  // The format in parts where it has a padded name or names of different cases, else empty.
  std::vector<FormatPiece> pieces;
  TextCase text_case = TextCase::AsWritten;  // of the whole format, where it has no parts
  std::optional<std::string> missing;  // the first element without a directive, as written
  bool numeric = false;                // a number model (9, 0), which formats no date
};

OracleModelFormat oracle_model_to_strftime(std::string_view model);

}  // namespace trelvane::normalization::functions
