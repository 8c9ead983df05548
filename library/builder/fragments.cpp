// The statement templates that SQL text fragments are read through.
#include <memory>
#include <string>

#include "ast/ast_records.h"
#include "builder/constructors.h"
#include "builder/evaluate.h"
#include "builder/fragment_memo.h"
#include "builder/plain_names.h"
#include "core/compound_builders.h"
#include "core/guard.h"
#include "parser/core/parse_entry.h"

namespace trelvane::builder {
namespace {

using namespace ast;

constexpr std::string_view kExpressionTemplate = "SELECT ";
constexpr std::string_view kFromTemplate = "SELECT * FROM ";
constexpr std::string_view kOrderByTemplate = "SELECT * FROM __trelvane_builder__ ORDER BY ";

Result<std::vector<ExprPtr>> parse_guarded(const Dialect& dialect, std::string_view text) {
  return parse_sql_with_guard(dialect, text, default_guard_options_for(dialect.dialect_type));
}

// The SELECT the filled template parses to; `failure` when it gives none.
Result<ExprPtr> parse_template(const Dialect& dialect, std::string_view prefix, std::string_view fragment,
                               std::string_view failure) {
  std::string text;
  text.reserve(prefix.size() + fragment.size());
  text.append(prefix).append(fragment);
  auto statements = parse_guarded(dialect, text);
  if (!statements) return std::move(statements).failure();
  if (statements->empty() || (*statements)[0]->kind() != Kind::Select) return invalid(std::string(failure));
  if (statements->size() > 1) return invalid("SQL fragment holds more than one statement");
  return std::move((*statements)[0]);
}

// Whether nothing but the template's own parts is left in the SELECT once the wanted part
// was taken out.
bool only_template_left(Select& rest) {
  static const Select kNothing{};
  rest.leading_comments.clear();
  return rest == kNothing;
}

bool is_lone_star(const std::vector<ExprPtr>& projections) {
  // Made once and never freed (no node is freed at the process's exit): a star per fragment
  // read would be built and freed only to be compared.
  static const Expression& kStar = *make_star().release();
  return projections.size() == 1 && projections[0]->kind() == Kind::Star && *projections[0] == kStar;
}

bool is_placeholder_table(const std::optional<From>& from) {
  if (!from || from->expressions.size() != 1 || from->expressions[0]->kind() != Kind::Table) return false;
  const TableRef& table = from->expressions[0]->as<TableRef>();
  return table.name.name == "__trelvane_builder__" && !table.schema && !table.alias;
}

// The part `parse` cuts out of the text, or a copy of the one kept for it. The memo lives on
// the heap, made at the first part kept: the module's thread-local block must stay small.
template <class Part, class Parse>
Result<Part> memoized(std::unique_ptr<FragmentMemo<Part>>& memo, const Dialect& dialect, std::string_view text,
                      Parse&& parse) {
  if (memo)
    if (auto kept = memo->find(dialect, text)) return std::move(*kept);
  auto part = parse();
  if (!part) return part;
  if (!memo) memo = std::make_unique<FragmentMemo<Part>>();
  memo->keep(dialect, text, *part);
  return part;
}

Result<Nodes> expression_part(const Dialect& dialect, std::string_view text) {
  auto parsed = parse_template(dialect, kExpressionTemplate, text, "failed to parse SQL expression fragment");
  if (!parsed) return std::move(parsed).failure();
  Select& select = (*parsed)->as<Select>();
  Nodes expressions = std::move(select.expressions);
  select.expressions.clear();
  if (!only_template_left(select)) return invalid("SQL expression fragment holds more than expressions");
  return expressions;
}

Result<Nodes> from_part(const Dialect& dialect, std::string_view text) {
  auto parsed = parse_template(dialect, kFromTemplate, text, "failed to parse FROM fragment");
  if (!parsed) return std::move(parsed).failure();
  Select& select = (*parsed)->as<Select>();
  if (!select.from) return invalid("failed to parse FROM fragment");
  Nodes sources = std::move(select.from->expressions);
  select.from.reset();
  if (!is_lone_star(select.expressions)) return invalid("failed to parse FROM fragment");
  select.expressions.clear();
  if (!only_template_left(select)) return invalid("FROM fragment holds more than table sources");
  return sources;
}

Result<Orderings> order_by_part(const Dialect& dialect, std::string_view text) {
  auto parsed = parse_template(dialect, kOrderByTemplate, text, "failed to parse ORDER BY fragment");
  if (!parsed) return std::move(parsed).failure();
  Select& select = (*parsed)->as<Select>();
  if (!select.order_by) return invalid("failed to parse ORDER BY fragment");
  Orderings items = std::move(select.order_by->expressions);
  select.order_by.reset();
  if (!is_lone_star(select.expressions) || !is_placeholder_table(select.from))
    return invalid("failed to parse ORDER BY fragment");
  select.expressions.clear();
  select.from.reset();
  if (!only_template_left(select)) return invalid("ORDER BY fragment holds more than ordering items");
  return items;
}

Nodes one_node(ExprPtr node) {
  Nodes nodes;
  nodes.push_back(std::move(node));
  return nodes;
}

}  // namespace

Result<Nodes> parse_expression_fragment(const Dialect& dialect, std::string_view text) {
  if (ExprPtr column = read_plain_projection(dialect, text, kExpressionTemplate.size())) return one_node(std::move(column));
  if (ExprPtr comparison = read_plain_comparison(dialect, text, kExpressionTemplate.size()))
    return one_node(std::move(comparison));
  thread_local std::unique_ptr<FragmentMemo<Nodes>> memo [[gnu::tls_model("initial-exec")]];
  return memoized(memo, dialect, text, [&] { return expression_part(dialect, text); });
}

Result<Nodes> parse_from_fragment(const Dialect& dialect, std::string_view text) {
  if (ExprPtr table = read_plain_table(dialect, text, kFromTemplate.size())) return one_node(std::move(table));
  thread_local std::unique_ptr<FragmentMemo<Nodes>> memo [[gnu::tls_model("initial-exec")]];
  return memoized(memo, dialect, text, [&] { return from_part(dialect, text); });
}

Result<ExprPtr> parse_builder_statement(const Dialect& dialect, std::string_view text) {
  auto statements = parse_guarded(dialect, text);
  if (!statements) return std::move(statements).failure();
  if (statements->size() != 1) return invalid("builder SQL must contain exactly one statement");
  return std::move((*statements)[0]);
}

Result<Orderings> parse_order_by_fragment(const Dialect& dialect, InputList& inputs) {
  thread_local std::unique_ptr<FragmentMemo<Orderings>> memo [[gnu::tls_model("initial-exec")]];
  Orderings items;
  for (BuilderInput& input : inputs) {
    if (auto* sql = std::get_if<input::Sql>(&input.v)) {
      if (ExprPtr column = read_plain_column(dialect, sql->text, kOrderByTemplate.size())) {
        items.push_back(plain_ordering(std::move(column)));
        continue;
      }
      auto parsed = memoized(memo, dialect, sql->text, [&] { return order_by_part(dialect, sql->text); });
      if (!parsed) return std::move(parsed).failure();
      for (Ordered& item : *parsed) items.push_back(std::move(item));
      continue;
    }
    auto node = build_builder_root(dialect, input);
    if (!node) return std::move(node).failure();
    if ((*node)->kind() == Kind::Ordered)
      items.push_back(std::move((*node)->as<Ordered>()));
    else
      items.push_back(plain_ordering(std::move(*node)));
  }
  return items;
}

Result<ExprPtr> build_condition(const Dialect& dialect, InputList& inputs) {
  if (inputs.empty()) return invalid("at least one condition is required");
  ExprPtr accumulated;
  for (BuilderInput& input : inputs) {
    auto condition = build_builder_root(dialect, input);
    if (!condition) return std::move(condition).failure();
    accumulated = accumulated ? make_binary_operation(BuilderBinaryOp::And, std::move(accumulated), std::move(*condition))
                              : std::move(*condition);
  }
  return accumulated;
}

}  // namespace trelvane::builder
