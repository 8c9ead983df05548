// Arrays, lists, maps and structs with their target forms, UNNEST with its ordinality tail,
// and the XML constructors.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "semantic/struct_field_names.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Writes the items between a pair of brackets, on one line or, when broken, one item to a line and
// one level deeper. The broken form ends with a newline and the outer indent, so the closing
// bracket the caller writes next lines up with the line that opened the list.
Status write_elements(Generator& g, const std::vector<ExprPtr>& items, bool broken) {
  if (!broken) return generate_list(g, items);
  g.write_newline();
  ++g.indent_level;
  for (std::size_t i = 0; i < items.size(); ++i) {
    g.write_indent();
    if (auto s = generate_optional_child(g, items[i]); !s) {
      // The early return has to undo the deeper indent as well, or text written after the failure
      // would keep it.
      --g.indent_level;
      return s;
    }
    if (i + 1 < items.size()) g.write(',');
    g.write_newline();
  }
  --g.indent_level;
  g.write_indent();
  return {};
}

}  // namespace

// Picks the two parts of an array's spelling: whether a keyword comes first, and whether
// parentheses replace square brackets. For a source [1, 2], Spark gets {true, true}, so ARRAY(1,
// 2); DuckDB gets {false, false}, so [1, 2]; Trino gets {true, false}, so ARRAY[1, 2].
ArraySpelling array_literal_spelling(const Generator& g, bool bracket_notation) {
  // The targets that read an array of listed values as [...] and as ARRAY(...) (Redshift's of
  // SUPER values); the others read ARRAY[...] (the Trino family reads nothing else). Bare
  // brackets are written where the source wrote them, or where ARRAY[...] is not read.
  constexpr DialectSet kBracketArrays =
      dialects({D::DuckDB, D::Snowflake, D::ClickHouse, D::BigQuery, D::StarRocks, D::Doris, D::DataFusion});
  constexpr DialectSet kCallArrays = dialects({D::Hive, D::Spark, D::Databricks, D::HANA, D::Redshift});
  // Tested first because the call form wins over the source's own notation: Hive gets ARRAY(...)
  // for a bracketed source too. With no target, or the generic one, just a bracketed source takes
  // this form; an array without bracket notation falls through to the last line and gets
  // ARRAY[...].
  if (g.target_in(kCallArrays) || (bracket_notation && (!g.has_target() || g.target_generic()))) return {true, true};
  if (bracket_notation) return {!g.target_in(kBracketArrays), false};
  return {!g.target_in(dialects({D::Doris, D::DataFusion})), false};
}

namespace {

Status write_array_func(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::ArrayConstructor>();
  // Declared at this level because items may point into it: the rewritten list has to live until
  // the elements are written.
  std::optional<std::vector<ExprPtr>> propagated;
  const std::vector<ExprPtr>* items = &a.expressions;
  if (a.expressions.size() >= 2 && g.target_in(dialects({D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks}))) {
    propagated = semantic::propagate_struct_field_names(a.expressions, semantic::kWriterStructNaming);
    if (propagated) items = &*propagated;
  }
  bool broken = false;
  // Measures the items after the field names were filled in, so that added names count. The
  // keyword and brackets are not part of the length, and a list of exactly max_text_width stays on
  // one line: with a limit of 80, a length of 81 breaks.
  if (g.pretty() && !items->empty()) {
    auto length = compact_length(g, *items);
    if (!length) return std::unexpected(std::move(length.error()));
    broken = *length > g.cfg().max_text_width;
  }
  // The checks below can turn these two flags on but not off, and must run before the first
  // character is written.
  auto [keyword, parentheses] = array_literal_spelling(g, a.bracket_notation);
  // BigQuery's array of a query's rows is ARRAY(SELECT ...).
  if (!a.bracket_notation && g.target_is(D::BigQuery) &&
      std::any_of(items->begin(), items->end(), [](const ExprPtr& x) { return x && x->kind() == Kind::Select; }))
    parentheses = true;
  // These targets have no arrays; in T-SQL and SQLite a bracket opens a quoted name that would
  // swallow the elements.
  if (g.target_in(dialects({D::TSQL, D::Fabric, D::SQLite, D::MySQL, D::Oracle, D::Exasol, D::Tableau, D::Teradata,
                            D::Solr, D::SingleStore, D::TiDB}))) {
    if (auto s = report_unsupported(g, "Arrays are not supported in " + std::string(dialect_name(*g.cfg().target_dialect))); !s) return s;
    // Once the note is accepted, an array is still written. For [1, 2], SQLite gets ARRAY(1, 2),
    // while MySQL keeps the spelling chosen above, ARRAY[1, 2].
    keyword = keyword || !g.target_is(D::MySQL);
    parentheses = parentheses || !g.target_is(D::MySQL);
  }
  if (keyword) g.write_keyword(!a.bracket_notation && a.use_list_keyword ? "LIST" : "ARRAY");
  g.write(parentheses ? '(' : '[');
  if (auto s = write_elements(g, *items, broken); !s) return s;
  g.write(parentheses ? ')' : ']');
  return {};
}

// Key and value lists side by side, as far as the shorter one goes.
Status write_pairs(Generator& g, const std::vector<ExprPtr>& keys, const std::vector<ExprPtr>& values,
                   std::string_view between) {
  const std::size_t n = std::min(keys.size(), values.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_optional_child(g, keys[i]); !s) return s;
    // The separator is written exactly as passed in, so callers supply its spaces: ", " gives k, v
    // and " => " gives k => v.
    g.write(between);
    if (auto s = generate_optional_child(g, values[i]); !s) return s;
  }
  return {};
}

// Works for a node type with keys and values lists, and flattens them into alternating arguments:
// keys 'a', 'b' with values 1, 2 become MAP('a', 1, 'b', 2). Besides its own rows in the table,
// write_map_func calls it for the Hive family.
template <class R>
Status write_map_call(Generator& g, const Expression& e) {
  const auto& m = e.as<R>();
  g.write_keyword("MAP");
  g.write('(');
  if (auto s = write_pairs(g, m.keys, m.values, ", "); !s) return s;
  g.write(')');
  return {};
}

// DuckDB's MAP {k: v}: the Hive family's MAP takes the pairs, Materialize's pairs with =>, the
// Trino family's key and value arrays; a target with no map literal notes it.
constexpr DialectSet kBraceMapTargets = dialects({D::DuckDB, D::Generic});
constexpr DialectSet kArrayPairMapTargets = dialects({D::Trino, D::Presto, D::Athena, D::Dune});
constexpr DialectSet kPairMapTargets = dialects({D::Hive, D::Spark, D::Databricks});

Status write_materialize_map(Generator& g, const ast::MapConstructor& m) {
  g.write_keyword("MAP");
  g.write('[');
  if (auto s = write_pairs(g, m.keys, m.values, " => "); !s) return s;
  g.write(']');
  return {};
}

// Sorts maps by source syntax first and by target second. MAP {'a': 1} stays as it is for DuckDB,
// and becomes MAP('a', 1) for Spark, MAP['a' => 1] for Materialize and MAP(ARRAY['a'], ARRAY[1])
// for Trino. A map written without braces takes the ARRAY form at the end for any target that
// reaches this writer.
Status write_map_func(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::MapConstructor>();
  // DuckDB's {'k': v} is a struct: the targets that have one were given their own form before.
  if (m.curly_brace_syntax && !m.with_map_keyword && !g.target_in(kBraceMapTargets) && g.has_target())
    if (auto s = report_unsupported(g, "a struct value, which the target has no type for"); !s) return s;
  // The three notes in this function exclude one another: the first needs braces without MAP, this
  // one a map without braces, and the last one MAP with braces. One map is therefore reported at
  // most once.
  if (g.target_in(dialects({D::Exasol, D::Tableau})) && !m.curly_brace_syntax)
    if (auto s = report_unsupported(g, "Map literals are not supported in " + std::string(dialect_name(*g.cfg().target_dialect))); !s)
      return s;
  // Set just for MAP {...} going to a target that does not read it; bare braces never count as
  // foreign.
  const bool foreign_braces = m.curly_brace_syntax && m.with_map_keyword && !g.target_in(kBraceMapTargets);
  if (foreign_braces && g.target_in(kPairMapTargets)) return write_map_call<ast::MapConstructor>(g, e);
  if (foreign_braces && g.target_is(D::Materialize)) return write_materialize_map(g, m);
  if (foreign_braces && !g.target_in(kArrayPairMapTargets))
    if (auto s = report_unsupported(g, "Map literals are not supported in " + std::string(dialect_name(*g.cfg().target_dialect))); !s)
      return s;
  // Braces are kept for the targets that read them, for bare {...}, and for targets that got a
  // note above. The Trino family's foreign braces skip this block and reach the two ARRAY lists.
  if (m.curly_brace_syntax && !(foreign_braces && g.target_in(kArrayPairMapTargets))) {
    if (m.with_map_keyword) {
      g.write_keyword("MAP");
      g.write_space();
    }
    g.write('{');
    if (auto s = write_pairs(g, m.keys, m.values, ": "); !s) return s;
    g.write('}');
    return {};
  }
  g.write_keyword("MAP");
  g.write('(');
  g.write_keyword("ARRAY");
  g.write('[');
  // The two lists are written whole, one after the other, so unlike write_pairs nothing here cuts
  // the longer one.
  if (auto s = generate_list(g, m.keys); !s) return s;
  g.write("], ");
  g.write_keyword("ARRAY");
  g.write('[');
  if (auto s = generate_list(g, m.values); !s) return s;
  g.write("])");
  return {};
}

// Writes a map built from a query as MAP(SELECT ...), and one built from struct entries as MAP {k:
// v} for DuckDB or MAP[k => v] elsewhere.
Status write_to_map(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::ToMap>();
  if (m.this_ && m.this_->kind() == Kind::Select) return CallWriter(g, "MAP").arg(m.this_).close();
  const bool duckdb = g.target_is(D::DuckDB);
  g.write_keyword("MAP");
  g.write(duckdb ? " {" : "[");
  if (m.this_ && m.this_->kind() == Kind::Struct) {
    const auto& fields = m.this_->as<ast::Struct>().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) g.write(", ");
      const ExprPtr& value = std::get<1>(fields[i]);
      // An entry's key and value are the two sides of the PropertyEQ node, so the separator has to
      // be written between them here; another kind of entry is written as it stands.
      if (value && value->kind() == Kind::PropertyEQ) {
        const auto& pair = value->as<ast::BinaryOp>();
        if (auto s = generate_optional_child(g, pair.left); !s) return s;
        g.write(duckdb ? ": " : " => ");
        if (auto s = generate_optional_child(g, pair.right); !s) return s;
      } else if (auto s = generate_optional_child(g, value); !s) {
        return s;
      }
    }
  }
  g.write(duckdb ? '}' : ']');
  return {};
}

Status write_list(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::List>();
  // A lone query keeps the call form, LIST(SELECT ...), even for Materialize, where listed values
  // become LIST[1, 2]. A query among several items does not count as one.
  const bool one_query = l.expressions.size() == 1 && l.expressions[0] && l.expressions[0]->kind() == Kind::Select;
  if (g.target_is(D::Materialize) && !one_query) {
    g.write_keyword("LIST");
    g.write('[');
    if (auto s = generate_list(g, l.expressions); !s) return s;
    g.write(']');
    return {};
  }
  return CallWriter(g, "LIST").args(l.expressions).close();
}

// ARRAY_SORT takes no order of its own: a descending sort or a NULL placement would be lost.
Status write_array_sort(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::ArraySortFunc>();
  if (a.desc || a.nulls_first)
    if (auto s = report_unsupported(g, "ARRAY_SORT order and NULL placement have no argument place; they were left out");
        !s)
      return s;
  return CallWriter(g, "ARRAY_SORT").arg(a.this_).arg(a.comparator).close();
}

Status write_str_to_map(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::StrToMap>();
  CallWriter call(g, "STR_TO_MAP");
  call.arg(m.this_);
  // Outside the Hive family no default is filled in; the delimiters are passed on as the node
  // holds them.
  if (!g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) return call.arg(m.pair_delim).arg(m.key_value_delim).close();
  // The Hive family always takes both delimiters; its defaults are ',' and ':'.
  if (m.pair_delim) call.arg(m.pair_delim);
  else call.raw_arg("','");
  // The two defaults are filled in separately, so a call with just ';' becomes STR_TO_MAP(s, ';',
  // ':'). The quotes inside the raw text are part of the SQL that is written.
  if (m.key_value_delim) call.arg(m.key_value_delim);
  else call.raw_arg("':'");
  return call.close();
}

// False for a null pointer. A true result is what lets write_named_struct take the String
// alternative with std::get without a throw.
bool is_string_literal_node(const ExprPtr& e) {
  return e && e->kind() == Kind::Literal && std::holds_alternative<ast::Literal::String>(e->as<ast::Literal>().v);
}

// Spark and Databricks get the value before its name: NAMED_STRUCT('a', 1) becomes STRUCT(1 AS a).
// Other targets keep names and values as alternating arguments.
Status write_named_struct(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::NamedStructFunc>();
  if (!g.target_in(dialects({D::Spark, D::Databricks}))) {
    CallWriter call(g, "NAMED_STRUCT");
    for (const auto& [name, value] : n.pairs) call.arg(name).arg(value);
    return call.close();
  }
  CallWriter call(g, "STRUCT");
  for (const auto& [name, value] : n.pairs) {
    call.arg(value).raw(" ").keyword("AS").raw(" ");
    // The name below may be written straight to the generator, past the call writer, so a failed
    // call has to leave the loop first.
    if (call.failed()) break;
    if (is_string_literal_node(name)) {
      const auto& text = std::get<ast::Literal::String>(name->as<ast::Literal>().v).value;
      // The text of the string literal becomes an identifier, since a quoted string is a value and
      // AS needs a name.
      if (auto s = generate_identifier(g, ast::Identifier{text, false, {}, {}}); !s) return s;
    } else {
      call.child(name);
    }
  }
  return call.close();
}

Status write_struct_func(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::StructConstructor>();
  CallWriter call(g, "STRUCT");
  for (const auto& [name, value] : s.fields) {
    call.arg(value);
    // Fields without a name are written as the bare value, so a mixed struct gives STRUCT(1 AS a,
    // 2). The failure test keeps the identifier from being written after a failed value.
    if (name && !call.failed()) {
      call.raw(" ").keyword("AS").raw(" ");
      if (auto r = generate_identifier(g, *name); !r) return r;
    }
  }
  return call.close();
}

// DuckDB takes the field as a string argument, STRUCT_EXTRACT(s, 'a'); the others use a dot and an
// identifier, s.a.
Status write_struct_extract(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::StructExtractFunc>();
  if (g.target_is(D::DuckDB)) return CallWriter(g, "STRUCT_EXTRACT").arg(s.this_).string_arg(s.field.name).close();
  if (auto r = generate_optional_child(g, s.this_); !r) return r;
  g.write('.');
  return generate_identifier(g, s.field);
}

Status write_transform_keys_values(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TransformFunc>();
  // Both kinds share one node type, so the kind alone tells them apart. A further kind registered
  // with this writer would come out as TRANSFORM_VALUES.
  return CallWriter(g, e.kind() == Kind::TransformKeys ? "TRANSFORM_KEYS" : "TRANSFORM_VALUES").arg(t.this_).arg(t.transform).close();
}

// Gives generate_unnest, which takes the concrete node, the signature the table below needs.
Status write_unnest_node(Generator& g, const Expression& e) { return generate_unnest(g, e.as<ast::UnnestFunc>()); }

// ---- XML ----

Status write_xml_element(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::XMLElement>();
  CallWriter call(g, "XMLELEMENT");
  // The name is not added as an ordinary argument, so mark_written() records that the parentheses
  // already hold something before the content follows.
  call.keyword(x.evalname ? "EVALNAME" : "NAME").raw(" ").child(x.this_).mark_written();
  return call.args(x.expressions).close();
}

Status write_xml_key_value_option(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::XMLKeyValueOption>();
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  // An option without a value is its name alone, with no empty parentheses.
  if (!x.expression) return {};
  g.write('(');
  if (auto s = generate_child(g, *x.expression); !s) return s;
  g.write(')');
  return {};
}

Status write_function_emits(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::FunctionEmits>();
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  g.write_space_keyword("EMITS");
  g.write_space();
  return generate_optional_child(g, f.emits);
}

// Elements of a tuple, or the node itself.
const std::vector<ExprPtr>* tuple_items(const ExprPtr& e) {
  // The pointer leads into the node and owns nothing, so it is good for as long as the tuple
  // lives.
  return e && e->kind() == Kind::Tuple ? &e->as<ast::Tuple>().expressions : nullptr;
}

Status write_xml_namespaces(Generator& g, const ExprPtr& namespaces) {
  g.write_keyword("XMLNAMESPACES");
  g.write('(');
  auto item = [&](const ExprPtr& x) -> Status {
    // An aliased entry, uri AS prefix, is written as it stands; a plain URI declares the default
    // namespace and needs DEFAULT in front.
    if (!x || x->kind() != Kind::Alias) {
      g.write_keyword("DEFAULT");
      g.write_space();
    }
    return generate_optional_child(g, x);
  };
  if (const auto* items = tuple_items(namespaces)) {
    for (std::size_t i = 0; i < items->size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = item((*items)[i]); !s) return s;
    }
  } else if (auto s = item(namespaces); !s) {
    return s;
  }
  // Ends with a comma because write_xml_table writes the row expression directly after it.
  g.write("), ");
  return {};
}

// Writes the clauses in a fixed order: namespaces, row expression, PASSING, RETURNING SEQUENCE BY
// REF, COLUMNS. In pretty mode a clause starts a line one level in and its items go two levels in;
// otherwise single spaces part them.
Status write_xml_table(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::XMLTable>();
  // A PASSING operand that is no tuple is wrapped in a list of one, so both shapes go through the
  // same loop. The reference below may bind to this local, which therefore has to stay in scope to
  // the end.
  const std::vector<ExprPtr> single_passing = x.passing && !tuple_items(x.passing) ? std::vector<ExprPtr>{x.passing} : std::vector<ExprPtr>{};
  const std::vector<ExprPtr>& passing = tuple_items(x.passing) ? *tuple_items(x.passing) : single_passing;
  g.write_keyword("XMLTABLE");
  g.write('(');
  const bool pretty = g.pretty();
  auto line = [&](std::size_t extra) {
    if (!pretty) return;
    g.write_newline();
    // The extra depth covers this one indent and is taken back at once, so nested expressions
    // still start from the outer level.
    g.indent_level += extra;
    g.write_indent();
    g.indent_level -= extra;
  };
  auto items = [&](const std::vector<ExprPtr>& list) -> Status {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) g.write(pretty ? "," : ", ");
      if (pretty) line(2);
      if (auto s = generate_optional_child(g, list[i]); !s) return s;
    }
    return {};
  };
  line(1);
  if (x.namespaces)
    if (auto s = write_xml_namespaces(g, x.namespaces); !s) return s;
  if (auto s = generate_optional_child(g, x.this_); !s) return s;
  if (x.passing) {
    if (pretty) line(1);
    else g.write_space();
    g.write_keyword("PASSING");
    if (!pretty) g.write_space();
    if (auto s = items(passing); !s) return s;
  }
  if (x.by_ref) {
    if (pretty) line(1);
    else g.write_space();
    g.write_keyword("RETURNING SEQUENCE BY REF");
  }
  if (!x.columns.empty()) {
    if (pretty) line(1);
    else g.write_space();
    g.write_keyword("COLUMNS");
    if (!pretty) g.write_space();
    if (auto s = items(x.columns); !s) return s;
  }
  // Zero extra levels bring the closing parenthesis back under the line that opened the call.
  if (pretty) line(0);
  g.write(')');
  return {};
}

// A writer reads its node through a fixed type, so a kind may be paired only with a writer for the
// type its nodes really have.
constexpr KindWriterRow kRows[] = {
    {Kind::ArrayFunc, write_array_func},
    {Kind::Map, write_map_call<ast::Map>},
    {Kind::VarMap, write_map_call<ast::VarMap>},
    {Kind::MapFunc, write_map_func},
    {Kind::ToMap, write_to_map},
    {Kind::List, write_list},
    {Kind::ArraySort, write_array_sort},
    {Kind::StrToMap, write_str_to_map},
    {Kind::NamedStruct, write_named_struct},
    {Kind::StructFunc, write_struct_func},
    {Kind::StructExtract, write_struct_extract},
    {Kind::TransformKeys, write_transform_keys_values},
    {Kind::TransformValues, write_transform_keys_values},
    {Kind::Unnest, write_unnest_node},
    {Kind::XMLElement, write_xml_element},
    {Kind::XMLKeyValueOption, write_xml_key_value_option},
    {Kind::FunctionEmits, write_function_emits},
    {Kind::XMLTable, write_xml_table},
};

}  // namespace

constinit const std::span<const KindWriterRow> kCollectionWriters{kRows};

// Writes the call, then its tail. The tail depends on whether positions were asked for and, if so,
// on which of the two spellings the configuration selects.
Status generate_unnest(Generator& g, const ast::UnnestFunc& u) {
  // These targets have no arrays to unnest, or (Redshift) unnest SUPER values by navigation.
  constexpr DialectSet kNoUnnest = dialects({D::MySQL, D::SingleStore, D::TiDB, D::SQLite, D::Teradata, D::Exasol,
                                             D::Tableau, D::Solr, D::Redshift});
  if (g.target_in(kNoUnnest))
    if (auto s = report_unsupported(g, "UNNEST is not supported in " + target_dialect_name(g)); !s) return s;
  if (auto s = CallWriter(g, "UNNEST").arg(u.this_).args(u.expressions).close(); !s) return s;
  auto alias = [&](const ast::Identifier& id) -> Status {
    g.write_space_keyword("AS");
    g.write_space();
    return generate_identifier(g, id);
  };
  if (!u.with_ordinality) return u.alias ? alias(*u.alias) : Status{};
  // Here the alias comes after the tail, as in UNNEST(a) WITH ORDINALITY AS t; in the offset form
  // below it comes before.
  if (g.cfg().unnest_with_ordinality) {
    g.write_space_keyword("WITH ORDINALITY");
    return u.alias ? alias(*u.alias) : Status{};
  }
  // BigQuery and Snowflake number the elements WITH OFFSET. The alias before it names the
  // elements (after it, it would name the offset instead); the offset is named offset by default.
  if (u.alias)
    if (auto s = alias(*u.alias); !s) return s;
  // With alias x and offset alias i the result is UNNEST(a) AS x WITH OFFSET AS i; without an
  // offset alias it ends in AS offset.
  g.write_space_keyword("WITH OFFSET");
  if (u.offset_alias) return alias(*u.offset_alias);
  g.write_space_keyword("AS");
  g.write(" offset");
  return {};
}

}  // namespace trelvane::gen
