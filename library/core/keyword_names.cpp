#include "core/keyword_names.h"

#include <algorithm>
#include <string>

#include "core/text_case.h"
#include "core/text_words.h"

namespace trelvane {
namespace {

// The plain words some dialect's reader takes as a keyword where a table, column, alias or
// function name stands bare (FROM, SELECT, WHERE, Teradata's SEL and GT, the MySQL family's
// STRAIGHT_JOIN). Sorted, lower case.
constexpr std::string_view kKeywordWords[] = {
    "alter", "base_backup", "both", "collect", "create", "create_replication_slot", "cross", "del", "delete",
    "distinctrow", "drop", "drop_replication_slot", "eq", "except", "exec", "from", "ge", "gt", "having", "help",
    "high_priority", "identify_system", "inner", "ins", "insert", "intersect", "into", "join", "lateral", "le",
    "leading", "lt", "minus", "msck", "natural", "ne", "on", "only", "percent", "qualify", "read_replication_slot",
    "repair", "sel", "select", "set", "sql_big_result", "sql_calc_found_rows", "sql_small_result",
    "start_replication", "straight_join", "timeline_history", "trailing", "union", "unpivot", "using", "variadic",
    "where", "with",
};
// The words some reader takes as an operator (DIV, MOD) or a call without parentheses (NOW, PI,
// CURRENT_DATE) where a name stands: names to quote, yet functions to call bare.
constexpr std::string_view kCallWords[] = {
    "binary", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
    "current_timestamp", "current_user", "div", "localtime", "localtimestamp", "mod", "now", "pi", "session_user",
    "st_geometry", "sysdate", "utc_date", "utc_time", "utc_timestamp",
};
static_assert(std::ranges::is_sorted(kKeywordWords) && std::ranges::is_sorted(kCallWords));

}  // namespace

bool reads_as_keyword(std::string_view word, bool as_call) {
  if (word.size() > 32) return false;
  const std::string lower = ascii_lowercase(word);
  return std::ranges::binary_search(kKeywordWords, std::string_view(lower)) ||
         (!as_call && std::ranges::binary_search(kCallWords, std::string_view(lower)));
}

bool needs_quotes_as_name(std::string_view name) { return !is_plain_name(name) || reads_as_keyword(name, false); }

}  // namespace trelvane
