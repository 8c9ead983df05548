// Read-only shape tests that rewrites and checks ask of any node: "a call named N", the
// text of a string or number literal, an expression seen through its parentheses. Names
// compare by folding ASCII letters only, and must have the same length.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "traversal/comment_fields.h"

namespace trelvane {

// The name of a `function` or `aggregate_function` node; empty for any other node.
std::string_view call_name(const ast::Expression& node) noexcept;
// The arguments of a `function` or `aggregate_function` node; empty for any other node.
std::span<const ast::ExprPtr> call_arguments(const ast::Expression& node) noexcept;

// A `function` or `aggregate_function` node whose name equals `name` (ASCII case folded).
bool is_call_named(const ast::Expression& node, std::string_view name) noexcept;
bool is_call_named_any(const ast::Expression& node, std::initializer_list<std::string_view> names) noexcept;
// The same over a table of names.
bool is_call_named_any(const ast::Expression& node, std::span<const std::string_view> names) noexcept;
// The same, `function` nodes only.
bool is_function_named(const ast::Expression& node, std::string_view name) noexcept;
// ANY(x), SOME(x) or ALL(x) read as a call of one argument, as the right side of an operator
// that takes no quantified form of its own (DuckDB's a ~ ANY(list)).
bool is_quantifier_call(const ast::Expression& node) noexcept;
// A parenthesized query with ORDER BY, LIMIT, OFFSET or Hive's row distribution after its ")".
bool has_outer_modifiers(const ast::Subquery& s) noexcept;
bool is_function_named_any(const ast::Expression& node, std::initializer_list<std::string_view> names) noexcept;
// Arithmetic or a parenthesized value, which a LIMIT of kNumberRowCountDialects does not take.
bool is_arithmetic_row_count(const ast::Expression& node) noexcept;
// PERCENTILE_CONT or PERCENTILE_DISC, typed or as a call.
bool is_percentile_cont_or_disc(const ast::Expression& node) noexcept;
// The IGNORE NULLS (true) or RESPECT NULLS (false) of a LAG, LEAD, FIRST_VALUE, LAST_VALUE or
// NTH_VALUE call; null for any other node.
std::optional<bool>* window_null_treatment(ast::Expression* call) noexcept;
const std::optional<bool>* window_null_treatment(const ast::Expression* call) noexcept;
// The length of a national text type kept by its name, NCHAR(n) or NVARCHAR(n), with whether
// it is NCHAR's fixed length; none for any other type.
struct NationalTextLength {
  std::uint32_t length;
  bool fixed;
};
std::optional<NationalTextLength> national_text_length(const ast::DataType& type) noexcept;
// Whether `name` is one of `names` (ASCII case folded).
bool name_in(std::string_view name, std::initializer_list<std::string_view> names) noexcept;

// CAST, TRY_CAST or SAFE_CAST: the kinds that share the cast record.
bool is_cast_like(const ast::Expression& node) noexcept;
// A CAST to BIGINT.
bool is_bigint_cast(const ast::Expression& node) noexcept;

// The node with every `paren` around it removed.
const ast::Expression* without_parens(const ast::Expression* node) noexcept;
// a - b of two operands neither of which is an interval: as the argument of an epoch count
// (PostgreSQL's EXTRACT(EPOCH FROM a - b)), the interval between two moments. Null otherwise.
ast::BinaryOp* moment_difference(ast::Expression& node) noexcept;
// Also past the holders of comments no node kept: a comment never changes what a node is.
const ast::Expression* without_parens_and_comments(const ast::Expression* node) noexcept;
// The node under the wrappers that only hold comments written after it.
const ast::Expression& without_comments(const ast::Expression& node) noexcept;
// `replacement`, put in the place of `original`, inside copies of the holders of comments
// around `original`: a rewrite that replaces what they hold keeps its comments, once.
ast::ExprPtr with_comment_holders_of(const ast::Expression& original, ast::ExprPtr replacement);
// `node` with `comments` written after it: a call keeps them in its own list, any other node
// in a holder around it. What a rewrite put in the place of a node keeps that node's comments.
ast::ExprPtr with_trailing_comments(ast::ExprPtr node, std::vector<std::string> comments);
// `node`, put in the place of a node that held `held`, with those of them its tree does not
// hold written after it (each held comment cancelling one): a rewrite that rebuilds a node
// leaves the node's comments behind. The whole tree is read only when its own lists miss one.
ast::ExprPtr with_comments_left_behind(ast::ExprPtr node, const std::vector<std::string>& held);

// On while the rewrites of a statement whose inner nodes hold comments run: the walks that
// hand nodes to rewrites then give a rewritten node's comments to what replaces it. Off, they
// skip the test, which would cost every node of every walk.
class RewritesKeepComments {
 public:
  explicit RewritesKeepComments(bool on) noexcept : previous_(std::exchange(on_, on)) {}
  ~RewritesKeepComments() { on_ = previous_; }
  RewritesKeepComments(const RewritesKeepComments&) = delete;
  RewritesKeepComments& operator=(const RewritesKeepComments&) = delete;
  static bool on() noexcept { return on_; }

 private:
  static inline thread_local bool on_ [[gnu::tls_model("initial-exec")]] = false;
  bool previous_;
};

// `rewrite(node)`, the result keeping the comments `node` held itself that it would leave
// behind.
template <class Rewrite>
[[gnu::noinline]] auto rewritten_with_comments(ast::ExprPtr node, Rewrite& rewrite) -> decltype(rewrite(std::move(node))) {
  std::vector<std::string> held;
  traversal::collect_own_comments(*node, held);
  auto done = rewrite(std::move(node));
  if (held.empty() || !done) return done;
  return with_comments_left_behind(std::move(*done), held);
}
// The same with `keep` (the walk read RewritesKeepComments::on() once), else `rewrite(node)`.
template <class Rewrite>
[[gnu::always_inline]] inline auto rewritten_keeping_comments(bool keep, ast::ExprPtr node, Rewrite&& rewrite)
    -> decltype(rewrite(std::move(node))) {
  if (!keep) [[likely]] return rewrite(std::move(node));
  return rewritten_with_comments(std::move(node), rewrite);
}
ast::ExprPtr strip_parens(ast::ExprPtr node);

// The stored text of a literal of the string kinds (plain, national, triple-quoted, escape,
// dollar-quoted, raw); none for other literals and other nodes.
std::optional<std::string_view> string_kind_literal_text(const ast::Expression& node) noexcept;
// A plain string literal's text only ('...' without prefix); none otherwise.
std::optional<std::string_view> plain_string_literal_text(const ast::Expression& node) noexcept;
// A number literal's text; none otherwise.
std::optional<std::string_view> number_literal_text(const ast::Expression& node) noexcept;
// Whether the node is a number literal, negated or in parentheses or not, with a digit other
// than 0 before any exponent.
bool is_nonzero_number_literal(const ast::Expression& node) noexcept;
// Whether the node is a number literal of digits alone: no sign, point or exponent.
bool is_whole_number_literal(const ast::Expression& node) noexcept;
// Whether a regular-expression match's flags (none, or a literal of "i" and "c", the last of
// them winning) ignore case; none for any other flags, which the targets read apart.
std::optional<bool> match_flags_ignore_case(const ast::Expression* flags) noexcept;

// The node itself (not its operands) is a random draw, a call of unknown effect or a subquery.
bool may_draw_another_value(const ast::Expression& node);
// Whether a JSON value may be written more than once: not too large (a rewrite that copies it,
// nested in itself, would grow by a factor at each level), and drawing no other value where
// written again, its JSON calls reading a document alike.
bool json_value_reads_again_alike(const ast::Expression& value);
// The values a conditional chooses among (COALESCE's, IFNULL's and NVL's arguments, a CASE's
// results, IF's two values, NULLIF's first, GREATEST's and LEAST's), an aggregate picks one of (MIN's, MAX's and
// ANY_VALUE's argument, over a window too) and a window takes from another row (FIRST_VALUE's, LAG's and its
// default), each of the expression's own type; nothing for another expression.
std::vector<const ast::Expression*> chosen_values(const ast::Expression& e);
// The chosen values and NULLIF's second operand too: a typed value beside either operand of a NULLIF
// makes the other one of its type (Oracle refuses NULLIF of a date and a number).
std::vector<const ast::Expression*> same_typed_values(const ast::Expression& e);

template <class Variant>
bool is_literal_of(const ast::Expression& node) noexcept {
  const auto* literal = node.try_as<ast::Literal>();
  return node.kind() == ast::Kind::Literal && literal && std::holds_alternative<Variant>(literal->v);
}

}  // namespace trelvane
