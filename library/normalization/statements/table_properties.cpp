// The properties half of the CREATE TABLE stage: storage format, partitioning and free-form
// options in the target's form (WITH text pairs for the Trino family, property nodes for the
// Hive family, nothing for DuckDB).
#include <algorithm>
#include <span>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/dialect.h"
#include "dialects/transform_notes.h"
#include "generator/core/generate_entries.h"
#include "normalization/statements/statement_normalization.h"

namespace trelvane::normalization::statements {
namespace {

using namespace ast;
using D = DialectType;
using Pair = std::tuple<std::string, std::string>;

std::string_view strip_ends(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

std::string_view strip_brackets(std::string_view text) {
  while (text.starts_with('[')) text.remove_prefix(1);
  while (text.starts_with('(')) text.remove_prefix(1);
  while (text.ends_with(']')) text.remove_suffix(1);
  while (text.ends_with(')')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0;;) {
    const auto comma = text.find(',', at);
    pieces.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return pieces;
    at = comma + 1;
  }
}

std::string array_text(const std::vector<std::string>& names) {
  std::string out = "ARRAY[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + sql_quoted(names[i]);
  return out + "]";
}

bool is_number_text(std::string_view t) {
  if (t.starts_with('+') || t.starts_with('-')) t.remove_prefix(1);
  const std::string lower = ascii_lowercase(t);
  if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
  std::size_t i = 0, digits = 0;
  auto run = [&] {
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  };
  run();
  if (i < t.size() && t[i] == '.') ++i, run();
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t before = digits;
    run();
    if (digits == before) return false;
  }
  return i == t.size();
}

ExprPtr property_value_expression(std::string_view text) {
  text = ascii_trimmed(text);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
    return make_string_literal(std::string(text.substr(1, text.size() - 2)));
  if (is_number_text(text)) return make_number_text(std::string(text));
  if (text.size() > 4 && ascii_iequals(text.substr(0, 5), "array")) {
    std::size_t letters = 0;
    while (letters < text.size() && ((text[letters] | 0x20) >= 'a' && (text[letters] | 0x20) <= 'z')) ++letters;
    std::vector<ExprPtr> items;
    for (std::string_view piece : split_commas(strip_brackets(text.substr(letters))))
      items.push_back(make_string_literal(std::string(strip_ends(ascii_trimmed(piece), '\''))));
    return make_function_expr("ARRAY", std::move(items));
  }
  return make_node(Kind::Identifier, make_identifier(std::string(text)));
}

ExprPtr tuple_of(std::vector<ExprPtr> items) {
  Tuple tuple;
  tuple.expressions = std::move(items);
  return make_node(Kind::Tuple, std::move(tuple));
}

ExprPtr partitioned_by(std::vector<ExprPtr> items) {
  PartitionedByProperty property;
  property.this_ = tuple_of(std::move(items));
  return make_node(Kind::PartitionedByProperty, std::move(property));
}

// The partition names of a partitioned_by text: ARRAY['a', 'b'], (a, b), ...
std::vector<std::string> partition_names(std::string_view text) {
  text = ascii_trimmed(text);
  while (text.starts_with("ARRAY")) text.remove_prefix(5);
  std::vector<std::string> names;
  for (std::string_view piece : split_commas(strip_brackets(text))) {
    std::string_view name = strip_ends(strip_ends(ascii_trimmed(piece), '\''), '"');
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

void build_partition_property(CreateTable& table, std::string_view text, D target) {
  const std::vector<std::string> names = partition_names(text);
  if (names.empty()) return;
  std::vector<ExprPtr> items;
  for (const std::string& name : names) {
    auto column = std::ranges::find_if(table.columns, [&](const ColumnDef& c) { return ascii_iequals(c.name.name, name); });
    if (target == D::Hive) {
      if (column == table.columns.end()) continue;
      items.push_back(make_node(Kind::ColumnDef, std::move(*column)));
      table.columns.erase(column);
    } else {
      ExprPtr reference = make_column(name);
      if (column != table.columns.end() && column->name.quoted) reference->as<Column>().name.quoted = true;
      items.push_back(std::move(reference));
    }
  }
  if (!items.empty()) table.properties.push_back(partitioned_by(std::move(items)));
}

void text_pairs_to_target(CreateTable& table, D target) {
  std::optional<std::string> format, partition;
  std::size_t format_at = 0, partition_at = 0;
  std::vector<Pair> others;
  for (auto& [key, value] : std::exchange(table.with_properties, {})) {
    const std::size_t at = others.size() + (format ? 1 : 0) + (partition ? 1 : 0);
    if (ascii_iequals(key, "format")) {
      format = std::string(strip_ends(value, '\''));
      format_at = at;
    } else if (ascii_iequals(key, "partitioned_by")) {
      partition = value;
      partition_at = at;
    } else {
      others.emplace_back(std::move(key), std::move(value));
    }
  }
  if (target == D::DuckDB) return;
  if (kHiveFamily.contains(target)) {
    if (format) {
      FileFormatProperty property;
      property.this_ = make_node(Kind::Identifier, make_identifier(*format));
      if (target == D::Hive) property.hive_format = make_boolean(true);
      table.properties.push_back(make_node(Kind::FileFormatProperty, std::move(property)));
    }
    if (partition) build_partition_property(table, *partition, target);
    if (others.empty()) return;
    Properties properties;
    for (auto& [key, value] : others)
      properties.expressions.push_back(make_binary(Kind::Eq, make_string_literal(key), property_value_expression(value)));
    table.properties.push_back(make_node(Kind::Properties, std::move(properties)));
    return;
  }
  const bool trino = kTrinoFamily.contains(target);
  // The pairs keep their order: a WITH list written again reads back as itself.
  auto place = [&](std::size_t at, Pair pair) {
    table.with_properties.insert(table.with_properties.begin() + static_cast<std::ptrdiff_t>(std::min(at, table.with_properties.size())),
                                 std::move(pair));
  };
  table.with_properties = std::move(others);
  std::optional<Pair> format_pair, partition_pair;
  if (format) format_pair = Pair{trino ? "format" : "FORMAT", sql_quoted(*format)};
  if (partition) {
    std::string_view s = ascii_trimmed(*partition);
    while (s.starts_with('(')) s.remove_prefix(1);
    while (s.ends_with(')')) s.remove_suffix(1);
    if (!trino || (s.size() >= 5 && ascii_iequals(s.substr(0, 5), "array"))) {
      partition_pair = Pair{"PARTITIONED_BY", *partition};
    } else {
      std::vector<std::string> names;
      for (std::string_view piece : split_commas(s)) names.emplace_back(strip_ends(strip_ends(ascii_trimmed(piece), '"'), '\''));
      partition_pair = Pair{"PARTITIONED_BY", array_text(names)};
    }
  }
  // The earlier one first, so that each lands where it stood.
  const bool partition_first = partition_pair && (!format_pair || partition_at < format_at);
  if (partition_first) place(partition_at, std::move(*partition_pair));
  if (format_pair) place(format_at, std::move(*format_pair));
  if (partition_pair && !partition_first) place(partition_at, std::move(*partition_pair));
}

std::optional<std::string> name_or_text(const Expression& e) {
  if (e.kind() == Kind::Identifier) return e.as<Identifier>().name;
  if (auto text = plain_string_literal_text(e)) return std::string(*text);
  return std::nullopt;
}

std::optional<std::string> partition_element_name(const Expression& e, CreateTable& table) {
  if (e.kind() == Kind::Identifier) return e.as<Identifier>().name;
  if (e.kind() == Kind::Column) return e.as<Column>().name.name;
  if (e.kind() == Kind::ColumnDef) {
    table.columns.push_back(e.as<ColumnDef>());
    return e.as<ColumnDef>().name.name;
  }
  auto text = generate_with_dialect(builtin_dialect(D::Generic), e);
  return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

// A property list's entry, key = value or key value, as a WITH pair: a name or text set to a
// text, number, boolean or name.
std::optional<Pair> property_pair(const Expression& entry) {
  const bool eq = entry.kind() == Kind::Eq;
  if (!eq && entry.kind() != Kind::Property) return std::nullopt;
  const ExprPtr& left = eq ? entry.as<BinaryOp>().left : entry.as<Property>().this_;
  const ExprPtr& right = eq ? entry.as<BinaryOp>().right : entry.as<Property>().value_;
  auto key = left ? name_or_text(*left) : std::nullopt;
  if (!key || !right) return std::nullopt;
  if (auto text = plain_string_literal_text(*right)) return Pair{std::move(*key), sql_quoted(*text)};
  if (auto number = number_literal_text(*right)) return Pair{std::move(*key), std::string(*number)};
  if (right->kind() == Kind::Identifier) return Pair{std::move(*key), right->as<Identifier>().name};
  if (right->kind() == Kind::Boolean) return Pair{std::move(*key), right->as<BooleanLiteral>().value_ ? "true" : "false"};
  return std::nullopt;
}

// Property nodes as the Trino family's WITH pairs; a node it has no pair for stays. An entry
// of a node that goes which has no pair sets `unkept`.
bool property_to_pairs(const ExprPtr& node, CreateTable& table, bool& unkept) {
  switch (node->kind()) {
    case Kind::FileFormatProperty: {
      const ExprPtr& format = node->as<FileFormatProperty>().this_;
      auto text = format ? name_or_text(*format) : std::nullopt;
      if (!text) return false;
      table.with_properties.emplace_back("format", sql_quoted(*text));
      return true;
    }
    case Kind::PartitionedByProperty: {
      const ExprPtr& inner = node->as<PartitionedByProperty>().this_;
      std::vector<std::string> names;
      if (inner && inner->kind() == Kind::Tuple) {
        for (const ExprPtr& element : inner->as<Tuple>().expressions) {
          if (auto name = partition_element_name(*element, table))
            names.push_back(std::move(*name));
          else
            unkept = true;
        }
      }
      if (names.empty()) unkept = true;
      else table.with_properties.emplace_back("PARTITIONED_BY", array_text(names));
      return true;
    }
    case Kind::Properties:
      for (const ExprPtr& entry : node->as<Properties>().expressions) {
        auto pair = property_pair(*entry);
        if (pair) table.with_properties.push_back(std::move(*pair));
        else unkept = true;
      }
      return true;
    // Spark's data source options have no WITH property of the Trino family to stand for.
    case Kind::OptionsProperty: unkept = true; return true;
    default: return false;
  }
}

// Athena's external table is Hive's, with its STORED AS, PARTITIONED BY and LOCATION; its
// WITH pairs are those of a table made by a query.
bool athena_hive_table(const CreateTable& table, D target) {
  return target == D::Athena && table.table_modifier && ascii_iequals(*table.table_modifier, "EXTERNAL");
}

// Whether some entry went without a place on the target.
bool property_nodes_to_target(CreateTable& table, D target) {
  if (target == D::DuckDB) {
    table.properties.clear();
    return false;
  }
  bool unkept = false;
  if (kTrinoFamily.contains(target) && !athena_hive_table(table, target)) {
    std::erase_if(table.properties, [&](const ExprPtr& node) { return property_to_pairs(node, table, unkept); });
    return unkept;
  }
  for (ExprPtr& node : table.properties) {
    if (node->kind() != Kind::FileFormatProperty) continue;
    ExprPtr& format = node->as<FileFormatProperty>().this_;
    if (auto text = format ? plain_string_literal_text(*format) : std::nullopt)
      format = make_node(Kind::Identifier, make_identifier(std::string(*text)));
  }
  return unkept;
}

// Hive declares partition columns only inside PARTITIONED BY; other targets list them.
void hive_partition_columns(CreateTable& table, D target) {
  std::vector<std::string> names;
  for (const ExprPtr& node : table.properties) {
    if (node->kind() != Kind::PartitionedByProperty) continue;
    const ExprPtr& inner = node->as<PartitionedByProperty>().this_;
    if (!inner || inner->kind() != Kind::Tuple) continue;
    for (const ExprPtr& element : inner->as<Tuple>().expressions)
      if (element->kind() == Kind::ColumnDef) {
        names.push_back(element->as<ColumnDef>().name.name);
        table.columns.push_back(element->as<ColumnDef>());
      }
  }
  if (names.empty()) return;
  std::erase_if(table.properties, [](const ExprPtr& node) { return node->kind() == Kind::PartitionedByProperty; });
  if (kTrinoFamily.contains(target)) {
    table.with_properties.emplace_back("PARTITIONED_BY", array_text(names));
  } else if (target == D::Spark || target == D::Databricks) {
    std::vector<ExprPtr> columns;
    for (const std::string& name : names) columns.push_back(make_column(name));
    table.properties.insert(table.properties.begin(), partitioned_by(std::move(columns)));
  } else if (target == D::BigQuery && names.size() == 1) {
    // BigQuery partitions by one column of the list, named after PARTITION BY.
    PartitionByProperty property;
    property.expressions.push_back(make_column(names.front()));
    table.properties.insert(table.properties.begin(), make_node(Kind::PartitionByProperty, std::move(property)));
  }
}

// Hive declares a partition column, with its type, only inside PARTITIONED BY: a partition
// column Spark names from the column list leaves the list for it. A name without a column
// definition stays a name.
void typed_hive_partition_columns(CreateTable& table) {
  for (ExprPtr& node : table.properties) {
    if (node->kind() != Kind::PartitionedByProperty) continue;
    ExprPtr& inner = node->as<PartitionedByProperty>().this_;
    if (!inner || inner->kind() != Kind::Tuple) continue;
    for (ExprPtr& element : inner->as<Tuple>().expressions) {
      const Identifier* name = element->kind() == Kind::Identifier ? &element->as<Identifier>()
                               : element->kind() == Kind::Column && !element->as<Column>().table
                                   ? &element->as<Column>().name
                                   : nullptr;
      if (!name) continue;
      auto column = std::ranges::find_if(table.columns, [&](const ColumnDef& c) { return ascii_iequals(c.name.name, name->name); });
      if (column == table.columns.end()) continue;
      element = make_node(Kind::ColumnDef, std::move(*column));
      table.columns.erase(column);
    }
  }
}

// Redshift's distribution and sort keys and its columns' compression: how it stores the
// rows, which changes none of them elsewhere.
bool is_redshift_storage(const ExprPtr& node) {
  return node && (node->kind() == Kind::DistStyleProperty || node->kind() == Kind::DistKeyProperty ||
                  node->kind() == Kind::SortKeyProperty);
}

void drop_redshift_storage(CreateTable& table) {
  if (std::erase_if(table.properties, is_redshift_storage) > 0)
    dialects::note_unsupported("a Redshift table's storage clause DISTSTYLE, DISTKEY or SORTKEY");
  for (ColumnDef& column : table.columns) {
    if (column.encoding || column.dist_key || column.sort_key)
      dialects::note_unsupported("a Redshift column's storage clause ENCODE, DISTKEY or SORTKEY");
    column.encoding.reset();
    column.dist_key = column.sort_key = false;
    std::erase_if(column.constraint_order, [](ConstraintType entry) {
      return entry == ConstraintType::Encode || entry == ConstraintType::DistKey || entry == ConstraintType::SortKey;
    });
  }
}

// BigQuery's OPTIONS that only label a table or say how it is stored: no row changes
// elsewhere. Its expiry, partition expiry, partition filter and rounding mode do change what a
// table holds or takes, and stay to be noted.
constexpr std::string_view kBigQueryLabelOptions[] = {"labels", "friendly_name", "kms_key_name", "max_staleness",
                                                      "enable_change_history", "enable_fine_grained_mutations"};

bool is_label_option(std::string_view key) {
  return std::ranges::any_of(kBigQueryLabelOptions, [&](std::string_view label) { return ascii_iequals(label, key); });
}

// A description, the comment of BigQuery's table or column, as the text it sets.
std::optional<std::string> description_text(std::string_view key, const ExprPtr& value) {
  if (!ascii_iequals(key, "description") || !value) return std::nullopt;
  auto text = plain_string_literal_text(*value);
  return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

void column_options_as_comment(ColumnDef& column) {
  std::erase_if(column.options, [&](const ExprPtr& entry) {
    if (!entry || entry->kind() != Kind::Eq) return false;
    const auto& pair = entry->as<BinaryOp>();
    const ExprPtr& key = pair.left;
    const std::string_view name = key && key->kind() == Kind::Column ? std::string_view(key->as<Column>().name.name) : "";
    if (auto text = description_text(name, pair.right)) {
      ColumnConstraint comment;
      comment.v = ColumnConstraint::Comment{std::move(*text)};
      column.constraints.push_back(std::move(comment));
      if (!column.constraint_order.empty()) column.constraint_order.push_back(ConstraintType::Comment);
      return true;
    }
    return is_label_option(name);
  });
}

// `hive_clause`: the table's comment is the Hive family's first clause, COMMENT 'x', where its
// reader reads it.
void bigquery_options_as_comments(CreateTable& table, bool hive_clause) {
  for (ColumnDef& column : table.columns) column_options_as_comment(column);
  std::vector<ExprPtr> comments;
  for (ExprPtr& node : table.properties) {
    if (!node || node->kind() != Kind::OptionsProperty) continue;
    std::erase_if(node->as<OptionsProperty>().entries, [&](const OptionEntry& entry) {
      if (auto text = description_text(entry.key.name, entry.value_)) {
        if (hive_clause) comments.push_back(make_node(Kind::SchemaCommentProperty, SchemaCommentProperty{make_string_literal(*text)}));
        else table.mysql_table_options.emplace_back("COMMENT", sql_quoted(*text));
        return true;
      }
      return is_label_option(entry.key.name);
    });
  }
  std::erase_if(table.properties, [](const ExprPtr& node) {
    return node && node->kind() == Kind::OptionsProperty && node->as<OptionsProperty>().entries.empty();
  });
  table.properties.insert(table.properties.begin(), std::make_move_iterator(comments.begin()), std::make_move_iterator(comments.end()));
}

// BigQuery's partitioning and clustering say how its storage is cut, no row. Snowflake and
// Delta Lake cluster by columns too; ClickHouse partitions by an expression. The Hive family
// partitions by columns (PARTITIONED BY), and Delta Lake then clusters by none; elsewhere
// (PostgreSQL's PARTITION BY makes a table of partitions, which takes no row until they are
// made; Snowflake and Trino read no PARTITION BY) BigQuery's goes.
constexpr DialectSet kClusteringTargets{D::Snowflake, D::Databricks, D::Spark};
constexpr DialectSet kExpressionPartitionTargets{D::ClickHouse};

bool is_plain_column(const ExprPtr& e) { return e && e->kind() == Kind::Column && !e->as<Column>().table; }

// BigQuery's PARTITION BY of columns as the Hive family's PARTITIONED BY of them; none else.
bool partition_for_target(ExprPtr& node, D target) {
  if (kExpressionPartitionTargets.contains(target)) return true;
  std::vector<ExprPtr>& items = node->as<PartitionByProperty>().expressions;
  if (!kHiveFamily.contains(target) || items.empty() || !std::ranges::all_of(items, is_plain_column)) return false;
  node = partitioned_by(std::move(items));
  return true;
}

void drop_bigquery_storage(CreateTable& table, D target) {
  bool partitioned = false;
  std::erase_if(table.properties, [&](ExprPtr& node) {
    if (!node || node->kind() != Kind::PartitionByProperty) return false;
    partitioned = partition_for_target(node, target);
    return !partitioned;
  });
  std::erase_if(table.properties, [&](const ExprPtr& node) {
    return node && node->kind() == Kind::ClusterByColumnsProperty &&
           (!kClusteringTargets.contains(target) || (partitioned && kHiveFamily.contains(target)));
  });
}

// MySQL's storage engine and row format, and a Unicode character set, which every other target's
// text holds too: no row changes elsewhere, and each goes with a note. Another character set
// (latin1) and a collation, which changes how texts compare, are noted by the writer.
constexpr std::string_view kMySqlStorageOptions[] = {"ENGINE", "ROW_FORMAT", "KEY_BLOCK_SIZE", "STATS_PERSISTENT",
                                                     "AVG_ROW_LENGTH", "CHECKSUM", "PACK_KEYS"};
constexpr std::string_view kUnicodeCharacterSets[] = {"utf8", "utf8mb3", "utf8mb4"};

bool is_mysql_storage_option(const std::tuple<std::string, std::string>& option) {
  const auto& [key, value] = option;
  const auto named = [](std::string_view text, std::span<const std::string_view> names) {
    return std::ranges::any_of(names, [&](std::string_view name) { return ascii_iequals(name, text); });
  };
  if (named(key, kMySqlStorageOptions)) return true;
  const bool character_set = ascii_iequals(key, "DEFAULT CHARACTER SET") || ascii_iequals(key, "CHARACTER SET");
  return character_set && named(strip_ends(value, '\''), kUnicodeCharacterSets);
}

}  // namespace

void other_engines_storage(CreateTable& table, D source, D target) {
  if (source == target || target == D::Generic) return;
  if (source == D::Redshift) drop_redshift_storage(table);
  if (source == D::BigQuery) {
    bigquery_options_as_comments(table, kHiveFamily.contains(target));
    drop_bigquery_storage(table, target);
  }
  if (kMySqlFamily.contains(source) && !kMySqlFamily.contains(target))
    std::erase_if(table.mysql_table_options, [](const auto& option) {
      if (!is_mysql_storage_option(option)) return false;
      dialects::note_unsupported("the storage option " + std::get<0>(option));
      return true;
    });
}

bool normalize_table_properties(CreateTable& table, D source, D target) {
  if (!table.with_properties.empty()) text_pairs_to_target(table, target);
  const bool unkept = !table.properties.empty() && property_nodes_to_target(table, target);
  if (kHiveFamily.contains(source) && target != D::Hive && !athena_hive_table(table, target)) hive_partition_columns(table, target);
  if (target == D::Hive && source != D::Hive) typed_hive_partition_columns(table);
  // The Trino family's Hive connector reads a table's data location as external_location: a
  // location dropped would leave a new, empty table where the files were.
  if (kTrinoFamily.contains(target) && !athena_hive_table(table, target))
    std::erase_if(table.properties, [&](const ExprPtr& node) {
      if (node->kind() != Kind::LocationProperty) return false;
      const ExprPtr& where = node->as<LocationProperty>().this_;
      auto text = where ? plain_string_literal_text(*where) : std::nullopt;
      if (!text) return false;
      table.with_properties.emplace_back("external_location", sql_quoted(*text));
      return true;
    });
  return unkept;
}

}  // namespace trelvane::normalization::statements
