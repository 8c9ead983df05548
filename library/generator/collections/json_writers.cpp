// JSON: extraction in its operator, function and SQL/JSON forms, paths held as structure, the
// SQL/JSON constructors, predicates, tables and aggregates, OPENJSON and the JSON cast.
#include <algorithm>

#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "generator/collections/json_paths.h"
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// SQL/JSON semantics read from HANA, and behaviour options, reach HANA output only, and the
// options also the dialect they were read in.
Status check_sql_json_target(const Generator& g, const std::optional<DialectType>& source, bool options) {
  // This comes before the checks below, so a HANA target passes whatever was read: HANA's own
  // semantics, behaviour options, or options of any other source dialect. The other targets have
  // to pass both tests that follow.
  if (g.target_is(D::HANA)) return {};
  if (source == D::HANA)
    return std::unexpected(unsupported_in_target(g, "SQL/JSON path and error semantics have no verified target mapping"));
  // Generic is compared through target_generic and not through target_is. Without a recorded
  // source the result is false, so options of unknown origin are refused by every target but HANA.
  const bool own_dialect = source && (*source == D::Generic ? g.target_generic() : g.target_is(*source));
  if (options && !own_dialect)
    return std::unexpected(unsupported_in_target(g, "SQL/JSON behavior options have no verified target mapping"));
  return {};
}

// Writes the tail of a SQL/JSON call, between its last argument and the closing parenthesis, so
// each part begins with its own space. The order is fixed: wrapper, ON EMPTY, ON ERROR. Nothing is
// written for a part that is absent.
Status write_json_on_empty_error(Generator& g, const ast::JsonOptions& o) {
  if (o.wrapper) {
    g.write_space();
    if (auto s = write_stored_text(g, *o.wrapper, "JSON wrapper"); !s) return s;
    g.write(" WRAPPER");
  }
  // The pairs hold pointers to the two optionals, so the loop copies neither and the body
  // dereferences twice to reach a behaviour. A behaviour of kind DEFAULT with the value 0 comes
  // out as DEFAULT 0 ON EMPTY.
  for (const auto& [behavior, suffix] : {std::pair{&o.on_empty, " ON EMPTY"}, std::pair{&o.on_error, " ON ERROR"}}) {
    if (!*behavior) continue;
    g.write_space();
    if (auto s = write_stored_text(g, (*behavior)->kind, "JSON behavior"); !s) return s;
    if ((*behavior)->value_) {
      g.write_space();
      if (auto s = generate_child(g, *(*behavior)->value_); !s) return s;
    }
    g.write(suffix);
  }
  return {};
}

// Null stands for three cases: no node, a node that is no literal, and a literal of another sort
// such as a number. The pointer leads into the node itself, so it holds only as long as the
// expression lives unchanged.
const std::string* string_literal_text(const ExprPtr& e) {
  if (!e || e->kind() != Kind::Literal) return nullptr;
  const auto* s = std::get_if<ast::Literal::String>(&e->as<ast::Literal>().v);
  return s ? &s->value : nullptr;
}

// ---- extraction ----

// An arrow's path as the $ path SQLite's JSON_TYPE reads: a path as it is, a key ('k' is
// $.k) or a position (0 is $[0]) as the arrow reads it; none for another path.
std::optional<std::string> sqlite_dollar_path(const Generator& g, const Expression* path) {
  if (!path) return std::nullopt;
  // A path held as keys and positions (DuckDB's bare key) is its text.
  if (path->kind() == Kind::JSONPath) {
    // An error from json_path_text is not passed on here. It ends as nullopt, like a text that
    // does not begin with $, and the caller then treats the path as one without a $ form.
    auto text = json_path_text(g, path->as<ast::JSONPath>());
    return text && text->starts_with('$') ? std::optional<std::string>(*text) : std::nullopt;
  }
  if (const auto number = number_literal_text(*path)) {
    // Only plain digits are a position: 0 gives $[0], while 1.5, -1 or an empty text gives none.
    if (number->empty() || number->find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return "$[" + std::string(*number) + "]";
  }
  // The test for a leading $ comes before the key rules, so '$.a' passes through whole and is not
  // quoted as a key.
  const auto text = plain_string_literal_text(*path);
  if (text && text->starts_with('$')) return std::string(*text);
  // A key holding a double quote is no key of a $ path.
  if (!text || text->find('"') != std::string_view::npos) return std::nullopt;
  // A plain key goes bare and any other is quoted: a_1 gives $.a_1, while 'b c' gives $."b c",
  // '1a' gives $."1a" and the empty key gives $."". The test for emptiness must come first, as the
  // next one reads the first character.
  const bool plain = !text->empty() && (ascii_alpha((*text)[0]) || (*text)[0] == '_') &&
                     std::ranges::all_of(*text, [](char c) { return ascii_alpha(c) || ascii_digit(c) || c == '_'; });
  return plain ? "$." + std::string(*text) : "$.\"" + std::string(*text) + "\"";
}

// Searches the whole document for a scalar extraction, not just its top node. Each such node could
// be written three times over in its turn, so three nested levels would put the innermost document
// into the output 27 times.
bool written_again_alike(const Expression& doc) {
  return json_value_reads_again_alike(doc) &&
         !traversal::any_node(doc, [](const Expression& node) { return node.kind() == Kind::JsonExtractScalar; });
}

// Serves four kinds, which differ here only in the function name, and tries the forms from the
// most special to the most general: HANA's own syntax, SQLite's CASE, the arrows, the hash arrows,
// and last a function call. The variable name also steers the later choices, so it must keep its
// first value until the path function is picked.
Status write_json_extract(Generator& g, const Expression& e) {
  const auto& j = e.as<ast::JsonExtractFunc>();
  std::string_view name = "JSON_EXTRACT";
  switch (e.kind()) {
    case Kind::JsonExtractScalar: name = "JSON_EXTRACT_SCALAR"; break;
    case Kind::JsonQuery: name = "JSON_QUERY"; break;
    case Kind::JsonValue: name = "JSON_VALUE"; break;
    default: break;
  }
  if (auto s = check_sql_json_target(g, j.source_dialect, j.options.has_value()); !s) return s;
  // The check above refuses HANA semantics for any other target, so this branch runs only when
  // HANA is the target too. RETURNING stands before the options here.
  if (j.source_dialect == D::HANA) {
    g.write(name);
    CallWriter call = CallWriter::after_head(g);
    g.write('(');
    call.arg(j.this_).arg(j.path);
    // The CallWriter keeps a failure until close returns it. Code that writes straight to g has to
    // ask failed() first, or it would go on writing after an argument that could not be written.
    if (j.returning && !call.failed()) {
      call.raw(" RETURNING ");
      if (auto s = generate_data_type(g, *j.returning); !s) return s;
    }
    if (j.options && !call.failed())
      if (auto s = write_json_on_empty_error(g, *j.options); !s) return s;
    return call.close();
  }
  // Writes document, operator and path in a row. The operator brings its own spaces, and the
  // SQLite branch calls this twice to get the same extraction with two operators.
  auto infix = [&](std::string_view op) -> Status {
    if (auto s = generate_optional_child(g, j.this_); !s) return s;
    g.write(op);
    return generate_optional_child(g, j.path);
  };
  // SQLite's ->> gives a JSON number or truth value as a number, where the other dialects'
  // scalar extraction gives its JSON text, which SQLite's -> gives. The document is written
  // three times: one that reads again alike, is small and holds no text extraction written so
  // itself, so that a nest of extractions does not grow past its depth.
  const auto dollar_path = g.target_is(D::SQLite) && j.this_ && written_again_alike(*j.this_)
                               ? sqlite_dollar_path(g, j.path.get())
                               : std::nullopt;
  // The rewrite needs a known source dialect other than SQLite. With SQLite as the source, or with
  // none recorded, ->> is written as it stands.
  const bool sqlite_text = g.target_is(D::SQLite) && writes_json_arrow(g, j) && name == "JSON_EXTRACT_SCALAR" &&
                           g.cfg().source_dialect && !g.source_is(D::SQLite);
  if (sqlite_text && !dollar_path)
    if (auto s = report_unsupported(g, "the text of a JSON number or truth value, which SQLite's ->> gives as a number, "
                                       "of a document not read again alike or a path of no keys, is not supported in sqlite");
        !s)
      return s;
  // For the key 'a' of x this gives CASE WHEN JSON_TYPE(x, '$.a') IN ('text', 'null') THEN x ->>
  // 'a' ELSE x -> 'a' END. Text takes ->> to lose its quotes, and a JSON null takes it to become
  // SQL NULL. A missing key makes JSON_TYPE NULL, which leads to ELSE, where -> gives NULL as
  // well.
  if (sqlite_text && dollar_path) {
    g.write("CASE WHEN ");
    CallWriter type(g, "JSON_TYPE");
    if (auto s = type.arg(j.this_).string_arg(*dollar_path).close(); !s) return s;
    g.write(" IN ('text', 'null') THEN ");
    if (auto s = infix(" ->> "); !s) return s;
    g.write(" ELSE ");
    if (auto s = infix(" -> "); !s) return s;
    g.write(" END");
    return {};
  }
  if (writes_json_arrow(g, j))
    return infix(name == "JSON_EXTRACT_SCALAR" ? " ->> " : " -> ");
  // Redshift has no JSON operators: its path function takes the keys.
  if (j.hash_arrow_syntax && g.target_in(dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave})))
    return infix(name == "JSON_EXTRACT" ? " #> " : " #>> ");
  // Has to be worked out before name is replaced below, since it compares the generic names.
  // JSON_QUERY and JSON_VALUE are no path functions and keep their names on these targets.
  const bool path_function = g.target_in(dialects({D::PostgreSQL, D::Redshift})) &&
                             (name == "JSON_EXTRACT" || name == "JSON_EXTRACT_SCALAR");
  if (path_function && g.target_is(D::Redshift) && name == "JSON_EXTRACT")
    if (auto s = report_unsupported(g, std::string(kRedshiftStringAsJson) + " is not supported in redshift"); !s) return s;
  // PostgreSQL tells the JSON result from the text result by two functions. Redshift gets the text
  // function for both, which is why the JSON case was reported just above.
  if (path_function)
    name = g.target_is(D::PostgreSQL) && name == "JSON_EXTRACT" ? "JSON_EXTRACT_PATH" : "JSON_EXTRACT_PATH_TEXT";
  CallWriter call(g, name);
  // Redshift reads the document as text: a cast to JSON around it is dropped.
  const bool json_cast = g.target_is(D::Redshift) && j.this_ && j.this_->kind() == Kind::Cast &&
                         std::holds_alternative<ast::DataType::Json>(j.this_->as<ast::Cast>().to.v);
  call.arg(json_cast ? j.this_->as<ast::Cast>().this_ : j.this_);
  // Only a literal path can be cut into keys here: '$.a[0]' becomes the two arguments 'a' and '0'.
  // A path that is a column or another expression goes in as one argument in the outer else.
  if (path_function && j.path && j.path->kind() == Kind::Literal) {
    // The path functions take the keys of a path text one by one.
    const auto& value = j.path->as<ast::Literal>().v;
    if (const std::string* text = string_literal_text(j.path)) {
      for (const std::string& key : convert_json_path(*text)) call.string_arg(key);
    } else if (const auto* number = std::get_if<ast::Literal::Number>(&value)) {
      // A position such as 0 is written as the string '0', because these functions take each path
      // step as text.
      call.string_arg(number->value);
    } else {
      call.arg(j.path);
    }
  } else {
    call.arg(j.path);
  }
  // The loop variable is the address of a member, and comparing it with &j.quotes_option tells
  // which clause is at hand. ON SCALAR STRING is therefore written only right after a quotes
  // clause, never after a wrapper.
  for (const auto* clause : {&j.wrapper_option, &j.quotes_option}) {
    if (!*clause || call.failed()) continue;
    g.write_space();
    if (auto s = write_stored_keyword(g, **clause, "JSON clause"); !s) return s;
    if (clause == &j.quotes_option && j.on_scalar_string) g.write_space_keyword("ON SCALAR STRING");
  }
  if (j.on_error && !call.failed()) {
    g.write_space();
    if (auto s = write_stored_keyword(g, *j.on_error, "JSON clause"); !s) return s;
  }
  if (j.returning && !call.failed()) {
    g.write_space_keyword("RETURNING");
    g.write_space();
    if (auto s = generate_data_type(g, *j.returning); !s) return s;
  }
  return call.close();
}

// The test for a name that needs no brackets: a letter or underscore first, then letters, digits
// and underscores. b1 passes; 1b, b-c and the empty text do not.
bool simple_path_name(std::string_view t) {
  if (t.empty() || !(ascii_alpha(t[0]) || t[0] == '_')) return false;
  for (char c : t)
    if (!(ascii_alpha(c) || ascii_digit(c) || c == '_')) return false;
  return true;
}

// The length of the subscript that opens `t`: [digits], [*], [], [name], ['key'] with no quote
// or backslash inside, or ["key"] with a backslash before each double quote and backslash inside,
// as the reader keeps a key. 0 when `t` opens none.
std::size_t subscript_length(std::string_view t) {
  if (t.size() < 2 || t.front() != '[') return 0;
  // Skipping the character after a backslash keeps an escaped quote from ending the key. In ["k"]
  // the closing quote is at index 3 and the result is 5, the whole length. A closing quote with no
  // ] right behind it gives 0.
  if (t[1] == '"') {
    for (std::size_t i = 2; i < t.size(); ++i) {
      if (t[i] == '\\') ++i;
      else if (t[i] == '"') return i + 1 < t.size() && t[i + 1] == ']' ? i + 2 : 0;
    }
    return 0;
  }
  // The first ] ends the subscript, even inside single quotes. So ['a]b'] is cut to 'a, which is
  // neither quoted, an index nor a name, and gives 0.
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return 0;
  const std::string_view inside = t.substr(1, close - 1);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  const bool quoted = inside.size() >= 2 && inside.front() == '\'' && inside.back() == '\'' &&
                      inside.substr(1, inside.size() - 2).find_first_of("'\\") == std::string_view::npos;
  // An empty [] and a bare name [k] are read too, as the subscripts they are.
  const bool index = inside == "*" || std::all_of(inside.begin(), inside.end(), ascii_digit);
  // Both brackets are part of the length: [12] has its ] at index 3 and gives 4. The empty []
  // passes because all_of is true for an empty range.
  return quoted || index || simple_path_name(inside) ? close + 1 : 0;
}

// One bad subscript, or any text after the last bracket, fails the whole run: [0][1] passes and
// [0]x does not. An empty text passes.
bool well_formed_subscripts(std::string_view t) {
  while (!t.empty()) {
    const std::size_t length = subscript_length(t);
    if (length == 0) return false;
    t.remove_prefix(length);
  }
  return true;
}

// The key of ["key"], its backslash escapes undone.
std::string bracketed_key(std::string_view subscript) {
  // Cuts off [" in front and "] behind, so the argument must be a double-quoted subscript that
  // subscript_length has measured. Such a text has at least four characters, and [""] gives the
  // empty key.
  const std::string_view escaped = subscript.substr(2, subscript.size() - 4);
  std::string key;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // This step cannot run past the end: the closing quote was found unescaped, so a backslash
    // inside always has a character after it.
    if (escaped[i] == '\\') ++i;
    key += escaped[i];
  }
  return key;
}

// The next dot that separates two pieces of a path: not one inside a bracketed key ["x.y"].
std::size_t next_piece_dot(std::string_view path, std::size_t from) {
  // Quotes count only inside brackets, and dots only outside them. In a["x.y"].b the dot at index
  // 4 is passed over and the one at index 8 is returned. With a bracket that is never closed, no
  // later dot separates.
  bool quoted = false;
  std::size_t depth = 0;
  for (std::size_t i = from; i < path.size(); ++i) {
    const char c = path[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"' && depth > 0) {
      quoted = true;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']' && depth > 0) {
      --depth;
    } else if (c == '.' && depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A key in brackets as Databricks reads it back: ["key"], or a string literal where the key
// holds a double quote or a backslash.
void write_bracketed_key(Generator& g, std::string_view key) {
  if (key.find_first_of("\"\\") != std::string_view::npos) {
    g.write('[');
    write_string_literal(g, key);
    g.write(']');
    return;
  }
  g.write("[\"");
  g.write(key);
  g.write("\"]");
}

// Takes only text that well_formed_subscripts has accepted. A length of 0 would remove nothing and
// the loop would not end. Double-quoted keys are unescaped and written anew; [0], [*], [k] and
// ['k'] are copied as they stand.
void write_subscripts(Generator& g, std::string_view t) {
  while (!t.empty()) {
    const std::size_t length = subscript_length(t);
    if (t[1] == '"') write_bracketed_key(g, bracketed_key(t.substr(0, length)));
    else g.write(t.substr(0, length));
    t.remove_prefix(length);
  }
}

// Databricks reads a:b.c. A piece that is no plain name is a bracketed key, as are the text
// before subscripts that are not well formed and a piece whose subscripts are not. A piece that
// opens with a bracket follows the one before it with no dot: Databricks reads a["b"], never
// a.["b"].
void write_colon_path(Generator& g, std::string_view path) {
  // Takes the path apart at its separating dots and writes each piece as a head followed by its
  // subscripts. The path a.b c[0].d comes out as a["b c"][0].d: the head b c needs brackets and so
  // loses its dot, while d is plain and keeps it.
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = next_piece_dot(path, start);
    const std::string_view piece = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const std::size_t bracket = piece.find('[');
    // With malformed subscripts the bracket is taken as part of the key: a[x y] becomes the single
    // key ["a[x y]"].
    const bool subscripted = bracket != std::string_view::npos && well_formed_subscripts(piece.substr(bracket));
    const std::string_view head = subscripted ? piece.substr(0, bracket) : piece;
    const bool bare_head = simple_path_name(head);
    if (start > 0 && bare_head) g.write('.');
    // An empty head in front of valid subscripts writes nothing, so a piece [0] is just its
    // subscript. An empty piece without subscripts, as between the dots of a..b, is the empty key
    // [""].
    if (bare_head || (subscripted && head.empty())) g.write(head);
    else write_bracketed_key(g, head);
    if (subscripted) write_subscripts(g, piece.substr(bracket));
    if (dot == std::string_view::npos) return;
    // A dot at the very end leaves start equal to the path's size. The substr above allows that
    // and yields one last empty piece.
    start = dot + 1;
  }
}

Status write_j_s_o_n_extract(Generator& g, const Expression& e) {
  const auto& j = e.as<ast::JSONExtract>();
  // The variant flag picks the form. Without it the node is an ordinary function call, and only
  // this form writes the extra expressions.
  if (!j.variant_extract) return CallWriter(g, "JSON_EXTRACT").arg(j.this_).arg(j.expression).args(j.expressions).close();
  if (!g.target_is(D::Databricks)) return CallWriter::plain_call(g, "GET_PATH").arg(j.this_).arg(j.expression).close();
  if (auto s = generate_optional_child(g, j.this_); !s) return s;
  g.write(':');
  const std::string* text = string_literal_text(j.expression);
  // Only a string literal can be parsed as a path. Any other expression is written behind the
  // colon by its own writer.
  if (!text) return generate_optional_child(g, j.expression);
  write_colon_path(g, *text);
  return {};
}

Status write_json_extract_quote(Generator& g, const Expression& e) {
  const auto& q = e.as<ast::JSONExtractQuote>();
  if (q.option) {
    if (auto s = generate_child(g, *q.option); !s) return s;
    g.write_space();
  }
  g.write_keyword("QUOTES");
  if (q.scalar) g.write_space_keyword("SCALAR_ONLY");
  return {};
}

// ---- paths held as structure ----

// The key of a path of one key, as DuckDB's own bare key made it: DuckDB reads that text as it
// was written ('a b', '"q"', '' for the whole document), which a $ path would read otherwise.
std::optional<std::string_view> duckdb_bare_key(const Generator& g, const ast::JSONPath& path) {
  // All of these must hold: DuckDB is both source and target, there is no escape, and the path is
  // exactly a root followed by one key. The size is tested before the elements are read by index.
  if (!g.target_is(D::DuckDB) || g.cfg().source_dialect != D::DuckDB || path.escape || path.expressions.size() != 2 ||
      path.expressions[0]->kind() != Kind::JSONPathRoot || path.expressions[1]->kind() != Kind::JSONPathKey)
    return std::nullopt;
  const ExprPtr& key = path.expressions[1]->as<ast::JSONPathKey>().this_;
  return key ? plain_string_literal_text(*key) : std::nullopt;
}

Status write_json_path(Generator& g, const Expression& e) {
  // The bare key is tried first, because the general route would write a $ path in its place. Both
  // routes end in a string literal, so the path reaches the output quoted and escaped.
  if (const auto key = duckdb_bare_key(g, e.as<ast::JSONPath>())) {
    write_string_literal(g, *key);
    return {};
  }
  auto text = json_path_text(g, e.as<ast::JSONPath>());
  if (!text) return std::unexpected(std::move(text.error()));
  write_string_literal(g, *text);
  return {};
}

// This writer and the ones for the other path elements add no quotes of their own. The quotes
// around a whole path come from write_json_path.
Status write_json_path_root(Generator& g, const Expression&) {
  g.write('$');
  return {};
}

Status write_json_path_key(Generator& g, const Expression& e) {
  g.write('.');
  return generate_optional_child(g, e.as<ast::JSONPathKey>().this_);
}

// The closing text may be empty, as it is for the recursive element and for the step of a slice,
// which have only an opening mark.
Status write_enclosed(Generator& g, std::string_view open, const ExprPtr& inner, std::string_view close) {
  g.write(open);
  if (auto s = generate_optional_child(g, inner); !s) return s;
  g.write(close);
  return {};
}

Status write_json_path_subscript(Generator& g, const Expression& e) {
  return write_enclosed(g, "[", e.as<ast::JSONPathSubscript>().this_, "]");
}
Status write_json_path_filter(Generator& g, const Expression& e) {
  return write_enclosed(g, "?(", e.as<ast::JSONPathFilter>().this_, ")");
}
Status write_json_path_script(Generator& g, const Expression& e) {
  return write_enclosed(g, "(", e.as<ast::JSONPathScript>().this_, ")");
}
Status write_json_path_recursive(Generator& g, const Expression& e) {
  return write_enclosed(g, "..", e.as<ast::JSONPathRecursive>().this_, "");
}

Status write_json_path_slice(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::JSONPathSlice>();
  g.write('[');
  if (auto r = generate_optional_child(g, s.start); !r) return r;
  g.write(':');
  if (auto r = generate_optional_child(g, s.end); !r) return r;
  // The first colon is part of every slice and the second appears only with a step: start 1 and
  // end 3 give [1:3], and a step of 2 makes it [1:3:2].
  if (s.step)
    if (auto r = write_enclosed(g, ":", s.step, ""); !r) return r;
  g.write(']');
  return {};
}

Status write_json_path_union(Generator& g, const Expression& e) {
  g.write('[');
  if (auto s = generate_list(g, e.as<ast::JSONPathUnion>().expressions); !s) return s;
  g.write(']');
  return {};
}

Status write_json_key_value(Generator& g, const Expression& e) {
  const auto& kv = e.as<ast::JSONKeyValue>();
  // The key 'a' with the value 1 is written 'a', 1 for the MySQL family and 'a': 1 for the other
  // targets.
  if (auto s = generate_optional_child(g, kv.this_); !s) return s;
  // The MySQL family's JSON_OBJECT and JSON_OBJECTAGG take keys and values as arguments in turn.
  g.write(g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks})) ? ", " : ": ");
  return generate_optional_child(g, kv.expression);
}

// ---- JSON functions ----

Status write_json_keyword(Generator& g, const Expression& e) {
  const auto& j = e.as<ast::JSON>();
  g.write_keyword("JSON");
  if (j.this_) {
    g.write_space();
    if (auto s = generate_child(g, *j.this_); !s) return s;
  }
  // Three outcomes: a true node writes WITH, a false one WITHOUT, and a missing node or one of
  // another kind writes neither.
  if (j.with_ && j.with_->kind() == Kind::Boolean)
    g.write_space_keyword(j.with_->as<ast::BooleanLiteral>().value_ ? "WITH" : "WITHOUT");
  if (j.unique) g.write_space_keyword("UNIQUE KEYS");
  return {};
}

Status write_json_cast(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::JSONCast>();
  // A number takes the dot of .: as its own (16666.), so it goes in parentheses, laid out as
  // the parentheses it reads back as.
  const bool number = c.this_ && is_number_literal(*c.this_);
  if (auto s = number ? write_parenthesized(g, c.this_.get()) : generate_optional_child(g, c.this_); !s) return s;
  g.write(".:");
  using DT = ast::DataType;
  // A type kept by its name with arguments (read from quotes: "Tuple(a)") is quoted too, as
  // the composite types it may have been written from are.
  const auto* custom = std::get_if<DT::Custom>(&c.to.v);
  // Array, struct and map types are always quoted. A custom name without a parenthesis goes out
  // plain, and one that already begins with a double quote is not quoted a second time.
  const bool quoted = std::holds_alternative<DT::Array>(c.to.v) || std::holds_alternative<DT::Struct>(c.to.v) ||
                      std::holds_alternative<DT::Map>(c.to.v) ||
                      (custom && custom->name.find('(') != std::string::npos && !custom->name.starts_with('"'));
  if (!quoted) return generate_data_type(g, c.to);
  // The type writer puts its text at the end of the output. That tail is copied, cut off again and
  // written once more as a quoted name. The start has to be taken before the type is written, and
  // the tail removed before the name is.
  const std::size_t start = g.output.size();
  if (auto s = generate_data_type(g, c.to); !s) return s;
  std::string type = g.output.substr(start);
  g.output.resize(start);
  // In the target's own quotes, which its reader reads back as this name.
  return generate_name(g, ast::Identifier{std::move(type), true, {}, {}});
}

// The one path of x #> '{a,b}': a PostgreSQL text array of keys, read key a, then b.
const std::string* text_array_path(const ast::JsonPathFunc& j) {
  if (j.paths.size() != 1 || !j.paths[0] || !is_string_literal(*j.paths[0])) return nullptr;
  const std::string& text = std::get<ast::Literal::String>(j.paths[0]->as<ast::Literal>().v).value;
  // Leading blanks are skipped as PostgreSQL does when it reads an array, so ' {a,b}' counts too.
  // For an empty or all-blank text the search gives npos, which must be ruled out before the
  // character is read.
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  return first != std::string::npos && text[first] == '{' ? &text : nullptr;
}

// PostgreSQL's #> takes one text array: a path held as an array stays one, keys become one.
Status write_path_operator(Generator& g, const ast::JsonPathFunc& j) {
  if (auto s = generate_optional_child(g, j.this_); !s) return s;
  g.write(" #> ");
  // A single path that is no string literal, such as a column, and a '{a,b}' text are arrays
  // already and go out unchanged. A single plain key 'a', or several keys, are wrapped as
  // ARRAY[...].
  const bool one_array = j.paths.size() == 1 && j.paths[0] && (!is_string_literal(*j.paths[0]) || text_array_path(j));
  if (one_array) return generate_optional_child(g, j.paths[0]);
  g.write_keyword("ARRAY");
  g.write('[');
  if (auto s = generate_list(g, j.paths); !s) return s;
  g.write(']');
  return {};
}

// Removal and extraction share a node type, so the kind is asked first and JSON_REMOVE has the
// same form for every target. PostgreSQL then gets the operator, and the other targets get a call.
Status write_json_path_function(Generator& g, const Expression& e) {
  const auto& j = e.as<ast::JsonPathFunc>();
  if (e.kind() == Kind::JsonRemove) return CallWriter(g, "JSON_REMOVE").arg(j.this_).args(j.paths).close();
  if (g.target_is(D::PostgreSQL)) return write_path_operator(g, j);
  // The call takes its keys one by one: a text array is taken apart into them. Redshift has
  // no #> and no JSON type: its call gives the text.
  const std::string* array = text_array_path(j);
  // The text '{a,b}' on x turns into the arguments x, 'a', 'b'. keys stays empty both when there
  // is no array text and when that text holds something other than plain keys; the test below
  // tells the two apart by array.
  const auto keys = array ? text_array_keys(*array) : std::nullopt;
  const bool held_array = j.paths.size() == 1 && j.paths[0] && j.paths[0]->kind() != Kind::Literal;
  if ((array && !keys) || held_array)
    if (auto s = report_unsupported(g, "a JSON path array that names no plain keys has no key-by-key form"); !s) return s;
  if (g.target_is(D::Redshift))
    if (auto s = report_unsupported(g, std::string(kRedshiftStringAsJson) + " is not supported in redshift"); !s) return s;
  CallWriter call = CallWriter::plain_call(g, g.target_is(D::Redshift) ? "JSON_EXTRACT_PATH_TEXT" : "JSON_EXTRACT_PATH");
  call.arg(j.this_);
  // Also reached after a report that let the writing go on; the paths are then written as they
  // were held.
  if (!keys) return call.args(j.paths).close();
  for (const std::string& key : *keys) call.string_arg(key);
  return call.close();
}

Status write_open_json(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::OpenJSON>();
  // T-SQL's rows of a JSON document, which no other dialect has.
  if (!g.target_generic() && !g.target_in(dialects({D::TSQL, D::Fabric})))
    if (auto s = report_unsupported(g, "OPENJSON is not supported in " + target_dialect_name(g)); !s) return s;
  // The call is closed before WITH, since the column list follows the call in parentheses of its
  // own. Without columns the call alone is the whole output.
  if (auto s = CallWriter::plain_call(g, "OPENJSON").arg(o.this_).arg(o.path).close(); !s) return s;
  if (o.expressions.empty()) return {};
  g.write_space_keyword("WITH");
  g.write(" (");
  if (!g.pretty()) {
    if (auto s = generate_list(g, o.expressions); !s) return s;
    g.write(')');
    return {};
  }
  g.write_newline();
  g.indent_level += 2;
  for (std::size_t i = 0; i < o.expressions.size(); ++i) {
    g.write_indent();
    if (auto s = generate_optional_child(g, o.expressions[i]); !s) {
      // The indent is shared state of the generator, so it is set back on the failure path as well
      // as after the loop.
      g.indent_level -= 2;
      return s;
    }
    if (i + 1 < o.expressions.size()) g.write(",\n");
  }
  g.indent_level -= 2;
  g.write("\n)");
  return {};
}

// With no stored handling nothing is written, which leaves the choice to the target's default.
void write_null_handling(Generator& g, const std::optional<ast::JsonNullHandling>& handling) {
  if (handling)
    g.write_space_keyword(*handling == ast::JsonNullHandling::AbsentOnNull ? "ABSENT ON NULL" : "NULL ON NULL");
}

Status write_returning_type(Generator& g, const ast::DataType& type) {
  g.write_space_keyword("RETURNING");
  g.write_space();
  return generate_data_type(g, type);
}

// DuckDB's JSON_OBJECT and JSON_ARRAY keep their NULLs, take any key twice and give JSON: they
// take none of the SQL/JSON clauses, NULL ON NULL and RETURNING JSON saying what they do anyway.
bool returns_json(const ast::DataType& type) {
  return std::holds_alternative<ast::DataType::Json>(type.v) || std::holds_alternative<ast::DataType::JsonB>(type.v);
}

// The same question for a type held as a node. A missing node and one that is no data type both
// answer false, so callers test for the presence of a type on their own.
bool returns_json(const ExprPtr& type) {
  return type && type->kind() == Kind::DataType && returns_json(type->as<ast::DataType>());
}

// Callers pass only the clauses that would change DuckDB's result. For any other target, or
// without such clauses, this succeeds and reports nothing.
Status note_json_clauses_duckdb_lacks(Generator& g, bool clauses) {
  if (!clauses || !g.target_is(D::DuckDB)) return {};
  return report_unsupported(g, "SQL/JSON's ABSENT ON NULL, UNIQUE KEYS or RETURNING of JSON_OBJECT and JSON_ARRAY is not supported in duckdb");
}

Status write_json_object(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::JsonObjectFunc>();
  const bool duckdb = g.target_is(D::DuckDB);
  // Both flags are false unless DuckDB is the target, so the other dialects keep their clauses.
  // For DuckDB they mark NULL ON NULL and a JSON return type without encoding, which are left out
  // below with no report.
  const bool plain_nulls = duckdb && o.null_handling == ast::JsonNullHandling::NullOnNull;
  const bool plain_json = duckdb && o.returning_type && returns_json(*o.returning_type) && !o.encoding;
  if (auto s = note_json_clauses_duckdb_lacks(g, (o.null_handling && !plain_nulls) || o.with_unique_keys ||
                                                     (o.returning_type && !plain_json));
      !s)
    return s;
  g.write_keyword("JSON_OBJECT");
  g.write('(');
  if (o.star) {
    g.write('*');
  } else {
    // The comma is chosen by either of two things, the configured separator or one of the three
    // listed targets. The configuration can thus turn a colon into a comma, but never a comma into
    // a colon for those targets.
    std::string_view separator = ": ";
    if (g.cfg().json_key_value_separator == "," ||
        g.target_in(dialects({D::MySQL, D::BigQuery, D::SQLite})))
      separator = ", ";
    for (std::size_t i = 0; i < o.pairs.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_optional_child(g, std::get<0>(o.pairs[i])); !s) return s;
      g.write(separator);
      if (auto s = generate_optional_child(g, std::get<1>(o.pairs[i])); !s) return s;
    }
  }
  if (!plain_nulls) write_null_handling(g, o.null_handling);
  if (o.with_unique_keys) g.write_space_keyword("WITH UNIQUE KEYS");
  // FORMAT JSON and ENCODING qualify the returned type, so they are written only together with
  // RETURNING and in this order.
  if (o.returning_type && !plain_json) {
    if (auto s = write_returning_type(g, *o.returning_type); !s) return s;
    if (o.format_json) g.write_space_keyword("FORMAT JSON");
    if (o.encoding) {
      g.write_space_keyword("ENCODING");
      g.write_space();
      if (auto s = write_stored_name(g, *o.encoding); !s) return s;
    }
  }
  g.write(')');
  return {};
}

// JSON_OBJECT with its clauses as nodes of their own.
Status write_j_s_o_n_object(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::JSONObject>();
  const bool plain_json = g.target_is(D::DuckDB) && returns_json(o.return_type) && !o.encoding;
  // The report comes before any output. When it lets the writing go on, the clauses are still
  // written below, except a return type that DuckDB gives anyway.
  if (auto s = note_json_clauses_duckdb_lacks(g, o.null_handling || o.unique_keys || (o.return_type && !plain_json) || o.encoding);
      !s)
    return s;
  CallWriter call(g, "JSON_OBJECT");
  call.args(o.expressions);
  if (o.null_handling) call.raw(" ").phrase(o.null_handling);
  // The boolean's value picks between the two phrases, so a false node is written out as WITHOUT
  // UNIQUE KEYS and is not the same as a missing one.
  if (o.unique_keys && o.unique_keys->kind() == Kind::Boolean)
    call.raw(" ").keyword(o.unique_keys->as<ast::BooleanLiteral>().value_ ? "WITH UNIQUE KEYS" : "WITHOUT UNIQUE KEYS");
  if (o.return_type && !plain_json) call.raw(" ").keyword("RETURNING").raw(" ").child(o.return_type);
  if (o.encoding) call.raw(" ").keyword("ENCODING").raw(" ").child(o.encoding);
  return call.close();
}

Status write_j_s_o_n_array(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::JSONArray>();
  const bool plain_json = g.target_is(D::DuckDB) && returns_json(a.return_type);
  // A STRICT flag counts among the clauses here too, beside the null handling and a return type
  // other than JSON.
  if (auto s = note_json_clauses_duckdb_lacks(g, a.null_handling || (a.return_type && !plain_json) || a.strict); !s) return s;
  CallWriter call(g, "JSON_ARRAY");
  call.args(a.expressions);
  if (a.null_handling) call.raw(" ").phrase(a.null_handling);
  if (a.return_type && !plain_json) call.raw(" ").keyword("RETURNING").raw(" ").child(a.return_type);
  if (a.strict) call.raw(" ").keyword("STRICT");
  return call.close();
}

Status write_j_s_o_n_value(Generator& g, const Expression& e) {
  const auto& v = e.as<ast::JSONValue>();
  if (auto s = check_sql_json_target(g, v.source_dialect, v.options.has_value()); !s) return s;
  CallWriter call(g, "JSON_VALUE");
  call.arg(v.this_).arg(v.path);
  if (v.returning) call.raw(" ").keyword("RETURNING").raw(" ").child(v.returning);
  if (v.on_condition) call.raw(" ").child(v.on_condition);
  // The options writer works on g directly and not through call, hence the test for an earlier
  // failure.
  if (v.options && !call.failed())
    if (auto s = write_json_on_empty_error(g, *v.options); !s) return s;
  return call.close();
}

Status write_j_s_o_n_exists(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::JSONExists>();
  CallWriter call(g, "JSON_EXISTS");
  call.arg(x.this_).arg(x.path);
  if (x.passing) call.raw(" ").keyword("PASSING").raw(" ").child(x.passing);
  if (x.on_condition) call.raw(" ").child(x.on_condition);
  return call.close();
}

Status write_j_s_o_n_format(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::JSONFormat>();
  if (f.this_) {
    if (auto s = generate_child(g, *f.this_); !s) return s;
    g.write_space();
  }
  g.write_keyword("FORMAT JSON");
  return {};
}

// ---- JSON tables ----

Status write_j_s_o_n_table(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::JSONTable>();
  if (auto s = check_sql_json_target(g, t.source_dialect, t.options.has_value()); !s) return s;
  CallWriter call(g, "JSON_TABLE");
  call.arg(t.this_).arg(t.path);
  // The order in this list is the order in the output: error handling, empty handling, then the
  // COLUMNS schema. The pointers avoid copying the nodes.
  for (const ExprPtr* clause : {&t.error_handling, &t.empty_handling, &t.schema})
    if (*clause) call.raw(" ").phrase(*clause);
  if (t.options && !call.failed())
    if (auto s = write_json_on_empty_error(g, *t.options); !s) return s;
  return call.close();
}

Status write_j_s_o_n_schema(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::JSONSchema>();
  g.write_keyword("COLUMNS");
  // HANA gets COLUMNS ( with a space and every other target COLUMNS( without one.
  if (g.target_is(D::HANA)) g.write_space();
  g.write('(');
  if (!g.pretty() || s.expressions.empty()) {
    if (auto r = generate_list(g, s.expressions); !r) return r;
    g.write(')');
    return {};
  }
  // In pretty mode the columns are first rendered apart, so that their width is known before a
  // layout is picked. A column that fails to render ends the call here, before the indent is
  // touched. Missing columns are skipped, so commas are placed by texts and not by the schema's
  // own list.
  std::vector<std::string> texts;
  std::size_t total = 0;
  for (const ExprPtr& item : s.expressions) {
    if (!item) continue;
    auto text = generate_to_string_shared_config(g, *item);
    if (!text) return std::unexpected(std::move(text.error()));
    total += text->size();
    texts.push_back(std::move(*text));
  }
  // The total counts only the column texts, without the commas, the keyword or the present indent.
  // Three columns of 30 characters count as 90, and a total equal to the limit still stays on one
  // line.
  if (total <= g.cfg().max_text_width) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) g.write(", ");
      g.write(texts[i]);
    }
    g.write(')');
    return {};
  }
  g.write_newline();
  ++g.indent_level;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) g.write(",\n");
    g.write_indent();
    g.write(texts[i]);
  }
  g.write_newline();
  // The level goes down before the indent is written, so that the closing parenthesis lines up
  // with the enclosing level and not with the columns.
  --g.indent_level;
  g.write_indent();
  g.write(')');
  return {};
}

Status write_j_s_o_n_column_def(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::JSONColumnDef>();
  if (auto s = check_sql_json_target(g, c.source_dialect, c.options.has_value()); !s) return s;
  // Shared by both forms of a column, which need the path at different places: right after NESTED,
  // or behind the type and its format. Without a path it writes nothing and succeeds.
  auto path = [&]() -> Status {
    if (!c.path) return {};
    g.write_space_keyword("PATH");
    g.write_space();
    return generate_child(g, *c.path);
  };
  // A nested column has no name or type here, only NESTED, its path and an inner COLUMNS list.
  // That list is a schema node again, so nesting can go on to any depth through the schema writer.
  if (c.nested_schema) {
    g.write_keyword("NESTED");
    if (auto s = path(); !s) return s;
    g.write_space();
    if (auto s = generate_child(g, *c.nested_schema); !s) return s;
  } else {
    if (auto s = generate_optional_child(g, c.this_); !s) return s;
    if (c.data_type) {
      g.write_space();
      if (auto s = generate_data_type(g, *c.data_type); !s) return s;
    }
    if (c.kind && !c.kind->empty()) {
      g.write_space();
      if (auto s = write_stored_text(g, *c.kind, "JSON column type"); !s) return s;
    }
    if (c.format_json) g.write_space_keyword("FORMAT JSON");
    if (c.encoding) {
      g.write(" ENCODING ");
      if (auto s = write_stored_name(g, *c.encoding); !s) return s;
    }
    if (auto s = path(); !s) return s;
    if (c.ordinality) g.write_keyword(" FOR ORDINALITY");
  }
  // Behaviour options come last and for both forms, nested or plain.
  return c.options ? write_json_on_empty_error(g, *c.options) : Status{};
}

Status write_open_json_column_def(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::OpenJSONColumnDef>();
  if (auto s = generate_optional_child(g, c.this_); !s) return s;
  g.write_space();
  // The parsed type wins over the stored type text, which is used only when there is no parsed
  // one.
  if (c.data_type) {
    if (auto s = generate_data_type(g, *c.data_type); !s) return s;
  } else if (!c.kind.empty()) {
    if (auto s = write_stored_text(g, c.kind, "OPENJSON column type"); !s) return s;
  }
  if (c.path) {
    g.write_space();
    if (auto s = generate_child(g, *c.path); !s) return s;
  }
  if (c.as_json) g.write_keyword(" AS JSON");
  return {};
}

// ---- JSON aggregates ----

Status write_json_array_agg(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::JsonArrayAggFunc>();
  CallWriter call(g, "JSON_ARRAYAGG");
  call.arg(a.this_);
  if (a.order_by && !call.failed()) {
    g.write_space_keyword("ORDER BY");
    g.write_space();
    if (auto s = generate_ordered_list(g, *a.order_by); !s) return s;
  }
  write_null_handling(g, a.null_handling);
  // Ordering and null handling belong inside the parentheses and the filter outside, so the call
  // has to be closed before the filter is written.
  if (auto s = call.close(); !s) return s;
  return a.filter ? write_aggregate_filter(g, *a.filter) : Status{};
}

Status write_json_object_agg(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::JsonObjectAggFunc>();
  CallWriter call(g, "JSON_OBJECTAGG");
  // The value is added with child and not with a second arg, because arguments are set apart by a
  // comma and the pair needs a colon: key: value.
  call.arg(o.key).raw(": ").child(o.value_);
  if (!call.failed()) write_null_handling(g, o.null_handling);
  if (auto s = call.close(); !s) return s;
  return o.filter ? write_aggregate_filter(g, *o.filter) : Status{};
}

Status write_j_s_o_n_array_agg(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::JSONArrayAgg>();
  CallWriter call(g, "JSON_ARRAYAGG");
  call.arg(a.this_);
  if (a.order && !call.failed()) {
    g.write_space();
    // An ORDER BY node is taken apart here, its keyword and list written in place. Any other node
    // in this field is left to its own writer.
    if (a.order->kind() == Kind::OrderBy) {
      g.write_keyword("ORDER BY");
      g.write_space();
      if (auto s = generate_ordered_list(g, a.order->as<ast::OrderBy>().expressions); !s) return s;
    } else {
      call.child(a.order);
    }
  }
  if (a.null_handling) call.raw(" ").phrase(a.null_handling);
  if (a.return_type) call.raw(" ").keyword("RETURNING").raw(" ").child(a.return_type);
  if (a.strict) call.raw(" ").keyword("STRICT");
  return call.close();
}

Status write_j_s_o_n_object_agg(Generator& g, const Expression& e) {
  const auto& o = e.as<ast::JSONObjectAgg>();
  CallWriter call(g, "JSON_OBJECTAGG");
  call.args(o.expressions);
  if (o.null_handling) call.raw(" ").phrase(o.null_handling);
  if (o.unique_keys && o.unique_keys->kind() == Kind::Boolean)
    call.raw(" ").keyword(o.unique_keys->as<ast::BooleanLiteral>().value_ ? "WITH UNIQUE KEYS" : "WITHOUT UNIQUE KEYS");
  if (o.return_type) call.raw(" ").keyword("RETURNING").raw(" ").child(o.return_type);
  return call.close();
}

// Ties each node kind to its writer. A writer casts the node to one fixed type, so a row must pair
// a kind with a writer that reads that kind's type. Where several kinds share a writer, as the
// four extraction kinds do, it tells them apart by e.kind().
constexpr KindWriterRow kRows[] = {
    {Kind::JsonExtract, write_json_extract},
    {Kind::JsonExtractScalar, write_json_extract},
    {Kind::JsonQuery, write_json_extract},
    {Kind::JsonValue, write_json_extract},
    {Kind::JSONExtract, write_j_s_o_n_extract},
    {Kind::JSONExtractQuote, write_json_extract_quote},
    {Kind::JSONPath, write_json_path},
    {Kind::JSONPathRoot, write_json_path_root},
    {Kind::JSONPathKey, write_json_path_key},
    {Kind::JSONPathSubscript, write_json_path_subscript},
    {Kind::JSONPathFilter, write_json_path_filter},
    {Kind::JSONPathScript, write_json_path_script},
    {Kind::JSONPathRecursive, write_json_path_recursive},
    {Kind::JSONPathSlice, write_json_path_slice},
    {Kind::JSONPathUnion, write_json_path_union},
    {Kind::JSONKeyValue, write_json_key_value},
    {Kind::JSON, write_json_keyword},
    {Kind::JSONCast, write_json_cast},
    {Kind::JsonExtractPath, write_json_path_function},
    {Kind::JsonRemove, write_json_path_function},
    {Kind::OpenJSON, write_open_json},
    {Kind::JsonObject, write_json_object},
    {Kind::JSONObject, write_j_s_o_n_object},
    {Kind::JSONArray, write_j_s_o_n_array},
    {Kind::JSONValue, write_j_s_o_n_value},
    {Kind::JSONExists, write_j_s_o_n_exists},
    {Kind::JSONFormat, write_j_s_o_n_format},
    {Kind::JSONTable, write_j_s_o_n_table},
    {Kind::JSONSchema, write_j_s_o_n_schema},
    {Kind::JSONColumnDef, write_j_s_o_n_column_def},
    {Kind::OpenJSONColumnDef, write_open_json_column_def},
    {Kind::JsonArrayAgg, write_json_array_agg},
    {Kind::JsonObjectAgg, write_json_object_agg},
    {Kind::JSONArrayAgg, write_j_s_o_n_array_agg},
    {Kind::JSONObjectAgg, write_j_s_o_n_object_agg},
};

}  // namespace

// constinit makes the compiler set this up before any code runs, so other static objects can read
// it in whatever order they start. The span only views kRows, which lives as long as the program.
constinit const std::span<const KindWriterRow> kJsonWriters{kRows};

// Needs both the arrow in the source text and a target on this list, so an extraction read as a
// function call stays a call even in PostgreSQL. Redshift is not on the list, and an arrow read
// for it ends as a path function call. write_json_extract asks this twice, for SQLite's CASE form
// and for the plain arrows, and both must get the same answer.
bool writes_json_arrow(const Generator& g, const ast::JsonExtractFunc& j) {
  return j.arrow_syntax && g.target_in(dialects({D::PostgreSQL, D::MySQL, D::TiDB, D::DuckDB, D::SQLite, D::StarRocks,
                                                 D::CockroachDB, D::Materialize, D::RisingWave}));
}

}  // namespace trelvane::gen
