// The statement templates that SQL text fragments are read through.
#include <algorithm>
#include <memory>
#include <string>

#include "ast/ast_records.h"
#include "builder/constructors.h"
#include "builder/evaluate.h"
#include "builder/fragment_memo.h"
#include "builder/plain_names.h"
#include "core/compound_builders.h"
#include "core/guard.h"
#include "core/text_case.h"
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

// Whether the text holds a word that only an ordering item reads (ASC, NULLS, WITH FILL, USING).
bool has_ordering_word(std::string_view text) {
  constexpr std::string_view kWords[] = {"ASC", "DESC", "NULLS", "WITH", "FILL", "USING"};
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && letter(text[end])) ++end;
    if (end == at) {
      ++at;
      continue;
    }
    for (std::string_view w : kWords)
      if (ascii_iequals(text.substr(at, end - at), w)) return true;
    at = end;
  }
  return false;
}

// The kinds a lone ordering expression is read through the select list's template with: every
// range in such a tree is a column's (or its names'), which `shift_ranges` moves.
constexpr Kind kShiftableKinds[] = {Kind::Column, Kind::Literal, Kind::Paren, Kind::Neg, Kind::Add, Kind::Sub,
                                    Kind::Mul,    Kind::Div,     Kind::Mod,   Kind::Eq,  Kind::Neq, Kind::Lt,
                                    Kind::Lte,    Kind::Gt,      Kind::Gte};

void shift_range(OptionalSpan& span, std::uint64_t by) {
  if (!span) return;
  Span moved = *span;
  moved.start += by;
  moved.end += by;
  moved.column += by;  // one line: the text holds no line break
  span = moved;
}

// Moves every range of the tree by `by` bytes, as the text would stand that much further into
// its template; false, with nothing moved, when a node could hold a range of another kind.
bool shift_ranges(Expression& root, std::uint64_t by) {
  std::vector<Expression*> nodes{&root};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Expression& node = *nodes[i];
    if (std::ranges::find(kShiftableKinds, node.kind()) == std::end(kShiftableKinds)) return false;
    if (node.kind() == Kind::Paren || node.kind() == Kind::Neg) {
      nodes.push_back(node.kind() == Kind::Paren ? node.as<Paren>().this_.get() : node.as<UnaryOp>().this_.get());
    } else if (node.kind() != Kind::Column && node.kind() != Kind::Literal) {
      nodes.push_back(node.as<BinaryOp>().left.get());
      nodes.push_back(node.as<BinaryOp>().right.get());
    }
  }
  for (Expression* node : nodes) {
    if (node->kind() != Kind::Column) continue;
    Column& column = node->as<Column>();
    shift_range(column.span, by);
    shift_range(column.name.span, by);
    if (column.table) shift_range(column.table->span, by);
  }
  return true;
}

// An ordering item without a direction, one line without comments or ordering words, read
// through the select list's shorter template and its ranges moved to where the ORDER BY
// template puts them: the very tree that template gives, for a tree of columns, numbers and
// operators. Anything else goes through the ORDER BY template.
ExprPtr read_lone_expression(const Dialect& dialect, std::string_view text) {
  if (text.find_first_of("\n\r#") != std::string_view::npos || text.find("--") != std::string_view::npos ||
      text.find("/*") != std::string_view::npos || has_ordering_word(text))
    return nullptr;
  auto parsed = parse_expression_fragment(dialect, text);
  if (!parsed || parsed->size() != 1) return nullptr;
  if (!shift_ranges(*parsed->front(), kOrderByTemplate.size() - kExpressionTemplate.size())) return nullptr;
  return std::move(parsed->front());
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
      if (ExprPtr expression = read_lone_expression(dialect, sql->text)) {
        items.push_back(plain_ordering(std::move(expression)));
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
