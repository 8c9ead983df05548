#include "core/keyword_names.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/text_case.h"
#include "core/text_words.h"

namespace trelvane {
namespace {

// The plain words some dialect's reader takes as a keyword where a table, column, alias or
// function name stands bare (FROM, SELECT, WHERE, Teradata's SEL and GT, the MySQL family's
// STRAIGHT_JOIN, Oracle's UNIQUE for DISTINCT). Found by writing each reserved word and keyword of
// every dialect in those places and reading it back. Sorted, lower case.
constexpr std::string_view kKeywordWords[] = {
    "all", "alter", "as", "base_backup", "both", "case", "cast", "collect", "columns", "create",
    "create_replication_slot", "cross", "del", "delete", "distinct", "distinctrow", "drop", "drop_replication_slot",
    "eq", "except", "exec", "exists", "false", "from", "function", "ge", "gt", "having", "help", "high_priority",
    "identify_system", "indexed", "inner", "ins", "insert", "intersect", "interval", "into", "join", "lambda",
    "lateral", "le", "leading", "lt", "minus", "msck", "natural", "ne", "not", "null", "on", "only", "percent",
    "qualify", "read_replication_slot", "repair", "safe_cast", "sel", "select", "set", "sql_big_result",
    "sql_calc_found_rows", "sql_small_result", "start_replication", "straight_join", "table", "temp", "temporary",
    "timeline_history", "top", "trailing", "true", "try_cast", "union", "unique", "unpivot", "using", "variadic",
    "where", "with",
};
// The words some reader takes as an operator (DIV, MOD) or a call without parentheses (NOW, PI,
// CURRENT_DATE) where a name stands: names to quote, yet functions to call bare.
constexpr std::string_view kCallWords[] = {
    "binary", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
    "current_timestamp", "current_user", "div", "localtime", "localtimestamp", "mod", "now", "pi", "session_user",
    "st_geometry", "sysdate", "utc_date", "utc_time", "utc_timestamp",
};
// The type words that open a typed literal before a dot (DATE.a, TIMESTAMP.x): names to quote
// only where they qualify another.
constexpr std::string_view kQualifierWords[] = {"date", "datetime", "time", "timestamp"};
static_assert(std::ranges::is_sorted(kKeywordWords) && std::ranges::is_sorted(kCallWords) &&
              std::ranges::is_sorted(kQualifierWords));

bool holds(std::span<const std::string_view> words, std::string_view word) {
  return std::ranges::binary_search(words, word);
}

}  // namespace

bool reads_as_keyword(std::string_view word, NamePlace place) {
  if (word.size() > 32) return false;
  const std::string lower = ascii_lowercase(word);
  return holds(kKeywordWords, lower) || (place != NamePlace::Call && holds(kCallWords, lower)) ||
         (place == NamePlace::Qualifier && holds(kQualifierWords, lower));
}

bool needs_quotes_as_name(std::string_view name, NamePlace place) {
  return !is_plain_name(name) || reads_as_keyword(name, place);
}

}  // namespace trelvane
