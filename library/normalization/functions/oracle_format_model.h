// Oracle's TO_CHAR format models (DD-MON-YYYY, FMMonth DD, HH24:MI:SS) as strftime formats, for
// targets that format with strftime's directives or MySQL's specifiers. Oracle writes a name in
// the case of its element (MON gives FEB, Mon Feb, mon feb); strftime's names are capitalized
// and its AM/PM in capitals, so the whole text is cased where the model asks for one case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trelvane::normalization::functions {

enum class TextCase { AsWritten, Upper, Lower };

struct OracleModelFormat {
  std::string format;                  // strftime directives, literal text with % doubled
  TextCase text_case = TextCase::AsWritten;
  std::optional<std::string> missing;  // the first element without a directive, as written
  bool numeric = false;                // a number model (9, 0), which formats no date
};

OracleModelFormat oracle_model_to_strftime(std::string_view model);

}  // namespace trelvane::normalization::functions
