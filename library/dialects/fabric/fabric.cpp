#include "dialects/fabric/fabric.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/tsql/tsql.h"
#include "normalization/functions/builders.h"
#include "semantic/names.h"

namespace trelvane::dialects::fabric {

using ast::ExprPtr;
using ast::Kind;
using normalization::functions::fn;

namespace {

ast::DataType custom(std::string name) { return ast::DataType{ast::DataType::Custom{std::move(name)}}; }

// Fabric keeps at most six fractional digits of a second.
std::uint32_t fraction_digits(std::optional<std::uint32_t> precision) {
  return precision && *precision < 6 ? *precision : 6;
}

std::string with_digits(std::string_view name, std::optional<std::uint32_t> precision) {
  return std::string(name) + "(" + std::to_string(fraction_digits(precision)) + ")";
}

std::string char_type_text(std::string_view base, const std::string& upper, std::optional<std::uint32_t> length) {
  if (upper.find("(MAX)") != std::string::npos) return std::string(base) + "(MAX)";
  if (length) return std::string(base) + "(" + std::to_string(*length) + ")";
  return std::string(base);
}

std::optional<std::string> custom_type_text(const std::string& name) {
  std::string upper = semantic::unicode_upper(name);
  tsql::TypeParameters parts = tsql::split_type_parameters(upper);
  const std::string& base = parts.base;
  if (base == "XML") return "VARCHAR";
  if (base == "TIME") return with_digits("TIME", parts.first);
  if (base == "IMAGE") return "VARBINARY";
  if (base == "MONEY" || base == "SMALLMONEY") return "DECIMAL";
  if (base == "NCHAR") return char_type_text("CHAR", upper, parts.first);
  if (base == "NVARCHAR") return char_type_text("VARCHAR", upper, parts.first);
  if (base == "TINYINT" || base == "UTINYINT") return "SMALLINT";
  if (base == "VARIANT") return "SQL_VARIANT";
  if (base == "DECIMAL" || base == "NUMERIC") return fabric_decimal_type_text(parts.first, parts.second);
  // T-SQL's DATETIME takes no places: DATETIME(p) is another dialect's timestamp of p.
  if (base == "DATETIME" && parts.first) return with_digits("DATETIME2", parts.first);
  // Another dialect's bare DATETIME holds its own places, which the writer names.
  if (base == "TIMESTAMP" || base == "SMALLDATETIME") return "DATETIME2(6)";
  if (base == "DATETIME2" || base == "TIMESTAMPTZ" || base == "TIMESTAMPNTZ") return with_digits("DATETIME2", parts.first);
  if (base == "DATETIMEOFFSET") return with_digits("DATETIMEOFFSET", parts.first);
  if (base == "DOUBLE PRECISION") return "FLOAT";
  return std::nullopt;
}

std::optional<std::string> fabric_type_text(const ast::DataType& type) {
  return std::visit(
      [](const auto& v) -> std::optional<std::string> {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ast::DataType::TinyInt> || std::is_same_v<V, ast::DataType::UInt8>)
          return "SMALLINT";
        else if constexpr (std::is_same_v<V, ast::DataType::Int>) return "INT";
        else if constexpr (std::is_same_v<V, ast::DataType::Decimal>)
          return fabric_decimal_type_text(v.precision, v.scale);
        else if constexpr (std::is_same_v<V, ast::DataType::Time>) return with_digits("TIME", v.precision);
        else if constexpr (std::is_same_v<V, ast::DataType::Timestamp>) return with_digits("DATETIME2", v.precision);
        else if constexpr (std::is_same_v<V, ast::DataType::Json>) return "VARCHAR";
        else if constexpr (std::is_same_v<V, ast::DataType::JsonB>) return "VARCHAR(MAX)";
        else if constexpr (std::is_same_v<V, ast::DataType::Uuid>) return "UNIQUEIDENTIFIER";
        else if constexpr (std::is_same_v<V, ast::DataType::Custom>) return custom_type_text(v.name);
        else return std::nullopt;
      },
      type.v);
}

ExprPtr data_type_node(ast::DataType type) { return ast::make_node(Kind::DataType, std::move(type)); }

// The types Fabric writes itself.
std::optional<ast::DataType> own_type(const ast::DataType& type) {
  if (const auto* t = std::get_if<ast::DataType::Timestamp>(&type.v)) return custom(with_digits("DATETIME2", t->precision));
  if (const auto* t = std::get_if<ast::DataType::Time>(&type.v)) return custom(with_digits("TIME", t->precision));
  if (const auto* d = std::get_if<ast::DataType::Decimal>(&type.v)) return custom(fabric_decimal_type_text(d->precision, d->scale));
  return std::nullopt;
}

ExprPtr create_table_types(ExprPtr node, bool keep_decimals = false) {
  for (ast::ColumnDef& column : node->as<ast::CreateTable>().columns) {
    ast::DataType& type = column.data_type;
    if (keep_decimals && std::holds_alternative<ast::DataType::Decimal>(type.v)) continue;
    if (auto* c = std::get_if<ast::DataType::Char>(&type.v); c && !c->length) c->length = 1;
    if (auto* v = std::get_if<ast::DataType::VarChar>(&type.v); v && !v->length) *v = ast::DataType::VarChar{1, false};
    // T-SQL's column DATETIME2 has no precision, which would widen a timestamp's fraction to six digits.
    if (std::holds_alternative<ast::DataType::Timestamp>(type.v)) {
      type = *own_type(type);
      continue;
    }
    ExprPtr tsql_type = tsql::map_tsql_data_type(std::move(type));
    ExprPtr fabric_type = map_fabric_data_type(std::move(tsql_type->as<ast::DataType>()));
    type = std::move(fabric_type->as<ast::DataType>());
    // A column has no DATETIMEOFFSET: DATETIME2 of its digits keeps the wall clock, not the offset.
    if (auto* c = std::get_if<ast::DataType::Custom>(&type.v); c && c->name.starts_with("DATETIMEOFFSET")) {
      note_unsupported("a DATETIMEOFFSET value's own offset");
      c->name.replace(0, std::string_view("DATETIMEOFFSET").size(), "DATETIME2");
    }
  }
  return node;
}

// DATEADD's number is an INT, which a count of microseconds since 1970 overflows: whole seconds
// are added first, then the microseconds left over (both truncated toward zero, so their signs agree).
ExprPtr epoch_seconds(ExprPtr seconds) {
  ExprPtr micros = make_binary(Kind::Mul, std::move(seconds), make_number_text("1e6"));
  ExprPtr rounded = make_cast(fn("ROUND", std::move(micros), make_number_text("0")), ast::DataType{ast::DataType::BigInt{}});
  ExprPtr epoch = make_cast(make_string_literal("1970-01-01"), custom("DATETIME2(6)"));
  ExprPtr whole = make_binary(Kind::Div, copy_node(*rounded), make_number_text("1000000"));
  ExprPtr left_over = make_binary(Kind::Mod, std::move(rounded), make_number_text("1000000"));
  ExprPtr at_second = fn("DATEADD", normalization::functions::identifier("SECOND"), std::move(whole), std::move(epoch));
  return fn("DATEADD", normalization::functions::identifier("MICROSECONDS"), std::move(left_over), std::move(at_second));
}

// The precision of AT TIME ZONE's operand when it is a cast to a zoned timestamp.
std::optional<std::optional<std::uint32_t>> zoned_cast_precision(const ast::AtTimeZone& at) {
  if (!at.this_ || at.this_->kind() != Kind::Cast) return std::nullopt;
  const auto* stamp = std::get_if<ast::DataType::Timestamp>(&at.this_->as<ast::Cast>().to.v);
  if (!stamp || !stamp->timezone) return std::nullopt;
  return stamp->precision;
}

// CAST(CAST(x AS DATETIMEOFFSET(p)) AT TIME ZONE z AS DATETIME2(p)).
ExprPtr zoned_cast_at_time_zone(ExprPtr node, std::optional<std::uint32_t> precision) {
  auto& at = node->as<ast::AtTimeZone>();
  auto& cast = at.this_->as<ast::Cast>();
  ExprPtr inner = make_cast(std::move(cast.this_), custom(with_digits("DATETIMEOFFSET", precision)));
  inner->as<ast::Cast>().trailing_comments = cast.trailing_comments;
  ExprPtr shifted = ast::make_node(Kind::AtTimeZone, ast::AtTimeZone{std::move(inner), std::move(at.zone)});
  return make_cast(std::move(shifted), custom(with_digits("DATETIME2", precision)));
}

// Rows 1 to 8: the nodes Fabric rewrites without the T-SQL transform, each rule giving none
// when it does not.
struct OwnRow {
  Kind kind;
  ExprPtr (*rule)(ExprPtr& node);
};
constexpr OwnRow kOwnRows[] = {
    {Kind::CreateTable, [](ExprPtr& node) { return create_table_types(std::move(node)); }},
    {Kind::AnyValue,
     [](ExprPtr& node) {
       node->as<ast::AggFunc>().order_by.clear();
       return std::move(node);
     }},
    {Kind::DataType,
     [](ExprPtr& node) {
       auto own = own_type(node->as<ast::DataType>());
       return own ? data_type_node(std::move(*own)) : nullptr;
     }},
    {Kind::Function,
     [](ExprPtr& node) {
       auto& call = node->as<ast::Function>();
       // TO_TIMESTAMP of one value counts seconds since 1970, as T-SQL's rule reads it.
       const bool seconds = ascii_iequals(call.name, "UNIX_TO_TIME") ? !call.args.empty()
                                                                     : ascii_iequals(call.name, "TO_TIMESTAMP") && call.args.size() == 1;
       return seconds ? epoch_seconds(std::move(call.args.front())) : nullptr;
     }},
    {Kind::UnixToTime,
     [](ExprPtr& node) {
       // Milliseconds and the like are divided down first; a zone or format stays unwritten.
       ExprPtr seconds = unix_seconds(node->as<ast::UnixToTime>());
       return seconds ? epoch_seconds(std::move(seconds)) : nullptr;
     }},
    {Kind::AtTimeZone,
     [](ExprPtr& node) {
       auto precision = zoned_cast_precision(node->as<ast::AtTimeZone>());
       return precision ? zoned_cast_at_time_zone(std::move(node), *precision) : nullptr;
     }},
};

// The kinds `own_rewrite` acts on: those of its rows.
constexpr KindSet kOwnKinds = [] {
  KindSet kinds;
  for (const OwnRow& row : kOwnRows) kinds.add(row.kind);
  return kinds;
}();

ExprPtr own_rewrite(ExprPtr& node) {
  for (const OwnRow& row : kOwnRows)
    if (row.kind == node->kind()) return row.rule(node);
  return nullptr;
}

}  // namespace

std::string fabric_decimal_type_text(std::optional<std::uint32_t> precision, std::optional<std::uint32_t> scale) {
  if (!precision) return "DECIMAL";
  if (!scale) return "DECIMAL(" + std::to_string(*precision) + ")";
  return "DECIMAL(" + std::to_string(*precision) + ", " + std::to_string(*scale) + ")";
}

ExprPtr map_fabric_data_type(ast::DataType type) {
  if (auto text = fabric_type_text(type)) return data_type_node(custom(std::move(*text)));
  return data_type_node(std::move(type));
}

const KindSet& fabric_transform_kinds() {
  static const KindSet kinds = [] {
    KindSet set = kOwnKinds;
    set.add(tsql::tsql_transform_kinds());
    return set;
  }();
  return kinds;
}

Result<ExprPtr> transform_fabric_node(ExprPtr node) {
  if (ExprPtr rewritten = own_rewrite(node)) return rewritten;
  Result<ExprPtr> result = tsql::transform_tsql_node(std::move(node));
  if (!result || (*result)->kind() != Kind::DataType) return result;
  // A type Fabric writes as T-SQL does keeps its node.
  if (auto text = fabric_type_text((*result)->as<ast::DataType>())) return data_type_node(custom(std::move(*text)));
  return result;
}

Result<ExprPtr> transform_fabric_source_node(ExprPtr node) {
  node = tsql::isnull_to_coalesce(std::move(node));
  const Kind kind = node->kind();
  // As T-SQL's: IIF and ISNULL stay the conditional and the COALESCE they are read as.
  if (kind == Kind::IfFunc || kind == Kind::Coalesce || tsql::tsql_statistic_kind(kind) ||
      tsql::tsql_source_json_extraction(*node))
    return node;
  // A DECIMAL stays typed, so that each target writes its scale: Fabric's own text leaves a
  // scale of 0 unwritten, which Vertica would read as its default of 15.
  if (kind == Kind::DataType && std::holds_alternative<ast::DataType::Decimal>(node->as<ast::DataType>().v)) return node;
  if (kind == Kind::CreateTable) return create_table_types(std::move(node), true);
  node = tsql::tsql_statistic_call(std::move(node));
  if (node->kind() != kind) return node;
  return transform_fabric_node(tsql::tsql_source_unit_word(std::move(node)));
}

}  // namespace trelvane::dialects::fabric
