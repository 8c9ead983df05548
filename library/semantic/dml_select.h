// INSERT, UPDATE, DELETE and MERGE read as a SELECT: its FROM list holds the tables the
// statement reads or writes and its projections are the statement's value expressions (SET
// values, RETURNING and OUTPUT lists, conflict and MERGE clauses), with its WITH, WHERE and
// ORDER BY, so their column references resolve against the target as in a query.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::semantic {

// The SELECT of a DML statement, of copies of its parts; none for other statements.
std::optional<ast::Select> dml_as_select(const ast::Expression& statement);

// An alias node over a table becomes that table with the alias's name; anything else is
// returned as it is.
ast::ExprPtr fold_table_alias(ast::ExprPtr expression);

// The same SELECT made of the statement's own parts, lent: they go back into the statement
// when the loan ends, so nodes keep their identity and nothing is copied but the tables the
// statement holds as records.
class DmlSelectLoan {
 public:
  // None for statements that are not INSERT, UPDATE, DELETE or MERGE.
  static std::unique_ptr<DmlSelectLoan> lend(ast::Expression& statement);
  ~DmlSelectLoan();
  DmlSelectLoan(const DmlSelectLoan&) = delete;
  DmlSelectLoan& operator=(const DmlSelectLoan&) = delete;

  ast::Expression& select() noexcept { return *select_; }
  // FROM items made for this SELECT (from the statement's table records); they end with it.
  const std::vector<const ast::Expression*>& made_nodes() const noexcept { return made_; }

 private:
  using Restore = std::vector<std::function<void(ast::Select&)>>;
  DmlSelectLoan(ast::ExprPtr select, std::vector<const ast::Expression*> made, Restore restore)
      : select_(std::move(select)), made_(std::move(made)), restore_(std::move(restore)) {}
  ast::ExprPtr select_;
  std::vector<const ast::Expression*> made_;
  Restore restore_;
};

}  // namespace trelvane::semantic
