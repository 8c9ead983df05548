// Whether an expression yields a floating-point, decimal or integer number, as far as its
// shape tells without a schema.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "ast/freed_node_watch.h"
#include "core/dialect_type.h"

namespace trelvane::normalization {

enum class NumericClass : std::uint8_t { Float, Decimal, Integer, Unknown };

// Integer, floating and exact types by variant and by custom name (INT64, FLOAT64, NUMERIC,
// ...), a Nullable type by its inner type.
NumericClass numeric_class_of_type(const ast::DataType& type) noexcept;

// The class a value's arithmetic yields: through aliases, parentheses and negation; number
// literals by their text; casts by their type; + - * % by their operands, a float operand
// making the result float, an unknown one unknown; / is float unless an operand is unknown;
// other nodes by their inferred type.
NumericClass numeric_class_of(const ast::Expression& expression);

// The classes of the arithmetic nodes classed during one walk of a statement: in a chain
// a / b / c / ... each link is classed once, not again under every link above it. An entry
// holds while its node keeps its kind and its operands, and until a node its class was read
// from is freed: that address may hold another node later, so every entry is dropped then.
class NumericClassMemo final : ast::FreedNodeWatch {
 public:
  NumericClassMemo() noexcept;
  ~NumericClassMemo();

  std::optional<NumericClass> find(const ast::Expression& node) const;
  void keep(const ast::Expression& node, NumericClass value);
  // A node the class being made is read from.
  void read(const ast::Expression& node);

 private:
  void freed(const ast::Expression& node) noexcept override;

  // Made at the first node read: most statements class no arithmetic at all.
  struct Maps;
  std::unique_ptr<Maps> maps_;
};

// The same, reading and filling `memo` when there is one.
NumericClass numeric_class_of(const ast::Expression& expression, NumericClassMemo* memo);

// Whether the source's `/` of two integers truncates to an integer (PostgreSQL's, T-SQL's,
// Teradata's, ...).
bool truncating_division_source(DialectType source) noexcept;

// The class as `source` reckons it: there a quotient of two integers is an integer where its
// `/` truncates.
NumericClass numeric_class_in(const ast::Expression& expression, DialectType source);
// Whether `source` divides the quotient as doubles: an operand it reckons a double, of at most
// 64 nodes (a larger one is not classed: along a chain of quotients each link would class the
// chain below it again).
bool double_quotient_in(const ast::BinaryOp& quotient, DialectType source);

// The class of ROUND's value as `source` reckons it: the Hive family's ROUND and BROUND keep
// their argument's type to any places (ROUND(-0.5, -1) is a DECIMAL), seen through ROUNDs in
// ROUNDs, and its CEIL and FLOOR are whole numbers.
NumericClass rounded_class_in(const ast::Expression& expression, DialectType source);

// The class a division reads of its operand: as above, and NULLIF by its first operand, but
// an unknown operand of + - * % makes the result unknown even beside a float one, and any
// division is float.
NumericClass division_operand_class(const ast::Expression& expression);

// A NULLIF beside a value of unknown type (`float_too`: or a float): PostgreSQL's is of the type
// both operands share, a double's there where MySQL's and the sources' NULLIF(2.5, f) is the
// DECIMAL 2.5.
bool nullif_beside_unknown(const ast::Expression& expression, bool float_too = false);

// Both operands of a division taken together: Float when either is float or both are
// integers, Decimal when both are known and one is decimal, Unknown otherwise.
NumericClass operand_numeric_classes(const ast::Expression& left, const ast::Expression& right);

// A root, power, exponential or logarithm, by node or by name: a double of any argument in the
// sources that compute them in floating point. `log_to_base`: LOG to a base counts too (into
// PostgreSQL it does not, as its two-argument LOG takes NUMERICs only).
bool is_double_function(const ast::Expression& expression, bool log_to_base);

// PostgreSQL's FLOOR, CEIL, ROUND, TRUNC and SIGN give a double or a numeric, never an integer
// (FLOOR(7) / 2 is 3.5), where the other dialects' keep an integer argument's type, and so do
// its EXTRACT and DATE_PART: such a call, + - * % over one, or a choice of one (a CASE,
// LAST_VALUE, MIN, ...).
bool postgres_never_integer(const ast::Expression& expression);

// PostgreSQL's SUM of a BIGINT is a NUMERIC, whose quotient keeps its fraction: a SUM, filtered
// or over a window too, of a cast to BIGINT, or with `every_integer` of any integer value (as
// SQLite's INTEGER is written BIGINT there, and its SUM of integers is an integer).
bool postgres_numeric_sum(const ast::Expression& expression, bool every_integer);

// A call that gives an integer in SQLite where PostgreSQL's gives a double: SIGN of any number,
// FLOOR, CEIL and TRUNC of an integer (`integer` is set) or of a value of unknown type (it is
// not), and SUM, MIN or MAX of such a call. The value under parentheses and negation.
const ast::Expression* sqlite_integer_rounding(const ast::Expression& expression, bool& integer);

// A choice (CASE, COALESCE, LAG with its default, ...) between a value SQLite holds as a REAL
// and one that may be an integer, or of FLOOR, CEIL, TRUNC or SIGN that SQLite may give as an
// integer (sqlite_integer_rounding): SQLite divides each row's value by its own type, an
// integer as integers, where PostgreSQL's choice takes one type, a double's here, for all rows.
bool sqlite_mixed_choice(const ast::Expression& expression);

// T-SQL's ROUND(x, d, f) cuts x to d places where f is a number other than 0 and rounds where it
// is 0: whether it cuts, none for a flag that is no number literal.
std::optional<bool> tsql_round_cuts(const ast::Function& call);

}  // namespace trelvane::normalization
