#include "transpile/typed_values.h"

#include <algorithm>
#include <string_view>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "transpile/ddl_forms.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;

// Texts a boolean column reads as its truth value (PostgreSQL's and Snowflake's).
constexpr DialectSet kTruthTextSources = kPostgresDescendants | DialectSet{D::Snowflake};
constexpr std::pair<std::string_view, bool> kTruthTexts[] = {
    {"t", true}, {"true", true}, {"y", true}, {"yes", true}, {"on", true}, {"1", true},
    {"f", false}, {"false", false}, {"n", false}, {"no", false}, {"off", false}, {"0", false}};

// SQLite's BOOLEAN keeps an integer other than 0 and 1 as given; another source's boolean
// reads any such number as TRUE.
constexpr DialectSet kKeptIntegerBooleans{D::SQLite};

bool is_boolean_type(const DT& type, D source) {
  if (kTsqlFamily.contains(source)) return std::holds_alternative<DT::Bit>(type.v) || std::holds_alternative<DT::Boolean>(type.v);
  return std::holds_alternative<DT::Boolean>(type.v) && !kMySqlFamily.contains(source);
}

bool is_integer_type(const DT& type, D source) {
  return std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::SmallInt>(type.v) ||
         std::holds_alternative<DT::Int>(type.v) || std::holds_alternative<DT::BigInt>(type.v) ||
         (std::holds_alternative<DT::Boolean>(type.v) && kMySqlFamily.contains(source));  // TINYINT(1)
}

bool is_bytes_type(const DT& type) {
  return std::holds_alternative<DT::Blob>(type.v) || std::holds_alternative<DT::VarBinary>(type.v) ||
         std::holds_alternative<DT::Binary>(type.v);
}

ExprPtr truth_value(const Expression& literal, D source, D target) {
  if (const auto digits = number_literal_text(literal); digits && is_whole_number_literal(literal)) {
    const bool nonzero = digits->find_first_not_of('0') != std::string_view::npos;
    if (kKeptIntegerBooleans.contains(source) && nonzero && *digits != "1") return nullptr;
    // T-SQL's tree holds no boolean value (its TRUE becomes 1 again): its BIT's number is cast,
    // where the target's boolean takes no number.
    if (kTsqlFamily.contains(source))
      return kTruthOnlyBooleanTargets.contains(target) ? make_cast(make_number_literal(nonzero ? 1 : 0), DT{DT::Boolean{}})
                                                       : nullptr;
    return make_boolean(nonzero);
  }
  const auto text = plain_string_literal_text(literal);
  if (!text || !kTruthTextSources.contains(source)) return nullptr;
  const std::string word = ascii_lowercase(ascii_trimmed(*text));
  const auto* row = std::ranges::find(kTruthTexts, word, &std::pair<std::string_view, bool>::first);
  return row == std::end(kTruthTexts) ? nullptr : make_boolean(row->second);
}

int hex_digit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The bytes of bytea's hex form '\x0102'; none for its escape form or a text that is neither.
std::optional<std::string> bytea_hex(std::string_view text) {
  if (!text.starts_with("\\x") || text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 2; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// A text of items between `open` and `close`, split at commas, as an ARRAY of what `item`
// makes of each; none where an item is not one it takes.
ExprPtr listed_array(std::string_view text, char open, char close, ExprPtr (*item)(std::string_view)) {
  if (!text.starts_with(open) || !text.ends_with(close)) return nullptr;
  std::string_view rest = ascii_trimmed(text.substr(1, text.size() - 2));
  ArrayConstructor array{{}, true, false, {}};
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    ExprPtr value = item(ascii_trimmed(rest.substr(0, comma)));
    if (!value) return nullptr;
    array.expressions.push_back(std::move(value));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return make_node(Kind::ArrayFunc, std::move(array));
}

// PostgreSQL's text of a one-dimensional array of numbers, '{1,NULL,3}', as ARRAY[1, NULL, 3].
ExprPtr number_array(std::string_view text) {
  return listed_array(text, '{', '}', [](std::string_view item) -> ExprPtr {
    if (ascii_iequals(item, "NULL")) return make_node(Kind::Null, Null{});
    const bool number = !item.empty() && std::ranges::all_of(item, [](char c) { return (c >= '0' && c <= '9') || c == '-'; }) &&
                        item.find('-', 1) == std::string_view::npos && item != "-";
    return number ? make_number_text(std::string(item)) : nullptr;
  });
}

// A vector's text, '[1.5, -2, 3]' (Oracle's, T-SQL's), as ARRAY[1.5, -2, 3]: PostgreSQL's
// array, which holds a vector there, reads no brackets.
ExprPtr vector_array(std::string_view text) {
  return listed_array(text, '[', ']', [](std::string_view item) -> ExprPtr {
    const auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
    if (item.empty() || !std::ranges::all_of(item, numeric) || !std::ranges::any_of(item, [](char c) { return c >= '0' && c <= '9'; }))
      return nullptr;
    return make_number_text(std::string(item));
  });
}

bool is_number_array(const DT& type) {
  const auto* array = std::get_if<DT::Array>(&type.v);
  return array && is_integer_type(*array->element_type, D::PostgreSQL);
}

bool same_table(const DeclaredColumns& declared, const TableRef& table) {
  const std::string_view schema = table.schema ? table.schema->name.view() : std::string_view{};
  return ascii_iequals(declared.table, table.name.name.view()) && ascii_iequals(declared.schema, schema);
}

template <class Node>
Node& unwrapped(Node& statement) {
  Node* node = &statement;
  while (node->kind() == Kind::Annotated && node->template as<Annotated>().this_) node = node->template as<Annotated>().this_.get();
  return *node;
}

// Sources whose serial and identity columns take their numbers from a sequence, which a value
// given for the column does not move; targets whose numbering goes on from the largest value
// the column holds.
constexpr DialectSet kSequencedSources = kPostgresDescendants | DialectSet{D::Oracle, D::DuckDB, D::Snowflake};
constexpr DialectSet kNumberingFromLargest = kMySqlFamily;

bool is_sequenced(const ColumnDef& column) {
  const auto* custom = std::get_if<DT::Custom>(&column.data_type.v);
  // SERIAL, BIGSERIAL, SMALLSERIAL, SERIAL2, SERIAL4, SERIAL8.
  if (custom && (ascii_uppercase(custom->name).ends_with("SERIAL") || ascii_uppercase(custom->name).starts_with("SERIAL")))
    return true;
  return column.auto_increment || std::ranges::any_of(column.constraints, [](const ColumnConstraint& c) {
           return std::holds_alternative<ColumnConstraint::GeneratedAsIdentity>(c.v);
         });
}

using Columns = std::vector<std::pair<std::string, DT>>;

Columns::iterator column_named(Columns& columns, std::string_view name) {
  return std::ranges::find_if(columns, [&](const auto& c) { return ascii_iequals(c.first, name); });
}

void set_type(Columns& columns, std::string_view name, const DT& type) {
  if (auto column = column_named(columns, name); column != columns.end()) column->second = type;
}

void rename(Columns& columns, std::string_view old_name, std::string_view new_name) {
  if (auto column = column_named(columns, old_name); column != columns.end()) column->first = std::string(new_name);
}

void drop(Columns& columns, std::string_view name) {
  if (auto column = column_named(columns, name); column != columns.end()) columns.erase(column);
}

// The table's columns after one action of ALTER TABLE; an action that may change them in a way
// not followed here leaves them unknown.
void table_altered(DeclaredColumns& table, const AlterTableAction& action, D source) {
  Columns& columns = table.columns;
  const auto added = [&](const ColumnDef& column) {
    columns.emplace_back(std::string(column.name.name.view()), column.data_type);
    if (kSequencedSources.contains(source) && is_sequenced(column)) table.sequenced.emplace_back(column.name.name.view());
  };
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        using A = AlterTableAction;
        if constexpr (std::is_same_v<V, A::AddColumn>) {
          added(v.column);
        } else if constexpr (std::is_same_v<V, A::AddColumns>) {
          for (const ColumnDef& column : v.columns) added(column);
        } else if constexpr (std::is_same_v<V, A::DropColumn>) {
          drop(columns, v.name.name.view());
        } else if constexpr (std::is_same_v<V, A::DropColumns>) {
          for (const Identifier& name : v.names) drop(columns, name.name.view());
        } else if constexpr (std::is_same_v<V, A::RenameColumn>) {
          rename(columns, v.old_name.name.view(), v.new_name.name.view());
        } else if constexpr (std::is_same_v<V, A::AlterColumn>) {
          if (const auto* set = std::get_if<AlterColumnAction::SetDataType>(&v.action.v)) set_type(columns, v.name.name.view(), set->data_type);
        } else if constexpr (std::is_same_v<V, A::ModifyColumn>) {
          set_type(columns, v.column.name.name.view(), v.column.data_type);
        } else if constexpr (std::is_same_v<V, A::ChangeColumn>) {
          if (v.data_type) set_type(columns, v.old_name.name.view(), *v.data_type);
          rename(columns, v.old_name.name.view(), v.new_name.name.view());
        } else if constexpr (std::is_same_v<V, A::RenameTable>) {
          table.table = std::string(v.value.name.name.view());
          if (v.value.schema) table.schema = std::string(v.value.schema->name.view());
        } else if constexpr (std::is_same_v<V, A::SwapWith> || std::is_same_v<V, A::Raw>) {
          table.known = false;
        }
      },
      action.v);
}

bool gives_a_value(const Expression& value) { return value.kind() != Kind::Null && value.kind() != Kind::Var; }

// Targets that keep a zoned time's text as given: one given no offset does not take the
// session's zone there.
constexpr DialectSet kTextTimeTargets{D::SQLite};

bool names_no_zone(std::string_view text) {
  return std::ranges::none_of(text, [](char c) { return c == '+' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

void typed_value(ExprPtr& value, const DT& type, D source, D target, std::vector<std::string>& notes) {
  if (auto note = typed_literal_note(*value, type, target)) notes.emplace_back(*note);
  if (ExprPtr typed = typed_literal(*value, type, source, target)) value = std::move(typed);
}

const DeclaredColumns* latest(std::span<const DeclaredColumns> declared, const TableRef& table) {
  const auto found = std::ranges::find_if(declared.rbegin(), declared.rend(), [&](const DeclaredColumns& d) { return same_table(d, table); });
  return found == declared.rend() || !found->known ? nullptr : &*found;
}

// ALTER TABLE ... ALTER COLUMN c SET DEFAULT, its column's type declared before.
void altered_defaults_as_typed(AlterTable& alter, std::span<const DeclaredColumns> declared, D source, D target,
                               std::vector<std::string>& notes) {
  const DeclaredColumns* table = latest(declared, alter.name);
  if (!table) return;
  for (AlterTableAction& action : alter.actions) {
    auto* column = std::get_if<AlterTableAction::AlterColumn>(&action.v);
    auto* set = column ? std::get_if<AlterColumnAction::SetDefault>(&column->action.v) : nullptr;
    if (!set || !set->value) continue;
    const auto named = std::ranges::find_if(table->columns, [&](const auto& c) { return ascii_iequals(c.first, column->name.name.view()); });
    if (named != table->columns.end()) typed_value(set->value, named->second, source, target, notes);
  }
}

}  // namespace

std::optional<std::string_view> typed_literal_note(const Expression& literal, const DT& type, D target) {
  const auto* time = std::get_if<DT::Time>(&type.v);
  const auto text = plain_string_literal_text(literal);
  if (time && time->timezone && text && kTextTimeTargets.contains(target) && names_no_zone(*text))
    return "a time with time zone given no offset, which takes the session's zone,";
  return std::nullopt;
}

ExprPtr typed_literal(const Expression& literal, const DT& type, D source, D target) {
  if (literal.kind() != Kind::Literal && literal.kind() != Kind::Boolean) return nullptr;
  if (is_boolean_type(type, source)) return truth_value(literal, source, target);
  if (is_integer_type(type, source) && literal.kind() == Kind::Boolean)
    return make_number_literal(literal.as<BooleanLiteral>().value_ ? 1 : 0);
  const auto text = plain_string_literal_text(literal);
  if (!text) return nullptr;
  if (std::holds_alternative<DT::Vector>(type.v) && kPostgresDescendants.contains(target) &&
      !kPostgresDescendants.contains(source))
    return vector_array(*text);
  if (!kPostgresDescendants.contains(source)) return nullptr;
  if (is_bytes_type(type))
    if (auto bytes = bytea_hex(*text)) return make_node(Kind::Literal, Literal{Literal::ByteString{std::move(*bytes)}});
  return is_number_array(type) ? number_array(*text) : nullptr;
}

void follow_declared_columns(const Expression& statement, D source, std::vector<DeclaredColumns>& declared) {
  const Expression& node = unwrapped(statement);
  const auto schema_of = [](const TableRef& table) { return table.schema ? std::string(table.schema->name.view()) : ""; };
  if (node.kind() == Kind::CreateTable) {
    const CreateTable& create = node.as<CreateTable>();
    DeclaredColumns table{schema_of(create.name), std::string(create.name.name.name.view()), {}, !create.as_select, {}};
    for (const ColumnDef& column : create.columns) {
      table.columns.emplace_back(std::string(column.name.name.view()), column.data_type);
      if (kSequencedSources.contains(source) && is_sequenced(column)) table.sequenced.emplace_back(column.name.name.view());
    }
    declared.push_back(std::move(table));
    return;
  }
  // T-SQL renames by a call.
  ExprPtr renamed = kTsqlFamily.contains(source) && node.kind() == Kind::Execute && !declared.empty()
                        ? sp_rename_as_alter(node.as<ExecuteStatement>())
                        : nullptr;
  const Expression& altered = renamed ? *renamed : node;
  if (altered.kind() != Kind::AlterTable) return;
  const AlterTable& alter = altered.as<AlterTable>();
  const auto before = std::ranges::find_if(declared.rbegin(), declared.rend(),
                                           [&](const DeclaredColumns& d) { return same_table(d, alter.name); });
  if (before == declared.rend()) return;
  DeclaredColumns table = *before;
  for (const AlterTableAction& action : alter.actions) table_altered(table, action, source);
  declared.push_back(std::move(table));
}

// MySQL's TRUE and FALSE are the integers 1 and 0. Into a column the script does not declare
// (MySQL's BOOLEAN, SMALLINT there, or a boolean of the target's own) PostgreSQL's untyped '1'
// and '0' are taken by any: its integers, its boolean and its texts.
constexpr DialectSet kUntypedTruthTargets = kPostgresFamily;

void truth_values_untyped(Insert& insert, std::span<const DT* const> types, D source, D target) {
  if (!kMySqlFamily.contains(source) || !kUntypedTruthTargets.contains(target)) return;
  for (std::vector<ExprPtr>& row : insert.values)
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] && row[i]->kind() == Kind::Boolean && (i >= types.size() || !types[i]))
        row[i] = make_string_literal(row[i]->as<BooleanLiteral>().value_ ? "1" : "0");
}

void literals_as_typed(Expression& statement, std::span<const DeclaredColumns> declared, D source, D target,
                            std::vector<std::string>& notes) {
  Expression& node = unwrapped(statement);
  if (node.kind() == Kind::AlterTable) return altered_defaults_as_typed(node.as<AlterTable>(), declared, source, target, notes);
  if (node.kind() != Kind::Insert) return;
  Insert& insert = node.as<Insert>();
  const auto table = std::ranges::find_if(declared.rbegin(), declared.rend(),
                                          [&](const DeclaredColumns& d) { return same_table(d, insert.table); });
  if (table == declared.rend() || !table->known || insert.values.empty()) return truth_values_untyped(insert, {}, source, target);
  // The column each position of a row fills: the listed ones, else the table's in order.
  std::vector<const DT*> types;
  std::vector<bool> sequenced;
  const auto add = [&](const auto& column) {
    types.push_back(&column.second);
    sequenced.push_back(std::ranges::any_of(table->sequenced, [&](const std::string& n) { return ascii_iequals(n, column.first); }));
  };
  if (insert.columns.empty()) {
    for (const auto& column : table->columns) add(column);
  } else {
    for (const Identifier& name : insert.columns) {
      const auto column = std::ranges::find_if(table->columns, [&](const auto& c) { return ascii_iequals(c.first, name.name.view()); });
      if (column == table->columns.end()) {
        types.push_back(nullptr);
        sequenced.push_back(false);
      } else {
        add(*column);
      }
    }
  }
  truth_values_untyped(insert, types, source, target);
  bool numbered = false;
  for (std::vector<ExprPtr>& row : insert.values)
    for (std::size_t i = 0; i < row.size() && i < types.size(); ++i) {
      if (!types[i] || !row[i]) continue;
      numbered = numbered || (sequenced[i] && gives_a_value(*row[i]));
      typed_value(row[i], *types[i], source, target, notes);
    }
  if (numbered && kNumberingFromLargest.contains(target))
    notes.emplace_back("a value given for a column its sequence numbers, past which the target's AUTO_INCREMENT numbers on,");
}

}  // namespace trelvane::transpile
