// A column of CREATE TABLE and ALTER TABLE: its name, type, type attributes, constraints
// (in the order the source wrote them, or a fixed order) and trailing options, with the
// identity, computed-column and REFERENCES clauses spelled for the target.
#include <algorithm>
#include <utility>

#include "generator/core/text_util.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::gen {

using D = DialectType;
using CC = ast::ColumnConstraint;
using CT = ast::ConstraintType;

namespace {

// Targets whose AUTO_INCREMENT (SQLite's AUTOINCREMENT) takes no start or step of its own.
constexpr DialectSet kBareAutoIncrement =
    dialects({D::MySQL, D::TiDB, D::SingleStore, D::Doris, D::StarRocks, D::SQLite});
// Targets with no column that numbers itself.
constexpr DialectSet kNoAutoIncrement = dialects({D::BigQuery, D::ClickHouse, D::Hive, D::Spark, D::Trino,
                                                  D::Presto, D::Athena, D::DuckDB, D::Materialize});

// A missing expression counts as 1, so a column that states no start or step passes. Only a number
// literal is compared: START 1 passes, while START 100 or an expression such as 1 + 0 does not.
bool absent_or_one(const ExprPtr& e) { return !e || (is_number_literal(*e) && number_literal_i64(*e) == 1); }

// Returns whatever report_unsupported decides. Callers stop on a failing status and otherwise go
// on to write the bare keyword without the options.
Status note_auto_increment_options(Generator& g) {
  return report_unsupported(g, "the start, step or order of an auto-increment column is not supported in " +
                                   target_dialect_name(g));
}

// Targets outside kNoAutoIncrement get an ok status and no report, so callers can run it
// unconditionally before writing an identity.
Status note_auto_increment_unsupported(Generator& g) {
  if (g.target_in(kNoAutoIncrement))
    return report_unsupported(g, "a column that numbers itself (an identity, AUTO_INCREMENT or serial) is not supported in " +
                                     target_dialect_name(g));
  return {};
}

// Tells whether the constraint list has an entry of this variant; an empty list gives false.
template <class Variant>
bool holds(const ast::ColumnDef& c) {
  return std::any_of(c.constraints.begin(), c.constraints.end(),
                     [](const CC& k) { return std::holds_alternative<Variant>(k.v); });
}

// The pointer refers into the column's own constraint list, so it lasts only as long as that list
// is unchanged. Null means the column has no such constraint.
template <class Variant>
const Variant* first_of(const ast::ColumnDef& c) {
  for (const CC& k : c.constraints)
    if (const auto* v = std::get_if<Variant>(&k.v)) return v;
  return nullptr;
}

// Tells whether the key must be written on this column although the column itself does not carry
// it. A column with its own primary_key answers false, which keeps PRIMARY KEY from being written
// twice.
bool in_inline_primary_key(const Generator& g, const ast::ColumnDef& c) {
  if (c.primary_key) return false;
  // The lookup compares exactly after lowering this name, so the generator's list has to hold its
  // names in lower case already.
  const std::string name = ascii_lowered(c.name.name);
  return std::find(g.inline_primary_key_columns.begin(), g.inline_primary_key_columns.end(), name) !=
         g.inline_primary_key_columns.end();
}

// The keyword goes out before the child is looked at, so callers test first whether the clause is
// there at all.
Status write_keyword_child(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_space_keyword(keyword);
  g.write_space();
  return generate_optional_child(g, e);
}

// Puts the name in front of the constraint that follows. The space comes before CONSTRAINT and
// none after the name, because each constraint writer starts with its own space.
Status write_constraint_name(Generator& g, const ast::OptionalBox<std::string>& name) {
  if (!name) return {};
  g.write_space_keyword("CONSTRAINT");
  g.write_space();
  return write_stored_name(g, *name);
}

// ---- DEFAULT ----

// What a target's DEFAULT takes without parentheses.
enum class BareDefault { Any, NoPredicate, Literal, LiteralOrClock };

// One rule of the table below. default_taken_bare uses the first row that covers the target, and a
// target in no row takes its default bare.
struct BareDefaultRow {
  DialectSet targets;
  BareDefault bare;
};

// PostgreSQL's grammar, which DuckDB's follows, takes no predicate, logical connective or AT
// TIME ZONE there; SQLite a literal, a signed number or a CURRENT_ keyword (a bare name it
// reads as a text); MySQL a literal or its current time, and on a TEXT, BLOB or JSON column
// only a value in parentheses.
constexpr BareDefaultRow kBareDefaults[] = {
    {dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB}), BareDefault::NoPredicate},
    {dialects({D::SQLite}), BareDefault::Literal},
    {dialects({D::MySQL, D::TiDB}), BareDefault::LiteralOrClock},
};

// Only the outermost node of a default is looked up here. A predicate inside a call's arguments is
// already enclosed by the call's parentheses and needs none of its own.
constexpr KindSet kPredicateKinds{Kind::And,   Kind::Or,  Kind::Not, Kind::Xor,     Kind::Is,         Kind::IsNull,
                                  Kind::IsTrue, Kind::IsFalse, Kind::Like, Kind::ILike, Kind::SimilarTo, Kind::Glob,
                                  Kind::In,    Kind::Between, Kind::Any, Kind::All,  Kind::Overlaps, Kind::AtTimeZone,
                                  Kind::Collation, Kind::Exists};

// Literals, NULL, TRUE and FALSE count, and so does a minus sign directly on a number: -5 is a
// literal value, while -x and -(5) are not.
bool is_literal_value(const Expression& e) {
  switch (e.kind()) {
    case Kind::Literal: case Kind::Null: case Kind::Boolean: return true;
    case Kind::Neg: {
      // The operand may be null, so it is tested before it is read.
      const ExprPtr& operand = e.as<ast::UnaryOp>().this_;
      return operand && is_number_literal(*operand);
    }
    default: return false;
  }
}

// The keyword can arrive as its own node kind or as a function node. A function node counts only
// when it was written without parentheses, so SQLite gets CURRENT_TIMESTAMP bare but a function
// node for CURRENT_TIMESTAMP() in parentheses.
bool is_current_keyword(const Expression& e) {
  if (e.kind() == Kind::CurrentTimestamp || e.kind() == Kind::CurrentDate || e.kind() == Kind::CurrentTime) return true;
  return e.kind() == Kind::Function && e.as<ast::Function>().no_parens &&
         is_function_named_any(e, {"CURRENT_TIMESTAMP", "CURRENT_DATE", "CURRENT_TIME"});
}

// MySQL's current time, which a DATETIME or TIMESTAMP column takes bare.
bool is_mysql_clock(const Expression& e) {
  return e.kind() == Kind::CurrentTimestamp ||
         is_function_named_any(e, {"CURRENT_TIMESTAMP", "NOW", "LOCALTIME", "LOCALTIMESTAMP"});
}

// MySQL's TEXT, BLOB and JSON columns, which take a default only as an expression.
bool mysql_large_value_type(const ast::DataType& type) {
  using DT = ast::DataType;
  // A VARCHAR without a length is treated like TEXT. VARCHAR(50) DEFAULT 'a' therefore stays bare,
  // while VARCHAR DEFAULT 'a' becomes DEFAULT ('a').
  if (const auto* text = std::get_if<DT::VarChar>(&type.v)) return !text->length;
  return std::holds_alternative<DT::Text>(type.v) || std::holds_alternative<DT::String>(type.v) ||
         std::holds_alternative<DT::TextWithLength>(type.v) || std::holds_alternative<DT::Blob>(type.v) ||
         std::holds_alternative<DT::Json>(type.v) || std::holds_alternative<DT::JsonB>(type.v) ||
         std::holds_alternative<DT::Geometry>(type.v);
}

// Decides between DEFAULT value and DEFAULT (value). It takes the column as well as the value
// because in MySQL the column's type matters too.
bool default_taken_bare(const Generator& g, const ast::ColumnDef& c, const Expression& value) {
  // A value that is already a Paren node would otherwise get a second pair. With no target there
  // is no grammar to satisfy, so the value is written as it stands.
  if (value.kind() == Kind::Paren || !g.has_target()) return true;
  for (const BareDefaultRow& row : kBareDefaults) {
    if (!g.target_in(row.targets)) continue;
    switch (row.bare) {
      case BareDefault::Any: return true;
      // For PostgreSQL, DEFAULT NOT TRUE becomes DEFAULT (NOT TRUE), while DEFAULT 5 or DEFAULT
      // now() gets no parentheses.
      case BareDefault::NoPredicate: return !kPredicateKinds.contains(value.kind());
      case BareDefault::Literal: return is_literal_value(value) || is_current_keyword(value);
      case BareDefault::LiteralOrClock:
        // The type is tested before the value, since on these columns even a plain literal needs
        // the parentheses.
        if (mysql_large_value_type(c.data_type)) return false;
        return is_literal_value(value) || is_mysql_clock(value);
    }
  }
  // Reached when no row names the target.
  return true;
}

// DEFAULT, with T-SQL's name of it, and its value as the target takes it.
Status write_default(Generator& g, const ast::ColumnDef& c) {
  // The constraint name belongs in front of DEFAULT. The value is dereferenced below without a
  // test, so callers must check that default_ is set.
  if (auto s = write_constraint_name(g, c.default_constraint_name); !s) return s;
  g.write_space_keyword("DEFAULT");
  g.write_space();
  if (default_taken_bare(g, c, *c.default_)) return generate_child(g, *c.default_);
  g.write('(');
  if (auto s = generate_child(g, *c.default_); !s) return s;
  g.write(')');
  return {};
}

// PostgreSQL's serial names stand for an integer type with an identity; the targets that have
// them keep them. PostgreSQL's own serial is no identity: a sequence owns its default, which a
// child table that names the column again inherits.
std::optional<std::string_view> serial_type(const Generator& g, const ast::ColumnDef& c) {
  // An empty result means the type is written as the column holds it. That covers a missing target
  // as well as the targets that keep the serial names.
  if (!g.has_target() || g.target_in(dialects({D::Generic, D::PostgreSQL, D::MySQL, D::TiDB, D::CockroachDB})))
    return std::nullopt;
  const auto* custom = std::get_if<ast::DataType::Custom>(&c.data_type.v);
  if (!custom) return std::nullopt;
  // The match ignores case, so bigserial gives BIGINT. A set result also tells the later steps
  // that the column numbers itself and is NOT NULL, which the plain integer name would no longer
  // show.
  if (ascii_iequals(custom->name, "SERIAL")) return "INT";
  if (ascii_iequals(custom->name, "BIGSERIAL")) return "BIGINT";
  if (ascii_iequals(custom->name, "SMALLSERIAL")) return "SMALLINT";
  return std::nullopt;
}

// Whether the column states no type: none written, or an empty name.
bool states_no_type(const ast::ColumnDef& c) {
  // Two marks of a missing type are accepted outright, the no_type flag and the Unknown type.
  if (c.no_type || std::holds_alternative<ast::DataType::Unknown>(c.data_type.v)) return true;
  const auto* custom = std::get_if<ast::DataType::Custom>(&c.data_type.v);
  // An empty custom name counts as no type only when the column has no constraints or is a
  // computed column. Beside other constraints alone it goes on to the type writer.
  return custom && custom->name.empty() && (c.constraints.empty() || holds<CC::ComputedColumn>(c));
}

// T-SQL derives a computed column's type from its expression: a type stated is left out.
bool computed_type_left_out(const Generator& g, const ast::ColumnDef& c) {
  // A column that states no type answers false, so generate_column_definition reports a loss only
  // when there was a type to lose.
  return !states_no_type(c) && holds<CC::ComputedColumn>(c) && !g.cfg().computed_column_type;
}

// Joins the two reasons for writing the name with no type after it. Only the second one is
// reported, by generate_column_definition.
bool type_left_out(const Generator& g, const ast::ColumnDef& c) {
  return states_no_type(c) || computed_type_left_out(g, c);
}

// Targets whose decimal column is no fixed-point type: the digits it holds exactly, of a whole
// number and of one with a fraction. SQLite keeps a whole number within 64 bits as an integer and
// any other as a double.
struct DecimalDigitsRow {
  // One target's limits in decimal digits. Which of the two applies depends on whether the
  // column's scale is zero.
  D target;
  std::uint32_t whole;
  std::uint32_t fraction;
};
// Any 18-digit whole number fits in 64 signed bits, whose largest value is about 9.2 * 10^18, but
// not any 19-digit one. A double keeps any 15 significant decimal digits. A new target needs only
// a row here.
constexpr DecimalDigitsRow kDecimalDigits[] = {{D::SQLite, 18, 15}};
// Sources whose DECIMAL without a precision holds any number of digits (DuckDB's holds 18).
constexpr DialectSet kWideBareDecimal = dialects({D::PostgreSQL, D::Oracle, D::DuckDB, D::Materialize,
                                                  D::CockroachDB, D::RisingWave});

// True when the column can hold values that the target's limits cannot keep exactly.
bool decimal_holds_more(const DecimalDigitsRow& row, const ast::DataType::Decimal& d, const Generator& g) {
  // Without a precision there is no number to compare, so the source dialect decides. A bare
  // DECIMAL from PostgreSQL counts as wider than the limits.
  if (!d.precision) return in_dialects(kWideBareDecimal, g.cfg().source_dialect);
  // DECIMAL(18, 0) stays within the whole limit and DECIMAL(19, 0) passes it. DECIMAL(15, 2) stays
  // within the fraction limit and DECIMAL(16, 2) passes it. A missing scale counts as 0.
  return *d.precision > (d.scale.value_or(0) == 0 ? row.whole : row.fraction);
}

// Types of other names that are decimals of these digits (BigQuery's BIGNUMERIC, ClickHouse's
// integers of 256 bits).
struct DecimalName {
  // Ties a type name, matched without regard to case, to the precision and scale it stands for.
  std::string_view name;
  ast::DataType::Decimal decimal;
};
// Each pair is precision, then scale. A signed 256-bit integer reaches about 5.8 * 10^76, which
// has 77 digits; an unsigned one reaches about 1.2 * 10^77, which has 78.
constexpr DecimalName kDecimalNames[] = {
    {"BIGNUMERIC", {76, 38}}, {"BIGDECIMAL", {76, 38}}, {"INT256", {77, 0}}, {"UINT256", {78, 0}}};

// The decimal a column's type is: a DECIMAL, one of those names, or Oracle's NUMBER(p[, s]) of a
// positive scale.
std::optional<ast::DataType::Decimal> column_decimal(const ast::DataType& type) {
  // The three forms are tried in turn, and a type that is none of them gives no decimal, so
  // nothing is reported for it.
  if (const auto* decimal = std::get_if<ast::DataType::Decimal>(&type.v)) return *decimal;
  if (const auto* custom = std::get_if<ast::DataType::Custom>(&type.v))
    for (const DecimalName& row : kDecimalNames)
      if (ascii_iequals(custom->name, row.name)) return row.decimal;
  const auto* oracle = std::get_if<ast::DataType::Oracle>(&type.v);
  const auto* number = oracle ? std::get_if<ast::OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  // A NUMBER without a precision gives no digits to compare. A negative scale is turned away here
  // because the cast to an unsigned type below would make it a huge positive one.
  if (!number || !number->precision || number->scale.value_or(0) < 0) return std::nullopt;
  // NUMBER(10) becomes precision 10 and scale 0, and NUMBER(10, 2) becomes precision 10 and scale
  // 2.
  return ast::DataType::Decimal{number->precision, static_cast<std::uint32_t>(number->scale.value_or(0))};
}

// Reports precision that the target would lose. It writes no SQL, so the type that follows is the
// same whether or not a report was made.
Status note_decimal_digits(Generator& g, const ast::DataType& type) {
  const auto decimal = column_decimal(type);
  if (!decimal) return {};
  for (const DecimalDigitsRow& row : kDecimalDigits) {
    // A row is passed over when it is for another target or when its limits hold the column's
    // digits.
    if (!g.target_is(row.target) || !decimal_holds_more(row, *decimal, g)) continue;
    const std::string note = "a decimal column's digits past the " + std::to_string(row.fraction) +
                             "th (held as a double) is not supported in " + target_dialect_name(g);
    // Said once for the statement's columns.
    if (std::ranges::find(g.unsupported_messages, note) != g.unsupported_messages.end()) return {};
    return report_unsupported(g, note);
  }
  return {};
}

// A serial column becomes an integer type, followed at once by the target's identity clause where
// it has one. Any other column has its stated type written.
Status write_typed_column(Generator& g, const ast::ColumnDef& c, std::optional<std::string_view> serial) {
  if (serial) {
    // Only the integer name is written here. The missing self-numbering is reported by
    // write_trailing_options, which also adds NOT NULL.
    if (g.target_is(D::Materialize)) {
      g.write_keyword(*serial);
      return {};
    }
    // Elsewhere the integer type in the target's spelling, with the identity right after it.
    using DT = ast::DataType;
    // serial_type returns just three names, so whatever is not BIGINT or SMALLINT is INT.
    const DT type = *serial == "BIGINT" ? DT{DT::BigInt{}} : *serial == "SMALLINT" ? DT{DT::SmallInt{}} : DT{DT::Int{}};
    if (auto s = generate_data_type(g, type); !s) return s;
    // ClickHouse reads nullability only right after the type.
    if (g.target_is(D::ClickHouse) && c.nullable != false) g.write_space_keyword("NOT NULL");
    // In SQLite the numbering belongs to the primary key, not the type. write_trailing_options
    // reports a serial column that is not the key.
    if (g.target_is(D::SQLite)) return {};
    // Where nothing numbers a column itself, nothing is written for it.
    if (g.target_in(kNoAutoIncrement)) return note_auto_increment_unsupported(g);
    g.write_space();
    // A serial column takes this same route as AUTO_INCREMENT, so both get the spelling the target
    // uses for a numbered column.
    return generate_identity_column(g, c);
  }
  // DuckDB has separate names for unsigned integers in place of an UNSIGNED attribute, so INT
  // UNSIGNED becomes UINTEGER. write_type_attributes leaves the word out for this target to match.
  if (c.unsigned_ && g.target_is(D::DuckDB)) {
    std::string_view name;
    if (std::holds_alternative<ast::DataType::TinyInt>(c.data_type.v)) name = "UTINYINT";
    else if (std::holds_alternative<ast::DataType::SmallInt>(c.data_type.v)) name = "USMALLINT";
    else if (std::holds_alternative<ast::DataType::Int>(c.data_type.v)) name = "UINTEGER";
    else if (std::holds_alternative<ast::DataType::BigInt>(c.data_type.v)) name = "UBIGINT";
    // The name stays empty for a type outside these four, which then falls through to its ordinary
    // spelling.
    if (!name.empty()) {
      g.write_keyword(name);
      return {};
    }
  }
  return generate_data_type(g, c.data_type);
}

// Wraps the type writer so that in_column_type is set just while the type is written.
Status write_column_type(Generator& g, const ast::ColumnDef& c, std::optional<std::string_view> serial) {
  if (auto s = note_decimal_digits(g, c.data_type); !s) return s;
  const bool saved = std::exchange(g.in_column_type, true);
  Status written = write_typed_column(g, c, serial);
  // Restored before the status is returned, so a failure does not leave the flag set. Putting back
  // the saved value instead of false keeps an enclosing column type's setting.
  g.in_column_type = saved;
  return written;
}

// Writes what stands between the type and the constraints. Each attribute brings its own leading
// space, so absent ones leave no gap.
Status write_type_attributes(Generator& g, const ast::ColumnDef& c) {
  if (c.unsigned_ && !g.target_is(D::DuckDB)) g.write_space_keyword("UNSIGNED");
  if (c.zerofill) g.write_space_keyword("ZEROFILL");
  if (c.character_set) {
    g.write_space_keyword("CHARACTER SET");
    g.write_space();
    if (auto s = write_stored_text(g, *c.character_set, "CHARACTER SET"); !s) return s;
  }
  if (c.uppercase) g.write_space_keyword("UPPERCASE");
  // Three states: unset writes nothing, true writes CASESPECIFIC and false writes NOT
  // CASESPECIFIC.
  if (c.casespecific) g.write_space_keyword(*c.casespecific ? "CASESPECIFIC" : "NOT CASESPECIFIC");
  // The pairs hold pointers to the optional texts, so nothing is copied, and the first star below
  // reaches the optional itself.
  for (const auto& [text, keyword] : {std::pair{&c.format, "FORMAT"}, std::pair{&c.title, "TITLE"}}) {
    if (!*text) continue;
    g.write_space_keyword(keyword);
    g.write_space();
    write_string_literal(g, **text);
  }
  if (c.inline_length) {
    g.write_space_keyword("INLINE LENGTH");
    g.write_space();
    g.write_number(*c.inline_length);
  }
  // An absent list and an empty one differ: absent writes nothing, while empty writes the bare
  // word COMPRESS.
  if (!c.compress) return {};
  g.write_space_keyword("COMPRESS");
  const auto& values = *c.compress;
  // One literal goes without parentheses, as in COMPRESS 'a'. Several values, or a single one that
  // is not a Literal node such as NULL, go in a list: COMPRESS ('a', 'b') or COMPRESS (NULL). The
  // null test has to come before the kind is read.
  if (values.size() == 1 && values[0] && values[0]->kind() == Kind::Literal) {
    g.write_space();
    return generate_child(g, *values[0]);
  }
  if (values.empty()) return {};
  g.write_space();
  return write_parenthesized_list(g, values);
}

// ---- Constraints ----

Status write_identity_options(Generator& g, const ast::GeneratedAsIdentity& id) {
  // Without this return, an identity with no options would end in an empty pair of parentheses.
  if (!id.start && !id.increment && !id.minvalue && !id.maxvalue && !id.cycle) return {};
  g.write(" (");
  bool first = true;
  // Writes one option if it has a value. The flag puts a space between options but none after the
  // opening parenthesis, whichever option comes first.
  const auto item = [&](std::string_view keyword, const ExprPtr& value) -> Status {
    if (!value) return {};
    if (!first) g.write_space();
    first = false;
    g.write_keyword(keyword);
    g.write_space();
    return generate_child(g, *value);
  };
  // The order is fixed. A start of 10, a step of 5 and cycle set to false give (START WITH 10
  // INCREMENT BY 5 NO CYCLE).
  for (const auto& [keyword, value] : {std::pair{"START WITH", &id.start}, std::pair{"INCREMENT BY", &id.increment},
                                       std::pair{"MINVALUE", &id.minvalue}, std::pair{"MAXVALUE", &id.maxvalue}})
    if (auto s = item(keyword, *value); !s) return s;
  // The option is present even when false, since NO CYCLE can be stated outright.
  if (id.cycle) {
    if (!first) g.write_space();
    g.write_keyword(*id.cycle ? "CYCLE" : "NO CYCLE");
  }
  g.write(')');
  return {};
}

// Writes an identity that came as a constraint with its own options. generate_identity_column does
// the same job for columns marked auto_increment. Neither writes a leading space, so the caller
// must.
Status write_identity_constraint(Generator& g, const ast::GeneratedAsIdentity& id) {
  if (auto s = note_auto_increment_unsupported(g); !s) return s;
  // MySQL's family numbers a column only by AUTO_INCREMENT, which counts from 1 by 1.
  if (g.target_in(kBareAutoIncrement) && !g.target_is(D::SQLite)) {
    // A start and step of 1 say what the bare keyword already means and pass without a report.
    // Bounds or cycling are reported whatever their value.
    if (!absent_or_one(id.start) || !absent_or_one(id.increment) || id.minvalue || id.maxvalue || id.cycle)
      if (auto s = note_auto_increment_options(g); !s) return s;
    g.write_keyword("AUTO_INCREMENT");
    return {};
  }
  if (g.target_is(D::SQLite))
    if (auto s = report_unsupported(g, "GENERATED AS IDENTITY columns are not supported in sqlite"); !s) return s;
  if (!g.target_in(dialects({D::Redshift, D::TSQL, D::Fabric}))) return write_generated_as_identity(g, id);
  // Redshift's and T-SQL's IDENTITY(seed, step) has no bounds and no cycling.
  if (id.minvalue || id.maxvalue || id.cycle)
    if (auto s = report_unsupported(g, "IDENTITY MINVALUE, MAXVALUE and CYCLE are not supported in this target"); !s)
      return s;
  // Redshift's plain IDENTITY refuses a value given for the column, which BY DEFAULT takes.
  if (g.target_is(D::Redshift) && !id.always) g.write_keyword("GENERATED BY DEFAULT AS ");
  // The opening is the same for these targets; only the seed and step in parentheses are optional.
  g.write_keyword("IDENTITY");
  // T-SQL counts from 1 by 1 without them; Redshift needs both.
  if (!id.start && !id.increment && !g.target_is(D::Redshift)) return {};
  // Both numbers are always written together, so a missing one is filled in. A step of 5 alone
  // gives IDENTITY(1, 5), and Redshift with neither gets IDENTITY(1, 1).
  g.write('(');
  if (id.start) {
    if (auto s = generate_child(g, *id.start); !s) return s;
  } else {
    g.write('1');  // a standard identity column starts at 1
  }
  g.write(", ");
  if (id.increment) {
    if (auto s = generate_child(g, *id.increment); !s) return s;
  } else {
    g.write('1');
  }
  g.write(')');
  return {};
}

// The identity after a blank; where nothing numbers a column itself, only its note.
Status write_identity_clause(Generator& g, const ast::GeneratedAsIdentity& id) {
  // Tested before the space is written, so that no stray blank is left where the clause is
  // dropped.
  if (g.target_in(kNoAutoIncrement)) return note_auto_increment_unsupported(g);
  g.write_space();
  return write_identity_constraint(g, id);
}

// Where each repeatable constraint kind has got to in the column's constraint list.
struct ConstraintCursor {
  // Each field is an index into the column's whole constraint list, not a count of its kind.
  // Separate positions let the kinds be interleaved in any way.
  std::size_t collate = 0, comment = 0, references = 0, check = 0, identity = 0;
};

// Finds the next constraint of one kind at or after the position. With the list CHECK a, COMMENT,
// CHECK b, the first call gives a and leaves 1, the second skips the comment, gives b and leaves
// 3, and a third gives null.
template <class Variant>
const Variant* take_next(const ast::ColumnDef& c, std::size_t& position, bool* first = nullptr) {
  for (; position < c.constraints.size(); ++position) {
    if (const auto* v = std::get_if<Variant>(&c.constraints[position].v)) {
      if (first) *first = position == 0;
      // Moving past the match is what makes the next entry of the same kind get the next
      // constraint and not this one again.
      ++position;
      return v;
    }
  }
  return nullptr;
}

// SQLite numbers only its INTEGER PRIMARY KEY, whose AUTOINCREMENT follows PRIMARY KEY.
bool sqlite_key_column(const Generator& g, const ast::ColumnDef& c) {
  // The key may be stated on the column or moved to it from the table through the inline key list,
  // and either one allows AUTOINCREMENT.
  return g.target_is(D::SQLite) && (c.primary_key || in_inline_primary_key(g, c));
}

// Other targets and key columns get an ok status with nothing reported, so callers need no test of
// their own.
Status note_sqlite_numbering_off_key(Generator& g, const ast::ColumnDef& c) {
  if (!g.target_is(D::SQLite) || sqlite_key_column(g, c)) return {};
  return report_unsupported(g, "AUTOINCREMENT of a column that is not its table's primary key is not supported in sqlite");
}

// Writes the numbering of a column marked auto_increment. The ordered flag tells whether the call
// comes from the source-order path or the fixed one.
Status write_auto_increment(Generator& g, const ast::ColumnDef& c, bool ordered) {
  if (ordered && g.target_is(D::Materialize)) {
    if (auto s = note_auto_increment_unsupported(g); !s) return s;
    // A column with nullable set to false is left out because its own NOT NULL entry writes the
    // words.
    if (c.nullable != false) g.write_space_keyword("NOT NULL");
    return {};
  }
  if (g.target_in(kNoAutoIncrement)) return note_auto_increment_unsupported(g);
  // Written after the PRIMARY KEY of its column; SQLite numbers no other.
  if (g.target_is(D::SQLite)) return note_sqlite_numbering_off_key(g, c);
  g.write_space();
  return generate_identity_column(g, c);
}

Status write_clustered(Generator& g, const ast::OptionalBox<std::string>& clustered) {
  if (!clustered) return {};
  g.write_space();
  return write_stored_keyword(g, *clustered, "CLUSTERED");
}

// The clustering word comes before NULLS NOT DISTINCT, and both follow UNIQUE directly. The
// constraint's name is the caller's to write.
Status write_unique(Generator& g, const ast::ColumnDef& c) {
  g.write_space_keyword("UNIQUE");
  if (auto s = write_clustered(g, c.unique_clustered); !s) return s;
  if (c.unique_nulls_not_distinct) g.write(" NULLS NOT DISTINCT");
  return {};
}

// Writes the key with everything that must follow it directly: clustering, enforcement, sort order
// and, for SQLite, the numbering keyword.
Status write_primary_key(Generator& g, const ast::ColumnDef& c) {
  g.write_space_keyword("PRIMARY KEY");
  if (auto s = write_clustered(g, c.primary_key_clustered); !s) return s;
  if (c.primary_key_not_enforced) g.write_space_keyword("NOT ENFORCED");
  // SQLite's PRIMARY KEY ASC or DESC orders the key's index, which holds the same rows either
  // way; no other target reads an order there.
  if (c.primary_key_order && g.target_in(dialects({D::SQLite, D::Generic})))
    g.write_space_keyword(*c.primary_key_order == ast::SortOrder::Desc ? "DESC" : "ASC");
  // AUTOINCREMENT comes last, after any ASC or DESC, as in PRIMARY KEY ASC AUTOINCREMENT. Without
  // this step a SQLite key column would lose the keyword, because write_auto_increment leaves it
  // out.
  if (!g.target_is(D::SQLite) || !c.auto_increment) return {};
  g.write_space();
  return generate_identity_column(g, c);
}

Status write_encoding(Generator& g, const std::string& encoding) {
  // The same encoding has a different keyword in Vertica.
  g.write_space_keyword(g.target_is(D::Vertica) ? "ENCODING" : "ENCODE");
  g.write_space();
  return write_stored_text(g, encoding, "ENCODE");
}

Status write_check(Generator& g, const ExprPtr& condition) {
  g.write_space_keyword("CHECK");
  g.write(" (");
  if (auto s = generate_optional_child(g, condition); !s) return s;
  g.write(')');
  return {};
}

Status write_collate(Generator& g, const ast::Identifier& collation) {
  g.write_space_keyword("COLLATE");
  g.write_space();
  return generate_identifier(g, collation);
}

Status write_comment_constraint(Generator& g, const std::string& text) {
  g.write_space_keyword("COMMENT");
  g.write_space();
  write_string_literal(g, text);
  return {};
}

Status write_tags(Generator& g, const ast::Tags& tags) {
  // The check runs before any text goes out, so a refusal leaves no half-written clause.
  if (auto s = refuse_property_without_value(tags.expressions, "TAG (...)"); !s) return s;
  g.write_space_keyword("TAG");
  g.write(" (");
  if (auto s = generate_list(g, tags.expressions); !s) return s;
  g.write(')');
  return {};
}

// One entry of the source order; entries whose attribute is absent write nothing.
Status write_ordered_entry(Generator& g, const ast::ColumnDef& c, CT entry, ConstraintCursor& at) {
  // Single-valued attributes are read from the column's fields. Repeatable ones are taken through
  // the cursor, so the nth entry of a kind is matched with the nth constraint of that kind.
  switch (entry) {
    case CT::NotNull:
      // Nullability has three states, and just an explicit false is NOT NULL. An unset value
      // writes neither NOT NULL nor NULL.
      if (c.nullable != false) return {};
      if (auto s = write_constraint_name(g, c.not_null_constraint_name); !s) return s;
      g.write_space_keyword("NOT NULL");
      return {};
    case CT::Null:
      if (c.nullable == true) g.write_space_keyword("NULL");
      return {};
    case CT::PrimaryKey:
      if (!c.primary_key || g.target_is(D::Materialize)) return {};
      // The name must come directly before the constraint it names, and only after the test above,
      // or a skipped key would leave a name with nothing behind it.
      if (auto s = write_constraint_name(g, c.primary_key_constraint_name); !s) return s;
      return write_primary_key(g, c);
    case CT::Unique:
      if (!c.unique) return {};
      if (auto s = write_constraint_name(g, c.unique_constraint_name); !s) return s;
      return write_unique(g, c);
    case CT::Default: return c.default_ ? write_default(g, c) : Status{};
    case CT::AutoIncrement: return c.auto_increment ? write_auto_increment(g, c, true) : Status{};
    case CT::AutoRandom:
      if (!c.auto_random) return {};
      g.write_space();
      return generate_auto_random(g, *c.auto_random);
    case CT::Collate: {
      // The cursor is passed by reference, so a second COLLATE entry finds the second collation.
      const auto* v = take_next<CC::Collate>(c, at.collate);
      return v ? write_collate(g, v->value) : Status{};
    }
    case CT::Comment: {
      const auto* v = take_next<CC::Comment>(c, at.comment);
      return v ? write_comment_constraint(g, v->value) : Status{};
    }
    case CT::References: {
      const auto* v = take_next<CC::References>(c, at.references);
      if (!v) return {};
      if (auto s = write_constraint_name(g, v->value.constraint_name); !s) return s;
      g.write_space();
      return write_references(g, v->value);
    }
    case CT::Check: {
      bool first = false;
      const auto* v = take_next<CC::Check>(c, at.check, &first);
      if (!v) {
        // CONSTRAINT name CHECK read without a condition keeps its words.
        if (!c.check_constraint_name || first_of<CC::Check>(c)) return {};
        if (auto s = write_constraint_name(g, c.check_constraint_name); !s) return s;
        g.write_space_keyword("CHECK");
        return {};
      }
      if (first)
        if (auto s = write_constraint_name(g, c.check_constraint_name); !s) return s;
      return write_check(g, v->value);
    }
    case CT::GeneratedAsIdentity: {
      const auto* v = take_next<CC::GeneratedAsIdentity>(c, at.identity);
      if (!v) return {};
      return write_identity_clause(g, v->value);
    }
    case CT::Tags: {
      const auto* v = first_of<CC::Tags>(c);
      return v ? write_tags(g, v->value) : Status{};
    }
    case CT::ComputedColumn: {
      const auto* v = first_of<CC::ComputedColumn>(c);
      if (!v) return {};
      g.write_space();
      return generate_computed_column(g, v->value);
    }
    case CT::GeneratedAsRow: {
      const auto* v = first_of<CC::GeneratedAsRow>(c);
      if (!v) return {};
      g.write_space();
      return generate_row_generated_column(g, v->value);
    }
    case CT::OnUpdate: return c.on_update ? write_keyword_child(g, "ON UPDATE", c.on_update) : Status{};
    case CT::Path: {
      const auto* v = first_of<CC::Path>(c);
      return v ? write_keyword_child(g, "PATH", v->value) : Status{};
    }
    case CT::Encode: return c.encoding ? write_encoding(g, *c.encoding) : Status{};
    case CT::DistKey:
      if (c.dist_key) g.write_space_keyword("DISTKEY");
      return {};
    case CT::SortKey:
      if (c.sort_key) g.write_space_keyword("SORTKEY");
      return {};
  }
  // Reached only by a value outside the cases above, each of which returns.
  return {};
}

// Oracle reads a column's DEFAULT and identity only before its constraints.
bool value_first(const Generator& g) { return g.target_is(D::Oracle); }

// The entries that say where a column's value comes from. generate_column_constraints moves these
// to the front for Oracle.
bool gives_the_value(CT entry) {
  return entry == CT::Default || entry == CT::AutoIncrement || entry == CT::GeneratedAsIdentity;
}

// The default comes before the numbering, and the fixed path calls this either before or after the
// constraints, depending on the target.
Status write_default_and_auto_increment(Generator& g, const ast::ColumnDef& c) {
  if (c.default_)
    if (auto s = write_default(g, c); !s) return s;
  if (c.auto_increment)
    if (auto s = write_auto_increment(g, c, false); !s) return s;
  return {};
}

// Used when the source order is unknown. A key with NOT NULL and a default of 5 comes out as
// PRIMARY KEY NOT NULL DEFAULT 5, and for Oracle as DEFAULT 5 PRIMARY KEY NOT NULL.
Status write_fixed_constraints(Generator& g, const ast::ColumnDef& c) {
  if (value_first(g))
    if (auto s = write_default_and_auto_increment(g, c); !s) return s;
  if (c.primary_key)
    if (auto s = write_primary_key(g, c); !s) return s;
  if (c.unique)
    if (auto s = write_unique(g, c); !s) return s;
  // An unset nullability writes nothing, so the target's own rule applies.
  if (c.nullable) g.write_space_keyword(*c.nullable ? "NULL" : "NOT NULL");
  if (!value_first(g))
    if (auto s = write_default_and_auto_increment(g, c); !s) return s;
  if (c.auto_random) {
    g.write_space();
    if (auto s = generate_auto_random(g, *c.auto_random); !s) return s;
  }
  // These constraints keep the order of the list, so no cursor is needed here.
  for (const CC& k : c.constraints) {
    Status s = std::visit(
        [&](const auto& v) -> Status {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, CC::Check>) return write_check(g, v.value);
          else if constexpr (std::is_same_v<T, CC::References>) {
            g.write_space();
            return write_references(g, v.value);
          } else if constexpr (std::is_same_v<T, CC::GeneratedAsIdentity>) {
            return write_identity_clause(g, v.value);
          } else if constexpr (std::is_same_v<T, CC::Collate>) return write_collate(g, v.value);
          else if constexpr (std::is_same_v<T, CC::Comment>) return write_comment_constraint(g, v.value);
          else if constexpr (std::is_same_v<T, CC::Path>) return write_keyword_child(g, "PATH", v.value);
          else return {};
        },
        k.v);
    // The first failure ends the column, and later constraints are not tried.
    if (!s) return s;
  }
  if (c.encoding)
    if (auto s = write_encoding(g, *c.encoding); !s) return s;
  if (c.dist_key) g.write_space_keyword("DISTKEY");
  if (c.sort_key) g.write_space_keyword("SORTKEY");
  return {};
}

Status generate_column_constraints(Generator& g, const ast::ColumnDef& c) {
  // An empty order means nothing recorded how the source arranged the constraints.
  if (c.constraint_order.empty()) return write_fixed_constraints(g, c);
  // One cursor serves both passes below. This works because leads looks only at the entry's kind,
  // so all entries of one kind fall into the same pass and are taken in list order.
  ConstraintCursor at;
  // Oracle reads the value before the constraints; ClickHouse reads a DEFAULT's expression up
  // to what cannot continue it, so a NOT NULL after it would be read as part of it.
  auto leads = [&](CT e) {
    if (value_first(g)) return gives_the_value(e);
    return g.target_is(D::ClickHouse) && (e == CT::NotNull || e == CT::Null);
  };
  // The leading entries go first, then the rest, and each group keeps its source order. For
  // Oracle, NOT NULL DEFAULT 5 becomes DEFAULT 5 NOT NULL. For a target with no leading entries
  // the first pass writes nothing.
  for (const bool leading : {true, false})
    for (CT entry : c.constraint_order)
      if (leads(entry) == leading)
        if (auto s = write_ordered_entry(g, c, entry, at); !s) return s;
  return {};
}

// Writes what follows the constraints. It runs last because it also completes keys moved from the
// table and serial columns, whose words depend on what was written before.
Status write_trailing_options(Generator& g, const ast::ColumnDef& c, std::optional<std::string_view> serial) {
  if (c.codec) {
    g.write_space_keyword("CODEC");
    g.write('(');
    if (auto s = write_stored_text(g, *c.codec, "CODEC"); !s) return s;
    g.write(')');
  }
  if (c.visible) g.write_space_keyword(*c.visible ? "VISIBLE" : "INVISIBLE");
  // Two levels: the outer one says that EPHEMERAL was written, the inner one whether an expression
  // came with it. The bare keyword is therefore kept apart from an absent clause.
  if (c.ephemeral) {
    g.write_space_keyword("EPHEMERAL");
    if (*c.ephemeral) {
      g.write_space();
      if (auto s = generate_child(g, **c.ephemeral); !s) return s;
    }
  }
  for (const auto& [keyword, value] : {std::pair{"MATERIALIZED", &c.materialized_expr},
                                       std::pair{"ALIAS", &c.alias_expr}, std::pair{"TTL", &c.ttl_expr}})
    if (*value)
      if (auto s = write_keyword_child(g, keyword, *value); !s) return s;
  if (c.not_for_replication && g.target_in(dialects({D::TSQL, D::Fabric}))) g.write_space_keyword("NOT FOR REPLICATION");
  if (!c.options.empty()) {
    g.write_space();
    if (auto s = generate_options_clause(g, c.options); !s) return s;
  }
  // A key taken from the table's list is written here, since write_primary_key is reached only for
  // a column with its own primary_key.
  if (in_inline_primary_key(g, c)) {
    g.write_space_keyword("PRIMARY KEY");
    // AUTOINCREMENT has to follow PRIMARY KEY here just as in write_primary_key. A column goes
    // through one of the two places, never both, so the keyword appears once.
    if (g.target_is(D::SQLite) && c.auto_increment) {
      g.write_space();
      if (auto s = generate_identity_column(g, c); !s) return s;
    }
  }
  // Completes a serial column, whose type name was replaced by a plain integer and no longer
  // implies NOT NULL.
  if (serial) {
    if (g.target_is(D::Materialize))
      if (auto s = note_auto_increment_unsupported(g); !s) return s;
    if (auto s = note_sqlite_numbering_off_key(g, c); !s) return s;
    // With nullable set to false the words belong to the constraints, and for ClickHouse
    // write_typed_column has already put them after the type. Writing them here in those cases
    // would repeat them.
    if (c.nullable != false && !g.target_is(D::ClickHouse)) g.write_space_keyword("NOT NULL");
  }
  return {};
}

}  // namespace

// Writes the standard SQL form with no leading space. An identity by default on null that starts
// at 10 gives GENERATED BY DEFAULT ON NULL AS IDENTITY (START WITH 10).
Status write_generated_as_identity(Generator& g, const ast::GeneratedAsIdentity& id) {
  g.write_keyword("GENERATED ");
  if (id.always) {
    g.write_keyword("ALWAYS");
  } else {
    g.write_keyword("BY DEFAULT");
    // ON NULL goes only with BY DEFAULT, so the flag is not looked at for an ALWAYS identity.
    if (id.on_null) g.write_space_keyword("ON NULL");
  }
  g.write_space_keyword("AS IDENTITY");
  return write_identity_options(g, id);
}

// The text starts without a space and without the constraint's name, so a caller writes both first
// when it needs them.
Status write_references(Generator& g, const ast::ForeignKeyRef& r) {
  if (r.has_foreign_key_keywords) g.write_keyword("FOREIGN KEY ");
  g.write_keyword("REFERENCES ");
  if (auto s = generate_table(g, r.table); !s) return s;
  // A reference that names no columns is written as the table alone, without empty parentheses.
  if (!r.columns.empty()) {
    g.write(" (");
    if (auto s = generate_identifier_list(g, r.columns); !s) return s;
    g.write(')');
  }
  if (auto s = generate_foreign_key_actions(g, r); !s) return s;
  if (r.not_enforced) g.write_space_keyword("NOT ENFORCED");
  return {};
}

// Spells the numbering of an auto_increment or serial column from the column's own start, step and
// order fields. It writes no leading space, and each caller in this code puts one first.
Status generate_identity_column(Generator& g, const ast::ColumnDef& c) {
  const ExprPtr& start = c.auto_increment_start;
  const ExprPtr& increment = c.auto_increment_increment;
  if (auto s = note_auto_increment_unsupported(g); !s) return s;
  if (g.target_in(kBareAutoIncrement)) {
    // The bare keyword counts from 1 by 1 (MySQL's from the table's AUTO_INCREMENT).
    if (c.auto_increment_order || !absent_or_one(start) || !absent_or_one(increment))
      if (auto s = note_auto_increment_options(g); !s) return s;
    // The keyword is written even after a report about the options, as long as that report did not
    // fail.
    g.write_keyword(g.target_is(D::SQLite) ? "AUTOINCREMENT" : "AUTO_INCREMENT");
    return {};
  }
  if (g.target_in(dialects({D::PostgreSQL, D::Databricks, D::Oracle}))) {
    // With neither number given, the clause ends without parentheses.
    if (!start && !increment) {
      g.write_keyword(g.target_is(D::Databricks) ? "GENERATED ALWAYS AS IDENTITY" : "GENERATED BY DEFAULT AS IDENTITY");
      return {};
    }
    // A start of 100 alone gives GENERATED BY DEFAULT AS IDENTITY (START WITH 100).
    g.write_keyword("GENERATED BY DEFAULT AS IDENTITY");
    g.write(" (");
    if (start) {
      g.write_keyword("START WITH ");
      if (auto s = generate_child(g, *start); !s) return s;
    }
    if (increment) {
      // The space separates the two options, so it is needed only when a start was written before
      // the step.
      if (start) g.write_space();
      g.write_keyword("INCREMENT BY ");
      if (auto s = generate_child(g, *increment); !s) return s;
    }
    g.write(')');
    return {};
  }
  if (g.target_in(dialects({D::Redshift, D::TSQL, D::Fabric}))) {
    g.write_keyword("IDENTITY");
    if (!start && !increment) return {};
    g.write('(');
    if (start) {
      if (auto s = generate_child(g, *start); !s) return s;
    } else {
      g.write('0');
    }
    g.write(", ");
    if (increment) {
      if (auto s = generate_child(g, *increment); !s) return s;
    } else {
      g.write('1');
    }
    g.write(')');
    return {};
  }
  // The remaining targets take the start and step as keywords and not in parentheses: a start of
  // 100 and a step of 5 give AUTO_INCREMENT START 100 INCREMENT 5.
  g.write_keyword(g.target_in(dialects({D::Snowflake, D::SQLite})) ? "AUTOINCREMENT" : "AUTO_INCREMENT");
  if (start)
    if (auto s = write_keyword_child(g, "START", start); !s) return s;
  if (increment)
    if (auto s = write_keyword_child(g, "INCREMENT", increment); !s) return s;
  // Unset writes nothing, and a stated false is written out as NOORDER.
  if (c.auto_increment_order) g.write_space_keyword(*c.auto_increment_order ? "ORDER" : "NOORDER");
  return {};
}

namespace {

// YEAR can come as its own node kind or as a plain function node, so both are recognised, the
// latter in any letter case.
bool is_year_call(const Expression& e) {
  if (e.kind() == Kind::Year) return true;
  return e.kind() == Kind::Function && ascii_iequals(e.as<ast::Function>().name, "year");
}

// An argument already cast to DATE is returned unchanged, so YEAR(CAST(d AS DATE)) does not gain a
// second cast.
ExprPtr cast_to_date(ExprPtr arg) {
  if (arg && arg->kind() == Kind::Cast && std::holds_alternative<ast::DataType::Date>(arg->as<ast::Cast>().to.v))
    return arg;
  ast::Cast cast;
  cast.this_ = std::move(arg);
  cast.to.v = ast::DataType::Date{};
  return ast::make_node(Kind::Cast, std::move(cast));
}

// T-SQL and Fabric compute YEAR(d) of a date, not of a string or datetime expression.
ExprPtr with_date_argument(const Expression& e) {
  // A new node is built in each branch, so the statement's own tree keeps its original call.
  if (e.kind() == Kind::Year) {
    ast::UnaryFunc f;
    f.this_ = cast_to_date(e.as<ast::UnaryFunc>().this_);
    return ast::make_node(Kind::Year, std::move(f));
  }
  // Only a call with exactly one argument can be rewritten; any other count falls through to the
  // null result.
  if (e.kind() == Kind::Function && e.as<ast::Function>().args.size() == 1) {
    ast::Function f;
    f.name = "YEAR";
    f.args.push_back(cast_to_date(e.as<ast::Function>().args.front()));
    return ast::make_node(Kind::Function, std::move(f));
  }
  // Null tells generate_computed_column to write the expression as it was.
  return nullptr;
}

Status write_parenthesized_child(Generator& g, const Expression& e) {
  g.write(" (");
  if (auto s = generate_child(g, e); !s) return s;
  g.write(')');
  return {};
}

}  // namespace

Status generate_computed_column(Generator& g, const ast::ComputedColumn& c) {
  // Without an expression there is nothing to compute, and no keyword is written.
  if (!c.expression) return {};
  // HANA's form puts no parentheses of its own around the expression and returns before the
  // persistence kind is looked at.
  if (g.target_is(D::HANA)) {
    g.write("GENERATED ALWAYS AS ");
    return generate_child(g, *c.expression);
  }
  // Declared outside the test because the reference below may point into it and must stay valid
  // until the function returns.
  ExprPtr rewritten;
  if (g.target_in(dialects({D::TSQL, D::Fabric})) && is_year_call(*c.expression))
    rewritten = with_date_argument(*c.expression);
  const Expression& e = rewritten ? *rewritten : *c.expression;
  const std::optional<std::string>& form = c.persistence_kind;
  // The stated persistence kind picks the spelling of the clause before the target does. Only a
  // column with no kind, or with another one, reaches the target tests further down.
  if (form && (*form == "STORED" || *form == "VIRTUAL")) {
    g.write_keyword("GENERATED ALWAYS AS");
    if (auto s = write_parenthesized_child(g, e); !s) return s;
    g.write_space_keyword(c.persisted ? "STORED" : "VIRTUAL");
    return {};
  }
  if (form && *form == "PERSISTED") {
    g.write_keyword("AS");
    if (auto s = write_parenthesized_child(g, e); !s) return s;
    g.write_space_keyword("PERSISTED");
    // The type follows PERSISTED, and NOT NULL follows the type, so these steps must keep their
    // order.
    if (c.data_type) {
      g.write_space();
      if (auto s = generate_data_type(g, *c.data_type); !s) return s;
    }
    if (c.not_null) g.write_space_keyword("NOT NULL");
    return {};
  }
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
    g.write_keyword("GENERATED ALWAYS AS");
    return write_parenthesized_child(g, e);
  }
  g.write_keyword("AS");
  // Here the call is written without an outer pair, as in AS YEAR(CAST(d AS DATE)). Any other
  // expression gets the parentheses below.
  if (g.target_in(dialects({D::TSQL, D::Fabric})) && is_year_call(e)) {
    g.write_space();
    return generate_child(g, e);
  }
  return write_parenthesized_child(g, e);
}

// Gives GENERATED ALWAYS AS ROW START or ROW END, with HIDDEN last. The leading space is the
// caller's.
Status generate_row_generated_column(Generator& g, const ast::GeneratedAsRow& r) {
  g.write_keyword("GENERATED ALWAYS AS ROW ");
  g.write_keyword(r.start ? "START" : "END");
  if (r.hidden) g.write_space_keyword("HIDDEN");
  return {};
}

namespace {

Status write_column_name(Generator& g, const ast::Identifier& name) {
  // ClickHouse reads a.b as a column of a Nested; elsewhere the name with its dot is one quoted name.
  if (name.quoted || g.target_is(D::ClickHouse) || name.name.find('.') == std::string::npos)
    return generate_listed_name(g, name);
  // The flag is set on a copy, so the statement's identifier stays as it was. An unquoted a.b
  // comes out as one quoted name, not as a qualified one.
  ast::Identifier quoted = name;
  quoted.quoted = true;
  return generate_listed_name(g, quoted);
}

}  // namespace

// Writes one column from its name to its last option. The order of the steps is the order of the
// SQL text, and the first failing step ends it.
Status generate_column_definition(Generator& g, const ast::ColumnDef& c) {
  // Worked out once and handed to both the type writer and the trailing options, so the two agree
  // on whether the column is a serial.
  const std::optional<std::string_view> serial = serial_type(g, c);
  if (auto s = write_column_name(g, c.name); !s) return s;
  // Reported here because the test below drops the type without a word.
  if (computed_type_left_out(g, c))
    if (auto s = report_unsupported(g, "a generated column with its type is not supported in " + target_dialect_name(g)); !s) return s;
  if (!type_left_out(g, c)) {
    g.write_space();
    // ClickHouse states nullability on the column itself, never by wrapping its type.
    const std::int32_t saved = g.nullable_wrapping;
    if (g.target_is(D::ClickHouse)) g.nullable_wrapping = -1;
    Status s = write_column_type(g, c, serial);
    // Restored before the status is tested, so neither a failure nor the next column sees the
    // ClickHouse setting.
    g.nullable_wrapping = saved;
    if (!s) return s;
  }
  if (auto s = write_type_attributes(g, c); !s) return s;
  if (auto s = generate_column_constraints(g, c); !s) return s;
  return write_trailing_options(g, c, serial);
}

}  // namespace trelvane::gen
