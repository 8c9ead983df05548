/*
 * Works out the output columns of a query from the bottom up, with what is known of each type, and
 * merges the two branches of a set operation column by column. `query_output_column_types` drives
 * the recursion: it keeps results by node and dispatches on the node's kind. A SELECT folds its
 * projections; a set operation computes both branches, pairs their columns and combines each pair.
 * NULLs and string literals stay apart from typed columns until they meet the other branch,
 * because there they can take its type. Types of other projections are mostly read from the
 * annotated tree, so annotation has to come first.
 */
#include "optimizer/set_operation_types.h"

#include <algorithm>

#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "optimizer/annotation_scope.h"
#include "optimizer/type_inference.h"
#include "optimizer/type_unification.h"
#include "semantic/output_names.h"
#include "semantic/scope.h"
#include "semantic/u32_list.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using D = DialectType;
using K = ast::Kind;
using Info = ColumnTypeInfo;
using IK = ColumnTypeInfo::Kind;
using ast::Expression;

constexpr unsigned kMaxQueryDepth = 128;

// These dialects share three rules below: a decimal literal has no precision or scale, a string
// literal takes the type of the other branch, and NULL against NULL is text.
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB};
// Has to include all of `kPostgresLike`, since `decimal_literal_type` tests this set first. In
// other dialects a decimal literal is typed by `projection_type_info`.
constexpr DialectSet kDecimalLiteralDialects{D::PostgreSQL, D::MySQL,       D::Trino,       D::Presto, D::TSQL,
                                             D::Athena,     D::Materialize, D::RisingWave,  D::SingleStore,
                                             D::CockroachDB, D::TiDB,       D::Dune,        D::Fabric};

// The name a column has before any pairing. An expression without an alias gets an empty name, and
// "*" is the mark `aligned_pairs` looks for to refuse pairing by position.
std::string projection_name(const Expression& projection) {
  switch (projection.kind()) {
    case K::Alias: return identifier_sql_text(projection.as<ast::Alias>().alias);
    case K::Column: return identifier_sql_text(projection.as<ast::Column>().name);
    case K::Identifier: return identifier_sql_text(projection.as<ast::Identifier>());
    case K::Star: return "*";
    default: return "";
  }
}

std::optional<DT> cast_target(const Expression& value) {
  switch (value.kind()) {
    case K::Cast:
    case K::TryCast:
    // All three kinds of cast share the `ast::Cast` record.
    case K::SafeCast: return value.as<ast::Cast>().to;
    default: return std::nullopt;
  }
}

// A number literal with a decimal point and no exponent, as the dialect types it.
std::optional<DT> decimal_literal_type(const ast::Literal& literal, D dialect) {
  const auto* number = std::get_if<ast::Literal::Number>(&literal.v);
  if (!number || !kDecimalLiteralDialects.contains(dialect)) return std::nullopt;
  const std::string& text = number->value;
  const auto point = text.find('.');
  // Texts such as 42, 1e5 and 1.5e3 are left to the general literal rule.
  if (point == std::string::npos || text.find_first_of("eE") != std::string::npos) return std::nullopt;
  if (kPostgresLike.contains(dialect)) return DT{DT::Decimal{}};
  // Precision counts all digits, a leading zero included, and scale counts the characters after
  // the point: 12.50 gives precision 4 and scale 2, 0.05 gives 3 and 2. The floor of 1 keeps
  // precision from being zero when there are no digits.
  const auto digits = static_cast<std::uint32_t>(std::ranges::count_if(text, [](char c) { return c >= '0' && c <= '9'; }));
  return DT{DT::Decimal{.precision = std::max<std::uint32_t>(digits, 1),
                        .scale = static_cast<std::uint32_t>(text.size() - point - 1)}};
}

// Picks out NULL, string literals and decimal literals before the general rule, which would
// otherwise give them a plain type or none and lose their ability to adapt to the other branch.
Info branch_info(const Expression& projection, const Expression& value, D dialect) {
  if (value.kind() == K::Null) return Info::null();
  if (const auto* literal = value.try_as<ast::Literal>()) {
    if (const auto* text = std::get_if<ast::Literal::String>(&literal->v)) return Info::text_literal(text->value);
    if (auto decimal = decimal_literal_type(*literal, dialect)) return Info::known(std::move(*decimal));
  }
  return projection_type_info(projection, value, dialect);
}

Info known_canonical(const DT* type, D dialect) {
  // A type that is unknown in some inner part counts as unknown as a whole, so later steps can
  // rely on a known type being complete.
  if (!type || type_contains_unknown(*type)) return Info::unknown();
  return Info::known(canonical_type_for_dialect(*type, dialect));
}

// ---- combining two branches ----

bool is_text_type(const DT& t) { return std::holds_alternative<DT::Char>(t.v) || std::holds_alternative<DT::VarChar>(t.v) ||
                                        std::holds_alternative<DT::String>(t.v) || std::holds_alternative<DT::Text>(t.v) ||
                                        std::holds_alternative<DT::TextWithLength>(t.v); }

bool is_valid_timestamp_text(std::string_view text) {
  while (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  // For 2024-01-31T10:20:30Z the Z is already stripped, and the text splits into 2024-01-31 and
  // 10:20:30. A date alone fails for lack of a separator, and an offset such as +02:00 fails the
  // time check.
  const auto split = text.find_first_of("T ");
  return split != std::string_view::npos && is_valid_date_text(text.substr(0, split)) &&
         is_valid_time_text(text.substr(split + 1));
}

// Says whether a string literal can stand as a value of the other branch's type. Types other than
// these three never fit, so such pairs go on to the common supertype.
bool bigquery_literal_fits(std::string_view text, const DT& t) {
  if (std::holds_alternative<DT::Date>(t.v)) return is_valid_date_text(text);
  if (std::holds_alternative<DT::Time>(t.v)) return is_valid_time_text(text);
  if (std::holds_alternative<DT::Timestamp>(t.v)) return is_valid_timestamp_text(text);
  return false;
}

Info common_or_unknown(const DT& a, const DT& b, D dialect) {
  auto common = common_supertype(a, b, dialect, 1);
  return common ? Info::known(std::move(*common)) : Info::unknown();
}

// The order matters. Text against text gives the dialect's general text type, dropping any length.
// PostgreSQL and its kin then take the other type without looking at the literal, while BigQuery
// first checks that the text fits. Whatever is left treats the literal as ordinary text and looks
// for a common supertype.
Info text_against_known(const std::string& text, const DT& t, D dialect) {
  if (is_text_type(t)) return Info::known(dialect_text_type(dialect));
  if (kPostgresLike.contains(dialect)) return Info::known(t);
  if (dialect == D::BigQuery && bigquery_literal_fits(text, t)) return Info::known(t);
  return common_or_unknown(dialect_text_type(dialect), t, dialect);
}

Info null_against_null(D dialect) {
  if (kPostgresLike.contains(dialect)) return Info::known(DT{DT::Text{}});
  if (dialect == D::DuckDB || dialect == D::TSQL || dialect == D::Fabric) return Info::known(DT{DT::Int{}});
  if (dialect == D::BigQuery) return Info::known(DT{DT::Custom{"INT64"}});
  // Elsewhere the column stays NULL, so an enclosing set operation can still give it a type from
  // its other branch.
  return Info::null();
}

// `other` must not be unknown; `combine_infos` has ruled that out. Once NULL and string literals
// are handled, it is a known type, which is why `other.type` can be dereferenced for ClickHouse.
Info null_against(const Info& other, D dialect) {
  if (other.kind == IK::Null) return null_against_null(dialect);
  // In SQLite, NULL against anything but another NULL leaves the column unknown.
  if (dialect == D::SQLite) return Info::unknown();
  if (other.kind == IK::TextLiteral) return Info::known(dialect_text_type(dialect));
  if (dialect == D::ClickHouse) return Info::known(make_nullable_type(*other.type));
  return other;
}

Info combine_infos(const Info& left, const Info& right, D dialect) {
  // Comes first so that an unknown branch makes the result unknown even against NULL.
  if (left.kind == IK::Unknown || right.kind == IK::Unknown) return Info::unknown();
  if (left.kind == IK::Null) return null_against(right, dialect);
  if (right.kind == IK::Null) return null_against(left, dialect);
  if (left.kind == IK::Known && right.kind == IK::Known) return common_or_unknown(*left.type, *right.type, dialect);
  if (left.kind == IK::TextLiteral && right.kind == IK::TextLiteral) return Info::known(dialect_text_type(dialect));
  // Only one string literal and one known type can reach this point, in either order, so
  // `known.type` is set.
  const Info& text = left.kind == IK::TextLiteral ? left : right;
  const Info& known = left.kind == IK::TextLiteral ? right : left;
  return text_against_known(text.text, *known.type, dialect);
}

// Decides whether the result keeps a cast type as it was written. Both branches must be casts
// whose canonical types are equal, and the combined type must be that same type. The left spelling
// is then returned rather than the canonical form, and an enclosing set operation can compare it
// again.
std::optional<DT> kept_cast_type(const Info& combined, const OutputColumnType* left, const OutputColumnType* right,
                                 D dialect) {
  if (combined.kind != IK::Known || type_contains_unknown(*combined.type)) return std::nullopt;
  if (!left || !right || !left->cast_type || !right->cast_type) return std::nullopt;
  const DT canonical = canonical_type_for_dialect(*left->cast_type, dialect);
  if (!(canonical == canonical_type_for_dialect(*right->cast_type, dialect)) || !(canonical == *combined.type))
    return std::nullopt;
  return left->cast_type;
}

// One output column as positions in the two branches. An empty position means that the branch has
// no such column.
struct Pair {
  std::string name;
  std::optional<std::size_t> left;
  std::optional<std::size_t> right;
};

// Keeps the names and number of the columns passed in and forgets all that was known of their
// types.
std::vector<OutputColumnType> fallback_columns(std::vector<OutputColumnType> columns) {
  for (OutputColumnType& column : columns) {
    column.info = Info::unknown();
    column.cast_type.reset();
  }
  return columns;
}

// Null both for an absent position and for one past the end; `side_info` tells the two apart.
const OutputColumnType* at(const std::vector<OutputColumnType>& columns, std::optional<std::size_t> position) {
  return position && *position < columns.size() ? &columns[*position] : nullptr;
}

Info side_info(const std::vector<OutputColumnType>& columns, std::optional<std::size_t> position) {
  // A column missing from this branch counts as NULL, so the other branch decides its type. A
  // position past the end gives unknown instead.
  if (!position) return Info::null();
  const OutputColumnType* column = at(columns, position);
  return column ? column->info : Info::unknown();
}

bool name_aligned(const Expression& node) {
  return semantic::visit_set_operation(node, [](const auto& op) { return op.by_name || op.corresponding; });
}

// The pairs of branch positions; none when the operation falls back to unknown columns.
std::optional<std::vector<Pair>> aligned_pairs(SetOperationTypeContext& context, const Expression& node,
                                               const std::vector<OutputColumnType>& left,
                                               const std::vector<OutputColumnType>& right) {
  // Working out a BY NAME level's alignment reads all the levels below: it is kept.
  const semantic::SetOpAlignment& alignment = semantic::kept_set_operation_alignment(
      node, context.dialect, [&]() -> semantic::KeptAlignments& { return context.alignments; });
  // Names that cannot be aligned are not reported here: the caller falls back to the left branch's
  // columns with unknown types.
  if (std::holds_alternative<semantic::NameAlignedSetOpError>(alignment)) return std::nullopt;
  std::vector<Pair> pairs;
  if (const auto* entries = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
    for (const semantic::AlignedOutputColumn& entry : *entries)
      pairs.push_back({identifier_sql_text(entry.name), entry.left_index, entry.right_index});
    return pairs;
  }
  // From here columns can only be paired by position. A star stands for an unsettled number of
  // columns, so `SELECT *` against `SELECT a` is refused although both lists have one entry. A
  // name-aligned operation that produced no entries must not be paired by position either.
  const auto is_star = [](const OutputColumnType& c) { return c.name == "*"; };
  if (name_aligned(node) || left.size() != right.size() || std::ranges::any_of(left, is_star) ||
      std::ranges::any_of(right, is_star))
    return std::nullopt;
  // The left branch names the result.
  for (std::size_t i = 0; i < left.size(); ++i) pairs.push_back({left[i].name, i, i});
  return pairs;
}

std::vector<OutputColumnType> subquery_columns(SetOperationTypeContext& context, const ast::Subquery& subquery,
                                               unsigned depth) {
  if (!subquery.this_) return {};
  std::vector<OutputColumnType> columns = query_output_column_types(context, *subquery.this_, depth + 1);
  const std::vector<ast::Identifier>& aliases = subquery.column_aliases;
  // Aliases rename from the left: two aliases over three columns leave the third name alone, and
  // surplus aliases are ignored. `columns` is this call's own copy, so the kept result of the
  // inner query retains its names.
  for (std::size_t i = 0; i < std::min(aliases.size(), columns.size()); ++i)
    columns[i].name = identifier_sql_text(aliases[i]);
  return columns;
}

std::vector<OutputColumnType> compute_columns(SetOperationTypeContext& context, const Expression& node, unsigned depth) {
  const auto inner = [&](const ast::ExprPtr& child) {
    return child ? query_output_column_types(context, *child, depth + 1) : std::vector<OutputColumnType>{};
  };
  switch (node.kind()) {
    case K::Select: {
      std::vector<OutputColumnType> columns;
      fold_set_operation_branch_types(node.as<ast::Select>().expressions, context, columns);
      return columns;
    }
    case K::Union:
    case K::Intersect:
    // Depth is passed on unchanged here and for subqueries, because those functions add one
    // themselves when they descend.
    case K::Except: return set_operation_output_column_types(context, node, depth);
    case K::Subquery: return subquery_columns(context, node.as<ast::Subquery>(), depth);
    case K::Cte: return inner(node.as<ast::Cte>().this_);
    case K::Paren: return inner(node.as<ast::Paren>().this_);
    case K::Annotated: return inner(node.as<ast::Annotated>().this_);
    default: return {};
  }
}

// `month` must be 1 to 12, as it indexes the table.
unsigned days_in_month(std::uint32_t year, std::uint32_t month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::vector<OutputColumnType> query_output_column_types(SetOperationTypeContext& context, const Expression& node,
                                                        unsigned depth) {
  // Tested before the kept results, so a node past the limit gives no columns even if it was
  // computed earlier at a smaller depth. The empty answer is not stored for that node.
  if (depth > kMaxQueryDepth) return {};
  if (auto known = context.columns.find(&node); known != context.columns.end()) return known->second;
  std::vector<OutputColumnType> columns = with_stack_growth([&] { return compute_columns(context, node, depth); });
  // Stored only after the computation, which itself adds entries for the nodes below. The key is
  // the node's address, so the tree must stay alive and in place while the context is used.
  context.columns.insert_or_assign(&node, columns);
  return columns;
}

// For `SELECT 1.5 UNION SELECT NULL` in MySQL, the left column is a decimal with precision 2 and
// scale 1 and the right one is NULL. They pair at position 0, `null_against` returns the left
// type, and no cast is kept because neither side is one.
std::vector<OutputColumnType> set_operation_output_column_types(SetOperationTypeContext& context, const Expression& node,
                                                                unsigned depth) {
  const auto [left, right] = semantic::visit_set_operation(node, [&](const auto& op) {
    const auto branch = [&](const ast::ExprPtr& child) {
      return child ? query_output_column_types(context, *child, depth + 1) : std::vector<OutputColumnType>{};
    };
    return std::pair{branch(op.left), branch(op.right)};
  });
  auto pairs = aligned_pairs(context, node, left, right);
  if (!pairs) return fallback_columns(left);
  std::vector<OutputColumnType> out;
  out.reserve(pairs->size());
  for (Pair& pair : *pairs) {
    Info combined = combine_infos(side_info(left, pair.left), side_info(right, pair.right), context.dialect);
    std::optional<DT> cast = kept_cast_type(combined, at(left, pair.left), at(right, pair.right), context.dialect);
    // `combined` is moved only here, after `kept_cast_type` has read it.
    out.push_back({std::move(pair.name), std::move(cast), std::move(combined)});
  }
  return out;
}

std::vector<std::pair<std::string, DT>> set_operation_column_types(const Expression& node, std::optional<D> dialect) {
  SetOperationTypeContext context(dialect.value_or(D::Generic));
  std::vector<std::pair<std::string, DT>> out;
  // The columns are a copy of what the context keeps, so their names and types can be moved out.
  for (OutputColumnType& column : query_output_column_types(context, node, 0)) {
    switch (column.info.kind) {
      case IK::Known: out.emplace_back(std::move(column.name), std::move(*column.info.type)); break;
      case IK::TextLiteral: out.emplace_back(std::move(column.name), dialect_text_type(context.dialect)); break;
      // NULL columns end up here along with unknown ones: with no enclosing operation left to type
      // them, both are reported as unknown.
      default: out.emplace_back(std::move(column.name), DT{DT::Unknown{}});
    }
  }
  return out;
}

ColumnTypeInfo projection_type_info(const Expression& projection, const Expression& inner, D dialect) {
  if (const auto* function = inner.try_as<ast::Function>(); function && inner.kind() == K::Function) {
    // A function without a rule in this dialect is unknown even if the tree holds a type for it.
    // One with a rule goes on to the stored type.
    if (!function_name_has_rule(*function, dialect)) return Info::unknown();
  } else if (const auto* literal = inner.try_as<ast::Literal>(); literal && inner.kind() == K::Literal) {
    // Literals are typed from the literal itself, not from a type stored in the tree.
    auto type = literal_type(*literal);
    return type ? Info::known(canonical_type_for_dialect(*type, dialect)) : Info::unknown();
  } else if (inner.kind() == K::Boolean) {
    return Info::known(DT{DT::Boolean{}});
  }
  // The type stored on the whole projection wins over the one on the expression inside its alias.
  const DT* stored = inferred_type_of(projection);
  return known_canonical(stored ? stored : inferred_type_of(inner), dialect);
}

void fold_set_operation_branch_types(std::span<const ast::ExprPtr> projections, const SetOperationTypeContext& context,
                                     std::vector<OutputColumnType>& out) {
  for (const ast::ExprPtr& projection : projections) {
    // A null projection takes no position, so the columns after it move up by one.
    if (!projection) continue;
    const Expression* value = projection.get();
    if (const auto* alias = projection->try_as<ast::Alias>(); alias && projection->kind() == K::Alias)
      value = alias->this_.get();
    value = through_wrappers(value);
    if (!value) {
      // A projection with nothing inside still yields a column, which keeps later columns at their
      // positions for pairing.
      out.push_back({projection_name(*projection), std::nullopt, Info::unknown()});
      continue;
    }
    // The name comes from the projection, while the cast is sought in the unwrapped value, so a
    // cast inside an alias or parentheses is still found.
    out.push_back({projection_name(*projection), cast_target(*value), branch_info(*projection, *value, context.dialect)});
  }
}

bool is_valid_date_text(std::string_view text) {
  // Requires the padded form: 2024-1-5 has eight characters and fails.
  if (text.size() != 10) return false;
  auto parts = semantic::parse_u32_list(text, '-');
  if (!parts || parts->size() != 3) return false;
  const auto [year, month, day] = std::tuple{(*parts)[0], (*parts)[1], (*parts)[2]};
  // The month range is checked before `days_in_month` uses it as an index. 2023-02-29 fails
  // because that month has 28 days.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

bool is_valid_time_text(std::string_view text) {
  const auto point = text.find('.');
  // Without a point, `point` is npos and the clock is the whole text.
  const std::string_view clock = text.substr(0, point);
  if (clock.size() != 8) return false;
  auto parts = semantic::parse_u32_list(clock, ':');
  // The ranges start at zero and the numbers are unsigned, so upper bounds are enough. A leap
  // second such as 23:59:60 is refused.
  if (!parts || parts->size() != 3 || (*parts)[0] > 23 || (*parts)[1] > 59 || (*parts)[2] > 59) return false;
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  // At most microseconds: 10:20:30.123456 passes, a seventh digit fails.
  return fraction.size() <= 6 && std::ranges::all_of(fraction, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace trelvane::optimizer
