// The DDL of indexes, tags, clones and refreshes, DROP TABLE and UNDROP, user types, schemas
// and databases, and triggers.
#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Joins the parts with dots, each written as an identifier of its own so that quoting is settled
// part by part: parts a, b give a.b. An empty list writes nothing and succeeds.
Status write_qualified_name(Generator& g, const std::vector<ast::Identifier>& parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) g.write('.');
    if (auto s = generate_identifier(g, parts[i]); !s) return s;
  }
  return {};
}

// Runs `write` with the Athena Hive-engine quoting on for an Athena target, restoring it after.
template <class Write>
Status in_athena_ddl_context(Generator& g, Write&& write) {
  // The old value is saved rather than assumed false, so a nested call inside an already active
  // context leaves that context on when it ends.
  const bool saved = g.athena_hive_context;
  if (g.target_is(D::Athena)) g.athena_hive_context = true;
  // The status is held instead of returned at once: a failing write must still pass through the
  // restore below, or the Hive quoting would leak into whatever is written next.
  Status status = write();
  g.athena_hive_context = saved;
  return status;
}

// ---- Indexes ----

// ON filegroup, or ON scheme(column, ...) as the reader keeps it: a quoted column in brackets.
Status write_index_storage(Generator& g, std::string_view text) {
  // Traced on ps([my col], d): open is 2, ps is written as the name, and rest becomes "[my col],
  // d". The first item ends after its bracket and is written as the quoted identifier my col; the
  // ", " is dropped and d follows as a stored name.
  const std::size_t open = text.find('(');
  // A text without a parenthesis, starting with one or not ending in one is no scheme call and is
  // written whole as a name. An empty text has no "(", so the test stops before back() is reached.
  if (open == std::string_view::npos || open == 0 || text.back() != ')') return write_stored_name(g, text);
  if (auto s = write_stored_name(g, text.substr(0, open)); !s) return s;
  g.write('(');
  std::string_view rest = text.substr(open + 1, text.size() - open - 2);
  for (bool first = true; !rest.empty(); first = false) {
    if (!first) g.write(", ");
    // A bracketed item is cut at its "]" and not at the next ", ", so a comma inside a column name
    // such as [a, b] does not split it.
    const bool bracketed = rest.front() == '[' && rest.find(']') != std::string_view::npos;
    // The search for ", " yields npos on the last item; min turns that into the rest's length, so
    // the item takes everything left and the loop ends.
    const std::size_t end = bracketed ? rest.find(']') + 1 : std::min(rest.find(", "), rest.size());
    const std::string_view item = rest.substr(0, end);
    Status s = bracketed ? generate_identifier(g, ast::Identifier{std::string(item.substr(1, item.size() - 2)), true, {}, {}})
                         : write_stored_name(g, item);
    if (!s) return s;
    rest.remove_prefix(end);
    if (rest.starts_with(", ")) rest.remove_prefix(2);
  }
  g.write(')');
  return {};
}

// The position of the ")" that closes the "(" at `open`, or npos; quoted texts are skipped.
std::size_t closing_parenthesis(std::string_view text, std::size_t open) {
  // The scan begins on the "(" itself, which raises the depth to 1; the match is the ")" that
  // brings it back to 0. For "(a) + (b)" from 0 the result is 2, not the last position.
  std::size_t depth = 0;
  char quote = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes only the same quote character ends the text, so parentheses and other quote
    // characters are passed over. A doubled quote closes and reopens at once, which leaves the
    // state right.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// An index key held as the text of an expression (x + y) that the target reads only in its own
// parentheses: not a name, a name with its collation, a parenthesized text or (where the target
// reads a call as a key, as PostgreSQL does) a call.
bool is_bare_key_expression(std::string_view text, bool calls_are_keys) {
  // Traced with calls_are_keys false: x is a plain name, so false; x + y has neither a call nor a
  // leading parenthesis, so true; (x + y) closes at its last character, so false; lower(a) is
  // closed but a call, so true. With calls_are_keys true, lower(a) gives false.
  if (is_plain_dotted_name(text)) return false;
  std::size_t name_end = 0;
  // Measures the leading run of name characters, dots included, so s.lower(a) is seen as a call
  // with the "(" at name_end.
  while (name_end < text.size() && (ascii_alpha(text[name_end]) || ascii_digit(text[name_end]) || text[name_end] == '_' ||
                                    text[name_end] == '.' || text[name_end] == '$'))
    ++name_end;
  // The collation must follow the name directly: x COLLATE "C" is left without parentheses, while
  // x + y COLLATE "C" goes on to the tests below.
  if (name_end > 0 && text.substr(name_end).starts_with(" COLLATE ")) return false;
  const bool call = name_end > 0 && name_end < text.size() && text[name_end] == '(';
  const std::size_t open = call ? name_end : text.starts_with('(') ? 0 : std::string_view::npos;
  // The closing parenthesis has to be the very last character. In (a) + (b) or lower(a) || b the
  // first group closes earlier, so the text is still bare although it begins like a group or a
  // call.
  const bool closed = open != std::string_view::npos && closing_parenthesis(text, open) == text.size() - 1;
  return !(closed && (calls_are_keys || !call));
}

// PostgreSQL and MySQL read an expression key only in parentheses: ((x + y)); MySQL a call too.
constexpr DialectSet kParenthesizedKeyExpressions =
    dialects({D::PostgreSQL, D::CockroachDB, D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks});
// Targets that take a call as a key without extra parentheses. They also belong to the set above;
// its other members get (lower(a)) where these get lower(a).
constexpr DialectSet kCallKeys = dialects({D::PostgreSQL, D::CockroachDB});

// Writes the keys without the surrounding parentheses, which the caller adds. Each key has its
// parts in a fixed order: expression, operator class, direction, NULLS placement.
Status write_index_columns(Generator& g, const std::vector<ast::IndexColumn>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ast::IndexColumn& c = columns[i];
    if (i > 0) g.write(", ");
    // An expression key arrives in the name field of an unquoted identifier. A quoted identifier
    // is a real name even when it reads "x + y", so it must not be wrapped as an expression.
    const bool parenthesized = !c.column.quoted && g.target_in(kParenthesizedKeyExpressions) &&
                               is_bare_key_expression(c.column.name, g.target_in(kCallKeys));
    if (parenthesized) g.write('(');
    if (auto s = generate_identifier(g, c.column); !s) return s;
    if (parenthesized) g.write(')');
    if (c.opclass) {
      g.write_space();
      if (auto s = write_stored_text(g, *c.opclass, "operator class"); !s) return s;
    }
    // Neither flag set means the source gave no direction, and none is written; DESC wins if both
    // are set.
    if (c.desc) g.write_space_keyword("DESC");
    else if (c.asc) g.write_space_keyword("ASC");
    // nulls_first has three states: empty writes nothing, true writes NULLS FIRST and false writes
    // NULLS LAST. Testing only its presence here keeps an explicit NULLS LAST from being lost.
    if (c.nulls_first) g.write_space_keyword(*c.nulls_first ? "NULLS FIRST" : "NULLS LAST");
  }
  return {};
}

// CONCURRENTLY only spares writers a lock while PostgreSQL's index builds: the others build
// without it.
bool writes_concurrently(const Generator& g, bool concurrently) {
  // With no target set the keyword is kept as it was read; with a target it survives only for the
  // two listed. CREATE INDEX and DROP INDEX both ask here, so they stay in step.
  return concurrently && (!g.has_target() || g.target_in(dialects({D::PostgreSQL, D::CockroachDB})));
}

// The clauses come out in one fixed order, whatever the target: kind, name, table, method and
// keys, INCLUDE, WITH, WHERE, then the storage clause. The first failing part ends the statement,
// leaving the text before it in the output.
Status generate_create_index(Generator& g, const ast::CreateIndex& c) {
  g.write_keyword("CREATE");
  if (c.unique) g.write_space_keyword("UNIQUE");
  if (c.clustered) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *c.clustered, "index kind"); !s) return s;
  }
  g.write_space_keyword("INDEX");
  if (writes_concurrently(g, c.concurrently)) g.write_space_keyword("CONCURRENTLY");
  if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  // An empty name stands for an index without one. When the report below returns success, writing
  // goes on and the statement simply has no name.
  if (!c.name.name.empty()) {
    g.write_space();
    if (auto s = generate_identifier(g, c.name); !s) return s;
  } else if (!g.target_in(dialects({D::Generic, D::PostgreSQL, D::CockroachDB}))) {
    // Only PostgreSQL names an index itself.
    if (auto s = report_unsupported(g, "an index without a name is not supported in " + target_dialect_name(g)); !s) return s;
  }
  g.write_space_keyword("ON");
  // Hive's grammar reads CREATE INDEX ... ON TABLE t, so the extra keyword belongs before the
  // table name.
  if (g.target_is(D::Hive)) g.write_space_keyword("TABLE");
  g.write_space();
  if (auto s = generate_table(g, c.table); !s) return s;
  if (!c.columns.empty() || !c.key_parts.empty() || c.using_) {
    if (c.using_) {
      g.write_space_keyword("USING");
      g.write_space();
      if (auto s = write_stored_text(g, *c.using_, "index method"); !s) return s;
    }
    g.write('(');
    // The keys come from one of two lists, never both: key_parts is used when it has items, and
    // columns otherwise.
    Status s = c.key_parts.empty() ? write_index_columns(g, c.columns) : generate_ordered_column_list(g, c.key_parts);
    if (!s) return s;
    g.write(')');
  }
  if (!c.include_columns.empty()) {
    g.write_space_keyword("INCLUDE");
    g.write(" (");
    if (auto s = generate_identifier_list(g, c.include_columns); !s) return s;
    g.write(')');
  }
  if (!c.with_options.empty()) {
    g.write_space_keyword("WITH");
    g.write(" (");
    for (std::size_t i = 0; i < c.with_options.size(); ++i) {
      const auto& [name, value] = c.with_options[i];
      if (i > 0) g.write(", ");
      if (auto s = write_stored_text(g, name, "index option"); !s) return s;
      g.write('=');
      // The value takes a different path from the name: text that is one single-quoted literal is
      // rewritten as a string literal of the target, while a value such as 70 is written as stored
      // text.
      if (auto s = write_stored_value(g, value, "index option"); !s) return s;
    }
    g.write(')');
  }
  if (c.where_clause) {
    g.write_space_keyword("WHERE");
    if (auto s = write_space_child(g, c.where_clause); !s) return s;
  }
  // This second ON names where the index is stored, not the table, and it is written last, after
  // WHERE.
  if (!c.on_filegroup) return {};
  g.write_space_keyword("ON");
  g.write_space();
  return write_index_storage(g, *c.on_filegroup);
}

Status generate_drop_index(Generator& g, const ast::DropIndex& d) {
  g.write_keyword("DROP INDEX");
  if (writes_concurrently(g, d.concurrently)) g.write_space_keyword("CONCURRENTLY");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  // The index name is held as a table reference and written by the table writer, unlike in ALTER
  // INDEX, where it is an identifier.
  if (auto s = generate_table(g, d.name); !s) return s;
  // The table is optional: without it the result is DROP INDEX i, with it DROP INDEX i ON t.
  if (!d.table) return {};
  g.write_space_keyword("ON");
  g.write_space();
  return generate_table(g, *d.table);
}

Status generate_alter_index(Generator& g, const ast::AlterIndex& a) {
  g.write_keyword("ALTER INDEX ");
  if (auto s = generate_identifier(g, a.name); !s) return s;
  if (a.table) {
    g.write_space_keyword("ON");
    g.write_space();
    if (auto s = generate_table(g, *a.table); !s) return s;
  }
  using A = ast::AlterIndexAction;
  // Actions follow each other with a blank and no comma, and each brings its own leading blank, so
  // an empty list leaves no trailing space.
  for (const A& action : a.actions) {
    g.write_space();
    if (const auto* rename = std::get_if<A::Rename>(&action.v)) {
      g.write_keyword("RENAME TO ");
      if (auto s = generate_identifier(g, rename->value); !s) return s;
    } else if (const auto* space = std::get_if<A::SetTablespace>(&action.v)) {
      g.write_keyword("SET TABLESPACE ");
      if (auto s = generate_identifier(g, space->value); !s) return s;
    } else {
      // Visible is taken as the only alternative left. A new action type needs its own branch
      // above, since std::get throws on any other alternative.
      g.write_keyword(std::get<A::Visible>(action.v).value ? "VISIBLE" : "INVISIBLE");
    }
  }
  return {};
}

// ---- Tags, CLONE and REFRESH ----

Status generate_tag(Generator& g, const ast::Tag& t) {
  // The parts are written in source order with nothing between them. The loop goes over pointers
  // so that the expressions are not copied.
  for (const ExprPtr* part : {&t.prefix, &t.this_, &t.postfix})
    if (auto s = generate_optional_child(g, *part); !s) return s;
  return {};
}

Status generate_tags(Generator& g, const ast::Tags& t) {
  // The check comes before the first write, so a key without a value is refused with no
  // half-written TAG list in the output.
  if (auto s = refuse_property_without_value(t.expressions, "TAG (...)"); !s) return s;
  g.write_keyword("TAG");
  g.write(" (");
  if (auto s = generate_list(g, t.expressions); !s) return s;
  g.write(')');
  return {};
}

Status generate_clone(Generator& g, const ast::Clone& c) {
  // SHALLOW is independent of the second word, so the four possible openings are CLONE, COPY,
  // SHALLOW CLONE and SHALLOW COPY.
  if (c.shallow) g.write_keyword("SHALLOW ");
  g.write_keyword(c.copy ? "COPY" : "CLONE");
  return write_space_child(g, c.this_);
}

Status generate_refresh(Generator& g, const ast::Refresh& r) {
  g.write_keyword("REFRESH");
  // An empty kind means that none was given: the blank and the word are both skipped, and the
  // object follows REFRESH directly.
  if (!r.kind.empty()) {
    g.write_space();
    if (auto s = write_stored_keyword(g, r.kind, "REFRESH kind"); !s) return s;
  }
  return write_space_child(g, r.this_);
}

// ---- DROP TABLE and UNDROP ----

Status write_table_names(Generator& g, const std::vector<ast::TableRef>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_table(g, names[i]); !s) return s;
  }
  return {};
}

Status generate_drop_table(Generator& g, const ast::DropTable& d) {
  // T-SQL's guarded form: drop only when OBJECT_ID finds the table.
  if (d.object_id_args && g.target_in(dialects({D::TSQL, D::Fabric}))) {
    // NOT applies to the whole IS NULL test, so the text reads as "if not (OBJECT_ID(...) is
    // null)" and the block runs only when the table exists. The guard replaces IF EXISTS, and the
    // CASCADE, RESTRICT, PURGE and SYNC options are not written in this form.
    g.write_keyword("IF NOT OBJECT_ID");
    g.write('(');
    if (auto s = write_stored_text(g, *d.object_id_args, "OBJECT_ID arguments"); !s) return s;
    g.write(')');
    g.write_space_keyword("IS NULL BEGIN DROP TABLE");
    g.write_space();
    if (auto s = write_table_names(g, d.names); !s) return s;
    // The semicolon ends the DROP inside the block; END then closes the BEGIN written above.
    g.write("; ");
    g.write_keyword("END");
    return {};
  }
  // Everything from the comments to the last option is written inside the lambda, so the table
  // names get Athena's Hive quoting and an error still passes through the restore.
  return in_athena_ddl_context(g, [&]() -> Status {
    write_leading_comments(g, d.leading_comments);
    g.write_keyword(d.iceberg ? "DROP ICEBERG TABLE" : "DROP TABLE");
    if (d.if_exists) g.write_space_keyword("IF EXISTS");
    g.write_space();
    if (auto s = write_table_names(g, d.names); !s) return s;
    // CASCADE CONSTRAINTS already contains the word CASCADE, so the plain form is tried only when
    // it is absent. The options after it are tested one by one and may appear together.
    if (d.cascade_constraints) g.write_space_keyword("CASCADE CONSTRAINTS");
    else if (d.cascade) g.write_space_keyword("CASCADE");
    if (d.restrict) g.write_space_keyword("RESTRICT");
    if (d.purge) g.write_space_keyword("PURGE");
    if (d.sync) g.write_space_keyword("SYNC");
    return {};
  });
}

Status generate_undrop(Generator& g, const ast::Undrop& u) {
  g.write_keyword("UNDROP ");
  // The kind has no empty case here, unlike in REFRESH: it is always written, followed by the
  // object's name.
  if (auto s = write_stored_keyword(g, u.kind, "UNDROP kind"); !s) return s;
  if (u.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, u.name); !s) return s;
  if (!u.rename_to) return {};
  g.write_space_keyword("RENAME TO");
  g.write_space();
  return generate_table(g, *u.rename_to);
}

// ---- Types ----


bool is_domain_not_null(const ExprPtr& check) {
  // Recognizes exactly VALUE IS NOT NULL, the shape in which a domain's NOT NULL is kept. A null
  // check is not a match, so the caller goes on to the CHECK branch.
  if (!check || check->kind() != Kind::IsNull) return false;
  const ast::IsNull& test = check->as<ast::IsNull>();
  // The postfix spelling of the test is left out, as is a test on anything but a bare identifier;
  // such conditions stay CHECK constraints.
  if (!test.not_ || test.postfix_form || !test.this_ || test.this_->kind() != Kind::Identifier) return false;
  const ast::Identifier& value = test.this_->as<ast::Identifier>();
  // The comparison is case-sensitive: value IS NOT NULL, or the quoted "VALUE", is written as
  // CHECK (...) and not as NOT NULL.
  return value.name == "VALUE" && !value.quoted;
}

// Tries the alternatives in turn: enum, composite, range, base, and finally domain. The caller has
// already written the name and, except for a base type, AS, so each branch begins with the
// definition itself.
Status write_type_definition(Generator& g, const ast::TypeDefinition& d) {
  using T = ast::TypeDefinition;
  if (const auto* labels = std::get_if<T::Enum>(&d.v)) {
    g.write_keyword("ENUM");
    g.write(" (");
    for (std::size_t i = 0; i < labels->value.size(); ++i) {
      if (i > 0) g.write(", ");
      // Labels are written as string literals and not as identifiers, so they get the target's
      // string quoting: ENUM ('a', 'b').
      write_string_literal(g, labels->value[i]);
    }
    g.write(')');
    return {};
  }
  // DuckDB's composite type is a STRUCT, whose fields take no collation; its types are no
  // ranges of another, nor types of their own functions.
  const bool duckdb = g.target_is(D::DuckDB);
  if (const auto* composite = std::get_if<T::Composite>(&d.v)) {
    if (duckdb) g.write_keyword("STRUCT");
    // The reader holds a collation read after the type in the type's text: TEXT COLLATE "C".
    const auto collated = [](const ast::TypeAttribute& a) {
      const auto* custom = std::get_if<ast::DataType::Custom>(&a.data_type.v);
      // A collation can sit in either of two places: the field's own collate, or the type's custom
      // text. The text is uppercased first, so text collate "C" is found too.
      return a.collate.has_value() || (custom && ascii_uppercase(custom->name).find(" COLLATE ") != std::string::npos);
    };
    // The fields are checked together before any is written, so a type with several collated
    // fields is reported once.
    if (duckdb && std::ranges::any_of(composite->value, collated))
      if (auto s = report_unsupported(g, "a collation of a composite type's field is not supported in duckdb"); !s) return s;
    g.write('(');
    for (std::size_t i = 0; i < composite->value.size(); ++i) {
      const ast::TypeAttribute& a = composite->value[i];
      if (i > 0) g.write(", ");
      if (auto s = generate_identifier(g, a.name); !s) return s;
      g.write_space();
      if (auto s = generate_data_type(g, a.data_type); !s) return s;
      // Most of the work for a field ends here when it has no separate collation; one held inside
      // the type's text has already gone out with the type.
      if (!a.collate) continue;
      g.write_space_keyword("COLLATE");
      g.write_space();
      if (auto s = generate_identifier(g, *a.collate); !s) return s;
    }
    g.write(')');
    return {};
  }
  if (const auto* range = std::get_if<T::Range>(&d.v)) {
    if (duckdb)
      if (auto s = report_unsupported(g, "CREATE TYPE ... AS RANGE is not supported in duckdb"); !s) return s;
    // PostgreSQL spells the range options in lower case.
    const bool lower = g.target_is(D::PostgreSQL);
    // Picks the spelling of an option word only. The keyword RANGE and the values do not pass
    // through it, so PostgreSQL gets RANGE (subtype = ...) with just the option names lowered.
    const auto word = [&](std::string_view upper, std::string_view lowered) {
      if (lower) g.write(lowered);
      else g.write_keyword(upper);
    };
    g.write_keyword("RANGE");
    g.write(" (");
    word("SUBTYPE", "subtype");
    g.write(" = ");
    if (auto s = generate_data_type(g, range->subtype); !s) return s;
    // The tuples hold pointers to optional texts: *text tests whether the option was given and
    // **text is its value. An option that was not given writes neither its name nor a comma.
    for (const auto& [text, upper, lowered] : {std::tuple{&range->subtype_diff, "SUBTYPE_DIFF", "subtype_diff"},
                                               std::tuple{&range->canonical, "CANONICAL", "canonical"}}) {
      if (!*text) continue;
      g.write(", ");
      word(upper, lowered);
      g.write(" = ");
      if (auto s = write_stored_name(g, **text); !s) return s;
    }
    g.write(')');
    return {};
  }
  if (const auto* base = std::get_if<T::Base>(&d.v)) {
    g.write('(');
    g.write_keyword("INPUT");
    g.write(" = ");
    if (!base->input.empty())
      if (auto s = write_stored_name(g, base->input); !s) return s;
    g.write(", ");
    g.write_keyword("OUTPUT");
    g.write(" = ");
    if (!base->output.empty())
      if (auto s = write_stored_name(g, base->output); !s) return s;
    // The length is optional and signed, so a negative value is written with its sign.
    if (base->internallength) {
      g.write(", ");
      g.write_keyword("INTERNALLENGTH");
      g.write(" = ");
      g.write_signed(*base->internallength);
    }
    g.write(')');
    return {};
  }
  // The last alternative: std::get throws if a new one is added without a branch above. The result
  // reads, for example, INT DEFAULT 0 NOT NULL CHECK (VALUE > 0).
  const auto& domain = std::get<T::Domain>(d.v);
  if (auto s = generate_data_type(g, domain.base_type); !s) return s;
  if (domain.default_) {
    g.write_space_keyword("DEFAULT");
    if (auto s = write_space_child(g, domain.default_); !s) return s;
  }
  for (const ast::DomainConstraint& c : domain.constraints) {
    g.write_space();
    // The reader keeps NOT NULL as the unnamed condition VALUE IS NOT NULL on the bare name.
    if (!c.name && is_domain_not_null(c.check)) {
      // This branch writes no constraint name, so it is limited to unnamed ones; a named condition
      // keeps its name as CONSTRAINT n CHECK (VALUE IS NOT NULL).
      g.write_keyword("NOT NULL");
      continue;
    }
    if (c.name) {
      g.write_keyword("CONSTRAINT ");
      if (auto s = generate_identifier(g, *c.name); !s) return s;
      g.write_space();
    }
    g.write_keyword("CHECK");
    g.write(" (");
    if (auto s = generate_optional_child(g, c.check); !s) return s;
    g.write(')');
  }
  return {};
}

Status generate_create_type(Generator& g, const ast::CreateType& c) {
  // A domain is created by CREATE DOMAIN: CREATE TYPE d AS INT is no statement of its own.
  const bool domain = std::holds_alternative<ast::TypeDefinition::Domain>(c.definition.v);
  // The keyword depends on the definition's alternative, so a domain never comes out as CREATE
  // TYPE.
  g.write_keyword(domain ? "CREATE DOMAIN" : "CREATE TYPE");
  if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, c.name); !s) return s;
  const auto* base = std::get_if<ast::TypeDefinition::Base>(&c.definition.v);
  if (base && g.target_is(D::DuckDB))
    if (auto s = report_unsupported(g, "a type of its own input and output functions is not supported in duckdb"); !s) return s;
  // With no function and no length there is nothing to put in parentheses, so the statement ends
  // after the name: CREATE TYPE t. Going on would write an empty option list.
  if (base && base->input.empty() && base->output.empty() && !base->internallength) return {};
  // A base type's functions follow the name directly: CREATE TYPE t (INPUT = f, OUTPUT = g).
  if (!base) g.write_space_keyword("AS");
  g.write_space();
  return write_type_definition(g, c.definition);
}

Status generate_drop_type(Generator& g, const ast::DropType& d) {
  g.write_keyword("DROP TYPE");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, d.name); !s) return s;
  // CASCADE is the only trailing option here; without the flag no word is written, not even
  // RESTRICT.
  if (d.cascade) g.write_space_keyword("CASCADE");
  return {};
}

// ---- Schemas and databases ----

Status generate_create_schema(Generator& g, const ast::CreateSchema& c) {
  // The comments are written before the Athena context begins; only the statement itself runs
  // inside it.
  write_leading_comments(g, c.leading_comments);
  return in_athena_ddl_context(g, [&]() -> Status {
    g.write_keyword("CREATE SCHEMA");
    if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
    g.write_space();
    if (auto s = write_qualified_name(g, c.name); !s) return s;
    if (c.clone_from) {
      g.write_space_keyword("CLONE");
      g.write_space();
      if (auto s = write_qualified_name(g, *c.clone_from); !s) return s;
    }
    if (auto s = write_space_child(g, c.at_clause); !s) return s;
    if (c.authorization) {
      g.write_space_keyword("AUTHORIZATION");
      g.write_space();
      if (auto s = generate_identifier(g, *c.authorization); !s) return s;
    }
    // Generic key=value properties go into one WITH list ahead of the others.
    if (auto s = refuse_property_without_value(c.properties, "CREATE SCHEMA ... WITH"); !s) return s;
    // Testing the pointer first matters: the first loop dereferences what passes this test, while
    // a null entry counts as not generic and goes to the second loop.
    const auto is_generic = [](const ExprPtr& p) { return p && p->kind() == Kind::Property; };
    // Doubles as the record of whether WITH was opened: if it is still true after the loop, no
    // generic property was found and no ")" may be written.
    bool first = true;
    for (const ExprPtr& p : c.properties) {
      if (!is_generic(p)) continue;
      if (first) {
        g.write_space_keyword("WITH");
        g.write(" (");
      } else {
        g.write(", ");
      }
      first = false;
      if (auto s = generate_child(g, *p); !s) return s;
    }
    if (!first) g.write(')');
    for (const ExprPtr& p : c.properties)
      if (!is_generic(p))
        if (auto s = write_space_child(g, p); !s) return s;
    return {};
  });
}

Status generate_drop_schema(Generator& g, const ast::DropSchema& d) {
  g.write_keyword("DROP SCHEMA");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  // The name is a single identifier here, whereas CREATE SCHEMA takes a list of parts joined by
  // dots.
  if (auto s = generate_identifier(g, d.name); !s) return s;
  if (d.cascade) g.write_space_keyword("CASCADE");
  return {};
}

Status generate_drop_database(Generator& g, const ast::DropDatabase& d) {
  g.write_keyword("DROP DATABASE");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_identifier(g, d.name); !s) return s;
  // SYNC is the only trailing option of this statement and follows the name.
  if (d.sync) g.write_space_keyword("SYNC");
  return {};
}

// ---- Triggers ----

Status write_trigger_events(Generator& g, const std::vector<ast::TriggerEvent>& events) {
  using E = ast::TriggerEvent;
  // Each event brings its own leading blank, so the caller adds none. INSERT followed by UPDATE on
  // a and b gives INSERT OR UPDATE OF a, b.
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) g.write_space_keyword("OR");
    g.write_space();
    const E& e = events[i];
    if (std::holds_alternative<E::Insert>(e.v)) g.write_keyword("INSERT");
    else if (std::holds_alternative<E::Delete>(e.v)) g.write_keyword("DELETE");
    else if (std::holds_alternative<E::Truncate>(e.v)) g.write_keyword("TRUNCATE");
    else {
      g.write_keyword("UPDATE");
      const auto& columns = std::get<E::Update>(e.v).value;
      // Without a column list the event is a plain UPDATE, and continue moves on to the next
      // event, which still gets its OR.
      if (!columns) continue;
      g.write_space_keyword("OF");
      if (columns->empty()) continue;
      g.write_space();
      if (auto s = generate_identifier_list(g, *columns); !s) return s;
    }
  }
  return {};
}

Status write_referencing(Generator& g, const ast::TriggerReferencing& r) {
  g.write_space_keyword("REFERENCING");
  // The names come out in this fixed order, tables before rows, whatever the source order was.
  // Each pair holds a pointer to an optional name, and an absent one is skipped together with its
  // keyword.
  for (const auto& [name, keyword] : {std::pair{&r.old_table, "OLD TABLE AS"}, std::pair{&r.new_table, "NEW TABLE AS"},
                                      std::pair{&r.old_row, "OLD ROW AS"}, std::pair{&r.new_row, "NEW ROW AS"}}) {
    if (!*name) continue;
    g.write_space_keyword(keyword);
    g.write_space();
    if (auto s = generate_identifier(g, **name); !s) return s;
  }
  return {};
}

Status write_trigger_body(Generator& g, const ast::TriggerBody& body) {
  // The body is either a block kept as text, set between BEGIN and END, or a call to a function. A
  // third form would need its own branch, since the std::get below throws on it.
  if (const auto* block = std::get_if<ast::TriggerBody::Block>(&body.v)) {
    g.write_keyword("BEGIN ");
    if (auto s = write_stored_block_body(g, block->value, "trigger body", false); !s) return s;
    g.write_space_keyword("END");
    return {};
  }
  const auto& call = std::get<ast::TriggerBody::Execute>(body.v);
  g.write_keyword("EXECUTE FUNCTION ");
  if (auto s = generate_table(g, call.function); !s) return s;
  return write_parenthesized_list(g, call.args);
}

Status generate_create_trigger(Generator& g, const ast::CreateTrigger& t) {
  g.write_keyword("CREATE");
  // OR ALTER is tested first, so the two prefixes can never appear together.
  if (t.or_alter) g.write_space_keyword("OR ALTER");
  else if (t.or_replace) g.write_space_keyword("OR REPLACE");
  if (t.constraint) g.write_space_keyword("CONSTRAINT");
  g.write_space_keyword("TRIGGER");
  g.write_space();
  if (auto s = generate_identifier(g, t.name); !s) return s;
  static constexpr std::string_view kTimings[] = {"BEFORE", "AFTER", "INSTEAD OF"};
  // The timing's numeric value is the index into kTimings, so the order of the strings must match
  // the enumerators; a new timing needs an entry here or the read runs past the array.
  g.write_space_keyword(kTimings[static_cast<std::size_t>(t.timing)]);
  if (auto s = write_trigger_events(g, t.events); !s) return s;
  g.write_space_keyword("ON");
  g.write_space();
  if (auto s = generate_table(g, t.table); !s) return s;
  if (t.referencing)
    if (auto s = write_referencing(g, *t.referencing); !s) return s;
  // This option and the next are three-state: empty writes nothing, while false writes the
  // explicit opposite, NOT DEFERRABLE or INITIALLY IMMEDIATE.
  if (t.deferrable) g.write_space_keyword(*t.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  if (t.initially_deferred) g.write_space_keyword(*t.initially_deferred ? "INITIALLY DEFERRED" : "INITIALLY IMMEDIATE");
  if (t.for_each)
    g.write_space_keyword(*t.for_each == ast::TriggerForEach::Row ? "FOR EACH ROW" : "FOR EACH STATEMENT");
  if (t.when) {
    g.write_space_keyword("WHEN");
    // The parentheses follow the source: when_paren decides both the opening and the closing one,
    // so the two tests must stay paired.
    g.write(t.when_paren ? " (" : " ");
    if (auto s = generate_child(g, *t.when); !s) return s;
    if (t.when_paren) g.write(')');
  }
  g.write_space();
  return write_trigger_body(g, t.body);
}

Status generate_drop_trigger(Generator& g, const ast::DropTrigger& d) {
  g.write_keyword("DROP TRIGGER");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_identifier(g, d.name); !s) return s;
  // The table is optional, and CASCADE comes after it: DROP TRIGGER t ON x CASCADE.
  if (d.table) {
    g.write_space_keyword("ON");
    g.write_space();
    if (auto s = generate_table(g, *d.table); !s) return s;
  }
  if (d.cascade) g.write_space_keyword("CASCADE");
  return {};
}

}  // namespace

std::span<const KindWriterRow> object_writer_rows() {
  // The rows are static because the returned span only points at them; a local array would be gone
  // once the function returns. Each row pairs a kind with its payload type and writer, and all
  // three must agree. A new writer in this file needs a row here to be reachable through the
  // table.
  static constexpr KindWriterRow rows[] = {
      {Kind::CreateIndex, write_payload<ast::CreateIndex, generate_create_index>},
      {Kind::DropIndex, write_payload<ast::DropIndex, generate_drop_index>},
      {Kind::AlterIndex, write_payload<ast::AlterIndex, generate_alter_index>},
      {Kind::Tag, write_payload<ast::Tag, generate_tag>},
      {Kind::Tags, write_payload<ast::Tags, generate_tags>},
      {Kind::Clone, write_payload<ast::Clone, generate_clone>},
      {Kind::Refresh, write_payload<ast::Refresh, generate_refresh>},
      {Kind::DropTable, write_payload<ast::DropTable, generate_drop_table>},
      {Kind::Undrop, write_payload<ast::Undrop, generate_undrop>},
      {Kind::CreateType, write_payload<ast::CreateType, generate_create_type>},
      {Kind::DropType, write_payload<ast::DropType, generate_drop_type>},
      {Kind::CreateSchema, write_payload<ast::CreateSchema, generate_create_schema>},
      {Kind::DropSchema, write_payload<ast::DropSchema, generate_drop_schema>},
      {Kind::DropDatabase, write_payload<ast::DropDatabase, generate_drop_database>},
      {Kind::CreateTrigger, write_payload<ast::CreateTrigger, generate_create_trigger>},
      {Kind::DropTrigger, write_payload<ast::DropTrigger, generate_drop_trigger>},
  };
  return rows;
}

// A key expression written as `text` at the output's end from `at`, in the parentheses the
// target reads it in: PostgreSQL's (a + b), MySQL's (a + b) and (lower(a)).
void parenthesize_key_expression(Generator& g, std::size_t at) {
  // `at` must not lie past the output's end, as substr throws there, and the key must be the last
  // thing written, because everything from `at` on is judged as its text. The target is tested
  // first, so other targets skip the scan.
  if (!g.target_in(kParenthesizedKeyExpressions) || !is_bare_key_expression(std::string_view(g.output).substr(at), g.target_in(kCallKeys)))
    return;
  // With the output ON t(a + b and `at` 5, the insert gives ON t((a + b and the write closes it as
  // ON t((a + b). The insert moves the text from `at` on by one, so offsets into that text taken
  // earlier no longer hold.
  g.output.insert(at, 1, '(');
  g.write(')');
}

}  // namespace trelvane::gen
