// Composite types: MAP, ROW, STRUCT, RECORD and ARRAY with parenthesized, bracketed or angled
// parameters, and the struct field lists they share.
#include <utility>
#include <vector>

#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::Box;
using ast::DataType;

namespace {

// Key and value are moved into boxes because a DataType can't hold another DataType directly by
// value.
DataType make_map(DataType key, DataType value) {
  return DataType{DataType::Map{Box<DataType>(std::move(key)), Box<DataType>(std::move(value))}};
}

DataType make_array(DataType element) { return DataType{DataType::Array{Box<DataType>(std::move(element)), std::nullopt}}; }

// <key, value> after the consumed "<".
Result<DataType> parse_angled_map(Parser& p) {
  // The caller has consumed the "<"; this reads through the ">". Both parts use the full
  // column-type grammar, so they may themselves be composite.
  DataType key = TRY(parse_data_type_guarded(p));
  TRY_VOID(expect_token(p, TT::Comma));
  DataType value = TRY(parse_data_type_guarded(p));
  TRY_VOID(expect_closing_angle_bracket(p));
  return make_map(std::move(key), std::move(value));
}

Result<DataType> parse_parenthesized_struct(Parser& p) {
  std::vector<ast::StructField> fields = TRY(parse_struct_fields_guarded(p, FieldListMode::Parenthesized));
  TRY_VOID(expect_token(p, TT::RParen));
  // The flag records that the fields stood in parentheses. parse_angled_struct stores false, so
  // ROW(a INT) and STRUCT<a INT> remain distinguishable.
  return DataType{DataType::Struct{std::move(fields), true}};
}

Result<DataType> parse_angled_struct(Parser& p) {
  std::vector<ast::StructField> fields = TRY(parse_struct_fields_guarded(p, FieldListMode::Angled));
  TRY_VOID(expect_closing_angle_bracket(p));
  return DataType{DataType::Struct{std::move(fields), false}};
}

// Tells whether the array loop may go one level deeper. A quoted "array" is a name, and a bare
// ARRAY with no opener after it is left to parse_data_type_guarded as the innermost element.
bool at_nested_array_word(const Parser& p) {
  const SourceToken* t = p.current();
  if (!t || t->token_type == TT::QuotedIdentifier || !word_equals(t->text_view(), "array")) return false;
  return p.peek_is(1, TT::LParen) || p.peek_is(1, TT::Lt);
}

// Looks without consuming. Two closing brackets may arrive as the single token >>, which ends the
// inner list of a nested struct just as a lone ">" does.
bool closes_field_list(const Parser& p, FieldListMode mode) {
  if (mode == FieldListMode::Parenthesized) return p.at(TT::RParen);
  return p.at(TT::Gt) || p.at(TT::GtGt);
}

bool is_composite_name(std::string_view upper) {
  return upper == "MAP" || upper == "ROW" || upper == "STRUCT" || upper == "ARRAY";
}

// The word after the field's first word tells whether that word was a name or a type.
bool first_word_is_type(const Parser& p, FieldListMode mode) {
  // Nothing that could be a type follows, so the word itself was the type: in STRUCT<INT, TEXT>,
  // INT is followed by a comma and TEXT by the closer.
  if (p.at_end() || p.at(TT::Comma) || closes_field_list(p, mode) || check_word(p, "OPTIONS")) return true;
  const TT next = p.current_type();
  // In a: INT the colon marks a as a name. For other tokens the keyword test decides: an
  // unreserved keyword makes the first word a name, anything else makes it a type.
  if (is_name_kind(next) || next == TT::Colon || next == TT::LParen || next == TT::Lt) return false;
  return !is_unreserved_keyword_token(p);
}

Result<std::vector<ExprPtr>> parse_field_options(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  std::vector<ExprPtr> options;
  // OPTIONS() is accepted and gives an empty list, while a comma has to be followed by another
  // expression.
  if (!p.at(TT::RParen)) {
    do {
      options.push_back(TRY(parse_expression(p)));
    } while (p.consume(TT::Comma));
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return options;
}

// A field may be a name with a type or a type alone, and the first word doesn't tell which. So the
// word is consumed first and the token after it decides: an opener after MAP, ROW, STRUCT or ARRAY
// means an unnamed composite, then first_word_is_type is asked, and what remains is a name.
Result<ast::StructField> parse_struct_field(Parser& p, FieldListMode mode) {
  ast::StructField field;
  // Taken before parse_name moves on, because the quotes are put back around the field name
  // further down.
  const bool quoted = p.at(TT::QuotedIdentifier);
  std::string word = TRY(parse_name(p));
  std::string upper = ascii_upper(word);
  if (is_composite_name(upper) && (p.at(TT::LParen) || p.at(TT::Lt))) {
    field.data_type = TRY(parse_generic_type(p, upper));
  } else if (first_word_is_type(p, mode)) {
    // Uses the word as written, so an unknown type name keeps its letter case.
    field.data_type = data_type_from_name(p, word);
  } else {
    p.consume(TT::Colon);
    field.name = quoted ? double_quoted_name(word) : std::move(word);
    field.data_type = TRY(parse_data_type_guarded(p));
  }
  // Both parts are optional, but COMMENT has to come before OPTIONS.
  if (p.consume(TT::Comment)) field.comment = TRY(expect_string(p));
  if (match_word(p, "OPTIONS")) field.options = TRY(parse_field_options(p));
  return field;
}

Result<std::vector<ast::StructField>> parse_struct_type_fields(Parser& p, FieldListMode mode) {
  std::vector<ast::StructField> fields;
  // Lets STRUCT<> and ROW() through with no fields. The closer itself is left for the caller,
  // which knows which kind it expects.
  if (closes_field_list(p, mode)) return fields;
  do {
    fields.push_back(TRY(parse_struct_field(p, mode)));
  } while (p.consume(TT::Comma));
  return fields;
}

}  // namespace

// Struct fields can hold further structs, so each field list is read under guarded_level and deep
// nesting counts against the depth limit.
Result<std::vector<ast::StructField>> parse_struct_fields_guarded(Parser& p, FieldListMode mode) {
  return guarded_level(p, [&] { return parse_struct_type_fields(p, mode); });
}

// Accepts MAP(K, V), MAP[K => V] and MAP<K, V>, all giving the same Map type. Unlike
// parse_cast_map, it reads key and value with the column-type grammar in all three. A bare MAP
// becomes a custom type.
Result<DataType> parse_map_type(Parser& p) {
  if (p.consume(TT::LParen)) {
    DataType key = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_token(p, TT::Comma));
    DataType value = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_token(p, TT::RParen));
    return make_map(std::move(key), std::move(value));
  }
  if (p.consume(TT::LBracket)) {
    DataType key = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_token(p, TT::FArrow));
    DataType value = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_token(p, TT::RBracket));
    return make_map(std::move(key), std::move(value));
  }
  if (p.consume(TT::Lt)) return parse_angled_map(p);
  return custom_type("MAP");
}

Result<DataType> parse_row_type(Parser& p) {
  if (!p.consume(TT::LParen)) return custom_type("ROW");
  return parse_parenthesized_struct(p);
}

// With fields, RECORD gives the same struct as ROW and the word is not kept; only a bare RECORD
// keeps its name.
Result<DataType> parse_record_type(Parser& p) {
  if (!p.consume(TT::LParen)) return custom_type("RECORD");
  return parse_parenthesized_struct(p);
}

// BigQuery's RANGE<DATE | DATETIME | TIMESTAMP>, kept as its name: no other engine has one
// type for it, the writers say what each holds it as.
Result<DataType> parse_range_type(Parser& p) {
  if (!p.consume(TT::Lt)) return custom_type("RANGE");
  const std::string element = ascii_upper(TRY(parse_name(p)));
  if (element != "DATE" && element != "DATETIME" && element != "TIMESTAMP")
    return std::unexpected(make_parse_error(p, "Expected DATE, DATETIME or TIMESTAMP in RANGE<...>, got " + element));
  TRY_VOID(expect_closing_angle_bracket(p));
  // The element was upper-cased above, so range<date> and RANGE<DATE> give the same custom name.
  return custom_type("RANGE<" + element + ">");
}

Result<DataType> parse_struct_type(Parser& p) {
  if (p.consume(TT::Lt)) return parse_angled_struct(p);
  if (p.consume(TT::LParen)) return parse_parenthesized_struct(p);
  return custom_type("STRUCT");
}

// ARRAY<ARRAY<...>> is read in a loop with a stack of closers, one depth level per nested
// word, so that deep nesting costs no native recursion here.
Result<DataType> parse_array_type(Parser& p) {
  if (!p.at(TT::LParen) && !p.at(TT::Lt)) return custom_type("ARRAY");
  // One closer for each open level, innermost last, so mixed brackets such as ARRAY<ARRAY(INT)>
  // are closed in the right order.
  std::vector<TT> closers{p.at(TT::Lt) ? TT::Gt : TT::RParen};
  ++p.index;
  // Keeps the depth count of each nested word until its level is closed; an early error return
  // releases them all. The outermost ARRAY adds no entry, so this holds one fewer than closers.
  std::vector<DepthGuard> levels;
  while (at_nested_array_word(p)) {
    levels.push_back(TRY(enter_depth_guard(p, 1)));
    ++p.index;
    if (p.consume(TT::Lt)) {
      closers.push_back(TT::Gt);
    } else {
      TRY_VOID(expect_token(p, TT::LParen));
      closers.push_back(TT::RParen);
    }
  }
  DataType type = TRY(parse_data_type_guarded(p));
  // Builds the type from the inside out. For ARRAY<ARRAY<INT>>, closers holds two entries and
  // levels one: the first pass closes the inner level, makes an array of INT and drops the guard;
  // the second makes the outer array and stops.
  while (!closers.empty()) {
    if (closers.back() == TT::Gt) TRY_VOID(expect_closing_angle_bracket(p));
    else TRY_VOID(expect_token(p, TT::RParen));
    closers.pop_back();
    type = make_array(std::move(type));
    // Must come before levels.pop_back(), since levels is already empty for the outermost array.
    // The suffixes of that array are left to the caller.
    if (closers.empty()) break;
    // An inner level may carry its own COLLATE, brackets or LIST before the outer closer.
    type = TRY(parse_data_type_suffixes(p, std::move(type)));
    levels.pop_back();
  }
  return type;
}

// Reads a type whose name has been consumed and is passed in upper case. It serves parse_cast_map,
// parse_cast_row and composite struct fields. A nested ARRAY<...> read here recurses through
// parse_data_type_guarded instead of using the closer stack of parse_array_type.
Result<DataType> parse_generic_type(Parser& p, std::string_view upper) {
  if (auto type = unsigned_int_type_from_name(upper)) return *type;
  if (is_int128_type_name(p, upper)) return DataType{DataType::Int128{}};
  if (upper == "MAP") {
    if (!p.consume(TT::Lt)) return custom_type("MAP");
    return parse_angled_map(p);
  }
  if (upper == "ROW") return parse_row_type(p);
  if (upper == "ARRAY") {
    if (!p.consume(TT::Lt)) return custom_type("ARRAY");
    DataType element = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_closing_angle_bracket(p));
    return make_array(std::move(element));
  }
  if (upper == "STRUCT") return parse_struct_type(p);
  return custom_type(std::string(upper));
}

}  // namespace trelvane::parser
