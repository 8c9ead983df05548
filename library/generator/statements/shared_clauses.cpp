// The clause writers that several statements share: comment and list helpers, RETURNING,
// OUTPUT, and the property lists of OPTIONS (...), PROPERTIES (...) and TBLPROPERTIES (...).
#include <algorithm>
#include <optional>

#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

namespace {

struct NamePart {
  std::string text;
  bool quoted;
};

// "a"."b""c".d into its parts; nothing when the text is no list of parts.
std::optional<std::vector<NamePart>> split_dotted_name(std::string_view text) {
  std::vector<NamePart> parts;
  std::size_t i = 0;
  for (;;) {
    NamePart part{"", false};
    if (i < text.size() && text[i] == '"') {
      part.quoted = true;
      bool closed = false;
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          part.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          part.text += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      const std::size_t dot = std::min(text.find('.', i), text.size());
      part.text = std::string(text.substr(i, dot - i));
      i = dot;
      if (part.text.empty() || part.text.find('"') != std::string::npos) return std::nullopt;
    }
    parts.push_back(std::move(part));
    if (i == text.size()) return parts;
    if (text[i] != '.' || ++i == text.size()) return std::nullopt;
  }
}

}  // namespace

Status write_dotted_name_text(Generator& g, const ast::Identifier& name, bool upper) {
  std::optional<std::vector<NamePart>> parts;
  if (!name.quoted) parts = split_dotted_name(name.name);
  if (!parts) {
    ast::Identifier whole = name;
    whole.quoted = true;
    return generate_identifier(g, whole);
  }
  for (std::size_t i = 0; i < parts->size(); ++i) {
    NamePart& part = (*parts)[i];
    if (i > 0) g.write('.');
    if (!part.quoted && part.text == "*") {
      g.write('*');
      continue;
    }
    ast::Identifier id;
    id.quoted = part.quoted || !is_plain_word(part.text);
    id.name = upper && !part.quoted ? ascii_uppered(part.text) : std::move(part.text);
    if (auto s = generate_identifier(g, id); !s) return s;
  }
  write_trailing_comments(g, name.trailing_comments);
  return {};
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
  // MySQL's statements give back no rows (MariaDB's RETURNING is its own): the clause is left out.
  if (g.target_is(DialectType::MySQL) && !g.source_is(DialectType::MySQL))
    return report_unsupported(g, "RETURNING is not supported in " + target_dialect_name(g));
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

// Doris and StarRocks read property keys and values as strings only: a double-quoted text that
// their reader kept as a quoted name is written as the string it stands for.
Status write_property_side(Generator& g, const ExprPtr& side) {
  if (side && g.target_in(dialects({DialectType::Doris, DialectType::StarRocks})) && side->kind() == Kind::Column) {
    const auto& column = side->as<ast::Column>();
    if (column.name.quoted && !column.table) {
      write_string_literal(g, column.name.name);
      return {};
    }
  }
  return generate_optional_child(g, side);
}

Status write_property_item(Generator& g, const Expression& item) {
  if (item.kind() != Kind::Eq) return generate_child(g, item);
  const auto& eq = item.as<ast::BinaryOp>();
  if (auto s = write_property_side(g, eq.left); !s) return s;
  g.write('=');
  if (auto s = write_property_side(g, eq.right); !s) return s;
  // key=value is written without blanks: the comments around "=" go after the value, where
  // they read back.
  write_trailing_comments(g, eq.left_comments);
  write_trailing_comments(g, eq.operator_comments);
  write_trailing_comments(g, eq.trailing_comments);
  return {};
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
