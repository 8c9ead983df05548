// The entry operations of lineage: a column's tree by name or position, and the tables it reads.
#include <unordered_set>

#include "lineage/context.h"
#include "traversal/walks.h"

namespace trelvane::lineage {

// Builds lineage results in stages: a statement is prepared, its scopes are flattened into a fresh
// context, and a target column is traced to a root node. The four build functions differ in target
// and schema and share one helper, while callers that trace several columns take a tree with a
// null root and trace on its context. The nodes live in the context's arena and point into the
// prepared statement, so a tree is moved as a whole. The last two functions walk a finished graph
// with an explicit stack and visit a shared node once.
LineageTree::LineageTree() = default;
LineageTree::LineageTree(LineageTree&&) noexcept = default;
LineageTree& LineageTree::operator=(LineageTree&&) noexcept = default;
// Defined here because the header only declares LineageContext, and unique_ptr needs the complete
// type to delete it.
LineageTree::~LineageTree() = default;

// The enum value is the index, so the texts must keep the order of SetOperator: Except is 2 and
// gives "except".
std::string_view set_operator_text(SetOperator op) noexcept {
  static constexpr std::string_view kTexts[] = {"union", "intersect", "except"};
  return kTexts[static_cast<std::size_t>(op)];
}

Result<LineageTree> prepare_lineage_tree(const ast::Expression& statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect) {
  return prepare_lineage_tree(statement, schema, dialect, NodeTypes::Annotated);
}

Result<LineageTree> prepare_lineage_tree(const ast::Expression& statement, const optimizer::SchemaIndexLookup* schema,
                                         std::optional<DialectType> dialect, NodeTypes types, bool lambda_free) {
  return lineage_tree_of(prepare_lineage_statement(statement, schema, dialect, types, lambda_free), dialect);
}

Result<LineageTree> lineage_tree_of(Result<PreparedStatement> prepared, std::optional<DialectType> dialect,
                                    bool expression_subqueries) {
  if (!prepared) return std::move(prepared).failure();
  LineageTree tree;
  // The statement moves in before scoping, since the scopes are built over its query.
  tree.statement = std::move(*prepared);
  rescope_lineage_tree(tree, dialect.value_or(DialectType::Generic), expression_subqueries);
  return tree;
}

// Every node traced earlier dies with the old context, so pointers a caller kept from it must not
// be used afterwards.
void rescope_lineage_tree(LineageTree& tree, DialectType dialect, bool expression_subqueries) {
  // The old context goes first, handing the thread's kept arena buffer back to the new one.
  tree.context.reset();
  tree.root = nullptr;
  tree.context = new_context(dialect, false);
  // With false, an empty subquery list proves nothing, and reads of base-table columns walk the
  // projection itself to look for nested queries.
  tree.context->subqueries_scoped = expression_subqueries;
  tree.context->root =
      flatten_scope_tree(*tree.context, semantic::build_scope(*tree.statement.query, expression_subqueries));
}

namespace {

Result<LineageTree> build_lineage_for(const ColumnTarget& target, const ast::Expression& statement,
                                      const optimizer::SchemaIndexLookup* schema, DialectType dialect, bool lambda_free) {
  // Generic becomes "none given", which lets qualification take the schema's dialect; the context
  // itself still gets Generic.
  const auto given = dialect == DialectType::Generic ? std::nullopt : std::optional<DialectType>(dialect);
  auto tree = prepare_lineage_tree(statement, schema, given, NodeTypes::Annotated, lambda_free);
  if (!tree) return tree;
  auto root = trace_output_column(*tree->context, target);
  if (!root) return std::move(root).failure();
  tree->root = *root;
  return tree;
}

}  // namespace

Result<LineageTree> build_lineage(std::string_view column, const ast::Expression& statement, DialectType dialect,
                                  bool lambda_free) {
  return build_lineage_for(ColumnTarget{std::string(column)}, statement, nullptr, dialect, lambda_free);
}

Result<LineageTree> build_lineage_at(std::uint64_t ordinal, const ast::Expression& statement, DialectType dialect,
                                     bool lambda_free) {
  // Ordinals count from zero: 0 is the first output column.
  return build_lineage_for(ColumnTarget{ordinal}, statement, nullptr, dialect, lambda_free);
}

Result<LineageTree> build_lineage_with_schema(std::string_view column, const ast::Expression& statement,
                                              const optimizer::SchemaIndexLookup& schema, DialectType dialect,
                                              bool lambda_free) {
  return build_lineage_for(ColumnTarget{std::string(column)}, statement, &schema, dialect, lambda_free);
}

Result<LineageTree> build_lineage_at_with_schema(std::uint64_t ordinal, const ast::Expression& statement,
                                                 const optimizer::SchemaIndexLookup& schema, DialectType dialect,
                                                 bool lambda_free) {
  return build_lineage_for(ColumnTarget{ordinal}, statement, &schema, dialect, lambda_free);
}

// Only the roots of written trees are remembered, so a query nested in another counts again: a
// 10-node union whose 4-node branch is also a step's source costs 14.
Result<void> charge_written_nodes(const LineageNode& root) {
  constexpr std::size_t budget = kMaxLineageSteps;
  std::vector<const LineageNode*> stack{&root};
  std::unordered_set<const LineageNode*> seen;
  std::unordered_set<const ast::Expression*> written;
  std::size_t steps = 0;
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!seen.insert(node).second) continue;
    for (const ast::Expression* expression : {node->expression, node->source}) {
      if (!expression || !written.insert(expression).second) continue;
      traversal::PreOrderWalk walk(*expression);
      // Exactly the budget still passes; the next tree node stops the walk at once.
      for (const ast::Expression* at = walk.next(); at; at = walk.next())
        if (++steps > budget) return std::unexpected(ErrorHandle(step_budget_error(budget)));
    }
    stack.insert(stack.end(), node->downstream.begin(), node->downstream.end());
  }
  return {};
}

// Adds to `out` without clearing it, so one set can gather several roots. Tables of the same bare
// name in different schemas become one entry.
void collect_source_tables(const LineageNode& root, std::set<std::string>& out) {
  std::vector<const LineageNode*> stack{&root};
  std::set<const LineageNode*> seen;  // shared nodes are read once
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!seen.insert(node).second) continue;
    if (node->source && node->source->kind() == ast::Kind::Table)
      out.insert(node->source->as<ast::TableRef>().name.name);
    for (auto it = node->downstream.rbegin(); it != node->downstream.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace trelvane::lineage
