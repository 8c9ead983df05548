#include "transforms/lateral_views.h"

#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// An UNNEST source EXPLODE can stand for: one numbering its rows (WITH ORDINALITY, WITH OFFSET)
// is left as written, since EXPLODE has no such column.
bool is_unnest_source(const Expression& e) {
  const Expression* unnest = &e;
  if (e.kind() == Kind::Alias) unnest = e.as<Alias>().this_.get();
  if (!unnest || unnest->kind() != Kind::Unnest) return false;
  const UnnestFunc& record = unnest->as<UnnestFunc>();
  return !record.with_ordinality && !record.offset_alias;
}

struct SplitSource {
  std::optional<Identifier> table_alias;
  std::vector<Identifier> column_aliases;
  const UnnestFunc* unnest;
};

SplitSource split_unnest_source(const Expression& source) {
  if (source.kind() == Kind::Alias) {
    const Alias& alias = source.as<Alias>();
    return {alias.alias, alias.column_aliases, &alias.this_->as<UnnestFunc>()};
  }
  const UnnestFunc& unnest = source.as<UnnestFunc>();
  std::optional<Identifier> own;
  if (unnest.alias) own = *unnest.alias;
  return {std::move(own), {}, &unnest};
}

// EXPLODE(x), or INLINE(ARRAYS_ZIP(x, y, ...)) for several arrays.
ExprPtr unnest_to_explode(const UnnestFunc& unnest) {
  if (unnest.expressions.empty()) {
    UnaryFunc explode;
    explode.this_ = unnest.this_;
    return make_node(Kind::Explode, std::move(explode));
  }
  std::vector<ExprPtr> arrays{unnest.this_};
  for (const ExprPtr& e : unnest.expressions) arrays.push_back(e);
  std::vector<ExprPtr> zipped;
  zipped.push_back(make_function_expr("ARRAYS_ZIP", std::move(arrays)));
  return make_function_expr("INLINE", std::move(zipped));
}

// The view's generator keeps the comments written after the source it comes from: those of
// the holders around it and of its alias, which the view has no place for.
ExprPtr exploded_keeping_comments(const Expression& item, const Expression& source, ExprPtr exploded) {
  if (source.kind() == Kind::Alias && !source.as<Alias>().trailing_comments.empty()) {
    Annotated held;
    held.this_ = std::move(exploded);
    held.trailing_comments = source.as<Alias>().trailing_comments;
    exploded = make_node(Kind::Annotated, std::move(held));
  }
  return with_comment_holders_of(item, std::move(exploded));
}

LateralView lateral_view(ExprPtr exploded, std::optional<Identifier> table_alias, std::vector<Identifier> columns) {
  LateralView view;
  view.this_ = std::move(exploded);
  if (table_alias) view.table_alias = std::move(*table_alias);
  view.column_aliases = std::move(columns);
  return view;
}

void explode_in_place(ExprPtr& item) {
  if (item->kind() == Kind::Annotated) return explode_in_place(item->as<Annotated>().this_);
  if (item->kind() == Kind::Unnest) item = unnest_to_explode(item->as<UnnestFunc>());
  else item->as<Alias>().this_ = unnest_to_explode(item->as<Alias>().this_->as<UnnestFunc>());
}

void from_items_to_views(Select& select) {
  if (!select.from || select.from->expressions.empty()) return;
  std::vector<ExprPtr> kept;
  for (ExprPtr& item : select.from->expressions) {
    // A comment after the source goes with the view made of it.
    const Expression& source = without_comments(*item);
    if (!is_unnest_source(source)) {
      kept.push_back(std::move(item));
    } else if (kept.empty()) {
      explode_in_place(item);
      kept.push_back(std::move(item));
    } else {
      SplitSource split = split_unnest_source(source);
      ExprPtr exploded = exploded_keeping_comments(*item, source, unnest_to_explode(*split.unnest));
      select.lateral_views.push_back(
          lateral_view(std::move(exploded), std::move(split.table_alias), std::move(split.column_aliases)));
    }
  }
  select.from->expressions = std::move(kept);
}

// The view of an inner or cross join of an UNNEST source (directly or under LATERAL). The
// comments after the source, or after the UNNEST under LATERAL, go with the view's generator.
std::optional<LateralView> join_view(const Join& join) {
  if (join.kind != JoinKind::Inner && join.kind != JoinKind::Cross) return std::nullopt;
  const Expression& source = without_comments(*join.this_);
  const Lateral* lateral = source.kind() == Kind::Lateral ? &source.as<Lateral>() : nullptr;
  const Expression* held = lateral ? lateral->this_.get() : join.this_.get();
  const Expression* unnest = held ? &without_comments(*held) : nullptr;
  if (!unnest || !is_unnest_source(*unnest)) return std::nullopt;
  SplitSource split = split_unnest_source(*unnest);
  std::optional<Identifier> table_alias = split.table_alias;
  if (lateral && lateral->alias) table_alias = make_identifier(*lateral->alias);
  if (!table_alias) table_alias = make_identifier("unnest");
  std::vector<Identifier> columns;
  if (lateral)
    for (const std::string& name : lateral->column_aliases) columns.push_back(make_identifier(name));
  if (columns.empty()) columns = std::move(split.column_aliases);
  if (columns.empty()) columns.push_back(make_identifier("unnest"));
  ExprPtr exploded = exploded_keeping_comments(*held, *unnest, unnest_to_explode(*split.unnest));
  if (lateral) exploded = with_comment_holders_of(*join.this_, std::move(exploded));
  return lateral_view(std::move(exploded), std::move(table_alias), std::move(columns));
}

void joins_to_views(Select& select) {
  std::vector<Join> kept;
  for (Join& join : select.joins) {
    if (auto view = join_view(join)) select.lateral_views.push_back(std::move(*view));
    else kept.push_back(std::move(join));
  }
  select.joins = std::move(kept);
}

}  // namespace

Result<ExprPtr> unnest_to_lateral_view(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  from_items_to_views(node->as<Select>());
  joins_to_views(node->as<Select>());
  return node;
}

}  // namespace trelvane::transforms
