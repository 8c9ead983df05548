/*
 * Converts the conflict clause of an INSERT between MySQL's ON DUPLICATE KEY UPDATE and ON
 * CONFLICT, and completes ON CONFLICT for PostgreSQL. Each public rewrite finds the INSERT through
 * `upsert_of`, rewrites the assigned values on a tree walk and consults the table's unique keys,
 * which `declared_keys` collects from CREATE TABLE statements. A clause with no equivalent is
 * reported through a note rather than an error; errors come from the walks alone. Assignments are
 * handled in written order, since MySQL applies them one after another.
 */
#include "transforms/upsert_forms.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/expression_walk.h"
#include "dialects/transform_notes.h"
#include "traversal/walks.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// These texts are what `note_unsupported` receives. They are literals, so a result can carry a
// view of one without owning it.
constexpr std::string_view kDuplicateKeyUpdate = "INSERT ... ON DUPLICATE KEY UPDATE";
constexpr std::string_view kKeysUnknown = "ON DUPLICATE KEY UPDATE of a table whose unique keys are not known";
constexpr std::string_view kSeveralKeys = "ON DUPLICATE KEY UPDATE of a table with several unique keys";
// MySQL sets the columns one after another, where ON CONFLICT reads every value from the row before.
constexpr std::string_view kReadAfterSet = "ON DUPLICATE KEY UPDATE of a value that reads a column set before it";

std::vector<std::string> names_of(const std::vector<Identifier>& columns) {
  std::vector<std::string> names;
  for (const Identifier& column : columns) names.emplace_back(column.name.view());
  return names;
}

// An index over an expression is left out, as its key is not a list of columns.
void add_constraint_keys(const TableConstraint& constraint, std::vector<std::vector<std::string>>& keys) {
  if (const auto* primary = std::get_if<TableConstraint::PrimaryKey>(&constraint.v))
    keys.push_back(names_of(primary->columns));
  else if (const auto* unique = std::get_if<TableConstraint::Unique>(&constraint.v))
    keys.push_back(names_of(unique->columns));
  else if (const auto* index = std::get_if<TableConstraint::Index>(&constraint.v);
           index && index->kind && ascii_iequals(*index->kind, "UNIQUE") && !index->expression)
    keys.push_back(names_of(index->columns));
}

bool same_name(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

// Searches backwards so that the latest declaration of a table wins. A table without a schema
// matches only a declaration without one: t does not find s.t. The result points into `declared`.
const DeclaredKeys* keys_of_table(std::span<const DeclaredKeys> declared, const TableRef& table) {
  const std::string_view schema = table.schema ? table.schema->name.view() : std::string_view{};
  for (auto it = declared.rbegin(); it != declared.rend(); ++it)
    if (same_name(it->table, table.name.name.view()) && same_name(it->schema, schema)) return &*it;
  return nullptr;
}

// The column an assignment sets: b, or t.b of the inserted table.
std::optional<std::string> assigned_column(const Expression& target, const std::string& table) {
  if (target.kind() == Kind::Identifier) {
    const std::string_view name = target.as<Identifier>().name.view();
    // An identifier may hold a dotted name, split at its last dot: t.b gives table t and column b,
    // while s.t.b gives s.t, which does not match t, and so no column.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    if (!same_name(name.substr(0, dot), table)) return std::nullopt;
    return std::string(name.substr(dot + 1));
  }
  if (target.kind() != Kind::Column) return std::nullopt;
  const Column& column = target.as<Column>();
  if (column.table && !same_name(column.table->name.view(), table)) return std::nullopt;
  return std::string(column.name.name.view());
}

// Holds references to the caller's locals, so it must not outlive the assignment being converted.
// `reads_assigned` is how the walk reports back.
struct ValueNames {
  const std::string& table;
  const Identifier* source_alias;
  const std::vector<std::string>& assigned;
  bool reads_assigned = false;
};

// VALUES(b) and the row alias's v.b are the offered row's EXCLUDED.b.
Result<ExprPtr> offered_as_excluded(ExprPtr node, const ValueNames& names) {
  if (is_function_named(*node, "VALUES")) {
    const auto& args = node->as<Function>().args;
    if (args.size() == 1 && args[0]->kind() == Kind::Column && !args[0]->as<Column>().table)
      return make_qualified_column("EXCLUDED", args[0]->as<Column>().name.name);
    // VALUES over anything but one bare column is not a reference to the offered row and stays as
    // it is.
    return node;
  }
  if (node->kind() != Kind::Column) return node;
  const Column& column = node->as<Column>();
  if (column.table && names.source_alias && same_name(column.table->name, names.source_alias->name))
    return make_qualified_column("EXCLUDED", column.name.name);
  return node;
}

// A bare b is the stored row's t.b, which MySQL has set already when an earlier assignment set b.
Result<ExprPtr> stored_as_qualified(ExprPtr node, ValueNames& names) {
  // Has to run after `offered_as_excluded`: by then offered columns carry the table EXCLUDED and
  // are passed over here. Run first, it would turn VALUES(b) into VALUES(t.b), which the other
  // rewrite does not recognise.
  if (node->kind() != Kind::Column) return node;
  Column& column = node->as<Column>();
  if (column.table && !same_name(column.table->name, names.table)) return node;
  // Tested for bare and t-qualified columns alike, since both read the stored row.
  if (std::ranges::any_of(names.assigned, [&](const std::string& a) { return same_name(a, column.name.name); }))
    names.reads_assigned = true;
  if (!column.table) column.table = make_identifier(names.table);
  return node;
}

// The clause's ON CONFLICT node, or what has no such form (a null node with the note).
struct Converted {
  // Null exactly when `unkept` gives the reason.
  ExprPtr conflict;
  std::string_view unkept;
};

// Builds the DO UPDATE action and leaves the conflict target to the caller. For table t, n = n +
// VALUES(n) becomes n = t.n + EXCLUDED.n. The first assignment that cannot be kept ends the
// conversion for the whole clause.
Result<Converted> on_conflict_of(const OnConflict& duplicate, const Insert& insert) {
  const std::string table(insert.table.name.name.view());
  std::vector<std::string> assigned;
  std::vector<ExprPtr> assignments;
  for (const ExprPtr& item : duplicate.expressions) {
    const auto column = item->kind() == Kind::Eq ? assigned_column(*item->as<BinaryOp>().left, table) : std::nullopt;
    if (!column) return Converted{nullptr, kDuplicateKeyUpdate};
    const Expression& right = *item->as<BinaryOp>().right;
    // A subquery's bare names are its own tables' columns.
    if (traversal::tree_may_hold(right, KindSet{Kind::Select, Kind::Subquery})) return Converted{nullptr, kDuplicateKeyUpdate};
    ValueNames names{table, insert.source_alias ? &*insert.source_alias : nullptr, assigned};
    // Works on a copy, so the original clause is still whole if a later assignment makes the
    // caller keep it.
    auto offered = dialects::walk_expressions(copy_node(right),
                                              [&](ExprPtr n) { return offered_as_excluded(std::move(n), names); });
    if (!offered) return std::unexpected(std::move(offered.error()));
    auto value = dialects::walk_expressions(std::move(*offered),
                                            [&](ExprPtr n) { return stored_as_qualified(std::move(n), names); });
    if (!value) return std::unexpected(std::move(value.error()));
    if (names.reads_assigned) return Converted{nullptr, kReadAfterSet};
    // The column is written without its table, even for t.b, because PostgreSQL takes no table
    // name on the left of SET.
    assignments.push_back(make_binary(Kind::Eq, make_node(Kind::Identifier, make_identifier(*column)), std::move(*value)));
    // Added only after its own value was checked: a = a + 1 is fine by itself, but a following b =
    // a reads a column already set.
    assigned.push_back(*column);
  }
  if (assignments.empty()) return Converted{nullptr, kDuplicateKeyUpdate};
  Tuple set;
  set.expressions = std::move(assignments);
  OnConflict conflict;
  conflict.action = make_node(Kind::Tuple, std::move(set));
  return Converted{make_node(Kind::OnConflict, std::move(conflict)), {}};
}

// Gives the tuple form in which `conflict_keys` holds its columns.
ExprPtr key_columns(const std::vector<std::string>& key) {
  Tuple columns;
  for (const std::string& name : key) columns.expressions.push_back(make_column(name));
  return make_node(Kind::Tuple, std::move(columns));
}

// ---- ON CONFLICT as ON DUPLICATE KEY UPDATE ----

constexpr std::string_view kConflictWhere = "ON CONFLICT ... DO UPDATE ... WHERE";
// The first three reasons make the caller drop the clause. The two about unique keys and the one
// about INSERT IGNORE accompany a conversion that still takes place.
constexpr std::string_view kConflictIndex = "ON CONFLICT of a named constraint, an index expression or a partial index";
constexpr std::string_view kConflictUpdate = "ON CONFLICT ... DO UPDATE of a value MySQL reads otherwise";
constexpr std::string_view kConflictReadAfterSet = "ON CONFLICT ... DO UPDATE of a value that reads a column set before it";
constexpr std::string_view kConflictKeysUnknown = "ON CONFLICT of a table whose unique keys are not known";
constexpr std::string_view kConflictOtherKeys = "ON CONFLICT of a table with other unique keys";
constexpr std::string_view kNothingAsIgnore = "ON CONFLICT DO NOTHING as INSERT IGNORE, which skips rows that fail otherwise too,";

bool is_excluded(const Identifier& table) { return same_name(table.name.view(), "EXCLUDED"); }

// The names the inserted table's stored row goes by: its name, and the alias it was given.
struct StoredNames {
  // Like `ValueNames`, this refers to the caller's locals and lives for one assignment.
  const std::string& table;
  const Identifier* alias;
  const std::vector<std::string>& assigned;
  bool reads_assigned = false;
};

// EXCLUDED.b is the offered row's VALUES(b); b and a.b of the table's alias are the stored row's
// t.b, which names it apart from a column of the same name a SELECT inserts.
Result<ExprPtr> offered_as_values(ExprPtr node, StoredNames& names) {
  if (node->kind() != Kind::Column) return node;
  Column& column = node->as<Column>();
  // Handled before the stored-row test below, so an offered value never counts as reading a column
  // set earlier.
  if (column.table && is_excluded(*column.table)) {
    std::vector<ExprPtr> args;
    args.push_back(make_column(std::string(column.name.name.view())));
    ExprPtr values = make_function_expr("VALUES", std::move(args));
    values->as<Function>().source_dialect = DialectType::MySQL;
    return values;
  }
  // The alias is replaced by the table's name because the caller removes the alias from the
  // INSERT.
  if (!column.table || (names.alias && same_name(column.table->name.view(), names.alias->name.view())))
    column.table = make_identifier(names.table);
  // Columns of other tables are left alone and do not count as reads of the stored row.
  if (!same_name(column.table->name.view(), names.table)) return node;
  if (std::ranges::any_of(names.assigned, [&](const std::string& a) { return same_name(a, column.name.name.view()); }))
    names.reads_assigned = true;
  return node;
}

// The assignments of DO UPDATE SET in MySQL's words, or why there are none.
struct Assignments {
  std::vector<ExprPtr> items;
  std::string_view unkept;
};

// The counterpart of `on_conflict_of`: n = t.n + EXCLUDED.n becomes n = t.n + VALUES(n). Values
// are copied before the walk, and one unsuitable assignment gives up the whole list.
Result<Assignments> duplicate_key_assignments(const Expression& action, const Insert& insert) {
  const std::string table(insert.table.name.name.view());
  std::vector<std::string> assigned;
  Assignments out;
  for (const ExprPtr& item : action.as<Tuple>().expressions) {
    const auto column = item->kind() == Kind::Eq ? assigned_column(*item->as<BinaryOp>().left, table) : std::nullopt;
    const Expression* right = column ? item->as<BinaryOp>().right.get() : nullptr;
    if (!right || traversal::tree_may_hold(*right, KindSet{Kind::Select, Kind::Subquery}))
      return Assignments{{}, kConflictUpdate};
    StoredNames names{table, insert.alias ? &*insert.alias : nullptr, assigned};
    auto value = dialects::walk_expressions(copy_node(*right), [&](ExprPtr n) { return offered_as_values(std::move(n), names); });
    if (!value) return std::unexpected(std::move(value.error()));
    // With a stored a of 1, SET a = a + 1, b = a leaves b at 1 under ON CONFLICT, which reads the
    // old row, but at 2 in MySQL, which has set a by then.
    if (names.reads_assigned) return Assignments{{}, kConflictReadAfterSet};
    out.items.push_back(make_binary(Kind::Eq, make_node(Kind::Identifier, make_identifier(*column)), std::move(*value)));
    assigned.push_back(*column);
  }
  if (out.items.empty()) out.unkept = kConflictUpdate;
  return out;
}

// The conflict target's columns; none where an item is no plain column.
std::optional<std::vector<std::string>> conflict_columns(const OnConflict& conflict) {
  // An empty list means the clause states no target, which differs from no result: ON CONFLICT
  // (lower(a)) gives none.
  std::vector<std::string> names;
  if (!conflict.conflict_keys) return names;
  for (const ExprPtr& key : conflict.conflict_keys->as<Tuple>().expressions) {
    if (key->kind() != Kind::Column || key->as<Column>().table) return std::nullopt;
    names.emplace_back(key->as<Column>().name.name.view());
  }
  return names;
}

// Takes copies because it folds case and sorts them in place. Column order does not matter to
// which rows clash, so (B, a) equals (a, b).
bool same_columns(std::vector<std::string> a, std::vector<std::string> b) {
  auto folded = [](std::vector<std::string>& names) {
    for (std::string& name : names) name = ascii_lowercase(name);
    std::ranges::sort(names);
  };
  folded(a);
  folded(b);
  return a == b;
}

// What MySQL's clash with any unique key may do otherwise than a clash with the conflict target.
std::string_view conflict_target_note(const std::optional<std::vector<std::string>>& target, const DeclaredKeys* keys) {
  // Without a target ON CONFLICT reacts to a clash with any unique key, just as MySQL does, so
  // this needs no note and is settled before asking whether the keys are known.
  if (target && target->empty()) return {};
  if (!keys) return kConflictKeysUnknown;
  // The meaning is the same only when the target is the table's one key. With keys (id) and
  // (email), a target of (id) gets the note, because MySQL would also update on a clash of email.
  return target && keys->keys.size() == 1 && same_columns(*target, keys->keys.front()) ? std::string_view{}
                                                                                      : kConflictOtherKeys;
}

// The column DO NOTHING sets to itself: the conflict target's first, the first one inserted or
// the table's first key column.
std::optional<std::string> column_set_to_itself(const std::vector<std::string>& target, const Insert& insert,
                                                const DeclaredKeys* keys) {
  // Any existing column would do, since assigning it to itself changes nothing. With no target, no
  // column list and no declared key there is no name to use, and the caller turns to INSERT
  // IGNORE.
  if (!target.empty()) return target.front();
  if (!insert.columns.empty()) return std::string(insert.columns.front().name.view());
  if (keys && !keys->keys.empty() && !keys->keys.front().empty()) return keys->keys.front().front();
  return std::nullopt;
}

// The `duplicate` field is what tells MySQL's clause from ON CONFLICT in the shared node, and
// `upsert_of` tests it.
ExprPtr duplicate_key_update(std::vector<ExprPtr> assignments) {
  OnConflict duplicate;
  duplicate.duplicate = make_boolean(true);
  duplicate.expressions = std::move(assignments);
  return make_node(Kind::OnConflict, std::move(duplicate));
}

// The INSERT a statement is (under the comments written after it) where its conflict clause is
// MySQL's ON DUPLICATE KEY UPDATE (`duplicate`) or ON CONFLICT; none otherwise.
Insert* upsert_of(Expression& statement, bool duplicate) {
  // The result points into the statement, so changes through it take effect under any annotations,
  // which stay in place.
  Expression* node = &statement;
  while (node->kind() == Kind::Annotated && node->as<Annotated>().this_) node = node->as<Annotated>().this_.get();
  if (node->kind() != Kind::Insert) return nullptr;
  const Expression* clause = node->as<Insert>().on_conflict.get();
  const bool found = clause && clause->kind() == Kind::OnConflict &&
                     static_cast<bool>(clause->as<OnConflict>().duplicate) == duplicate;
  return found ? &node->as<Insert>() : nullptr;
}

}  // namespace

// Each column marked PRIMARY KEY or UNIQUE is a key of its own, while a table constraint gives one
// key over all its columns: a PRIMARY KEY with UNIQUE (a, b) yields {a} and {a, b}. A table
// without a schema is recorded with an empty one, as `keys_of_table` expects.
std::optional<DeclaredKeys> declared_keys(const Expression& statement) {
  if (statement.kind() != Kind::CreateTable) return std::nullopt;
  const CreateTable& create = statement.as<CreateTable>();
  DeclaredKeys declared{create.name.schema ? create.name.schema->name : "", create.name.name.name, {}};
  for (const ColumnDef& column : create.columns)
    if (column.primary_key || column.unique) declared.keys.push_back({column.name.name});
  for (const TableConstraint& constraint : create.constraints) add_constraint_keys(constraint, declared.keys);
  return declared;
}

// Replaces MySQL's clause only when the assignments convert and any conflict target to be named is
// certain. Otherwise it adds a note and returns the statement with its clause as it was.
Result<ExprPtr> duplicate_key_update_as_on_conflict(ExprPtr statement, std::span<const DeclaredKeys> declared,
                                                    ConflictTarget target) {
  Insert* found = upsert_of(*statement, true);
  if (!found) return statement;
  Insert& insert = *found;
  auto converted = on_conflict_of(insert.on_conflict->as<OnConflict>(), insert);
  if (!converted) return std::unexpected(std::move(converted.error()));
  const DeclaredKeys* keys = keys_of_table(declared, insert.table);
  // MySQL's clause fires on a clash with any unique key: one conflict target says the same
  // only where the table has that one key.
  const bool named = target == ConflictTarget::Named || (target == ConflictTarget::SoleKey && keys);
  if (!converted->conflict || (named && !(keys && keys->keys.size() == 1))) {
    // A reason from the assignments takes precedence over one about the keys.
    dialects::note_unsupported(!converted->conflict ? converted->unkept : keys ? kSeveralKeys : kKeysUnknown);
    return statement;
  }
  if (named) converted->conflict->as<OnConflict>().conflict_keys = key_columns(keys->keys.front());
  // The new node shares nothing with the old clause, whose values were copied, so replacing it
  // here is fine. The row alias goes too, since its columns are now written as EXCLUDED.
  insert.on_conflict = std::move(converted->conflict);
  insert.source_alias.reset();
  return statement;
}

// Decides first whether the clause can be kept, then builds the assignments, and changes the
// INSERT last. `conflict` and `target` are read from the old clause, which is destroyed when
// `on_conflict` is assigned, so nothing may use `conflict` after that.
Result<ExprPtr> on_conflict_as_duplicate_key_update(ExprPtr statement, std::span<const DeclaredKeys> declared) {
  Insert* found = upsert_of(*statement, false);
  if (!found) return statement;
  Insert& insert = *found;
  const OnConflict& conflict = insert.on_conflict->as<OnConflict>();
  const auto target = conflict_columns(conflict);
  // Reasons are ranked: a WHERE is reported ahead of an unsuitable target. An empty `unkept`
  // guarantees that `target` holds a value, which the dereference below relies on.
  std::string_view unkept = conflict.where_                                          ? kConflictWhere
                            : conflict.constraint || conflict.index_predicate || !target ? kConflictIndex
                                                                                       : std::string_view{};
  const DeclaredKeys* keys = keys_of_table(declared, insert.table);
  std::vector<ExprPtr> assignments;
  const bool nothing = conflict.action && conflict.action->kind() == Kind::Identifier &&
                       same_name(conflict.action->as<Identifier>().name.view(), "NOTHING");
  if (unkept.empty() && nothing) {
    // DO NOTHING on t (id) becomes id = t.id, an update that leaves the row as it was. If no
    // column is found, `assignments` stays empty and INSERT IGNORE is used below.
    if (auto column = column_set_to_itself(*target, insert, keys))
      assignments.push_back(make_binary(Kind::Eq, make_node(Kind::Identifier, make_identifier(*column)),
                                        make_qualified_column(std::string(insert.table.name.name.view()), *column)));
  } else if (unkept.empty() && conflict.action && conflict.action->kind() == Kind::Tuple) {
    auto converted = duplicate_key_assignments(*conflict.action, insert);
    if (!converted) return std::unexpected(std::move(converted.error()));
    unkept = converted->unkept;
    assignments = std::move(converted->items);
  } else if (unkept.empty()) {
    unkept = kConflictUpdate;
  }
  if (!unkept.empty()) {
    // MySQL's INSERT inserts every row, those the clause would have skipped or updated too.
    dialects::note_unsupported(unkept);
    insert.on_conflict = nullptr;
    return statement;
  }
  // Only a note: the clause is still converted when other keys may clash or the keys are unknown.
  if (const std::string_view other = conflict_target_note(target, keys); !other.empty()) dialects::note_unsupported(other);
  // Can be empty only for DO NOTHING, because an empty DO UPDATE list has set `unkept` and
  // returned above.
  if (assignments.empty()) {
    dialects::note_unsupported(kNothingAsIgnore);
    insert.ignore = true;
    insert.on_conflict = nullptr;
  } else {
    insert.on_conflict = duplicate_key_update(std::move(assignments));
  }
  // The values now use the table's own name, so the alias is no longer needed.
  insert.alias.reset();
  return statement;
}

// Keeps the ON CONFLICT form and changes DO UPDATE alone; DO NOTHING needs neither qualified
// columns nor a target and is returned untouched.
Result<ExprPtr> on_conflict_for_postgres(ExprPtr statement, std::span<const DeclaredKeys> declared) {
  Insert* found = upsert_of(*statement, false);
  if (!found) return statement;
  Insert& insert = *found;
  OnConflict& conflict = insert.on_conflict->as<OnConflict>();
  if (!conflict.action || conflict.action->kind() != Kind::Tuple) return statement;
  // In PostgreSQL an alias hides the table's name, so the stored row must go by the alias if there
  // is one: for INSERT INTO t AS s, n = n + 1 becomes n = s.n + 1.
  const std::string stored(insert.alias ? insert.alias->name.view() : insert.table.name.name.view());
  auto qualified = [&](ExprPtr node) -> Result<ExprPtr> {
    // A bare column in DO UPDATE is ambiguous to PostgreSQL, which sees both the stored row and
    // EXCLUDED. Columns that already name a table are left alone.
    if (node->kind() == Kind::Column && !node->as<Column>().table) node->as<Column>().table = make_identifier(stored);
    return node;
  };
  for (ExprPtr& item : conflict.action->as<Tuple>().expressions) {
    if (item->kind() != Kind::Eq || !item->as<BinaryOp>().right) continue;
    ExprPtr& value = item->as<BinaryOp>().right;
    // A subquery's bare names are its own tables' columns.
    if (traversal::tree_may_hold(*value, KindSet{Kind::Select, Kind::Subquery})) continue;
    // The value is moved out for the walk and put back afterwards; on failure the error is
    // returned and the partly moved statement is discarded.
    auto done = dialects::walk_expressions(std::move(value), qualified);
    if (!done) return std::unexpected(std::move(done.error()));
    value = std::move(*done);
  }
  // The WHERE of DO UPDATE sees the same two rows, so it gets the same treatment, again except
  // where it holds a subquery.
  if (conflict.where_ && !traversal::tree_may_hold(*conflict.where_, KindSet{Kind::Select, Kind::Subquery})) {
    auto done = dialects::walk_expressions(std::move(conflict.where_), qualified);
    if (!done) return std::unexpected(std::move(done.error()));
    conflict.where_ = std::move(*done);
  }
  // PostgreSQL demands a conflict target for DO UPDATE. One that is stated is kept; a missing one
  // is filled in only when the table is declared with a single key, such as (id), and is otherwise
  // left out with a note.
  if (conflict.conflict_keys || conflict.constraint) return statement;
  const DeclaredKeys* keys = keys_of_table(declared, insert.table);
  if (keys && keys->keys.size() == 1) conflict.conflict_keys = key_columns(keys->keys.front());
  else dialects::note_unsupported(keys ? kConflictOtherKeys : kConflictKeysUnknown);
  return statement;
}

}  // namespace trelvane::transforms
