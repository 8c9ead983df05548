// The clause writers that several statements share: comment and list helpers, RETURNING,
// OUTPUT, and the property lists of OPTIONS (...), PROPERTIES (...) and TBLPROPERTIES (...).
#include "generator/statements/statement_writers.h"

namespace trelvane::gen {

std::string target_dialect_name(const Generator& g) {
  const auto& target = g.cfg().target_dialect;
  return std::string(target ? dialect_name(*target) : std::string_view("generic"));
}

void write_leading_comments(Generator& g, const std::vector<std::string>& comments) {
  for (const std::string& c : comments) {
    write_comment(g, c);
    g.write_space();
  }
}

Status write_parenthesized_list(Generator& g, const std::vector<ExprPtr>& items) {
  g.write('(');
  if (auto s = generate_list(g, items); !s) return s;
  g.write(')');
  return {};
}

Status write_tuple_elements(Generator& g, const Expression& e, std::string_view separator) {
  if (e.kind() == Kind::Tuple) return generate_list(g, e.as<ast::Tuple>().expressions, separator);
  return generate_child(g, e);
}

Status write_returning_list(Generator& g, const std::vector<ExprPtr>& items) {
  if (items.empty()) return {};
  // Oracle's RETURNING ... INTO targets: one Returning node writes the whole clause.
  if (items.size() == 1 && items.front() && items.front()->kind() == Kind::Returning) {
    g.write_space();
    return generate_child(g, *items.front());
  }
  g.write_space_keyword("RETURNING");
  g.write_space();
  return generate_list(g, items);
}

Status generate_output_clause(Generator& g, const ast::OutputClause& o) {
  g.write_space_keyword("OUTPUT");
  g.write_space();
  if (auto s = generate_list(g, o.columns); !s) return s;
  if (!o.into_table) return {};
  g.write_space_keyword("INTO");
  g.write_space();
  return generate_child(g, *o.into_table);
}

Status write_property_items(Generator& g, const std::vector<ExprPtr>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) g.write(", ");
    if (!items[i]) continue;
    if (auto s = write_property_item(g, *items[i]); !s) return s;
  }
  return {};
}

Status write_property_item(Generator& g, const Expression& item) {
  if (item.kind() != Kind::Eq) return generate_child(g, item);
  const auto& eq = item.as<ast::BinaryOp>();
  if (auto s = generate_optional_child(g, eq.left); !s) return s;
  g.write('=');
  return generate_optional_child(g, eq.right);
}

Status write_property_list_clause(Generator& g, std::string_view keyword, const std::vector<ExprPtr>& items) {
  g.write_keyword(keyword);
  g.write(" (");
  if (auto s = write_property_items(g, items); !s) return s;
  g.write(')');
  return {};
}

Status generate_options_clause(Generator& g, const std::vector<ExprPtr>& items) {
  return write_property_list_clause(g, "OPTIONS", items);
}

Status write_space_child(Generator& g, const ExprPtr& e) {
  if (!e) return {};
  g.write_space();
  return generate_child(g, *e);
}

}  // namespace trelvane::gen
