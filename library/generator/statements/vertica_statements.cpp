// The constructs only Vertica has (flex tables, projections, COPY with parsers, EXPORT TO
// PARQUET, INTERPOLATE, array subscripts and slices, SET literals, historical queries, safe
// casts, INTERVALYM) and the physical part of its tables. PostgreSQL and DuckDB get four of
// them translated; every other target refuses them. Vertica's own syntax is written in
// capitals whatever the keyword case.
#include <algorithm>
#include <charconv>

#include "generator/core/text_util.h"
#include "generator/statements/statement_writers.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {

using D = DialectType;
using V = ast::VerticaExpression;

// Appends Vertica nodes to the Generator as SQL text. generate_vertica is the way in: a Vertica
// target goes to write_native, which visits the node's variant, while PostgreSQL and DuckDB go to
// the write_translated and boundary-difference writers or to write_binary. Writers stop at the
// first failed Status and hand it up, so a failure can leave partial text behind. The function
// here adds the trailing ORDER BY, segmentation and KSAFE clauses, in that order, and is shared by
// plain tables, flex tables and projections.
Status generate_vertica_segmentation(Generator& g, const ast::VerticaPhysical& p) {
  if (!p.order_by.empty()) {
    g.write(" ORDER BY ");
    if (auto s = generate_ordered_list(g, p.order_by); !s) return s;
  }
  if (p.segmentation) {
    using Seg = ast::VerticaSegmentation;
    // The variant is taken to hold either Segmented or Unsegmented: the else branch uses std::get,
    // which throws if a further alternative is ever added without a branch of its own.
    if (const auto* seg = std::get_if<Seg::Segmented>(&p.segmentation->v)) {
      g.write(" SEGMENTED BY ");
      if (auto s = generate_optional_child(g, seg->expression); !s) return s;
      g.write(" ALL NODES");
      if (seg->offset) {
        g.write(" OFFSET ");
        g.write_number(*seg->offset);
      }
    } else if (const auto& unseg = std::get<Seg::Unsegmented>(p.segmentation->v); unseg.node) {
      g.write(" UNSEGMENTED NODE ");
      if (auto s = generate_identifier(g, *unseg.node); !s) return s;
    } else {
      g.write(" UNSEGMENTED ALL NODES");
    }
  }
  if (p.ksafe) {
    g.write(" KSAFE");
    // Without a stored level the bare word KSAFE stands alone; with level 1 the text is KSAFE 1.
    if (const auto* level = std::get_if<ast::VerticaKsafe::Level>(&p.ksafe->v)) {
      g.write_space();
      g.write_number(level->value);
    }
  }
  return {};
}

namespace {

// write_vertica_copy writes an option's name as raw text, so this list is what limits which words
// can reach the output. The comparison is exact, so names have to be stored in capitals.
constexpr std::string_view kCopyOptions[] = {"DELIMITER", "NULL", "ESCAPE", "SKIP", "REJECTMAX"};

SqlError generate_error(std::string_view message) { return SqlError::generate(std::string(message)); }

// Gives "name = value, name = value" for parser arguments, export options and USING PARAMETERS. An
// empty list writes nothing, so the callers supply the surrounding brackets or keywords.
Status write_vertica_parameters(Generator& g, const std::vector<ast::VerticaParameter>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_identifier(g, params[i].name); !s) return s;
    g.write(" = ");
    if (auto s = generate_optional_child(g, params[i].value_); !s) return s;
  }
  return {};
}

// Returns a pointer into the literal, valid only as long as the expression lives, or null when the
// expression is not a number literal. A string literal such as '3' gives null too.
const std::string* number_text(const Expression& e) {
  if (e.kind() != Kind::Literal) return nullptr;
  const auto* n = std::get_if<ast::Literal::Number>(&e.as<ast::Literal>().v);
  return n ? &n->value : nullptr;
}

// An optional "+", then decimal digits, read without overflow.
std::optional<std::uint64_t> unsigned_number_literal(const Expression& e) {
  const std::string* text = number_text(e);
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  // from_chars accepts no plus sign, so one is dropped by hand: "+5" reads as 5, and a lone "+"
  // leaves nothing and is refused below.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses text that is only partly digits: "1.5" stops at the point. A value above
  // the 64-bit range sets ec instead, so it is refused rather than wrapped.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool is_simple_index_expression(const Expression& e);

// The nesting depth comes from the input, so each step down goes through with_stack_growth. A
// missing operand counts as not simple, which sends the whole index to the form that writes it
// once.
bool simple_operand(const ExprPtr& e) {
  return e && with_stack_growth([&] { return is_simple_index_expression(*e); });
}

// Decides whether an index may be written several times over. The CASE form in write_shifted_index
// repeats the index three times, which suits columns, literals and plain arithmetic; a function
// call or subquery would be evaluated repeatedly, so it falls to the default and gets the
// single-use form.
bool is_simple_index_expression(const Expression& e) {
  switch (e.kind()) {
    case Kind::Literal: case Kind::Null: case Kind::Identifier: case Kind::Column: return true;
    // Operators accepted here must bind at least as tightly as "+", because the CASE form puts "+
    // 1" and comparisons next to the index without parentheses: a * 2 becomes a * 2 + 1.
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Mod: {
      const auto& op = e.as<ast::BinaryOp>();
      return simple_operand(op.left) && simple_operand(op.right);
    }
    case Kind::Cast: return simple_operand(e.as<ast::Cast>().this_);
    case Kind::Neg: return simple_operand(e.as<ast::UnaryOp>().this_);
    case Kind::Paren: return simple_operand(e.as<ast::Paren>().this_);
    default: return false;
  }
}

// Vertica subscripts count from 0 and give NULL out of range; PostgreSQL and DuckDB count
// from 1 and fail (or wrap) instead.
Status write_shifted_index(Generator& g, const Expression& i) {
  // The index is written once and clamped to -1..2147483647 before 1 is added. Index 4 gives 5; -7
  // is clamped to -1 and gives 0; 2147483647 gives 2147483648, which the modulo turns into 0.
  // Position 0 is no element of an array counted from 1, so both out-of-range ends land there.
  if (!is_simple_index_expression(i)) {
    g.write_keyword("CAST");
    g.write("((");
    g.write_function_name("LEAST");
    g.write('(');
    g.write_function_name("GREATEST");
    g.write('(');
    // Widening to BIGINT comes first because the sum can reach 2147483648, one more than an INT
    // holds. The outer cast goes back to INT only after the modulo has brought the value into
    // range.
    g.write_keyword("CAST");
    g.write('(');
    if (auto s = generate_child(g, i); !s) return s;
    g.write_keyword(" AS BIGINT");
    g.write("), -1), 2147483647) + 1) % 2147483648");
    g.write_keyword(" AS INT");
    g.write(')');
    return {};
  }
  if (const std::string* text = number_text(i); text && *text != "+" && *text != "-") {
    if (auto value = parse_i64(*text)) {
      // A literal is shifted here and not in SQL: 0 becomes 1 and 2147483646 becomes 2147483647,
      // the largest INT. Anything larger, or negative, could not be a valid shifted index and
      // becomes NULL.
      if (*value < 0 || *value > 2147483646) g.write_keyword("NULL");
      else g.write_signed(*value + 1);
      return {};
    }
  } else if (i.kind() == Kind::Null) {
    g.write_keyword("NULL");
    return {};
  } else if (i.kind() == Kind::Neg && i.as<ast::UnaryOp>().this_) {
    // A negated literal such as -3 is a Neg node over 3, so its sign is not in the number's text.
    // Negative zero is left out on purpose: it is index 0 and goes on to the CASE form, which
    // gives 1.
    if (auto value = unsigned_number_literal(*i.as<ast::UnaryOp>().this_); value && *value != 0) {
      g.write_keyword("NULL");
      return {};
    }
  }
  // Simple indexes whose value is unknown here get their range test in SQL. The upper test runs
  // before the addition, so "+ 1" cannot overflow an INT. A NULL index makes both tests NULL,
  // falls to ELSE and stays NULL.
  g.write_keyword("CASE WHEN ");
  if (auto s = generate_child(g, i); !s) return s;
  g.write(" < 0 ");
  g.write_keyword("OR ");
  if (auto s = generate_child(g, i); !s) return s;
  g.write(" >= 2147483647 ");
  g.write_keyword("THEN NULL ELSE ");
  if (auto s = generate_child(g, i); !s) return s;
  g.write(" + 1 ");
  g.write_keyword("END");
  return {};
}

// Tells which operands can take a subscript directly. Other kinds, such as a function call or a
// cast, are put in parentheses by write_translated_access, so that the brackets apply to the whole
// operand.
bool subscript_needs_no_parentheses(const Expression& e) {
  switch (e.kind()) {
    case Kind::Identifier: case Kind::Column: case Kind::Subscript: case Kind::Paren: return true;
    case Kind::Vertica: {
      const auto& v = e.as<V>().v;
      return std::holds_alternative<V::ArrayAccess>(v) || std::holds_alternative<V::ArraySlice>(v);
    }
    default: return false;
  }
}

// Chained subscripts are shifted one by one: a[0][2] becomes a[1][3].
Status write_translated_access(Generator& g, const V::ArrayAccess& a) {
  const bool wrap = a.this_ && !subscript_needs_no_parentheses(*a.this_);
  if (wrap) g.write('(');
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  if (wrap) g.write(')');
  for (const ExprPtr& index : a.indices) {
    g.write('[');
    if (index)
      if (auto s = write_shifted_index(g, *index); !s) return s;
    g.write(']');
  }
  return {};
}

// Vertica's slice starts at 0 and leaves out its end, while the targets start at 1 and include it.
// Only the start therefore moves: a[1:3], elements 1 and 2 counted from 0, becomes (a)[2:3]. The
// bounds are checked before the first write, so a refused slice leaves no text behind.
Status write_translated_slice(Generator& g, const V::ArraySlice& a) {
  const auto bound = [&](const ExprPtr& e) -> Result<std::optional<std::uint64_t>> {
    if (!e) return std::nullopt;
    auto value = unsigned_number_literal(*e);
    // A bound has to be an unsigned integer literal, because the shift is worked out here and not
    // by the target.
    if (!value) return std::unexpected(unsupported_in_target(g, "Vertica array slices with dynamic or negative bounds"));
    return value;
  };
  auto start = bound(a.start);
  if (!start) return std::unexpected(std::move(start.error()));
  // The end is only checked; its value is not kept, since it is later written from its own
  // expression unchanged.
  if (auto end = bound(a.end); !end) return std::unexpected(std::move(end.error()));
  // The start is about to be raised by 1, which would wrap the largest 64-bit value round to 0.
  if (*start && **start == UINT64_MAX) return std::unexpected(generate_error("Array slice bound overflow"));
  g.write('(');
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  g.write(")[");
  // A missing start means the beginning of the array, which is position 1 in the targets.
  g.write_number(*start ? **start + 1 : 1);
  g.write(':');
  if (auto s = generate_optional_child(g, a.end); !s) return s;
  g.write(']');
  return {};
}

// Builds an expression that numbers the unit a timestamp falls in, so that subtracting two such
// numbers counts the boundaries crossed. For months, 2024-01-01 gives 2024 * 12 + 1 = 24289 and
// 2023-12-31 gives 24288: one month apart, though only a day has passed.
Result<std::string> vertica_epoch_truncation_text(ast::IntervalUnit unit, std::string_view column) {
  // Indexed by the numeric value of IntervalUnit, so the order must match the enum. The two empty
  // entries hold the places of week and nanosecond, which are refused before the lookup.
  static constexpr std::string_view kTexts[] = {
      "EXTRACT(YEAR FROM {})",
      "EXTRACT(YEAR FROM {}) * 4 + FLOOR((EXTRACT(MONTH FROM {}) - 1) / 3)",
      "EXTRACT(YEAR FROM {}) * 12 + EXTRACT(MONTH FROM {})",
      "",
      "EXTRACT(EPOCH FROM DATE_TRUNC('day', {})) / 86400",
      "EXTRACT(EPOCH FROM DATE_TRUNC('hour', {})) / 3600",
      "EXTRACT(EPOCH FROM DATE_TRUNC('minute', {})) / 60",
      "EXTRACT(EPOCH FROM DATE_TRUNC('second', {}))",
      "EXTRACT(EPOCH FROM DATE_TRUNC('milliseconds', {})) * 1000",
      "EXTRACT(EPOCH FROM {}) * 1000000",
      ""};
  if (unit == ast::IntervalUnit::Week)
    return std::unexpected(SqlError::unsupported("Vertica DATEDIFF week cutoff requires engine verification", "target"));
  if (unit == ast::IntervalUnit::Nanosecond)
    return std::unexpected(SqlError::unsupported("Vertica DATEDIFF unit", "target"));
  std::string out;
  const std::string_view pattern = kTexts[static_cast<std::size_t>(unit)];
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Each "{}" is replaced, as the quarter and month patterns name the column twice. The extra
    // step skips the closing brace.
    if (pattern.substr(i, 2) == "{}") {
      out += column;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// DuckDB has a DATE_DIFF that counts boundaries, so it gets a direct call. PostgreSQL gets a
// subtraction of two numbered units. A week difference for DuckDB also takes the second path,
// where the helper refuses it.
Status write_boundary_date_diff(Generator& g, const V::BoundaryDateDiff& d) {
  using U = ast::IntervalUnit;
  if (g.target_is(D::DuckDB) && d.unit != U::Week) {
    // Has to come before the lookup, as kNames has no entry for nanoseconds. Its "week" entry is
    // never read but keeps the later units in their places.
    if (d.unit == U::Nanosecond) return std::unexpected(SqlError::unsupported("Vertica DATEDIFF unit", "duckdb"));
    static constexpr std::string_view kNames[] = {"year", "quarter", "month", "week", "day", "hour",
                                                  "minute", "second", "millisecond", "microsecond"};
    g.write("DATE_DIFF('");
    g.write(kNames[static_cast<std::size_t>(d.unit)]);
    g.write("', ");
    if (auto s = generate_optional_child(g, d.start); !s) return s;
    g.write(", ");
    if (auto s = generate_optional_child(g, d.end); !s) return s;
    g.write(')');
    return {};
  }
  // Both texts are made before anything is written, so an unsupported unit fails with the output
  // untouched.
  auto start = vertica_epoch_truncation_text(d.unit, "_trelvane_d.start_value");
  if (!start) return std::unexpected(std::move(start.error()));
  auto end = vertica_epoch_truncation_text(d.unit, "_trelvane_d.end_value");
  if (!end) return std::unexpected(std::move(end.error()));
  g.write("(SELECT CAST((");
  g.write(*end);
  g.write(") - (");
  g.write(*start);
  // The operands become columns of a subquery, so each is written and evaluated once even where
  // the pattern uses its column twice. The names start_value, end_value and _trelvane_d must match
  // those passed to the helper above.
  g.write(") AS BIGINT) FROM (SELECT ");
  if (auto s = generate_optional_child(g, d.start); !s) return s;
  g.write(" AS start_value, ");
  if (auto s = generate_optional_child(g, d.end); !s) return s;
  g.write(" AS end_value) AS _trelvane_d)");
  return {};
}

// Empty text passes, so an empty binary literal can be written. An odd number of digits is not
// looked at here.
bool is_hex_text(std::string_view text) {
  for (char c : text)
    if (!ascii_hex_digit(c)) return false;
  return true;
}

// Serves both the native and the translated path. The bytes 0A FF come out as X'0AFF' for Vertica,
// UNHEX('0AFF') for DuckDB and DECODE('0AFF', 'hex') for PostgreSQL.
Status write_binary(Generator& g, const V::Binary& b) {
  // The digits stand between quotes; anything but hex digits would end the literal's meaning.
  if (!is_hex_text(b.hex)) return std::unexpected(generate_error("Vertica binary literal holds a non-hex digit"));
  if (g.target_is(D::PostgreSQL)) g.write("DECODE('");
  else if (g.target_is(D::DuckDB)) g.write("UNHEX('");
  else g.write("X'");
  g.write(b.hex);
  g.write(g.target_is(D::PostgreSQL) ? "', 'hex')" : g.target_is(D::DuckDB) ? "')" : "'");
  return {};
}

// ---- Vertica's own syntax ----

Status write_flex_table(Generator& g, const V::FlexTable& f) {
  std::string text;
  if (f.this_) {
    // The definition is rendered apart with the default settings, because the code below matches
    // its opening words exactly; other keyword case or layout settings could change them.
    auto rendered = generate_to_string_default_config(g, *f.this_);
    if (!rendered) return std::unexpected(std::move(rendered.error()));
    text = std::move(*rendered);
  }
  constexpr std::string_view kHead = "CREATE TABLE ";
  // A missing definition leaves the text empty and fails here too, so f.this_ is known to be set
  // below. A form such as CREATE TEMPORARY TABLE is refused, since the head is replaced as one
  // piece.
  if (!text.starts_with(kHead)) return std::unexpected(generate_error("Invalid FLEX TABLE definition"));
  g.write("CREATE FLEX TABLE ");
  std::string_view body = std::string_view(text).substr(kHead.size());
  if (f.this_->kind() == Kind::CreateTable) {
    const auto& c = f.this_->as<ast::CreateTable>();
    // Only a table with neither columns nor a query gets the "()": "CREATE TABLE t ()" becomes
    // "CREATE FLEX TABLE t()".
    if (c.columns.empty() && !c.as_select) {
      // A flex table's empty column list stands right after its name.
      if (body.ends_with(" ()")) body.remove_suffix(3);
      g.write(body);
      g.write("()");
      return generate_vertica_segmentation(g, f.physical);
    }
  }
  g.write(body);
  return generate_vertica_segmentation(g, f.physical);
}

// The physical clauses follow the query, so the ORDER BY written last belongs to the projection
// itself. A column without an encoding is written as its name alone.
Status write_projection(Generator& g, const V::Projection& p) {
  g.write("CREATE PROJECTION ");
  if (auto s = generate_table(g, p.name); !s) return s;
  if (!p.columns.empty()) {
    g.write(" (");
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = generate_identifier(g, p.columns[i].name); !s) return s;
      if (!p.columns[i].encoding) continue;
      g.write(" ENCODING ");
      if (auto s = generate_identifier(g, *p.columns[i].encoding); !s) return s;
    }
    g.write(')');
  }
  g.write(" AS ");
  if (auto s = generate_optional_child(g, p.query); !s) return s;
  return generate_vertica_segmentation(g, p.physical);
}

// Clauses go out in a fixed order: table, columns, sources, parser, options. Parser arguments use
// "name = value", while options are a word followed by its value, as in SKIP 1, and so do not go
// through write_vertica_parameters.
Status write_vertica_copy(Generator& g, const V::Copy& c) {
  g.write("COPY ");
  if (auto s = generate_table(g, c.table); !s) return s;
  if (!c.columns.empty()) {
    g.write(" (");
    if (auto s = generate_identifier_list(g, c.columns); !s) return s;
    g.write(')');
  }
  g.write(c.local ? " FROM LOCAL " : " FROM ");
  if (auto s = generate_list(g, c.sources); !s) return s;
  if (c.parser) {
    g.write(" PARSER ");
    if (auto s = generate_table(g, c.parser->name); !s) return s;
    g.write('(');
    if (auto s = write_vertica_parameters(g, c.parser->parameters); !s) return s;
    g.write(')');
  }
  for (const ast::VerticaParameter& option : c.options) {
    const std::string& name = option.name.name;
    // The check runs option by option during writing, so a bad one is reported after the earlier
    // part of the statement has been written.
    if (std::find(std::begin(kCopyOptions), std::end(kCopyOptions), name) == std::end(kCopyOptions))
      return std::unexpected(generate_error("Invalid COPY option"));
    g.write_space();
    g.write(name);
    g.write_space();
    if (auto s = generate_optional_child(g, option.value_); !s) return s;
  }
  return {};
}

// The parameters belong inside the call's own brackets, so the call is rendered to a string, loses
// its closing bracket and gets it back at the end: f(a) becomes f(a USING PARAMETERS k = 1).
Status write_using_parameters(Generator& g, const V::UsingParameters& u) {
  std::string call;
  if (u.this_) {
    auto rendered = generate_to_string_default_config(g, *u.this_);
    if (!rendered) return std::unexpected(std::move(rendered.error()));
    call = std::move(*rendered);
  }
  if (call.empty() || call.back() != ')')
    return std::unexpected(generate_error("USING PARAMETERS requires a function call"));
  // The last character is known to be the closing bracket here; popping it from an empty string
  // would be undefined behaviour.
  call.pop_back();
  g.write(call);
  if (!u.parameters.empty()) {
    g.write(" USING PARAMETERS ");
    if (auto s = write_vertica_parameters(g, u.parameters); !s) return s;
  }
  g.write(')');
  return {};
}

// The "::!" operator gives NULL where a plain cast would fail. It follows its operand, which is
// why the operand goes through the postfix writer.
Status write_safe_cast(Generator& g, const V::SafeCast& c) {
  if (auto s = c.this_ ? write_postfix_operand(g, *c.this_) : write_parenthesized(g, nullptr); !s) return s;
  g.write("::!");
  return generate_data_type(g, c.to);
}

// The point in time is a prefix of the query: AT EPOCH LATEST SELECT ..., or AT EPOCH or AT TIME
// with a value. The trailing spaces separate it from the query written last.
Status write_historical(Generator& g, const V::Historical& h) {
  using P = ast::VerticaHistoricalPoint;
  if (std::holds_alternative<P::Latest>(h.point.v)) {
    g.write("AT EPOCH LATEST ");
  } else {
    const bool epoch = std::holds_alternative<P::Epoch>(h.point.v);
    const ExprPtr& value = epoch ? std::get<P::Epoch>(h.point.v).value : std::get<P::Time>(h.point.v).value;
    g.write(epoch ? "AT EPOCH " : "AT TIME ");
    if (auto s = generate_optional_child(g, value); !s) return s;
    g.write_space();
  }
  return generate_optional_child(g, h.this_);
}

// Picks the writer by the alternative's type at compile time. Native subscripts and slices are
// written with their bounds unchanged, unlike in the translated writers.
Status write_native(Generator& g, const ast::VerticaExpression& e) {
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, V::PhysicalTable>) {
          if (auto s = generate_optional_child(g, v.this_); !s) return s;
          return generate_vertica_segmentation(g, v.physical);
        } else if constexpr (std::is_same_v<T, V::FlexTable>) {
          return write_flex_table(g, v);
        } else if constexpr (std::is_same_v<T, V::Projection>) {
          return write_projection(g, v);
        } else if constexpr (std::is_same_v<T, V::Copy>) {
          return write_vertica_copy(g, v);
        } else if constexpr (std::is_same_v<T, V::ExportParquet>) {
          g.write("EXPORT TO PARQUET (");
          if (auto s = write_vertica_parameters(g, v.options); !s) return s;
          g.write(')');
          if (v.over) {
            g.write(" OVER (");
            if (auto s = generate_partition_order(g, *v.over); !s) return s;
            g.write(')');
          }
          g.write(" AS ");
          return generate_optional_child(g, v.query);
        } else if constexpr (std::is_same_v<T, V::Interpolate>) {
          if (auto s = generate_optional_child(g, v.left); !s) return s;
          g.write(v.previous ? " INTERPOLATE PREVIOUS VALUE " : " INTERPOLATE NEXT VALUE ");
          return generate_optional_child(g, v.right);
        } else if constexpr (std::is_same_v<T, V::ArrayAccess>) {
          if (auto s = generate_optional_child(g, v.this_); !s) return s;
          for (const ExprPtr& index : v.indices) {
            g.write('[');
            if (auto s = generate_optional_child(g, index); !s) return s;
            g.write(']');
          }
          return {};
        } else if constexpr (std::is_same_v<T, V::ArraySlice>) {
          if (auto s = generate_optional_child(g, v.this_); !s) return s;
          g.write('[');
          if (auto s = generate_optional_child(g, v.start); !s) return s;
          g.write(':');
          if (auto s = generate_optional_child(g, v.end); !s) return s;
          g.write(']');
          return {};
        } else if constexpr (std::is_same_v<T, V::BoundaryDateDiff>) {
          // This node has no Vertica spelling here; it is written only by the PostgreSQL and
          // DuckDB path, so it is an error for a Vertica target.
          return std::unexpected(SqlError::unsupported("lowered Vertica semantics", "vertica"));
        } else if constexpr (std::is_same_v<T, V::UsingParameters>) {
          return write_using_parameters(g, v);
        } else if constexpr (std::is_same_v<T, V::SafeCast>) {
          return write_safe_cast(g, v);
        } else if constexpr (std::is_same_v<T, V::Set>) {
          g.write("SET[");
          if (auto s = generate_list(g, v.values); !s) return s;
          g.write(']');
          return {};
        } else if constexpr (std::is_same_v<T, V::Interval>) {
          g.write(v.year_month ? "INTERVALYM" : "INTERVAL");
          if (v.precision) {
            g.write('(');
            g.write_number(*v.precision);
            g.write(')');
          }
          g.write_space();
          if (auto s = generate_optional_child(g, v.this_); !s) return s;
          return write_interval_unit_range(g, v.unit, v.end_unit);
        } else if constexpr (std::is_same_v<T, V::Binary>) {
          return write_binary(g, v);
        } else if constexpr (std::is_same_v<T, V::Historical>) {
          return write_historical(g, v);
        } else {
          // This branch takes whatever alternative the chain above does not name, so a new one
          // added to the variant without its own branch would compile and come out as BEST.
          g.write("BEST");
          return {};
        }
      },
      e.v);
}

// The Vertica test comes first. For PostgreSQL and DuckDB, a node matching none of the four cases
// falls through to the same error as other targets.
Status generate_vertica(Generator& g, const ast::VerticaExpression& e) {
  if (g.target_is(D::Vertica)) return write_native(g, e);
  if (g.target_in(dialects({D::PostgreSQL, D::DuckDB}))) {
    if (const auto* a = std::get_if<V::ArrayAccess>(&e.v)) return write_translated_access(g, *a);
    if (const auto* a = std::get_if<V::ArraySlice>(&e.v)) return write_translated_slice(g, *a);
    if (const auto* d = std::get_if<V::BoundaryDateDiff>(&e.v)) return write_boundary_date_diff(g, *d);
    if (const auto* b = std::get_if<V::Binary>(&e.v)) return write_binary(g, *b);
  }
  return std::unexpected(unsupported_in_target(g, "native Vertica expression"));
}

}  // namespace

std::span<const KindWriterRow> vertica_writer_rows() {
  // The returned span only points at these rows, so they need static storage. One row is enough
  // because the Vertica forms share one Kind and are told apart by their variant.
  static constexpr KindWriterRow rows[] = {
      {Kind::Vertica, write_payload<ast::VerticaExpression, generate_vertica>},
  };
  return rows;
}

}  // namespace trelvane::gen
