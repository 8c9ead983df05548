// Lateral aliases: an unqualified name that an earlier projection of the same SELECT defines as
// an alias reads that alias's expression (SELECT a AS b, b + 1 AS c). Each alias's references
// are worked out once per SELECT, with the aliases it reads in turn replaced by theirs, so a
// chain of aliases that each read all earlier ones stays polynomial.
#include <set>

#include "core/stack_growth.h"
#include "lineage/context.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;
using ReferenceKey = std::pair<std::string_view, std::string_view>;  // (qualifier or "\0", column)

ReferenceKey key_of(const ColumnReference& reference) {
  return {reference.table ? reference.table->name.view() : std::string_view("\0", 1), reference.name};
}

const ast::Expression& read_expression(const ast::Expression& projection) {
  if (projection.kind() == K::Alias && projection.as<ast::Alias>().this_) return *projection.as<ast::Alias>().this_;
  return projection;
}

LateralAliases& aliases_of(LineageContext& context, const ast::Select& select) {
  auto [it, made] = context.occasional().lateral_aliases.try_emplace(&select);
  LateralAliases& aliases = it->second;
  if (!made) return aliases;
  aliases.reads.resize(select.expressions.size());
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    const ast::ExprPtr& item = select.expressions[i];
    if (item && item->kind() == K::Alias)
      aliases.first.try_emplace(normalized(item->as<ast::Alias>().alias.name, context.dialect), i);
  }
  return aliases;
}

// The first projection defining the alias an unqualified reference names, if any.
std::optional<std::size_t> alias_named(LineageContext& context, const ast::Select& select,
                                       const ColumnReference& reference) {
  if (reference.table) return std::nullopt;
  const LateralAliases& aliases = aliases_of(context, select);
  if (aliases.first.empty()) return std::nullopt;
  auto it = aliases.first.find(normalized(reference.name, context.dialect));
  if (it == aliases.first.end()) return std::nullopt;
  return it->second;
}

// The alias an unqualified reference at projection `position` reads, if any.
std::optional<std::size_t> alias_before(LineageContext& context, const ast::Select& select,
                                        const ColumnReference& reference, std::size_t position) {
  std::optional<std::size_t> alias = alias_named(context, select, reference);
  return alias && *alias < position ? alias : std::nullopt;
}

// The place of a projection in the SELECT list; a column made to read a name through a star,
// which no projection is, comes after them all.
std::size_t position_of(LineageContext& context, const ast::Select& select, const ast::Expression& projection) {
  auto& positions = aliases_of(context, select).positions;
  if (positions.empty())
    for (std::size_t i = 0; i < select.expressions.size(); ++i) positions.try_emplace(select.expressions[i].get(), i);
  auto found = positions.find(&projection);
  return found == positions.end() ? select.expressions.size() : found->second;
}

const std::vector<ColumnReference>& alias_reads(LineageContext& context, const ast::Select& select, std::size_t alias) {
  LateralAliases& aliases = aliases_of(context, select);
  if (aliases.reads[alias]) return *aliases.reads[alias];
  std::vector<ColumnReference> reads;
  std::set<ReferenceKey> seen;
  auto add = [&](const ColumnReference& reference) {
    if (seen.insert(key_of(reference)).second) reads.push_back(reference);
  };
  const std::vector<ast::NamedWindow>* windows = select.windows.has_value() ? &*select.windows : nullptr;
  for (const ColumnReference& reference : collect_column_references(read_expression(*select.expressions[alias]), windows)) {
    if (auto earlier = alias_before(context, select, reference, alias)) {
      const auto* inner = with_stack_growth([&] { return &alias_reads(context, select, *earlier); });
      for (const ColumnReference& r : *inner) add(r);
    } else {
      add(reference);
    }
  }
  aliases.reads[alias] = std::move(reads);
  return *aliases.reads[alias];
}

}  // namespace

void projection_reads(LineageContext& context, const ast::Select& select, const ast::Expression& projection,
                      std::vector<const ast::Expression*>& queries, std::vector<ColumnReference>& out,
                      std::vector<const ast::Expression*>& stack) {
  std::optional<std::size_t> position;  // found at the first reference that names an alias
  const std::vector<ast::NamedWindow>* windows = select.windows.has_value() ? &*select.windows : nullptr;
  collect_column_references(read_expression(projection), windows, &queries, stack, out);
  // The projection's own references all count, repeats included; those an alias brings in, once.
  // Until a reference reads an alias, the reads are its own, left in `out`.
  std::vector<ColumnReference> reads;
  std::optional<std::set<ReferenceKey>> traced;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const ColumnReference& reference = out[i];
    auto alias = alias_named(context, select, reference);
    if (alias) {
      if (!position) position = position_of(context, select, projection);
      if (*alias >= *position) alias.reset();
    }
    if (!alias) {
      if (traced) {
        traced->insert(key_of(reference));
        reads.push_back(reference);
      }
      continue;
    }
    if (!traced) {
      traced.emplace();
      reads.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i));
      for (const ColumnReference& r : reads) traced->insert(key_of(r));
    }
    for (const ColumnReference& r : alias_reads(context, select, *alias))
      if (traced->insert(key_of(r)).second) reads.push_back(r);
  }
  if (traced) out = std::move(reads);
}

std::vector<ColumnReference> projection_reads(LineageContext& context, const ast::Select& select,
                                              const ast::Expression& projection,
                                              std::vector<const ast::Expression*>& queries) {
  std::vector<ColumnReference> out;
  projection_reads(context, select, projection, queries, out, context.reference_walk);
  return out;
}

}  // namespace trelvane::lineage
