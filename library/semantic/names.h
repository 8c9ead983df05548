// Name comparison under each dialect's case and quoting rules. Every comparison of names in
// scopes, resolution, the schema index and validation goes through these functions, so one
// dialect rule holds everywhere.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/text_map.h"

namespace trelvane::semantic {

// Full Unicode case mapping of UTF-8 text (invalid bytes are kept as they are).
std::string unicode_lower(std::string_view text);
std::string unicode_upper(std::string_view text);

// A name in double quotes, backquotes or brackets loses them (doubled closing characters
// inside become one); the flag tells whether a pair was removed.
std::pair<std::string, bool> strip_identifier_quotes(std::string_view text);

// A raw name text (possibly still quoted) in the dialect's comparison form. BigQuery keeps
// unquoted names as written when `keep_bigquery_case` is set; `enabled` false returns the text.
std::string normalize_identifier_name(std::string_view text, DialectType dialect, bool keep_bigquery_case = false,
                                      bool enabled = true);

// Whether normalize_identifier_name gives the text back unchanged: a plain name already in
// the dialect's case. Such names need no normalized copy.
bool is_normalized_identifier_name(std::string_view text, DialectType dialect, bool keep_bigquery_case = false);

// The comparison form of a raw name text as normalize_identifier_name gives it: the text
// itself when it is already that form, else a copy kept in `storage`.
std::string_view normalized_identifier_view(std::string_view text, DialectType dialect, bool keep_bigquery_case,
                                            std::string& storage);

// The comparison form of a column name whose quotes are already off: a quoted name keeps its
// case where the dialect keeps quoted names, an unquoted one folds. The name itself when it is
// already that form, else a copy kept in `storage`.
std::string_view column_form_view(std::string_view name, bool quoted, DialectType dialect, std::string& storage);
// The form in which a bare name is matched against output aliases: where the dialect ignores
// case there (MySQL's ORDER BY tot names AS `Tot`), folded whether quoted or not; else
// column_form_view.
std::string_view alias_match_view(std::string_view name, bool quoted, DialectType dialect, std::string& storage);

bool names_equal_for_dialect(DialectType dialect, std::string_view a, std::string_view b);

// Whether the dialect compares quoted names in lower case too, so that quotes keep no case.
bool lowers_quoted(DialectType dialect);

// An identifier node (quotes already removed, kept as a flag), with ASCII case mapping only.
std::string normalize_identifier_text(const ast::Identifier& identifier, DialectType dialect);

// The normalized names of every column of the subtree.
void insert_normalized_column_names(TextSet& set, DialectType dialect,
                                    const ast::Expression& expression);

// catalog.schema.name of a table reference, as written.
std::string table_name_parts(const ast::TableRef& table);

// The column a projection written s.t.a or c.s.t.a (a dot over the column s.t) reads where s.t
// or c.s.t is a table of the SELECT's FROM without alias, visible as t; null for any other node.
const ast::Identifier* table_path_column(const ast::Expression& node, const ast::Select& select, DialectType dialect);

}  // namespace trelvane::semantic
