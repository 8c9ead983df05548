// The writers the dispatcher routes node kinds to, and the shared fragment writers they call.
// Each takes the generator and a payload, appends text and returns the first child error.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "generator/core/generator.h"

namespace trelvane::gen {

// ---- Text fragments ----
void write_string_literal(Generator& g, std::string_view text);
// Whether the target's string literals take backslash escapes (else only a doubled quote).
bool string_literals_use_backslash(const Generator& g);
// How the target's plain literal writes the ASCII character `c`; empty when it is copied as is.
std::string_view string_literal_escape(const Generator& g, char c);
void write_quoted_identifier(Generator& g, std::string_view name, char32_t open, char32_t close);
void write_comment(Generator& g, std::string_view text);
// "(" and, for a block (pretty text), a line break one level deeper; closing ends the block on
// a line of its own before ")". Every parenthesized block is laid out this way.
void open_parenthesized(Generator& g, bool block);
void close_parenthesized(Generator& g, bool block);
// Whether the last comment of `comments` that writes anything says `text`, blanks aside.
bool last_comment_says(const std::vector<std::string>& comments, std::string_view text);
// A TiDB /*T! ... */ or MariaDB /*M! ... */ comment that the target engine runs: written
// without a blank after "/*", and only where its text belongs.
bool is_executable_comment(const Generator& g, std::string_view text) noexcept;
// Each comment as a blank and the comment.
void write_each_comment(Generator& g, const std::vector<std::string>& comments);
// Each comment, then a blank.
void write_leading_comments(Generator& g, const std::vector<std::string>& comments);
// Whether `node` is text kept as written in which a $ may open a dollar-quoted string that a
// comment written after it would be read into, or would close: its comments go before it.
bool kept_text_with_dollar(const Expression& node);
// Whether writing `comments` writes anything (an empty comment writes nothing).
bool writes_a_comment(const std::vector<std::string>& comments);
inline void write_trailing_comments(Generator& g, const std::vector<std::string>& comments) {
  if (!comments.empty()) write_each_comment(g, comments);
}
Status generate_identifier(Generator& g, const ast::Identifier& id);
// Whether the bare name is CURRENT_USER, SESSION_USER or CURRENT_ROLE: the session's role.
bool names_session_role(const ast::Identifier& name) noexcept;
// A role's name (an owner, a grantee): the session's role words bare, other names as identifiers.
Status generate_role_name(Generator& g, const ast::Identifier& id);
// A name standing in a list of names (a CTE's, a column definition's, USING, INSERT columns):
// also quoted where bare it would regroup into other SQL (a,b), a key part's length and
// direction kept bare.
Status generate_listed_name(Generator& g, const ast::Identifier& id);
Status generate_listed_names(Generator& g, const std::vector<ast::Identifier>& ids);
// The name of a column, table or alias: also quoted when a blank or control character in it
// would split it into tokens (other identifiers may hold phrases the readers keep bare).
Status generate_name(Generator& g, const ast::Identifier& id);
// The same for a name after a qualifier's dot (t.from), where the readers take a clause word
// for the name: quoted for the reserved-word list and operator words (t.div) only.
Status generate_field_name(Generator& g, const ast::Identifier& id);
// The common bare name: ASCII letters, digits, underscores and dollar signs, a letter or
// underscore first.
bool is_plain_ascii_word(std::string_view name);
// An unquoted name the target does not reserve, written bare: what the name writers write for a
// plain word, lowered where the target lowers bare names.
void write_bare_name(Generator& g, const ast::Identifier& id);
void write_alias_identifier(Generator& g, const ast::Identifier& id);
// The name marked quoted, in the case the target folds it to bare, so that the quotes keep the
// name its bare uses read as: for a name that would read as a keyword where it stands.
ast::Identifier quoted_as_bare(const Generator& g, const ast::Identifier& id);
// "(" identifiers ")", nothing for an empty list.
Status generate_column_alias_list(Generator& g, const std::vector<ast::Identifier>& ids);
// Identifiers separated by ", ".
Status generate_identifier_list(Generator& g, const std::vector<ast::Identifier>& ids);
// A star's qualifier or EXCEPT name, one identifier holding a dotted path (t.a): each part is
// quoted on its own where it needs it ("a b".c); a name read in quotes is one part.
Status generate_name_path(Generator& g, const ast::Identifier& id);
Status generate_name_path_list(Generator& g, const std::vector<ast::Identifier>& ids);

// ---- References ----
// Whether the target reads "@name" as one variable or parameter. Elsewhere it means something
// else (PostgreSQL, DuckDB and Vertica read @n as the absolute value of n): such a name is
// noted and written as one quoted name by `write_foreign_at_name`.
bool reads_at_variables(const Generator& g);
Status write_foreign_at_name(Generator& g, std::string_view what, ast::Identifier name);
// A name standing as an operand (ClickHouse's bare EXISTS), quoted where it would open a test.
Status generate_identifier_operand(Generator& g, const ast::Identifier& id);
Status generate_column(Generator& g, const ast::Column& c);
// The same, its own trailing comments left out when `with_comments` is off.
Status write_column(Generator& g, const ast::Column& c, bool with_comments);
Status generate_star(Generator& g, const ast::Star& s);
Status generate_alias(Generator& g, const ast::Alias& a);
Status generate_aliases(Generator& g, const ast::Aliases& a);
Status generate_dot(Generator& g, const ast::DotAccess& d);
Status generate_where(Generator& g, const ast::Where& w);
Status generate_table_alias(Generator& g, const ast::TableAlias& t);

// ---- Literals ----
Status generate_literal(Generator& g, const ast::Literal& l);
Status generate_unicode_string(Generator& g, const ast::UnicodeString& u);
Status generate_boolean(Generator& g, const ast::BooleanLiteral& b);
Status generate_parameter(Generator& g, const ast::Parameter& p);
Status generate_placeholder(Generator& g, const ast::Placeholder& p);
Status generate_interval(Generator& g, const ast::Interval& i);
// Every reader but MySQL's family keeps a number amount with a unit as its text (INTERVAL 5 DAY
// holds '5'): the number's text where `amount` is such a number for the target, to be written
// as that text, which is what the target reads it as and writes the second time; null else.
const std::string* interval_number_as_text(const Generator& g, const Expression* amount);
Status generate_interval_unit_spec(Generator& g, const ast::IntervalUnitSpec& spec);
// YEAR ... NANOSECOND; the writer adds the keyword case and, when asked, the plural S.
std::string_view interval_unit_name(ast::IntervalUnit unit);
void write_interval_unit(Generator& g, ast::IntervalUnit unit, bool plural);
// The integer value of a number literal under any number of negations.
std::optional<std::int64_t> literal_integer_value(const Expression& e);
// The integer value of a number literal itself.
std::optional<std::int64_t> number_literal_i64(const Expression& e);
bool is_number_literal(const Expression& e);
bool is_string_literal(const Expression& e);

// ---- Operators and predicates ----
enum class PrecedenceClass : std::uint8_t { Or = 0, Xor = 1, And = 2, Add = 3, Sub = 4, Mul = 5, Div = 6, Mod = 7, None = 255 };
bool operand_needs_parentheses(PrecedenceClass parent, const Expression& operand, bool right);
bool class_needs_parentheses(PrecedenceClass parent, PrecedenceClass operand, bool right);
// Whether MOD(a, b) is written as the target's remainder operator (a % b, Teradata's a MOD b).
bool writes_mod_call_as_operator(const Generator& g);
// Whether an integer division is written as the target's operator (a DIV b, DuckDB's a // b).
bool writes_int_div_as_operator(const Generator& g);
// An operand of an arithmetic operator form, in parentheses when it is itself arithmetic.
Status write_arithmetic_operand(Generator& g, const ExprPtr& operand);
// `kind` is the operator's own: the target's binding of it places parentheses around its operands.
Status generate_binary_operator(Generator& g, Kind kind, const ast::BinaryOp& op, std::string_view text, PrecedenceClass cls);
Status generate_connective(Generator& g, const ast::BinaryOp& op, bool is_or);
Status generate_like(Generator& g, const ast::LikeOp& op, std::string_view text, bool negated);
Status generate_unary_prefix_operator(Generator& g, const Expression& operand, std::string_view op);
Status generate_d_pipe(Generator& g, const ast::DPipe& d);
Status generate_concat(Generator& g, const ast::BinaryOp& op);
Status generate_in(Generator& g, const ast::In& in);
Status generate_between(Generator& g, const ast::Between& b);
Status generate_is_null(Generator& g, const ast::IsNull& n);
Status generate_exists(Generator& g, const ast::Exists& e);
Status generate_quantified_comparison(Generator& g, const ast::QuantifiedExpr& q, std::string_view quantifier);
// An operand of an operator or predicate, in parentheses when its text opens with NOT, which
// binds more loosely than any of them and would take the whole operation when read back.
Status generate_operand(Generator& g, const Expression& e);
Status generate_optional_operand(Generator& g, const ExprPtr& e);
// The operand of a postfix IS test, in parentheses when it is a predicate or a connective:
// PostgreSQL reads a IS NOT DISTINCT FROM b IS NULL as no query, and a = b IS NULL as a = (b IS NULL).
Status generate_tested_operand(Generator& g, const ExprPtr& e);
// Operator text and class of the arithmetic and comparison kinds; nullopt for other kinds.
struct OperatorSpelling {
  std::string_view text;
  PrecedenceClass cls;
};
std::optional<OperatorSpelling> binary_operator_spelling(const Generator& g, Kind kind);
// The call a target writes a bitwise operator as (SHIFTLEFT, BITWISE_AND, ...), empty where it
// writes the operator.
std::string_view bitwise_call_name(const Generator& g, Kind kind);
// Whether the operand of a prefix ~ is written in parentheses: any binary operation, but in a
// target whose ~ takes sums (PostgreSQL's) the arithmetic it reads there anyway.
bool tilde_operand_needs_parentheses(const Generator& g, const Expression& operand);

// ---- Casts and data types ----
Status generate_cast(Generator& g, const ast::Cast& c);
Status generate_try_cast(Generator& g, const ast::Cast& c);
Status generate_safe_cast(Generator& g, const ast::Cast& c);
Status generate_convert(Generator& g, const ast::ConvertFunc& c);
Status generate_data_type(Generator& g, const ast::DataType& t);
Status write_data_type(Generator& g, const ast::DataType& t);
// VECTOR as the target's own VECTOR, else as an array of its elements.
Status write_vector_type(Generator& g, const ast::DataType::Vector& v);
// The built-in type a type name kept as written is written as on the target (LONGTEXT as its
// text type), for the targets without a table of their own for such names (the MySQL family);
// what that type cannot keep is noted.
Result<std::optional<ast::DataType>> custom_type_written_as(Generator& g, const std::string& name);
// The MySQL family's and Doris' timestamps hold six digits of the second: more are noted, and
// six written.
Result<std::uint32_t> mysql_family_second_digits(Generator& g, std::uint32_t digits);
Status check_data_type_mappable(const ast::DataType& t, DialectType target);
Status generate_collation(Generator& g, const ast::CollationExpr& c);
// Integer-valued by construction: integer literals and casts, + - * of such, MOD of one, and
// NEG, parentheses, ABS, FLOOR, SIGN or ROUND without decimals around one.
bool is_integer_expression(const Expression& e);
// A number literal without exponent, or a cast to a decimal of stated precision (under negations).
bool is_exact_numeric_source(const Expression& e);
// CHAR, VARCHAR, STRING, TEXT and the custom names varchar, nvarchar, VARCHAR(MAX), NVARCHAR(MAX).
bool is_string_data_type(const ast::DataType& t);
// A field name of a composite type, quoted when the target needs it.
void write_type_field_name(Generator& g, std::string_view name);

// ---- Collections, CASE and lambdas ----
Status generate_array(Generator& g, const ast::Array& a);
// How the target writes an array of listed values: with the ARRAY keyword or without, in
// parentheses or brackets; `bracket_notation` where the source wrote brackets alone.
struct ArraySpelling {
  bool keyword = true;
  bool parentheses = false;
};
ArraySpelling array_literal_spelling(const Generator& g, bool bracket_notation);
Status generate_tuple(Generator& g, const ast::Tuple& t);
Status generate_struct(Generator& g, const ast::Struct& s);
// ClickHouse's tuple(values); names given to the values are noted, tuple() keeping positions only.
Status write_clickhouse_tuple(Generator& g, const std::vector<const ast::ExprPtr*>& values, bool names_given);
Status generate_subscript(Generator& g, const ast::Subscript& s);
// Whether the target writes a JSON extraction read with -> or ->> as that operator (else as a call).
bool writes_json_arrow(const Generator& g, const ast::JsonExtractFunc& j);
Status generate_case(Generator& g, const ast::Case& c);
// Notes an operand that is a named argument, which reads only among a call's arguments.
Status note_named_operands(Generator& g, std::initializer_list<const Expression*> operands);
// IF(c, a, b) as the CASE WHEN c THEN a ELSE b END it reads back as, laid out as that CASE.
Status write_if_as_case(Generator& g, const Expression* condition, const Expression* then, const Expression* otherwise);
Status generate_lambda(Generator& g, const ast::LambdaExpr& l);
Status generate_paren(Generator& g, const ast::Paren& p);
// An expression in parentheses laid out as a parenthesized expression is, which is what the
// parentheses read back as.
Status write_parenthesized(Generator& g, const Expression* inner);
// Whether `e` keeps parentheses as an operand of the target's ||: its operator binds more loosely
// (SQLite's || binds tighter than + and *), or it is a JSON arrow, which shares ||'s level and
// reads left to right (s || j ->> 'k' is (s || j) ->> 'k').
bool kept_apart_under_concatenation(const Generator& g, const Expression& e);
// The operand of a postfix operator (Vertica's n! and x::!T): a literal, a name or parentheses
// bare, anything else in parentheses laid out as those.
Status write_postfix_operand(Generator& g, const Expression& operand);
// A subquery of an expression (FROM (1), ClickHouse's FROM (@(a))) may read back as parentheses
// around it, so pretty text lays it out as those.
bool holds_parenthesized_expression(const ast::Subquery& s);
// Whether `e` is written as a pair of parentheses, inside which another pair stays on its line.
bool written_as_paren(const Generator& g, const Expression* e);

// ---- Function calls ----
Status generate_unary_function(Generator& g, std::string_view name, const Expression& arg);
Status generate_binary_function(Generator& g, std::string_view name, const Expression& a, const Expression& b);
Status generate_variadic_function(Generator& g, std::string_view name, const std::vector<ExprPtr>& args);
// A call's arguments in pretty text broken one to a line, the closing parenthesis left to the caller.
Status write_arguments_one_per_line(Generator& g, const std::vector<ExprPtr>& args);
Status generate_function(Generator& g, const ast::Function& f);
Status generate_aggregate_call(Generator& g, std::string_view name, const ast::AggFunc& f);
Status generate_aggregate_function(Generator& g, const ast::AggregateFunction& f);
Status generate_count(Generator& g, const ast::CountFunc& c);
Status generate_window_function(Generator& g, const ast::WindowFunction& w);
Status generate_filter(Generator& g, const ast::Filter& f);
// " FILTER(WHERE condition)" after an aggregate call; refused for Vertica, which has no FILTER.
Status write_aggregate_filter(Generator& g, const Expression& filter);
Status generate_within_group(Generator& g, const ast::WithinGroup& w);

// ---- Queries ----
Status generate_select(Generator& g, const ast::Select& s);
Status generate_from(Generator& g, const ast::From& f);
Status generate_with_clause(Generator& g, const ast::With& w);
Status generate_cte(Generator& g, const ast::Cte& c);
Status generate_set_operation(Generator& g, const Expression& node);
Status generate_subquery(Generator& g, const ast::Subquery& s);
Status generate_join(Generator& g, const ast::Join& j);
// The join list of a SELECT, each deferred condition after the joins nested inside it.
Status generate_joins(Generator& g, const std::vector<ast::Join>& joins);
// The MATCH_CONDITION, ON and USING parts of a join whose condition was deferred.
Status generate_deferred_join_condition(Generator& g, const ast::Join& j);
// An ON condition in pretty layout: one line per operand of its AND chain.
Status generate_join_condition(Generator& g, const Expression& condition);
Status generate_table(Generator& g, const ast::TableRef& t);
Status generate_values(Generator& g, const ast::Values& v);
// A statement of VALUES: a named one, VALUES (1, 2) AS v(a, b), as SELECT * FROM (VALUES (1, 2))
// AS v(a, b) where the target reads no name after a VALUES statement.
Status generate_values_statement(Generator& g, const ast::Values& v);
Status generate_lateral(Generator& g, const ast::Lateral& l);
Status generate_joined_table(Generator& g, const ast::JoinedTable& j);
Status generate_unnest(Generator& g, const ast::UnnestFunc& u);
// A table's time travel (FOR TIMESTAMP AS OF ...) and Snowflake's CHANGES clause.
Status generate_version(Generator& g, const ast::Version& v);
Status generate_changes(Generator& g, const ast::Changes& c);
Status generate_ordered(Generator& g, const ast::Ordered& o);
// The same as one line of a sort clause laid out on lines: a key written before it for its
// NULLs' place takes a line of its own, as it reads back.
Status generate_ordered_on_line(Generator& g, const ast::Ordered& o);
// Sort items separated by ", ".
Status generate_ordered_list(Generator& g, const std::vector<ast::Ordered>& items);
Status generate_sort_clause(Generator& g, std::string_view keyword, const std::vector<ast::Ordered>& items);
Status generate_partition_order(Generator& g, const ast::Over& over);
Status generate_over(Generator& g, const ast::Over& over);
Status generate_window_spec(Generator& g, const ast::WindowSpec& w);
Status generate_named_windows(Generator& g, const std::vector<ast::NamedWindow>& windows);
Status generate_group_by(Generator& g, const ast::GroupBy& gb);
Status generate_grouping_list(Generator& g, std::string_view word, const std::vector<ExprPtr>& items);
// The word and the items of a grouping form (CUBE, ROLLUP, GROUPING SETS), `blank` before the items.
void write_grouping_word(Generator& g, std::string_view word);
Status write_grouping_items(Generator& g, const std::vector<ExprPtr>& items, bool blank);
Status generate_limit(Generator& g, const ast::Limit& l);
Status generate_offset(Generator& g, const ast::Offset& o);
Status generate_fetch(Generator& g, const ast::Fetch& f);
Status generate_limit_count(Generator& g, const Expression& e);
Status generate_offset_rows(Generator& g, const Expression* e, bool rows);
Status generate_pivot(Generator& g, const ast::Pivot& p);
Status generate_condition_clause(Generator& g, std::string_view keyword, const Expression& e);
// The constant value of integer arithmetic on number literals; none on overflow or x / 0.
std::optional<std::int64_t> constant_row_count(const Expression& e);
bool is_query_node(const Expression& e);
// SELECT's FROM-side lateral views and the hint after SELECT, INSERT, UPDATE and DELETE.
Status generate_lateral_source(Generator& g, const ast::LateralView& v, std::size_t position);
Status generate_hint(Generator& g, const ast::Hint& h);

// A regular-expression node read from HANA, in HANA's own form.
Status generate_hana_regexp(Generator& g, const Expression& e);

// ---- Vertica ----
Status write_vertica_data_type(Generator& g, const ast::VerticaDataType& t);
// " unit[ TO end_unit]" of a Vertica interval type or literal, the units as stored.
Status write_interval_unit_range(Generator& g, const std::optional<std::string>& unit,
                                 const std::optional<std::string>& end_unit);
Status write_vertica_pattern(Generator& g, const ast::VerticaPattern& p);
Status generate_vertica_match(Generator& g, const ast::VerticaMatch& m);
Status generate_vertica_timeseries(Generator& g, const ast::VerticaTimeseries& t);
Status generate_approximate_count_distinct(Generator& g, const ast::AggFunc& f);
// A SELECT's ORDER BY for Vertica, whose top-level sort takes no NULLS placement.
Status generate_order_by_clause(Generator& g, const std::vector<ast::Ordered>& items, const std::vector<ExprPtr>& outputs);

}  // namespace trelvane::gen
