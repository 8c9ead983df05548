// The columns USING lists and NATURAL joins merge: one "join" use per such join, reading the
// merged column of every source on either side that has it (or may have it).
#include <algorithm>

#include "analysis/column_uses/scope_record.h"
#include "core/node_builders.h"
#include "core/stable_sort.h"
#include "optimizer/analysis_helpers.h"
#include "semantic/names.h"

namespace trelvane::analysis {
namespace {

using JK = ast::JoinKind;

bool is_natural(JK kind) {
  return kind == JK::Natural || kind == JK::NaturalLeft || kind == JK::NaturalRight || kind == JK::NaturalFull;
}

bool columns_unknown(const semantic::SourceColumns& columns) {
  return columns.empty() || std::any_of(columns.begin(), columns.end(),
                                        [](const semantic::SourceColumn& column) { return column.name == "*"; });
}

// The source's columns when they are known, else null.
const semantic::SourceColumns* known_columns(semantic::Resolver& resolver, std::string_view source) {
  auto columns = resolver.source_columns(source);
  if (!columns || columns_unknown(**columns)) return nullptr;
  return *columns;
}

// The column lists of the sources visible on the left of a join, gathered as the joins go:
// the left side is known only while every visible source's columns are.
class LeftColumns {
 public:
  explicit LeftColumns(DialectType dialect) : dialect_(dialect) {}

  // Takes in the sources visible so far; whether the left side is determined.
  bool take_in(semantic::Resolver& resolver, const std::vector<std::string>& visible) {
    for (; taken_ < visible.size() && determined_; ++taken_) {
      const semantic::SourceColumns* columns = known_columns(resolver, visible[taken_]);
      if (!columns) {
        determined_ = false;
        break;
      }
      for (const semantic::SourceColumn& column : *columns)
        names_.insert(semantic::normalize_identifier_name(column.name, dialect_));
    }
    return determined_;
  }
  bool has(std::string_view column) const {
    return names_.contains(semantic::normalize_identifier_name(column, dialect_));
  }

 private:
  DialectType dialect_;
  std::size_t taken_ = 0;
  bool determined_ = true;
  TextSet names_;
};

struct MergedColumn {
  std::string name;
  ast::OptionalSpan span;  // of the USING entry
};

// The right columns the left side also has, by name, each name once.
std::vector<MergedColumn> natural_merged_columns(const semantic::SourceColumns& right, const LeftColumns& left,
                                                 DialectType dialect) {
  std::vector<MergedColumn> merged;
  for (const semantic::SourceColumn& column : right)
    if (left.has(column.name)) merged.push_back({column.name, {}});
  stable_sort_items(merged, {}, &MergedColumn::name);
  auto last = std::unique(merged.begin(), merged.end(), [&](const MergedColumn& a, const MergedColumn& b) {
    return semantic::names_equal_for_dialect(dialect, a.name, b.name);
  });
  merged.erase(last, merged.end());
  return merged;
}

// A candidate is read when it has the column, or may have it.
bool may_provide(semantic::Resolver& resolver, std::string_view source, std::string_view column, DialectType dialect) {
  auto columns = resolver.source_columns(source);
  if (!columns || columns_unknown(**columns)) return true;
  return std::any_of((*columns)->begin(), (*columns)->end(), [&](const semantic::SourceColumn& c) {
    return semantic::names_equal_for_dialect(dialect, c.name, column);
  });
}

void append_merged_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                              const EnclosingRecords* enclosing, const MergedColumn& merged,
                              const std::vector<std::string>& visible, const std::optional<std::string>& target,
                              std::vector<ColumnUseReference>& out) {
  auto read = [&](const std::string& candidate) {
    if (!may_provide(record.resolver(), candidate, merged.name, record.dialect())) return;
    ast::Column column;
    column.name = make_identifier(merged.name);
    column.name.span = merged.span;
    column.table = make_identifier(candidate);
    const ast::ExprPtr node = ast::make_node(ast::Kind::Column, std::move(column));
    const std::size_t from = out.size();
    resolve_column_reference(context, *node, ColumnUseContext::Join, ResolutionScope{record}, enclosing, out);
    for (std::size_t i = from; i < out.size(); ++i) out[i].unqualified = true;
  };
  for (const std::string& candidate : visible) read(candidate);
  if (target) read(*target);
}

std::string using_sql(const QueryAnalysisContext& context, const ScopeAnalysisRecord& record,
                      const std::vector<ast::Identifier>& identifiers) {
  std::string sql = "USING (";
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    if (i > 0) sql += ", ";
    ast::Identifier identifier = make_identifier(identifiers[i].name.str());
    identifier.quoted = identifiers[i].quoted;
    sql += expression_sql_for_dialect(context, record, *ast::make_node(ast::Kind::Identifier, std::move(identifier)));
  }
  sql += ')';
  return sql;
}

// A NATURAL join whose sides cannot be known reads some columns of them, which ones unknown.
ColumnUseReference undetermined_natural_reference() {
  ColumnUseReference reference;
  reference.column = "*";
  reference.unqualified = true;
  reference.confidence = ReferenceConfidence::Unknown;
  reference.source_kind = semantic::SourceKind::Unknown;
  return reference;
}

}  // namespace

void join_using_column_uses(QueryAnalysisContext& context, const ast::Select& select, ScopeAnalysisRecord& record,
                            const EnclosingRecords* enclosing) {
  // Most SELECTs merge no columns: their sources' names are not worth listing.
  if (std::none_of(select.joins.begin(), select.joins.end(),
                   [](const ast::Join& join) { return is_natural(join.kind) || !join.using_.empty(); }))
    return;
  std::vector<std::string> visible;
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions)
      if (auto name = item ? optimizer::introduced_source_name(*item) : std::nullopt)
        visible.push_back(std::move(*name));
  LeftColumns left(record.dialect());
  for (std::size_t i = 0; i < select.joins.size(); ++i) {
    const ast::Join& join = select.joins[i];
    const std::optional<std::string> target =
        join.this_ ? optimizer::introduced_source_name(*join.this_) : std::nullopt;
    const bool natural = is_natural(join.kind);
    if (natural || !join.using_.empty()) {
      std::vector<MergedColumn> merged;
      bool undetermined = false;
      if (natural) {
        const semantic::SourceColumns* right = target ? known_columns(record.resolver(), *target) : nullptr;
        undetermined = !left.take_in(record.resolver(), visible) || !right;
        if (!undetermined) merged = natural_merged_columns(*right, left, record.dialect());
      } else {
        for (const ast::Identifier& identifier : join.using_)
          merged.push_back({identifier.name.str(), identifier.span});
      }
      ColumnUse use;
      use.context = ColumnUseContext::Join;
      use.scope_path = record.scope_path();
      use.expression_path = "joins[" + std::to_string(i) + (natural ? "].natural" : "].using");
      use.expression_sql = natural ? "NATURAL JOIN" : using_sql(context, record, join.using_);
      for (const MergedColumn& column : merged)
        append_merged_references(context, record, enclosing, column, visible, target, use.references);
      if (natural && undetermined) use.references.push_back(undetermined_natural_reference());
      context.column_uses.push_back(std::move(use));
    }
    if (target) visible.push_back(*target);
  }
}

}  // namespace trelvane::analysis
