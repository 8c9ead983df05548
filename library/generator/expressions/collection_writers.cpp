// Arrays, tuples, structs, subscripts, CASE, lambdas and parentheses.
#include <algorithm>

#include "core/compound_builders.h"
#include "generator/core/text_util.h"
#include "generator/core/call_writer.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"
#include "semantic/struct_field_names.h"
#include "traversal/walks.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Sum of the compact one-line lengths of `items`, for the pretty width rules.
Result<std::size_t> measured_length(const Generator& g, const std::vector<const Expression*>& items) {
  std::size_t total = 0;
  for (const Expression* e : items) {
    if (!e) continue;
    auto text = generate_to_string_default_config(g, *e);
    if (!text) return std::unexpected(std::move(text.error()));
    total += text->size();
  }
  return total;
}

// ClickHouse keeps a tuple of one as (x,), which it reads as a tuple and (x) as x itself.
bool keeps_tuple_of_one(const Generator& g) { return g.target_is(D::ClickHouse); }

}  // namespace

bool holds_parenthesized_expression(const ast::Subquery& s) {
  const Expression* inner = s.this_.get();
  if (!inner || s.lateral || is_query_node(*inner)) return false;
  switch (inner->kind()) {
    // Statements and VALUES in parentheses read back as the subquery they are.
    case Kind::Merge: case Kind::Subquery: case Kind::Values: case Kind::Command: return false;
    default: return true;
  }
}

// Elsewhere a tuple of one is written as parentheses around its item, which is what it reads
// back as; a subquery opens with its own parenthesis unless it is LATERAL.
bool written_as_paren(const Generator& g, const Expression* e) {
  if (!e) return false;
  // A holder of comments is written as what it holds, its comments after it.
  if (e->kind() == Kind::Annotated) return written_as_paren(g, e->as<ast::Annotated>().this_.get());
  if (e->kind() == Kind::Tuple) return e->as<ast::Tuple>().expressions.size() == 1 && !keeps_tuple_of_one(g);
  if (e->kind() == Kind::Subquery) return !e->as<ast::Subquery>().lateral;
  return e->kind() == Kind::Paren;
}

Status generate_array(Generator& g, const ast::Array& a) {
  constexpr DialectSet kPropagates =
      dialects({D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks});
  std::optional<std::vector<ExprPtr>> propagated;
  const std::vector<ExprPtr>* items = &a.expressions;
  if (g.target_in(kPropagates) && a.expressions.size() >= 2) {
    propagated = semantic::propagate_struct_field_names(a.expressions, semantic::kWriterStructNaming);
    if (propagated) items = &*propagated;
  }
  const ArraySpelling spelling = array_literal_spelling(g, true);
  if (spelling.keyword) g.write_keyword("ARRAY");
  g.write(spelling.parentheses ? '(' : '[');
  if (auto s = generate_list(g, *items); !s) return s;
  g.write(spelling.parentheses ? ')' : ']');
  return {};
}

Status generate_tuple(Generator& g, const ast::Tuple& t) {
  const auto& items = t.expressions;
  if (items.size() == 2 && items[1] && items[1]->kind() == Kind::TableAlias) {
    if (items[0])
      if (auto s = generate_child(g, *items[0]); !s) return s;
    g.write_space_keyword("AS");
    g.write_space();
    return generate_child(g, *items[1]);
  }
  if (items.size() == 1 && !keeps_tuple_of_one(g)) return write_parenthesized(g, items[0].get());
  bool broken = false;
  if (g.pretty() && items.size() >= 2) {
    std::vector<const Expression*> parts;
    for (const ExprPtr& e : items) parts.push_back(e.get());
    auto length = measured_length(g, parts);
    if (!length) return std::unexpected(std::move(length.error()));
    broken = *length > g.cfg().max_text_width;
  }
  if (!broken) {
    g.write('(');
    if (auto s = generate_list(g, items); !s) return s;
    g.write(items.size() == 1 ? ",)" : ")");
    return {};
  }
  g.write('(');
  g.write_newline();
  if (auto s = write_indented_lines(g, items, [&](const ExprPtr& e) { return generate_optional_child(g, e); }); !s)
    return s;
  g.write_newline();
  g.write_indent();
  g.write(')');
  return {};
}

Status write_clickhouse_tuple(Generator& g, const std::vector<const ExprPtr*>& values, bool names_given) {
  if (names_given)
    if (auto s = report_unsupported(g, "struct field names, which ClickHouse's tuple() keeps by position only"); !s) return s;
  CallWriter call = CallWriter::verbatim(g, "tuple");
  for (const ExprPtr* value : values) call.arg(*value);
  return call.close();
}

Status generate_struct(Generator& g, const ast::Struct& st) {
  auto key = [&](std::size_t k) {
    const auto& name = std::get<0>(st.fields[k]);
    write_string_literal(g, name ? *name : "_" + std::to_string(k));
  };
  auto value = [&](std::size_t k) -> Status {
    const ExprPtr& v = std::get<1>(st.fields[k]);
    return v ? generate_child(g, *v) : Status{};
  };
  if (g.target_is(D::Snowflake)) {
    // Laid out as the call it reads back as.
    CallWriter call(g, "OBJECT_CONSTRUCT");
    for (std::size_t k = 0; k < st.fields.size(); ++k) {
      const auto& name = std::get<0>(st.fields[k]);
      call.string_arg(name ? *name : "_" + std::to_string(k)).arg(std::get<1>(st.fields[k]));
    }
    return call.close();
  }
  if (g.target_is(D::ClickHouse)) {
    std::vector<const ExprPtr*> values;
    for (const auto& field : st.fields) values.push_back(&std::get<1>(field));
    const bool named = std::ranges::any_of(st.fields, [](const auto& field) { return std::get<0>(field).has_value(); });
    return write_clickhouse_tuple(g, values, named);
  }
  if (g.cfg().struct_brace_literal) {
    g.write('{');
    for (std::size_t k = 0; k < st.fields.size(); ++k) {
      if (k > 0) g.write(", ");
      key(k);
      g.write(": ");
      if (auto s = value(k); !s) return s;
    }
    g.write('}');
    return {};
  }
  // These targets have no value made of named fields: the text is the nearest form, and noted.
  if (g.target_in(dialects({D::PostgreSQL, D::CockroachDB, D::Redshift, D::Materialize, D::RisingWave, D::MySQL,
                            D::TiDB, D::SingleStore, D::SQLite, D::TSQL, D::Fabric, D::Oracle, D::Exasol, D::Tableau})))
    if (auto s = report_unsupported(g, "a struct value, which the target has no type for"); !s) return s;
  // STRUCT(value AS name), as every reader of the form takes it.
  g.write_keyword("STRUCT");
  g.write('(');
  for (std::size_t k = 0; k < st.fields.size(); ++k) {
    if (k > 0) g.write(", ");
    const auto& name = std::get<0>(st.fields[k]);
    auto write_name = [&] {
      const bool plain = !name->empty() && !ascii_digit(name->front()) &&
                         std::all_of(name->begin(), name->end(),
                                     [](char c) { return ascii_alpha(c) || ascii_digit(c) || c == '_'; });
      if (plain) g.write(*name);
      else write_quoted_identifier(g, *name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
    };
    if (auto s = value(k); !s) return s;
    if (name) {
      g.write_space_keyword("AS");
      g.write_space();
      write_name();
    }
  }
  g.write(')');
  return {};
}

namespace {

// An extraction written as its operator binds looser than a subscript; written as a call it
// needs no parentheses, which would read back as a node of their own.
bool arrow_extraction(const Generator& g, const Expression& e, bool scalar_too) {
  if (e.kind() == Kind::JsonExtract || (scalar_too && e.kind() == Kind::JsonExtractScalar))
    return writes_json_arrow(g, e.as<ast::JsonExtractFunc>());
  return false;
}

SqlError vertica_subscript_refusal() {
  return SqlError::unsupported("array index and bound semantics when targeting Vertica", "vertica");
}

// PostgreSQL's family subscripts a column, a parameter or a subscript alone: a call's result or
// an array's constructor is put in parentheses first.
bool subscripted_in_parentheses(const Generator& g, const Expression& base) {
  if (!g.target_in(dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB}))) return false;
  const Expression* value = &base;
  while (value->kind() == Kind::Annotated && value->as<ast::Annotated>().this_) value = value->as<ast::Annotated>().this_.get();
  switch (value->kind()) {
    case Kind::Column: case Kind::Identifier: case Kind::Subscript: case Kind::ArraySlice: case Kind::Paren:
    case Kind::Placeholder: case Kind::Parameter: return false;
    default: return true;
  }
}

Status write_subscripted(Generator& g, const ExprPtr& base, bool scalar_too) {
  if (!base) return {};
  const bool paren = arrow_extraction(g, *base, scalar_too) || subscripted_in_parentheses(g, *base);
  // Pretty text lays the parentheses out as those it reads back.
  if (paren && g.pretty()) return generate_child(g, *make_paren(copy_node(*base)));
  if (paren) g.write('(');
  if (auto s = generate_child(g, *base); !s) return s;
  if (paren) g.write(')');
  return {};
}

}  // namespace

Status generate_subscript(Generator& g, const ast::Subscript& s) {
  if (g.target_is(D::Vertica)) return std::unexpected(vertica_subscript_refusal());
  if (auto r = write_subscripted(g, s.this_, false); !r) return r;
  g.write('[');
  if (s.index)
    if (auto r = generate_child(g, *s.index); !r) return r;
  g.write(']');
  return {};
}

Status generate_array_slice(Generator& g, const ast::ArraySlice& s) {
  if (g.target_is(D::Vertica)) return std::unexpected(vertica_subscript_refusal());
  if (auto r = write_subscripted(g, s.this_, true); !r) return r;
  g.write('[');
  if (s.start)
    if (auto r = generate_child(g, *s.start); !r) return r;
  g.write(':');
  if (s.end)
    if (auto r = generate_child(g, *s.end); !r) return r;
  g.write(']');
  return {};
}

namespace {

// ":" and the part after it: "::" reads as a cast, so an empty part before the step's colon and
// a part that starts with a colon (a :name parameter) are kept apart from the colon by a blank.
Status write_slice_part(Generator& g, const Expression* part, bool colon_follows) {
  g.write(':');
  const std::size_t at = g.output.size();
  if (part)
    if (auto r = generate_child(g, *part); !r) return r;
  if (g.output.size() == at && colon_follows) g.write_space();
  else if (g.output.size() > at && g.output[at] == ':') g.output.insert(at, 1, ' ');
  return {};
}

}  // namespace

// A named argument (ClickHouse's IF(a => b, c)) reads only among a call's arguments: the operand
// of a form that is no call is noted.
Status note_named_operands(Generator& g, std::initializer_list<const Expression*> operands) {
  for (const Expression* operand : operands)
    if (operand && operand->kind() == Kind::NamedArgument)
      return report_unsupported(g, "a named argument outside a call is not supported in " + target_dialect_name(g));
  return {};
}

Status generate_slice(Generator& g, const ast::Slice& s) {
  if (s.this_)
    if (auto r = generate_child(g, *s.this_); !r) return r;
  if (auto r = write_slice_part(g, s.expression.get(), s.step != nullptr); !r) return r;
  return s.step ? write_slice_part(g, s.step.get(), false) : Status{};
}

namespace {

const Expression* piece(const ExprPtr& e) { return e.get(); }
const Expression* piece(const Expression* e) { return e; }

// The CASE layout, for CASE nodes and for the IF calls written as CASE, which read back as CASE
// nodes: one line when the pieces fit, else WHEN, THEN and ELSE each on a line of their own.
template <class Whens>
Status write_case_form(Generator& g, const Expression* operand, const Whens& whens, const Expression* else_,
                       const ast::CommentList* comments) {
  for (const auto& [cond, result] : whens)
    if (auto s = note_named_operands(g, {piece(cond), piece(result)}); !s) return s;
  if (auto s = note_named_operands(g, {operand, else_}); !s) return s;
  bool multi_line = false;
  if (g.pretty()) {
    // Measure the compact pieces; the blanks between them are not counted.
    std::vector<const Expression*> parts{operand};
    for (const auto& [cond, result] : whens) {
      parts.push_back(piece(cond));
      parts.push_back(piece(result));
    }
    parts.push_back(else_);
    auto length = measured_length(g, parts);
    if (!length) return std::unexpected(std::move(length.error()));
    std::size_t words = 4 /* CASE */ + 3 /* END */ + (operand ? 1 : 0) + std::size(whens) * 10 + (else_ ? 5 : 0);
    multi_line = g.cfg().max_text_width < *length + words;
  }
  auto separator = [&] {
    if (multi_line) {
      g.write_newline();
      g.write_indent();
    } else {
      g.write_space();
    }
  };
  g.write_keyword("CASE");
  // After END the comment would read back as the next token's; here it stays the CASE's.
  if (comments) write_trailing_comments(g, *comments);
  if (operand) {
    g.write_space();
    if (auto s = generate_child(g, *operand); !s) return s;
  }
  if (multi_line) ++g.indent_level;
  for (const auto& [cond, result] : whens) {
    separator();
    g.write_keyword("WHEN");
    g.write_space();
    if (piece(cond))
      if (auto s = generate_child(g, *piece(cond)); !s) return s;
    separator();
    g.write_keyword("THEN");
    g.write_space();
    if (piece(result))
      if (auto s = generate_child(g, *piece(result)); !s) return s;
  }
  if (else_) {
    separator();
    g.write_keyword("ELSE");
    g.write_space();
    if (auto s = generate_child(g, *else_); !s) return s;
  }
  if (multi_line) --g.indent_level;
  separator();
  g.write_keyword("END");
  return {};
}

}  // namespace

Status generate_case(Generator& g, const ast::Case& c) {
  return write_case_form(g, c.operand.get(), c.whens, c.else_.get(), &c.comments);
}

Status write_if_as_case(Generator& g, const Expression* condition, const Expression* then, const Expression* otherwise) {
  const std::pair<const Expression*, const Expression*> whens[] = {{condition, then}};
  return write_case_form(g, nullptr, whens, otherwise, nullptr);
}

namespace {

Status write_lambda_parameters(Generator& g, const std::vector<ast::Identifier>& params, bool parenthesize) {
  if (parenthesize) g.write('(');
  if (auto s = generate_identifier_list(g, params); !s) return s;
  if (parenthesize) g.write(')');
  return {};
}

Status write_lambda_body(Generator& g, const ast::LambdaExpr& l) {
  if (!l.body) return {};
  // ClickHouse needs the parameters of a nested lambda in parentheses.
  if (g.target_is(D::ClickHouse) && l.body->kind() == Kind::Lambda) {
    const auto& inner = l.body->as<ast::LambdaExpr>();
    if (auto s = write_lambda_parameters(g, inner.parameters, true); !s) return s;
    g.write(" -> ");
    return inner.body ? generate_child(g, *inner.body) : Status{};
  }
  return generate_child(g, *l.body);
}

}  // namespace

Status generate_lambda(Generator& g, const ast::LambdaExpr& l) {
  // These dialects have no lambdas: the arrow would read as an operator there, or not at all.
  constexpr auto kWithoutLambdas = dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::CockroachDB, D::MySQL,
                                             D::TiDB, D::SingleStore, D::SQLite, D::BigQuery, D::TSQL, D::Fabric,
                                             D::Oracle, D::Teradata, D::Hive, D::Exasol, D::Tableau, D::RisingWave});
  if (g.target_in(kWithoutLambdas))
    if (auto s = report_unsupported(g, "Lambdas are not supported in " + std::string(dialect_name(*g.cfg().target_dialect)));
        !s)
      return s;
  const bool typed = std::ranges::any_of(l.parameter_types, [](const auto& t) { return t.has_value(); });
  // DuckDB refuses the arrow form, and a lambda read in the keyword form keeps it.
  if (g.target_is(D::DuckDB) || l.colon) {
    // DuckDB's lambdas take no parameter types: a type left here would be lost.
    if (typed) return std::unexpected(SqlError::unsupported("a lambda with typed parameters", "duckdb"));
    g.write_keyword("LAMBDA");
    g.write_space();
    if (auto s = write_lambda_parameters(g, l.parameters, false); !s) return s;
    g.write(" : ");
  } else if (typed) {
    // Typed parameters: x INT -> body.
    if (l.parameters.size() != 1) g.write('(');
    for (std::size_t i = 0; i < l.parameters.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_identifier(g, l.parameters[i]); !s) return s;
      if (i < l.parameter_types.size() && l.parameter_types[i]) {
        g.write_space();
        if (auto s = generate_data_type(g, *l.parameter_types[i]); !s) return s;
      }
    }
    if (l.parameters.size() != 1) g.write(')');
    g.write(" -> ");
  } else {
    const std::size_t start = g.output.size();
    if (auto s = write_lambda_parameters(g, l.parameters, l.parameters.size() != 1); !s) return s;
    const std::size_t end = g.output.size();
    g.write(" -> ");
    // A name before -> and a string reads as a JSON path: the one parameter takes parentheses.
    if (auto s = write_lambda_body(g, l); !s) return s;
    if (l.parameters.size() == 1 && end + 4 < g.output.size() && g.output[end + 4] == '\'') {
      g.output.insert(end, 1, ')');
      g.output.insert(start, 1, '(');
    }
    return {};
  }
  return write_lambda_body(g, l);
}

Status write_parenthesized(Generator& g, const Expression* inner) {
  // Parentheses around parentheses stay on one line in pretty mode: at a statement's start
  // "((" reads back as nested subqueries, which are written that way, so only the innermost
  // pair opens a block.
  const bool block = g.pretty() && !written_as_paren(g, inner);
  open_parenthesized(g, block);
  if (inner)
    if (auto s = generate_child(g, *inner); !s) return s;
  close_parenthesized(g, block);
  return {};
}

Status write_postfix_operand(Generator& g, const Expression& operand) {
  const Kind k = operand.kind();
  if (k == Kind::Literal || k == Kind::Identifier || k == Kind::Column || k == Kind::Paren) return generate_child(g, operand);
  return write_parenthesized(g, &operand);
}

namespace {

// A value named inside an item, (a + 1 AS one) + 1: only ClickHouse reads a name there.
const ast::Alias* named_operand(const Generator& g, const ast::Paren& p) {
  if (!p.this_ || p.this_->kind() != Kind::Alias || !g.has_target()) return nullptr;
  const auto& source = g.cfg().source_dialect;
  if (g.target_in(dialects({D::ClickHouse, D::Generic})) || (source && g.target_is(*source))) return nullptr;
  const auto& a = p.this_->as<ast::Alias>();
  const bool value = a.this_ && a.column_aliases.empty() && !is_query_node(*a.this_) && a.this_->kind() != Kind::Table;
  return value ? &a : nullptr;
}

// Whether a column of the statement is called by the name, as a later item may call a value
// named inside an earlier one.
bool name_called_in_statement(const Generator& g, const ast::Identifier& name) {
  return g.root && traversal::any_node_of(*g.root, KindSet{Kind::Column}, [&](const Expression& e) {
           const auto& c = e.as<ast::Column>();
           return !c.table && ascii_iequals(c.name.name, name.name);
         });
}

}  // namespace

Status generate_paren(Generator& g, const ast::Paren& p) {
  // The value alone where nothing calls it by its name; else the name is kept and noted.
  if (const ast::Alias* named = named_operand(g, p)) {
    if (!name_called_in_statement(g, named->alias)) {
      if (auto s = write_parenthesized(g, named->this_.get()); !s) return s;
      write_trailing_comments(g, named->pre_alias_comments);
      write_trailing_comments(g, named->trailing_comments);
      write_trailing_comments(g, p.trailing_comments);
      return {};
    }
    if (auto s = report_unsupported(g, "a name given to a value inside an item is not supported in " + target_dialect_name(g)); !s)
      return s;
  }
  if (auto s = write_parenthesized(g, p.this_.get()); !s) return s;
  write_trailing_comments(g, p.trailing_comments);
  return {};
}

}  // namespace trelvane::gen
