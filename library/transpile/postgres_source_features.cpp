/*
 * Records, for one node, the PostgreSQL constructs that the target cannot express; the tree is
 * only read, and the findings go into `notes`. note_postgres_source_features narrows by target as
 * it goes: a PostgreSQL-family target leaves early, two checks apply to every other target, and
 * the remaining groups run for the T-SQL family alone. The helpers judge by form, from the node
 * and its near operands, with no column types at hand. Most groups are plain runs of independent
 * tests, so one node can add several notes.
 */
#include "transpile/postgres_source_features.h"

#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "transpile/string_literals.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;

// Adds the prefix, so the phrases passed in leave it out: "CARDINALITY" is recorded as "PostgreSQL
// CARDINALITY".
void note(UnsupportedNotes& notes, std::string_view phrase) { notes.note("PostgreSQL " + std::string(phrase)); }

// Callers read the node as a Cast record once this is true, so a kind added here must use that
// record too.
bool is_cast_kind(Kind kind) { return kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast; }

// The type can arrive as a kind of its own or as a custom type spelled "unknown" in any case.
bool is_unknown_data_type(const DataType& type) {
  if (std::holds_alternative<DT::Unknown>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && ascii_iequals(custom->name, "unknown");
}

// True only where the form itself proves a date. A cast is settled by its type alone, so a cast to
// TIMESTAMP is false whatever it holds, and a bare column is false because its type is not known
// here. Null is accepted and gives false.
bool is_date_valued(const Expression* e) {
  e = without_parens(e);
  if (!e) return false;
  if (is_literal_of<Literal::Date>(*e)) return true;
  if (is_cast_kind(e->kind())) return std::holds_alternative<DT::Date>(e->as<Cast>().to.v);
  switch (e->kind()) {
    case Kind::CurrentDate:
    case Kind::ToDate:
    case Kind::Date:
    case Kind::MakeDate:
    case Kind::DateStrToDate: return true;
    default: return false;
  }
}

bool is_column(const Expression* e) {
  e = without_parens(e);
  return e && e->kind() == Kind::Column;
}

// A cast to VARCHAR or STRING without a length, TEXT, or a custom type with "(MAX)".
bool is_cast_to_unbounded_text(const Expression* e) {
  e = without_parens(e);
  if (!e || !is_cast_kind(e->kind())) return false;
  const DataType& to = e->as<Cast>().to;
  // VARCHAR(10) has a length and is bounded; plain VARCHAR is not. A custom NVARCHAR(max) passes
  // the last test, since the name is uppercased before the search.
  if (const auto* v = std::get_if<DT::VarChar>(&to.v)) return !v->length;
  if (const auto* s = std::get_if<DT::String>(&to.v)) return !s->length;
  if (std::holds_alternative<DT::Text>(to.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&to.v);
  return custom && ascii_uppercase(custom->name).find("(MAX)") != std::string::npos;
}

// Kinds that share the one phrase "array functions"; those with a phrase of their own are tested
// separately in array_features.
constexpr KindSet kArrayFunctionKinds{
    Kind::ArrayContains, Kind::ArrayPosition, Kind::ArrayAppend, Kind::ArrayPrepend, Kind::ArrayConcat,
    Kind::ArraySort, Kind::ArrayReverse, Kind::ArrayDistinct, Kind::ArrayFilter, Kind::ArrayTransform,
    Kind::ArrayFlatten, Kind::ArrayCompact, Kind::ArrayIntersect, Kind::ArrayUnion, Kind::ArrayExcept,
    Kind::ArrayRemove, Kind::ArrayZip, Kind::ArrayAll, Kind::ArrayAny, Kind::ArrayConstructCompact, Kind::ArraySum,
};

void array_features(const Expression& node, UnsupportedNotes& notes) {
  const Kind kind = node.kind();
  if (kind == Kind::ArrayContainsAll || kind == Kind::ArrayContainedBy || kind == Kind::ArrayOverlaps)
    note(notes, "array operators");
  if ((is_cast_kind(kind) && std::holds_alternative<DT::Array>(node.as<Cast>().to.v)) ||
      (kind == Kind::DataType && std::holds_alternative<DT::Array>(node.as<DataType>().v)))
    note(notes, "array data types");
  // A construct can reach this point as its own kind or as a call still known by name, so both
  // forms are tested here and in the lines that follow.
  if (kind == Kind::Array || kind == Kind::ArrayFunc || is_call_named(node, "ARRAY")) note(notes, "array literals");
  if (kind == Kind::ArrayLength || kind == Kind::ArraySize || is_call_named_any(node, {"ARRAY_LENGTH", "ARRAY_SIZE"}))
    note(notes, "ARRAY_LENGTH");
  if (kind == Kind::Cardinality || is_call_named(node, "CARDINALITY")) note(notes, "CARDINALITY");
  if (kind == Kind::ArrayJoin || kind == Kind::ArrayToString || is_call_named_any(node, {"ARRAY_JOIN", "ARRAY_TO_STRING"}))
    note(notes, "ARRAY_TO_STRING");
  if (kind == Kind::StringToArray || is_call_named(node, "STRING_TO_ARRAY")) note(notes, "STRING_TO_ARRAY");
  if (kArrayFunctionKinds.contains(kind)) note(notes, "array functions");
  if (kind == Kind::Subscript) note(notes, "array subscripts");
  if (kind == Kind::ArraySlice) note(notes, "array slices");
}

// The exact argument count also lets the callers index args without a check of their own.
bool unquoted_function_named(const Expression& node, std::string_view name, std::size_t arguments) {
  return is_function_named(node, name) && !node.as<Function>().quoted && node.as<Function>().args.size() == arguments;
}

// T-SQL's TRANSLATE fails when the two lists differ in length, while PostgreSQL deletes the
// characters left without a partner. 'abc' to 'xyz' is proven, 3 and 3; 'abc' to 'xy' is not, nor
// is any operand that is not a string literal.
bool translate_lengths_proven(const Expression* from, const Expression* to) {
  if (!from || !to) return false;
  auto f = string_literal_text(*from);
  auto t = string_literal_text(*to);
  return f && t && char_count(*f) == char_count(*t);
}

void string_features(const Expression& node, UnsupportedNotes& notes) {
  const Kind kind = node.kind();
  if (kind == Kind::Substring && !node.as<SubstringFunc>().length) {
    // A text literal as the start is the pattern form, substring(s from 'a.c'); any other start,
    // or none, gets the second phrase.
    const Expression* start = node.as<SubstringFunc>().start.get();
    note(notes, start && string_literal_text(*start) ? "regular-expression SUBSTRING"
                                                     : "SUBSTRING without a statically numeric start position");
  }
  // T-SQL's TRIM accepts no (MAX) type for its character set. The set can sit in a Trim node or be
  // the second argument of a two-argument LTRIM or RTRIM call.
  constexpr std::string_view kTrimCast = "TRIM character set cast to an unbounded text type";
  if (kind == Kind::Trim && is_cast_to_unbounded_text(node.as<TrimFunc>().characters.get())) note(notes, kTrimCast);
  if ((unquoted_function_named(node, "LTRIM", 2) || unquoted_function_named(node, "RTRIM", 2)) &&
      is_cast_to_unbounded_text(node.as<Function>().args[1].get()))
    note(notes, kTrimCast);
  const bool translate_node = kind == Kind::Translate &&
                              !translate_lengths_proven(node.as<Translate>().from_.get(), node.as<Translate>().to.get());
  const bool translate_call = unquoted_function_named(node, "TRANSLATE", 3) &&
                              !translate_lengths_proven(node.as<Function>().args[1].get(), node.as<Function>().args[2].get());
  if (translate_node || translate_call)
    note(notes, "TRANSLATE with source and replacement lengths that differ or cannot be proven equal");
  if (is_function_named(node, "LIKE_ESCAPE") && !node.as<Function>().quoted)
    note(notes, "LIKE_ESCAPE helper outside a LIKE predicate");
}

void bytea_literal_features(const Expression& node, UnsupportedNotes& notes) {
  if (!is_cast_kind(node.kind()) || !is_bytea_type(node.as<Cast>().to)) return;
  const Expression* operand = node.as<Cast>().this_.get();
  if (operand && operand->kind() == Kind::Paren) operand = operand->as<Paren>().this_.get();
  if (!operand || !(is_literal_of<Literal::String>(*operand) || is_literal_of<Literal::EscapeString>(*operand))) return;
  // The dereference rests on the test above, which lets only string and escape-string literals
  // through.
  std::string_view text = *string_kind_literal_text(*operand);
  // The prefix is tested first because the hex form holds a backslash as well. \x4G gets the first
  // phrase, a\000b the second, and abc, with no backslash, none.
  if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x')
    note(notes, "bytea hex literals with invalid or unsupported formatting");
  else if (text.find('\\') != std::string_view::npos)
    note(notes, "bytea escape-format literals");
}

// Pairs a kind with the name to report, which can differ from the kind's own: BitwiseAndAgg is
// reported as BIT_AND.
struct NamedKind {
  Kind kind;
  std::string_view name;
};

// Matches functions that have a node kind of their own. Many are also in kCallsWithoutTsql, which
// matches calls by name, so a function that can arrive in both forms needs an entry in each.
constexpr NamedKind kFunctionKindsWithoutTsql[] = {
    {Kind::ToNumber, "TO_NUMBER"},         {Kind::DecodeCase, "DECODE"},         {Kind::JSONBObjectAgg, "JSONB_OBJECT_AGG"},
    {Kind::RegexpInstr, "REGEXP_INSTR"},   {Kind::RegexpSplit, "REGEXP_SPLIT"},  {Kind::RegexpCount, "REGEXP_COUNT"},
    {Kind::RegexpReplace, "REGEXP_REPLACE"}, {Kind::RegrAvgy, "REGR_AVGY"},      {Kind::RegrAvgx, "REGR_AVGX"},
    {Kind::RegrCount, "REGR_COUNT"},       {Kind::RegrIntercept, "REGR_INTERCEPT"}, {Kind::RegrR2, "REGR_R2"},
    {Kind::RegrSxx, "REGR_SXX"},           {Kind::RegrSxy, "REGR_SXY"},          {Kind::RegrSyy, "REGR_SYY"},
    {Kind::RegrSlope, "REGR_SLOPE"},       {Kind::SplitPart, "SPLIT_PART"},      {Kind::Corr, "CORR"},
    {Kind::WidthBucket, "WIDTH_BUCKET"},   {Kind::CovarSamp, "COVAR_SAMP"},      {Kind::CovarPop, "COVAR_POP"},
    {Kind::ToJson, "TO_JSON"},             {Kind::BitwiseAndAgg, "BIT_AND"},     {Kind::BitwiseOrAgg, "BIT_OR"},
    {Kind::BitwiseXorAgg, "BIT_XOR"},      {Kind::Initcap, "INITCAP"},           {Kind::Lpad, "LPAD"},
    {Kind::Rpad, "RPAD"},
};

// Entries must be uppercase, as they are compared exactly with the uppercased call name. Their
// order does not matter to the loop.
constexpr std::string_view kCallsWithoutTsql[] = {
    "AGE", "ERF", "GCD", "LCM", "CORR", "COSH", "SINH", "TANH", "LPAD", "RPAD", "SCALE", "ACOSH", "ASINH", "ATANH",
    "DECODE", "ENCODE", "SHA224", "SHA384", "TO_BIN", "TO_OCT", "PG_LSN", "BIT_OR", "TO_JSON", "TO_CHAR", "INITCAP",
    "BIT_AND", "BIT_XOR", "REGR_R2", "REGR_SXX", "REGR_SXY", "REGR_SYY", "TO_JSONB", "FACTORIAL", "MIN_SCALE",
    "PG_TYPEOF", "COVAR_POP", "REGR_AVGX", "REGR_AVGY", "TRIM_SCALE", "SPLIT_PART", "COVAR_SAMP", "REGR_COUNT",
    "REGR_SLOPE", "ROW_TO_JSON", "REGEXP_COUNT", "REGEXP_INSTR", "REGEXP_SPLIT", "WIDTH_BUCKET", "FLOAT8_ACCUM",
    "REGEXP_SUBSTR", "QUOTE_LITERAL", "REGR_INTERCEPT", "REGEXP_REPLACE", "FLOAT8_COMBINE", "JSONB_OBJECT_AGG",
    "BOOLOR_STATEFUNC", "FLOAT8_REGR_ACCUM", "BOOLAND_STATEFUNC", "JSON_ARRAY_ELEMENTS", "FLOAT8_REGR_COMBINE",
    "JSONB_ARRAY_ELEMENTS", "REGEXP_SPLIT_TO_ARRAY", "REGEXP_SPLIT_TO_TABLE", "JSON_ARRAY_ELEMENTS_TEXT",
    "JSONB_ARRAY_ELEMENTS_TEXT",
};

void function_features(const Expression& node, D target, UnsupportedNotes& notes) {
  for (const NamedKind& entry : kFunctionKindsWithoutTsql)
    if (node.kind() == entry.kind) note(notes, entry.name);
  // Everything below reads a call's name, so other kinds stop here.
  if (node.kind() != Kind::Function && node.kind() != Kind::AggregateFunction) return;
  std::string name = ascii_uppercase(call_name(node));
  for (std::string_view candidate : kCallsWithoutTsql)
    if (name == candidate) note(notes, candidate);
  // Noted for T-SQL alone, not for the rest of its family.
  if (name == "UNISTR" && target == D::TSQL) note(notes, "UNISTR");
  if (node.kind() == Kind::Function) {
    const auto& f = node.as<Function>();
    // A type name used as a function, as in float8(x), is a cast in PostgreSQL. A quoted,
    // bracketed or dotted name is not read as one.
    if (!f.quoted && !f.use_bracket_syntax && f.name.find('.') == std::string::npos &&
        postgres_type_name_to_data_type(f.name))
      note(notes, "type-name function casts");
  }
}

void row_value_features(const Expression& node, const NodeIdentities& grouping_tuples, UnsupportedNotes& notes) {
  const Kind kind = node.kind();
  // In GROUPING SETS ((a, b), c) the tuple (a, b) is a list of grouping items, not a value. Such
  // tuples are known by their address, so the set must have been filled from this same tree, with
  // its nodes still in place.
  if (kind == Kind::Struct || kind == Kind::StructFunc || (kind == Kind::Tuple && !grouping_tuples.contains(&node)) ||
      (is_function_named(node, "ROW") && !node.as<Function>().quoted))
    note(notes, "row/composite values");
  if (kind == Kind::StructExtract) note(notes, "row/composite field access");
  if (is_cast_kind(kind)) {
    const Expression* operand = node.as<Cast>().this_.get();
    // This is CAST(t.* AS ...), where the star carries a table name.
    if (operand && operand->kind() == Kind::Star && operand->as<Star>().table) note(notes, "qualified whole-row casts");
  }
}

}  // namespace

void note_postgres_source_features(const Expression& node, D source, D target, const NodeIdentities& grouping_tuples,
                                   UnsupportedNotes& notes) {
  const bool to_tsql = kTsqlFamily.contains(target);
  // In PostgreSQL CURRENT_DATE - c is a number of days if c is a date, but a date if c is an
  // integer, and the column's type is unknown here. Either side may be the column; a - b with two
  // columns proves no date and is not noted.
  if (source == D::PostgreSQL && to_tsql && node.kind() == Kind::Sub) {
    const auto& op = node.as<BinaryOp>();
    if ((is_date_valued(op.left.get()) && is_column(op.right.get())) ||
        (is_date_valued(op.right.get()) && is_column(op.left.get())))
      note(notes, "date subtraction with an unresolved column type");
  }
  if (kPostgresFamily.contains(target)) return;
  if (is_function_named_any(node, {"JSON_BUILD_OBJECT", "JSONB_BUILD_OBJECT"})) {
    const auto& f = node.as<Function>();
    // For the T-SQL family an even argument list splits into keys and values and passes; ('a', 1,
    // 'b') has three arguments and is noted, as is DISTINCT. Any other target gets the note
    // whatever the arguments.
    if (!to_tsql || f.distinct || f.args.size() % 2 == 1) note(notes, "JSON_BUILD_OBJECT");
  }
  if (is_call_named(node, "TO_TSVECTOR")) note(notes, "TO_TSVECTOR");
  if (!to_tsql) return;
  row_value_features(node, grouping_tuples, notes);
  if (is_cast_kind(node.kind()) && is_unknown_data_type(node.as<Cast>().to)) note(notes, "unresolved UNKNOWN casts");
  if (node.kind() == Kind::Collation) {
    std::string_view collation = node.as<CollationExpr>().collation;
    // These texts carry the prefix themselves, so they go straight to notes.note and not through
    // the helper above.
    if (ascii_iequals(collation, "POSIX")) notes.note("PostgreSQL collation \"POSIX\"");
    else if (ascii_iequals(collation, "C")) notes.note("PostgreSQL collation \"C\"");
  }
  array_features(node, notes);
  string_features(node, notes);
  // Tied to the source as well, unlike the groups around it, so the same literal from another
  // dialect is not noted.
  if (source == D::PostgreSQL) bytea_literal_features(node, notes);
  function_features(node, target, notes);
}

}  // namespace trelvane::transpile
