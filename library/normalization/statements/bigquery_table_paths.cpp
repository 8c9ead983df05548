/*
 * Breaks dotted table names into catalog, schema and name throughout a statement, changing the
 * tree in place. One walk hands each node to `split_in_node`, which splits the table references
 * that node holds. A set shared across the walk carries the FROM items that must stay whole from
 * their Select to the Table case, so a Select has to be visited before its tables.
 */
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "normalization/statements/statement_normalization.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::statements {
namespace {

using namespace ast;

// There is at least one part: text without a dot comes back whole, and "a." gives "a" and an empty
// part.
std::vector<std::string> dotted_parts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.')) {
    parts.emplace_back(text.substr(0, dot));
    text.remove_prefix(dot + 1);
  }
  parts.emplace_back(text);
  return parts;
}

// BigQuery reads `p.d.t` as the path p.d.t, as it reads `p.d`.t or `p`.`d.t`: one quoted name
// elsewhere would be another table. The parts are catalog, schema and name; a path of more
// parts stays as written.
void split_dotted_name(TableRef& table) {
  std::vector<Identifier> parts;
  bool split = false;
  // Collected from catalog to name, so the last part is the table's name whichever identifier held
  // the dots: `p.d`.t gives p, d, t. Each part takes the quoting of the identifier it came from.
  for (const Identifier* whole : {table.catalog ? &*table.catalog : nullptr, table.schema ? &*table.schema : nullptr,
                                  &table.name}) {
    if (!whole) continue;
    std::vector<std::string> texts = dotted_parts(whole->name);
    split = split || texts.size() > 1;
    for (std::string& text : texts)
      parts.push_back(whole->quoted ? make_quoted_identifier(std::move(text)) : make_identifier(std::move(text)));
  }
  // The table is not written before this test, so `a.b`.`c.d`, with four parts, keeps both
  // identifiers. Past it there are two or three parts, which makes the index size - 2 valid.
  if (!split || parts.size() > 3) return;
  table.name = std::move(parts.back());
  table.schema.emplace(std::move(parts[parts.size() - 2]));
  // Two parts can only come from a name that stood alone, so there is no earlier catalog to clear
  // in that case.
  if (parts.size() == 3) table.catalog.emplace(std::move(parts[0]));
}

void split_each(std::vector<TableRef>& tables) {
  for (TableRef& table : tables) split_dotted_name(table);
}

// FROM t, `t.x`: the correlated path the node walk moves to the joins itself.
void keep_correlated_paths(const Select& select, std::unordered_set<const Expression*>& kept) {
  if (!select.from || select.from->expressions.size() < 2) return;
  const Expression& head = *select.from->expressions.front();
  if (head.kind() != Kind::Table) return;
  const std::string& first = head.as<TableRef>().name.name;
  for (std::size_t i = 1; i < select.from->expressions.size(); ++i) {
    const Expression& item = *select.from->expressions[i];
    // An item with a schema is already a qualified path, not a column of the first table.
    if (item.kind() != Kind::Table || item.as<TableRef>().schema) continue;
    const std::string& name = item.as<TableRef>().name.name;
    const std::size_t dot = name.find('.');
    // Only the text before the first dot is compared, ignoring ASCII case: after FROM T, both
    // `t.x` and `t.x.y` are kept. The set holds node addresses, so these nodes must stay where
    // they are during the walk.
    if (dot != std::string::npos && ascii_iequals(std::string_view(name).substr(0, dot), first)) kept.insert(&item);
  }
}

void split_in_node(Expression& node, std::unordered_set<const Expression*>& kept) {
  switch (node.kind()) {
    case Kind::Select: keep_correlated_paths(node.as<Select>(), kept); break;
    case Kind::Table:
      if (!kept.contains(&node)) split_dotted_name(node.as<TableRef>());
      break;
    // From here on the statements hold their tables as `TableRef` fields, not as Table nodes, so
    // each field is split by name. A new statement kind with such fields needs its own case.
    case Kind::CreateTable: {
      auto& create = node.as<CreateTable>();
      split_dotted_name(create.name);
      if (create.clone_source) split_dotted_name(*create.clone_source);
      break;
    }
    case Kind::CreateView: split_dotted_name(node.as<CreateView>().name); break;
    case Kind::DropView: split_dotted_name(node.as<DropView>().name); break;
    case Kind::DropTable: split_each(node.as<DropTable>().names); break;
    case Kind::AlterTable: split_dotted_name(node.as<AlterTable>().name); break;
    case Kind::Truncate: split_dotted_name(node.as<Truncate>().table); break;
    case Kind::Insert: split_dotted_name(node.as<Insert>().table); break;
    case Kind::Update: {
      auto& update = node.as<Update>();
      split_dotted_name(update.table);
      split_each(update.extra_tables);
      break;
    }
    case Kind::Delete: {
      auto& del = node.as<Delete>();
      split_dotted_name(del.table);
      split_each(del.using_);
      split_each(del.tables);
      break;
    }
    default: break;
  }
}

}  // namespace

void split_bigquery_table_paths(Expression& statement) {
  std::unordered_set<const Expression*> kept;
  traversal::change_in_place(
      statement, [](const Expression&) { return true; }, [&](Expression& node) { split_in_node(node, kept); });
}

}  // namespace trelvane::normalization::statements
