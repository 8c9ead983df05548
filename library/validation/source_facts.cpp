// The schema's table map, name folding, and the facts about sources that every check of a
// statement shares.
#include <algorithm>
#include <array>

#include "core/text_case.h"
#include "semantic/names.h"
#include "validation/schema_checks.h"
#include "validation/type_families.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using DT = DialectType;
using semantic::unicode_lower;

// Matches the exact bytes, with no case folding, and the first of several equal names wins. The
// result points into the list, so it lives only as long as the syntax tree that owns it.
const ast::Identifier* find_in(const std::vector<ast::Identifier>& list, std::string_view name) {
  for (const ast::Identifier& id : list)
    if (id.name == name) return &id;
  return nullptr;
}

const std::vector<ast::Identifier>* column_alias_list(const ast::Expression& node) {
  switch (node.kind()) {
    case K::Table: return &node.as<ast::TableRef>().column_aliases.items();
    case K::Subquery: return &node.as<ast::Subquery>().column_aliases.items();
    case K::Values: return &node.as<ast::Values>().column_aliases;
    case K::Alias: return &node.as<ast::Alias>().column_aliases.items();
    default: return nullptr;
  }
}

// Walks inwards from a query to the identifier that gives an output column its name, so that the
// caller can learn whether it was quoted. Each turn either returns or steps to a child node, and a
// null child ends the walk with null.
const ast::Identifier* find_in_query(const ast::Expression* node, std::string_view name) {
  while (node) {
    while (node->kind() == K::Paren) {
      node = node->as<ast::Paren>().this_.get();
      if (!node) return nullptr;
    }
    // A column alias list hides whatever is inside, so a miss in it is final. For (SELECT a AS b)
    // AS t(c), the name c is found and b gives null.
    if (const auto* aliases = column_alias_list(*node); aliases && !aliases->empty()) return find_in(*aliases, name);
    switch (node->kind()) {
      case K::Subquery: node = node->as<ast::Subquery>().this_.get(); break;
      case K::Alias: node = node->as<ast::Alias>().this_.get(); break;
      case K::Prepare: node = node->as<ast::PrepareStatement>().statement.get(); break;
      case K::CreateTable: node = node->as<ast::CreateTable>().as_select.get(); break;
      case K::Union:
      case K::Intersect:
      // A set operation takes its column names from its left operand: SELECT a UNION SELECT b has
      // an output column a, and b is not found.
      case K::Except: node = semantic::visit_set_operation(*node, [](const auto& op) { return op.left.get(); }); break;
      case K::Select:
        for (const ast::ExprPtr& item : node->as<ast::Select>().expressions) {
          // Unnamed expressions such as a + 1 have no identifier and are passed over. For t.a only
          // the column part counts.
          const ast::Identifier* id = item->kind() == K::Identifier ? &item->as<ast::Identifier>()
                                      : item->kind() == K::Column  ? &item->as<ast::Column>().name
                                      : item->kind() == K::Alias   ? &item->as<ast::Alias>().alias
                                                                   : nullptr;
          if (id && id->name == name) return id;
        }
        return nullptr;
      case K::Values: return find_in(node->as<ast::Values>().column_aliases, name);
      default: return nullptr;
    }
  }
  return nullptr;
}

const ast::Identifier* find_output_identifier(const semantic::ScopeSource& source, std::string_view name) {
  if (source.cte) {
    // As with alias lists, a CTE's own column list is final, and its body is searched only when
    // that list is empty.
    if (!source.cte->columns.empty()) return find_in(source.cte->columns, name);
    return find_in_query(source.cte->this_.get(), name);
  }
  if (source.lateral_view || !source.expression) return nullptr;
  return find_in_query(source.expression, name);
}

const SourceFacts& unknown_facts() {
  static const SourceFacts facts;
  return facts;
}

}  // namespace

namespace {

// How names fold in each dialect, unquoted and quoted.
struct DialectFolding {
  Folding unquoted, quoted;
};

constexpr DialectFolding folding_of(DialectType d) {
  if (d == DT::MySQL || d == DT::ClickHouse) return {Folding::Keep, Folding::Keep};
  // The last test relies on the order of the enumerators: every dialect from Athena on keeps
  // quoted names as written. Placing a new enumerator before or after Athena therefore changes its
  // folding.
  const bool keeps_quoted = d == DT::Generic || d == DT::PostgreSQL || d == DT::Snowflake || d == DT::TSQL ||
                            d == DT::Oracle || static_cast<int>(d) >= static_cast<int>(DT::Athena);
  const Folding unquoted = d == DT::Snowflake || d == DT::Oracle || d == DT::Exasol || d == DT::HANA ? Folding::Upper
                                                                                                    : Folding::Lower;
  // Where quoting does not protect a name, it folds like an unquoted one. In Snowflake, foo
  // becomes FOO while "foo" stays foo.
  return {unquoted, keeps_quoted ? Folding::Keep : unquoted};
}

// Built at compile time and indexed by the enumerator's value, so the dialects must be numbered
// from 0 to kDialectCount - 1.
constexpr auto kFoldings = [] {
  std::array<DialectFolding, kDialectCount> table{};
  for (std::size_t i = 0; i < kDialectCount; ++i) table[i] = folding_of(static_cast<DialectType>(i));
  return table;
}();

}  // namespace

Folding name_folding(DialectType d, bool quoted) noexcept {
  const DialectFolding rule = kFoldings[static_cast<std::size_t>(d)];
  return quoted ? rule.quoted : rule.unquoted;
}

// Hashes the folded name eight bytes at a time without building a folded string while the text is
// ASCII. In that case name_ still views the caller's characters, which must outlive this object.
FoldedName::FoldedName(std::string_view name, bool quoted, DialectType d) : name_(name), folding_(name_folding(d, quoted)) {
  std::uint64_t hash = 0;
  // Only names of at most kMax * 8 bytes record their folded words here; longer ones contribute to
  // the hash alone.
  const bool short_name = name.size() <= FoldedWords::kMax * 8;
  for (std::size_t i = 0; i < name.size(); i += 8) {
    const std::uint64_t word = folding_words::load(name, i);
    if (word & folding_words::kHighBits) {
      // Outside ASCII the Unicode mapping decides, and may change the length.
      storage_ = fold_name(name, quoted, d);
      // A non-ASCII byte may turn up after several words were already handled, so the name, hash
      // and words are all replaced from the folded copy. Folding becomes Keep because the copy is
      // already folded, and text() must not map it again.
      name_ = storage_;
      folding_ = Folding::Keep;
      hash_ = folded_text_hash(storage_);
      words_ = FoldedWords::of(storage_);
      return;
    }
    const std::uint64_t folded = folding_words::fold(word, folding_);
    if (short_name) words_.words[words_.count++] = folded;
    hash = folding_words::mix(hash, folded);
  }
  hash_ = folding_words::finish(hash, name.size());
}

std::string FoldedName::text() const {
  std::string out(name_);
  for (char& c : out) c = fold_char(c, folding_);
  return out;
}

std::string fold_name(std::string_view name, bool quoted, DialectType d) {
  const Folding folding = name_folding(d, quoted);
  if (folding == Folding::Keep) return std::string(name);
  // Names are nearly always ASCII: mapped in place; others take the Unicode mapping.
  if (!std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return folding == Folding::Upper ? semantic::unicode_upper(name) : unicode_lower(name);
  return folding == Folding::Upper ? ascii_uppercase(name) : ascii_lowercase(name);
}

// Keys and column names are lowercased whatever the dialect. A table Users in schema Public with
// alias U is entered as users, public.users and u, each with its own copy of the entry.
TableColumnMap build_table_column_map(const semantic::ValidationSchema& schema) {
  TableColumnMap map;
  for (const semantic::SchemaTable& table : schema.tables) {
    TableColumns entry;
    for (const semantic::SchemaColumn& column : table.columns) {
      std::string name = unicode_lower(column.name);
      // This copies the name before the next line moves it away, so the two lines can't be
      // swapped. If two columns lowercase alike, the later type wins while both stay in the column
      // list.
      entry.column_types.insert_or_assign(name, semantic::classify_schema_type(column.type));
      entry.columns.push_back(std::move(name));
    }
    // Keys in the order name, qualified name, aliases; a key already present is replaced.
    const std::string name = unicode_lower(table.name);
    map.insert_or_assign(name, entry);
    // Of two tables t in schemas a and b, the later one takes the bare key t, but a.t and b.t
    // remain distinct.
    if (table.schema) map.insert_or_assign(unicode_lower(*table.schema) + "." + name, entry);
    for (const std::string& alias : table.aliases) map.insert_or_assign(unicode_lower(alias), entry);
  }
  return map;
}

// The first key found in the map wins. The result points at the map's entry, so the map must
// outlive it.
std::optional<DmlTarget> lookup_dml_target(const ast::TableRef& table, const TableColumnMap& map) {
  for (std::string& key : semantic::table_reference_keys(table))
    if (auto it = map.find(key); it != map.end()) return DmlTarget{std::move(key), &it->second};
  return std::nullopt;
}

SourceFacts make_source_facts(semantic::SourceColumnsResult columns, const semantic::ScopeSource* source,
                              DialectType dialect) {
  SourceFacts facts;
  if (!columns) {
    facts.failed = true;
    return facts;
  }
  facts.columns = std::move(*columns);
  for (std::uint32_t i = 0; i < facts.columns.size(); ++i) {
    const std::string& k = facts.columns[i].name;
    // Counts rather than just records the forms, so that attribute_column can tell a name listed
    // once from one listed twice.
    ++facts.column_forms[semantic::normalize_identifier_name(k, dialect, false)];
    auto [bare, quoted] = semantic::strip_identifier_quotes(k);
    facts.text_names.insert(semantic::normalize_identifier_text(ast::Identifier{.name = bare, .quoted = quoted}, dialect));
    // A star marks the source as open and gets no entry in folded, though its form and text name
    // were recorded above.
    if (k == "*") {
      facts.open = true;
      continue;
    }
    // The identifier in the query decides the quoting when one is found; otherwise the quotes
    // stripped from the name itself decide. Schema tables pass no source and always take the
    // second way.
    const ast::Identifier* id = source ? find_output_identifier(*source, k) : nullptr;
    // The first of several columns that fold alike keeps its index. In Snowflake, unquoted a and A
    // both fold to A, which stays at the earlier position.
    facts.folded.try_emplace(id ? fold_name(id->name, id->quoted, dialect) : fold_name(bare, quoted, dialect), i);
  }
  facts.star_form = facts.column_forms.contains("*");
  return facts;
}

const SourceFacts& SourceFactsCache::facts(const semantic::Scope& scope, const semantic::ScopeSource& source) {
  // Facts are cached by the address of the syntax node, so the tree must stay in place while the
  // cache is in use.
  const void* key = source.cte            ? static_cast<const void*>(source.cte)
                    : source.lateral_view ? static_cast<const void*>(source.lateral_view)
                                          : static_cast<const void*>(source.expression);
  const ast::Expression* node = source.expression;
  while (!source.cte && !source.lateral_view && node && node->kind() == K::Paren) node = node->as<ast::Paren>().this_.get();
  // PIVOT and UNPIVOT read the CTEs of the scope they stand in: not shared between scopes.
  const bool shared = !node || (node->kind() != K::Pivot && node->kind() != K::Unpivot);
  if (shared)
    if (const SourceFacts* const* found = by_source_.find(key)) return **found;
  const SourceFacts* facts = nullptr;
  // A plain table reference needs no computation: it takes the prepared facts, or the shared empty
  // ones when the schema lacks the table. One with column aliases goes the other way, since its
  // columns are renamed.
  if (!source.cte && !source.lateral_view && node && node->kind() == K::Table &&
      node->as<ast::TableRef>().column_aliases.empty()) {
    // A schema table's facts were made with the schema.
    const semantic::IndexedTable* table = index_.find_table(node->as<ast::TableRef>());
    auto prepared = table ? tables_.find(table) : tables_.end();
    facts = prepared != tables_.end() ? &prepared->second : &unknown_facts();
  } else {
    auto columns = semantic::compute_source_columns(semantic::SourceContext{scope, index_, dialect_}, source);
    // Each result has its own allocation, so references returned earlier stay valid when computed_
    // grows. PIVOT and UNPIVOT results are kept here too, although they are computed again on each
    // call.
    SourceFacts& made =
        *computed_.emplace_back(std::make_unique<SourceFacts>(make_source_facts(std::move(columns), &source, dialect_)));
    if (node && node->kind() == K::Table)
      if (const semantic::IndexedTable* table = index_.find_table(node->as<ast::TableRef>()))
        if (auto prepared = tables_.find(table); prepared != tables_.end()) made.families = prepared->second.families;
    facts = &made;
  }
  if (shared) by_source_.try_emplace(key, facts);
  return *facts;
}

// Finds the one source a column without a qualifier can be assigned to, or null if that is
// undecided. Failed sources are ignored altogether.
const LevelSource* attribute_column(const std::vector<LevelSource>& sources, std::string_view column_form) {
  std::uint32_t listed = 0;
  const LevelSource* provider = nullptr;
  const LevelSource* open = nullptr;
  int open_count = 0;
  for (const LevelSource& source : sources) {
    if (source.facts->failed) continue;
    if (auto it = source.facts->column_forms.find(column_form); it != source.facts->column_forms.end()) {
      listed += it->second;
      provider = &source;
    }
    if (source.facts->unknown() || source.facts->star_form) {
      ++open_count;
      open = &source;
    }
  }
  // A single explicit listing wins even if other sources are open. With none listed, one open
  // source is taken as the provider, while two leave the column unassigned.
  if (listed == 1) return provider;
  return open_count == 1 ? open : nullptr;
}

SourceFactsCache::TableFacts prepare_table_facts(const semantic::SchemaIndex& index, DialectType dialect) {
  SourceFactsCache::TableFacts out;
  for (const auto& table : index.tables()) {
    semantic::SourceColumns columns;
    for (const std::string& name : table->column_names) columns.push_back({name});
    SourceFacts facts = make_source_facts(std::move(columns), nullptr, dialect);
    // Families are added in the same order as the columns, so index i means the same column in
    // both. Every column name needs an entry in column_types, as at() throws otherwise.
    for (const std::string& name : table->column_names) facts.families.push_back(family_of_data_type(table->column_types.at(name)));
    // The key is the table's address within this index, so lookups must use pointers from the same
    // index, which has to outlive the map.
    out.emplace(table.get(), std::move(facts));
  }
  return out;
}

}  // namespace trelvane::validation
