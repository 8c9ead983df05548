// Table and object properties. Most are a keyword and a value in one of a few shapes; those
// are one table from property kind and target to keyword and shape. The rest (and the
// property lists of CREATE TABLE, with the places their items go) are written below it.
#include <algorithm>
#include <optional>
#include <string>

#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/ddl/property_placement.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;

// ---- Placement ----

namespace {

// Writes table and object properties, and decides where they stand and under which keyword.
// Placement, list keywords and the simple property shapes are constant tables searched from the
// top, so the order of rows matters wherever two could match. Properties with parts of their own
// have separate functions. The final function joins both sorts into one list of kinds and writers,
// where a function takes precedence over a table shape. Where a target lacks a clause, some
// writers call report_unsupported first and go on only if it returns success.
constexpr DialectSet kHiveFamily = dialects({D::Hive, D::Spark, D::Databricks, D::Athena});
constexpr DialectSet kScriptTransformDialects = dialects({D::Hive, D::Spark, D::Databricks, D::Generic});
constexpr DialectSet kPropertiesKeyword = dialects({D::Doris, D::StarRocks});
// Zero is an empty set of dialects, so it can double as the mark for "no restriction"; code that
// reads a row must test for it before asking whether the target is in the set.
constexpr DialectSet kAnyTarget = 0;

// One placement rule. All its conditions must hold for it to apply, and the first rule that
// applies decides.
struct PlacementRow {
  Kind kind;
  DialectSet targets;   // kAnyTarget: every target, and none
  bool except_targets;  // the row holds for every target outside `targets`
  bool with_query;      // the row holds only for CREATE TABLE ... AS
  PropertyLocation location;
  bool (*applies)(const Expression&) = nullptr;  // a further test of the property, when set
};

// A data source of Spark's USING (as opposed to Hive's STORED AS).
bool is_data_source(const Expression& e) { return !e.as<ast::FileFormatProperty>().hive_format; }

// Spark reads USING first after the body, then its other clauses in any order; a table comment
// goes right after it, ahead of the table's WITH options. ClickHouse writes a table comment
// after the query of CREATE TABLE ... AS.
constexpr PlacementRow kPlacements[] = {
    {Kind::FileFormatProperty, kHiveFamily, false, false, PropertyLocation::BeforeWithProperties, is_data_source},
    {Kind::SchemaCommentProperty, dialects({D::ClickHouse}), true, false, PropertyLocation::BeforeWithProperties},
    {Kind::SchemaCommentProperty, dialects({D::ClickHouse}), false, true, PropertyLocation::AfterQuery},
};

// The inequality turns the set test round when `except` is true. For the set {ClickHouse} and a
// ClickHouse target, a plain row matches (true != false) and an except row does not (true !=
// true).
bool row_targets_match(const Generator& g, DialectSet targets, bool except) {
  if (targets == kAnyTarget) return true;
  return g.target_in(targets) != except;
}

// One keyword choice for a kind of list. Pairs of dialect and list without a row fall back to
// OPTIONS.
struct ListKeywordRow {
  DialectSet targets;
  PropertyList list;
  std::string_view keyword;
};

constexpr ListKeywordRow kListKeywords[] = {
    {kHiveFamily, PropertyList::TableProperties, "TBLPROPERTIES"},
    {kPropertiesKeyword, PropertyList::TableProperties, "PROPERTIES"},
    {kPropertiesKeyword, PropertyList::PostTable, "PROPERTIES"},
};

}  // namespace

// Finds the place of one property in CREATE TABLE. For ClickHouse a table comment goes after the
// query when there is one; without a query no row applies and it stays in the property list. The
// kind is compared first because `applies` casts the property to the type that belongs to that
// kind.
PropertyLocation create_table_property_location(const Generator& g, const Expression& property, bool has_query) {
  for (const PlacementRow& row : kPlacements)
    if (row.kind == property.kind() && row_targets_match(g, row.targets, row.except_targets) && (!row.with_query || has_query) &&
        (!row.applies || row.applies(property)))
      return row.location;
  return PropertyLocation::PropertyList;
}

// A DialectSet is a bit mask with one bit per dialect, at the position of its enum value; the
// shift brings that bit down to be tested. This version takes a dialect instead of a Generator, so
// it can also answer for the source dialect.
std::string_view property_list_keyword_of(DialectType dialect, PropertyList list) {
  for (const ListKeywordRow& row : kListKeywords)
    if (row.list == list && ((row.targets >> static_cast<unsigned>(dialect)) & 1u)) return row.keyword;
  return "OPTIONS";
}

// Without a target the lookup runs for Generic, which has no row and so gets OPTIONS.
std::string_view property_list_keyword(const Generator& g, PropertyList list) {
  return property_list_keyword_of(g.cfg().target_dialect.value_or(D::Generic), list);
}

// Without a target every option is kept, as it is for the MySQL-like engines listed. The Hive
// family and Snowflake keep a comment but no other option.
bool mysql_table_option_written(const Generator& g, bool is_comment) {
  if (!g.has_target() || g.target_in(dialects({D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB}))) return true;
  // Snowflake reads COMMENT = '...' after the body as well; leaving it out would lose it.
  return is_comment && (g.target_in(kHiveFamily) || g.target_is(D::Snowflake));
}

namespace {

// The content of one single-quoted literal: the text between the outer quotes with doubled
// quotes made single; a lone quote inside means the text was quoted without doubling, and the
// content is taken as it stands.
std::optional<std::string> quoted_literal_content(std::string_view text) {
  // Text shorter than two characters cannot hold both quotes; without this check a single ' would
  // count as its own opening and closing quote.
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return std::nullopt;
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string content;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    content += inner[i];
    if (inner[i] != '\'') continue;
    // Gives up on undoubling as soon as one quote stands alone, and returns the inner text whole.
    // 'it''s' yields it's through the loop, while 'it's' yields the same text through this return.
    if (i + 1 >= inner.size() || inner[i + 1] != '\'') return std::string(inner);
    // Skips the second quote of a pair, since the first has already been added to the content.
    ++i;
  }
  return content;
}

}  // namespace

// Writes a stored value that may carry its own quotes. A quoted value is unwrapped and written
// again as a string literal, so its escaping comes from the generator and not from the stored
// text. Other text goes to write_stored_text, with `what` as its label.
Status write_stored_value(Generator& g, std::string_view text, std::string_view what) {
  if (auto content = quoted_literal_content(text)) {
    write_string_literal(g, *content);
    return {};
  }
  return write_stored_text(g, text, what);
}

namespace {

// A parenthesised list laid out one item a line in pretty output: "(", the items, ")".
template <class Items, class Write>
Status write_list_block(Generator& g, const Items& items, Write&& write) {
  g.write('(');
  // An empty list stays "()" even in pretty output, where the other branch would put line breaks
  // between the parentheses.
  if (!g.pretty() || items.empty()) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write(items[i]); !s) return s;
    }
  } else {
    g.write_newline();
    if (auto s = write_indented_lines(g, items, write); !s) return s;
    g.write_newline();
  }
  g.write(')');
  return {};
}

}  // namespace

// Writes TBLPROPERTIES with its list. A null item writes nothing and counts as success.
Status generate_tblproperties(Generator& g, const std::vector<ExprPtr>& items) {
  g.write_keyword("TBLPROPERTIES");
  g.write_space();
  return write_list_block(g, items, [&](const ExprPtr& item) { return item ? write_property_item(g, *item) : Status{}; });
}

// Fails on the first Property node that has no value, naming the list in the error. Nodes of other
// kinds and null items pass.
Status refuse_property_without_value(const std::vector<ExprPtr>& items, std::string_view list) {
  for (const ExprPtr& item : items)
    if (item && item->kind() == Kind::Property && !item->as<ast::Property>().value_)
      return std::unexpected(SqlError::generate("a property without a value cannot be written in " + std::string(list)));
  return {};
}

// Writes a table's property list under the target's keyword, and reports when the source's list
// was a different one. A list read from Doris and written for Hive is reported, since PROPERTIES
// differs from TBLPROPERTIES; a list that keeps its keyword is not. The check for missing values
// runs before anything is written.
Status write_properties_container(Generator& g, const ast::Properties& p) {
  const std::string_view keyword = property_list_keyword(g, PropertyList::TableProperties);
  if (auto s = refuse_property_without_value(p.expressions, keyword); !s) return s;
  // Hive's TBLPROPERTIES, Doris's PROPERTIES and BigQuery's OPTIONS hold different settings:
  // a list read as one of them and written as another keeps its text, not its effect.
  const auto source = g.cfg().source_dialect;
  if (g.has_target() && source && *source != D::Generic) {
    // The Trino family's free-form WITH pairs reach here as a property list too.
    const bool trino = *source == D::Trino || *source == D::Presto || *source == D::Athena;
    // Trino and Presto have no row in the keyword table and would fall back to OPTIONS, so a list
    // from them would seem to match BigQuery's and go unreported. The separate wording prevents
    // that.
    const std::string_view read_as = trino ? "WITH properties" : property_list_keyword_of(*source, PropertyList::TableProperties);
    if (read_as != keyword)
      if (auto s = report_unsupported(g, std::string(read_as) + " are not supported in " +
                                             std::string(dialect_name(*g.cfg().target_dialect)) + "; written as " +
                                             std::string(keyword));
          !s)
        return s;
  }
  if (keyword == "TBLPROPERTIES") return generate_tblproperties(g, p.expressions);
  return write_property_list_clause(g, keyword, p.expressions);
}

// Writes SYSTEM_VERSIONING=OFF, =ON, or =ON(...) with its options. The options are rendered to
// strings first, because whether there are any decides the form, and because a failing option then
// leaves nothing half written. `default_config` renders option values with a fresh default
// generator instead of the settings of `g`.
Status generate_system_versioning(Generator& g, const ast::WithSystemVersioningProperty& p, bool default_config) {
  std::vector<std::string> options;
  const std::pair<const ExprPtr*, std::string_view> parts[] = {{&p.this_, "HISTORY_TABLE="},
                                                               {&p.data_consistency, "DATA_CONSISTENCY_CHECK="},
                                                               {&p.retention_period, "HISTORY_RETENTION_PERIOD="}};
  for (const auto& [value, prefix] : parts) {
    if (!*value) continue;
    Result<std::string> text = [&]() -> Result<std::string> {
      // A retention period (6 MONTHS) is one of its reader's word phrases.
      if ((*value)->kind() == Kind::Var) {
        const std::string& words = (*value)->as<ast::Var>().this_;
        // The words of a Var are copied into the output as they stand, so they must first pass as
        // a self-contained fragment; otherwise the whole property fails.
        if (!is_self_contained_fragment(g, words)) return std::unexpected(unsafe_text_error("phrase", words));
        return words;
      }
      if (!default_config) return generate_to_string_shared_config(g, **value);
      Generator fresh(default_generator_config());
      return generate_to_string_shared_config(fresh, **value);
    }();
    if (!text) return std::unexpected(std::move(text.error()));
    options.push_back(std::string(prefix) + *text);
  }
  g.write_keyword("SYSTEM_VERSIONING");
  g.write('=');
  // `on` matters only when there are no options. Any option forces ON, since the parenthesised
  // list belongs to that form.
  if (options.empty()) {
    g.write_keyword(p.on ? "ON" : "OFF");
    return {};
  }
  // A history table h with a check value of ON gives SYSTEM_VERSIONING=ON(HISTORY_TABLE=h,
  // DATA_CONSISTENCY_CHECK=ON).
  g.write_keyword("ON");
  g.write('(');
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i > 0) g.write(", ");
    g.write(options[i]);
  }
  g.write(')');
  return {};
}

namespace {

// ---- Property forms ----

enum class Form : std::uint8_t {
  SpaceValue,      // KEYWORD value
  EqValue,         // KEYWORD=value
  SpacedEqValue,   // KEYWORD = value
  ParenValue,      // KEYWORD(value)
  SpaceList,       // KEYWORD a, b
  SpaceParenList,  // KEYWORD (a, b)
  EqParenList,     // KEYWORD=(a, b)
};

using ValueOf = const ExprPtr& (*)(const Expression&);
using ListOf = const std::vector<ExprPtr>& (*)(const Expression&);

// Gives every node type the same accessor signature, so that a table row can hold a plain function
// pointer to it. The reference points into the node and lasts no longer than the node does.
// Calling it on a node of another type than R breaks the cast.
template <class R>
const ExprPtr& this_of(const Expression& e) {
  return e.as<R>().this_;
}
template <class R>
const std::vector<ExprPtr>& expressions_of(const Expression& e) {
  return e.as<R>().expressions;
}

// One simple property: its keyword, its shape and where its content comes from. Just one of
// `value` and `list` is set, and it must suit the shape: the List forms need `list`, the others
// need `value`. The helpers below fill in the unused one with null.
struct FormRow {
  Kind kind;
  DialectSet targets;  // kAnyTarget matches every target and none
  std::string_view keyword;
  Form form;
  ValueOf value = nullptr;
  ListOf list = nullptr;
};

// Builds a row for a property with a single value in `this_`. R must be the node type that belongs
// to `kind`, because the compiler does not check the two against each other.
template <class R>
constexpr FormRow value_row(Kind kind, std::string_view keyword, Form form, DialectSet targets = kAnyTarget) {
  return {kind, targets, keyword, form, this_of<R>, nullptr};
}
template <class R>
constexpr FormRow list_row(Kind kind, std::string_view keyword, Form form) {
  return {kind, kAnyTarget, keyword, form, nullptr, expressions_of<R>};
}

// The first row of a kind whose targets hold the target is its form.
constexpr FormRow kForms[] = {
    value_row<ast::OnProperty>(Kind::OnProperty, "ON", Form::SpaceValue),
    value_row<ast::LockProperty>(Kind::LockProperty, "LOCK", Form::SpaceValue),
    value_row<ast::BuildProperty>(Kind::BuildProperty, "BUILD", Form::SpaceValue),
    value_row<ast::OnCluster>(Kind::OnCluster, "ON CLUSTER", Form::SpaceValue),
    value_row<ast::LanguageProperty>(Kind::LanguageProperty, "LANGUAGE", Form::SpaceValue),
    value_row<ast::ExecuteAsProperty>(Kind::ExecuteAsProperty, "EXECUTE AS", Form::SpaceValue),
    value_row<ast::SecurityProperty>(Kind::SecurityProperty, "SECURITY", Form::SpaceValue),
    value_row<ast::SqlSecurityProperty>(Kind::SqlSecurityProperty, "SQL SECURITY", Form::SpaceValue),
    value_row<ast::DefinerProperty>(Kind::DefinerProperty, "DEFINER", Form::SpacedEqValue),
    list_row<ast::EnviromentProperty>(Kind::EnviromentProperty, "ENVIRONMENT", Form::SpaceParenList),
    value_row<ast::InputModelProperty>(Kind::InputModelProperty, "INPUT", Form::ParenValue),
    value_row<ast::RemoteWithConnectionModelProperty>(Kind::RemoteWithConnectionModelProperty,
                                                      "REMOTE WITH CONNECTION", Form::SpaceValue),
    value_row<ast::DistKeyProperty>(Kind::DistKeyProperty, "DISTKEY", Form::ParenValue),
    value_row<ast::DistStyleProperty>(Kind::DistStyleProperty, "DISTSTYLE", Form::SpaceValue),
    list_row<ast::DuplicateKeyProperty>(Kind::DuplicateKeyProperty, "DUPLICATE KEY", Form::SpaceParenList),
    list_row<ast::UniqueKeyProperty>(Kind::UniqueKeyProperty, "UNIQUE KEY", Form::SpaceParenList),
    value_row<ast::RowFormatProperty>(Kind::RowFormatProperty, "ROW FORMAT", Form::SpaceValue),
    value_row<ast::StorageHandlerProperty>(Kind::StorageHandlerProperty, "STORED BY", Form::SpaceValue),
    value_row<ast::LocationProperty>(Kind::LocationProperty, "LOCATION", Form::SpaceValue),
    value_row<ast::EngineProperty>(Kind::EngineProperty, "ENGINE", Form::EqValue, dialects({D::ClickHouse})),
    value_row<ast::EngineProperty>(Kind::EngineProperty, "ENGINE", Form::SpacedEqValue),
    value_row<ast::SampleProperty>(Kind::SampleProperty, "SAMPLE BY", Form::SpaceValue, dialects({D::ClickHouse})),
    value_row<ast::SampleProperty>(Kind::SampleProperty, "SAMPLE", Form::SpaceValue),
    value_row<ast::ToTableProperty>(Kind::ToTableProperty, "TO_TABLE", Form::SpaceValue),
    value_row<ast::AutoRefreshProperty>(Kind::AutoRefreshProperty, "AUTO_REFRESH", Form::EqValue),
    value_row<ast::AutoIncrementProperty>(Kind::AutoIncrementProperty, "AUTO_INCREMENT", Form::EqValue),
    list_row<ast::AllowedValuesProperty>(Kind::AllowedValuesProperty, "ALLOWED_VALUES", Form::SpaceList),
    value_row<ast::SchemaCommentProperty>(Kind::SchemaCommentProperty, "COMMENT", Form::SpaceValue),
    value_row<ast::UsingTemplateProperty>(Kind::UsingTemplateProperty, "USING TEMPLATE", Form::SpaceValue),
    list_row<ast::InheritsProperty>(Kind::InheritsProperty, "INHERITS", Form::SpaceParenList),
    value_row<ast::WithSchemaBindingProperty>(Kind::WithSchemaBindingProperty, "WITH", Form::SpaceValue),
    value_row<ast::BackupProperty>(Kind::BackupProperty, "BACKUP", Form::SpaceValue),
    list_row<ast::CredentialsProperty>(Kind::CredentialsProperty, "CREDENTIALS", Form::EqParenList),
    value_row<ast::SetConfigProperty>(Kind::SetConfigProperty, "SET", Form::SpaceValue),
    value_row<ast::AlgorithmProperty>(Kind::AlgorithmProperty, "ALGORITHM", Form::EqValue),
    value_row<ast::WithJournalTableProperty>(Kind::WithJournalTableProperty, "WITH JOURNAL TABLE", Form::EqValue),
};

// Searches from the top, so a row for particular targets must stand above the general row of its
// kind. For ENGINE, ClickHouse stops at the row with "=", and other targets go on to the one with
// " = ".
const FormRow* form_of(const Generator& g, Kind kind) {
  for (const FormRow& row : kForms)
    if (row.kind == kind && (row.targets == kAnyTarget || g.target_in(row.targets))) return &row;
  return nullptr;
}

// Writes any property that has a row in the form table. The switch puts out what stands between
// keyword and content; the code after it writes the content and closes a parenthesis where one was
// opened.
Status write_form(Generator& g, const Expression& e) {
  // The result is dereferenced untested, so each kind in the table needs a row that matches every
  // target. A kind with only target-specific rows would give a null pointer for the remaining
  // targets.
  const FormRow& row = *form_of(g, e.kind());
  g.write_keyword(row.keyword);
  switch (row.form) {
    case Form::SpaceValue: g.write_space(); break;
    case Form::EqValue: g.write('='); break;
    case Form::SpacedEqValue: g.write(" = "); break;
    case Form::ParenValue: g.write('('); break;
    // Returns from inside the switch because this is the one list form without parentheses; the
    // shared list code below would add a closing one.
    case Form::SpaceList: g.write_space(); return generate_list(g, row.list(e));
    case Form::SpaceParenList: g.write(" ("); break;
    case Form::EqParenList: g.write("=("); break;
  }
  if (row.list) {
    if (auto s = generate_list(g, row.list(e)); !s) return s;
    g.write(')');
    return {};
  }
  if (auto s = generate_optional_child(g, row.value(e)); !s) return s;
  if (row.form == Form::ParenValue) g.write(')');
  return {};
}

// ---- Properties with parts of their own ----

Status generate_property(Generator& g, const ast::Property& p) {
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  if (!p.value_) return {};
  g.write('=');
  return generate_child(g, *p.value_);
}

Status generate_properties(Generator& g, const ast::Properties& p) { return generate_list(g, p.expressions); }

Status generate_log_property(Generator& g, const ast::LogProperty& p) {
  g.write_keyword(p.no ? "NO LOG" : "LOG");
  return {};
}

Status generate_set_property(Generator& g, const ast::SetProperty& p) {
  g.write_keyword(p.multi ? "MULTISET" : "SET");
  return {};
}

Status generate_like_property(Generator& g, const ast::LikeProperty& p) {
  g.write_keyword("LIKE ");
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  for (const ExprPtr& option : p.expressions)
    if (auto s = write_space_child(g, option); !s) return s;
  return {};
}

Status generate_returns_property(Generator& g, const ast::ReturnsProperty& r) {
  g.write_keyword("RETURNS");
  if (r.is_table) g.write_space_keyword("TABLE");
  // A `table` node takes precedence over `this_`, so only one of the two is written after RETURNS.
  if (auto s = write_space_child(g, r.table ? r.table : r.this_); !s) return s;
  if (r.null) g.write_space_keyword("NULL ON NULL INPUT");
  return {};
}

Status generate_volatile_property(Generator& g, const ast::VolatileProperty& v) {
  g.write_keyword(v.this_ ? "NOT VOLATILE" : "VOLATILE");
  return {};
}

Status generate_output_model_property(Generator& g, const ast::OutputModelProperty& o) {
  g.write_keyword("OUTPUT");
  // Wraps the single child in a vector of one so that it gets the same block layout as a real
  // list. Holding a pointer leaves the node with its owner.
  const std::vector<const ExprPtr*> items{&o.this_};
  return write_list_block(g, items, [&](const ExprPtr* e) { return generate_optional_child(g, *e); });
}

Status generate_transform_model_property(Generator& g, const ast::TransformModelProperty& t) {
  g.write_keyword("TRANSFORM");
  return write_list_block(g, t.expressions, [&](const ExprPtr& e) { return generate_optional_child(g, e); });
}

// Hive has no OPTIONS clause: the entries become TBLPROPERTIES ('key'='value'), which the
// table's file format need not read as the data source options it was given; noted.
Status write_options_as_tblproperties(Generator& g, const ast::OptionsProperty& o) {
  if (auto s = report_unsupported(g, "OPTIONS are not supported in hive; written as TBLPROPERTIES"); !s) return s;
  g.write_keyword("TBLPROPERTIES");
  g.write_space();
  return write_list_block(g, o.entries, [&](const ast::OptionEntry& entry) -> Status {
    // The key becomes a string literal here, whereas the ordinary OPTIONS form writes it as an
    // identifier.
    write_string_literal(g, entry.key.name);
    g.write('=');
    // Strings and numbers both end up quoted: an option n with the number 5 becomes 'n'='5'. A
    // value of any other kind, or none, goes through the generator as it is.
    if (entry.value_ && (is_string_literal(*entry.value_) || is_number_literal(*entry.value_))) {
      const auto& literal = entry.value_->as<ast::Literal>().v;
      write_string_literal(g, is_number_literal(*entry.value_) ? std::get<ast::Literal::Number>(literal).value
                                                               : std::get<ast::Literal::String>(literal).value);
      return {};
    }
    return generate_optional_child(g, entry.value_);
  });
}

// Writes OPTIONS (key=value, ...), except for Hive, which is sent to the TBLPROPERTIES form before
// any keyword is written.
Status generate_options_property(Generator& g, const ast::OptionsProperty& o) {
  if (g.target_is(D::Hive)) return write_options_as_tblproperties(g, o);
  g.write_keyword("OPTIONS");
  g.write_space();
  return write_list_block(g, o.entries, [&](const ast::OptionEntry& entry) -> Status {
    if (auto s = generate_identifier(g, entry.key); !s) return s;
    g.write('=');
    return generate_optional_child(g, entry.value_);
  });
}

// Writes the script clause in the order its syntax fixes: input expressions, input row format,
// RECORDWRITER, USING, AS, output row format, RECORDREADER. The two row formats are separate
// fields because their position around USING tells which side of the script they describe.
Status generate_query_transform(Generator& g, const ast::QueryTransform& q) {
  // Rows piped through an outside script: the Hive family's alone.
  if (g.has_target() && !g.target_in(kScriptTransformDialects))
    if (auto s = report_unsupported(g, "a TRANSFORM through a script is not supported in " +
                                           std::string(dialect_name(*g.cfg().target_dialect)));
        !s)
      return s;
  g.write_keyword("TRANSFORM");
  if (auto s = write_parenthesized_list(g, q.expressions); !s) return s;
  if (auto s = write_space_child(g, q.row_format_before); !s) return s;
  const std::pair<const ExprPtr*, std::string_view> keyed[] = {
      {&q.record_writer, "RECORDWRITER"}, {&q.command_script, "USING"}, {&q.schema, "AS"}};
  // Each keyword is tied to its value, so an absent value leaves out both. The array order is the
  // order of output.
  for (const auto& [value, keyword] : keyed) {
    if (!*value) continue;
    g.write_space_keyword(keyword);
    if (auto s = write_space_child(g, *value); !s) return s;
  }
  if (auto s = write_space_child(g, q.row_format_after); !s) return s;
  if (!q.record_reader) return {};
  g.write_space_keyword("RECORDREADER");
  return write_space_child(g, q.record_reader);
}

Status generate_sharing_property(Generator& g, const ast::SharingProperty& p) {
  g.write_keyword("SHARING");
  if (!p.this_) return {};
  g.write(" = ");
  return generate_child(g, *p.this_);
}

Status generate_with_system_versioning_property(Generator& g, const ast::WithSystemVersioningProperty& p) {
  if (p.with_) g.write("WITH(");
  // Passing true renders the option values with the default configuration rather than the
  // target's. The optional WITH( ... ) around the clause is added here, as the shared function
  // never writes it.
  if (auto s = generate_system_versioning(g, p, true); !s) return s;
  if (p.with_) g.write(')');
  return {};
}

Status generate_materialized_property(Generator& g, const ast::MaterializedProperty& m) {
  g.write_keyword("MATERIALIZED");
  return write_space_child(g, m.this_);
}

Status generate_on_commit_property(Generator& g, const ast::OnCommitProperty& o) {
  g.write_keyword("ON COMMIT");
  g.write_keyword(o.delete_ ? " DELETE ROWS" : " PRESERVE ROWS");
  return {};
}

// Writes an optional qualifier before TEMPORARY. The space belongs to the qualifier, so the
// keyword starts without one when it is missing.
Status generate_temporary_property(Generator& g, const ast::TemporaryProperty& t) {
  if (t.this_) {
    if (auto s = generate_child(g, *t.this_); !s) return s;
    g.write_space();
  }
  g.write_keyword("TEMPORARY");
  return {};
}

// Only Snowflake has transient tables; elsewhere the qualifier alone remains.
Status generate_transient_property(Generator& g, const ast::TransientProperty& t) {
  if (t.this_)
    if (auto s = generate_child(g, *t.this_); !s) return s;
  // The qualifier has already been written by now and the space comes only afterwards, so leaving
  // here adds no trailing blank. With no qualifier the property writes nothing at all.
  if (g.has_target() && !g.target_is(D::Snowflake)) return {};
  if (t.this_) g.write_space();
  g.write_keyword("TRANSIENT");
  return {};
}

// Writes the SETTINGS clause, or fails when it has no entries. In pretty output two or more
// settings go one to a line; a single one stays beside the keyword.
Status generate_settings_property(Generator& g, const ast::SettingsProperty& s) {
  // Query and call SETTINGS are ClickHouse's own; another engine would reject or misread them.
  if (g.has_target() && !g.target_is(D::ClickHouse))
    if (auto r = report_unsupported(g, "ClickHouse SETTINGS are not supported in " + std::string(dialect_name(*g.cfg().target_dialect))); !r) return r;
  // A document may hold the clause without settings, which no reader takes.
  if (s.expressions.empty()) return std::unexpected(SqlError::generate("SETTINGS without a setting cannot be written"));
  g.write_keyword("SETTINGS");
  if (g.pretty() && s.expressions.size() >= 2) {
    g.write_newline();
    return write_indented_lines(g, s.expressions, [&](const ExprPtr& e) { return generate_optional_child(g, e); });
  }
  g.write_space();
  return generate_list(g, s.expressions);
}

// Writes DATA_DELETION=OFF, =ON, or =ON(...) with a filter column, a retention period or both.
Status generate_data_deletion_property(Generator& g, const ast::DataDeletionProperty& d) {
  g.write_keyword("DATA_DELETION");
  g.write('=');
  // Only a boolean literal with the value true counts as on. A missing node, another kind of
  // expression and a literal false all give OFF, which carries no parameters.
  const bool on = d.on && d.on->kind() == Kind::Boolean && d.on->as<ast::BooleanLiteral>().value_;
  if (!on) {
    g.write_keyword("OFF");
    return {};
  }
  g.write_keyword("ON");
  // Stops before the parenthesis, so that ON without parameters is not followed by an empty pair.
  if (!d.filter_column && !d.retention_period) return {};
  g.write('(');
  if (d.filter_column) {
    g.write_keyword("FILTER_COLUMN");
    g.write('=');
    if (auto s = generate_child(g, *d.filter_column); !s) return s;
    // The comma depends on the second parameter, so a filter column on its own closes without one.
    if (d.retention_period) g.write(", ");
  }
  if (d.retention_period) {
    g.write_keyword("RETENTION_PERIOD");
    g.write('=');
    // The period is a phrase of several words, such as 6 MONTHS, so it goes through the phrase
    // writer and not the ordinary child writer.
    if (auto s = generate_phrase_child(g, *d.retention_period); !s) return s;
  }
  g.write(')');
  return {};
}

Status generate_collate_property(Generator& g, const ast::CollateProperty& c) {
  if (c.default_) g.write_keyword("DEFAULT ");
  g.write_keyword("COLLATE");
  // BigQuery takes the collation after a space; the other targets, and output without a target,
  // use "=".
  if (g.target_is(D::BigQuery)) g.write_space();
  else g.write('=');
  return generate_optional_child(g, c.this_);
}

Status generate_character_set_property(Generator& g, const ast::CharacterSetProperty& c) {
  if (c.default_) g.write_keyword("DEFAULT ");
  g.write_keyword("CHARACTER SET");
  g.write('=');
  return generate_optional_child(g, c.this_);
}

// Writes a column encoding, with KEY in front when the node is marked so. Vertica spells the
// keyword ENCODING; the properties follow in parentheses only if there are any.
Status generate_encode_property(Generator& g, const ast::EncodeProperty& e) {
  if (e.key) g.write_keyword("KEY ");
  g.write_keyword(g.target_is(D::Vertica) ? "ENCODING" : "ENCODE");
  if (auto s = write_space_child(g, e.this_); !s) return s;
  if (e.properties.empty()) return {};
  g.write_space();
  return write_parenthesized_list(g, e.properties);
}

// Writes INCLUDE with its optional parts in order: the included item, a column definition, then an
// alias after AS.
Status generate_include_property(Generator& g, const ast::IncludeProperty& i) {
  g.write_keyword("INCLUDE");
  if (auto s = write_space_child(g, i.this_); !s) return s;
  if (auto s = write_space_child(g, i.column_def); !s) return s;
  if (!i.alias) return {};
  g.write_space_keyword("AS");
  g.write_space();
  return write_stored_name(g, *i.alias);
}

}  // namespace

// Builds the table of kinds and writers on the first call and keeps it for the life of the
// program, so the returned span stays valid. It is a vector built at run time because the rows of
// the form table are added to the ones listed by hand.
std::span<const KindWriterRow> property_writer_rows() {
  static const std::vector<KindWriterRow> rows = [] {
    std::vector<KindWriterRow> out = {
        {Kind::Property, write_payload<ast::Property, generate_property>},
        {Kind::Properties, write_payload<ast::Properties, generate_properties>},
        {Kind::LogProperty, write_payload<ast::LogProperty, generate_log_property>},
        {Kind::SetProperty, write_payload<ast::SetProperty, generate_set_property>},
        {Kind::LikeProperty, write_payload<ast::LikeProperty, generate_like_property>},
        {Kind::ReturnsProperty, write_payload<ast::ReturnsProperty, generate_returns_property>},
        {Kind::VolatileProperty, write_payload<ast::VolatileProperty, generate_volatile_property>},
        {Kind::OutputModelProperty, write_payload<ast::OutputModelProperty, generate_output_model_property>},
        {Kind::TransformModelProperty, write_payload<ast::TransformModelProperty, generate_transform_model_property>},
        {Kind::OptionsProperty, write_payload<ast::OptionsProperty, generate_options_property>},
        {Kind::QueryTransform, write_payload<ast::QueryTransform, generate_query_transform>},
        {Kind::SharingProperty, write_payload<ast::SharingProperty, generate_sharing_property>},
        {Kind::WithSystemVersioningProperty,
         write_payload<ast::WithSystemVersioningProperty, generate_with_system_versioning_property>},
        {Kind::MaterializedProperty, write_payload<ast::MaterializedProperty, generate_materialized_property>},
        {Kind::OnCommitProperty, write_payload<ast::OnCommitProperty, generate_on_commit_property>},
        {Kind::TemporaryProperty, write_payload<ast::TemporaryProperty, generate_temporary_property>},
        {Kind::TransientProperty, write_payload<ast::TransientProperty, generate_transient_property>},
        {Kind::SettingsProperty, write_payload<ast::SettingsProperty, generate_settings_property>},
        {Kind::DataDeletionProperty, write_payload<ast::DataDeletionProperty, generate_data_deletion_property>},
        {Kind::CollateProperty, write_payload<ast::CollateProperty, generate_collate_property>},
        {Kind::CharacterSetProperty, write_payload<ast::CharacterSetProperty, generate_character_set_property>},
        {Kind::EncodeProperty, write_payload<ast::EncodeProperty, generate_encode_property>},
        {Kind::IncludeProperty, write_payload<ast::IncludeProperty, generate_include_property>},
    };
    // Adds write_form for each kind not yet in the list. The test covers rows added by this same
    // loop, so ENGINE and SAMPLE, which have two form rows each, are registered once. It also lets
    // a function listed above win over a form row of the same kind.
    for (const FormRow& row : kForms)
      if (std::none_of(out.begin(), out.end(), [&](const KindWriterRow& r) { return r.kind == row.kind; }))
        out.push_back({row.kind, write_form});
    return out;
  }();
  return rows;
}

}  // namespace trelvane::gen
