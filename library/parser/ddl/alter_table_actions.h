// The branches of one ALTER TABLE action that live beside the main dispatch: SET, UNSET and
// clustering actions, the column alterations, the dialect actions and the raw action texts.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "parser/core/clause_readers.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {

using AlterAction = ast::AlterTableAction;

// SET ... after the Set token (consumed here).
Result<AlterAction> parse_alter_set_action(Parser& p);
// UNSET ... after the word (consumed here).
Result<AlterAction> parse_alter_unset_action(Parser& p);
// CLUSTER BY (keys) | CLUSTER BY NONE after the word (consumed here).
Result<AlterAction> parse_alter_cluster_by_action(Parser& p);
// What follows ALTER [COLUMN] name.
Result<ast::AlterColumnAction> parse_alter_column_action(Parser& p);

// TiDB options in executable comments or written plainly; nothing when none starts here.
Result<std::optional<AlterAction>> parse_tidb_alter_action(Parser& p);
// Redshift ALTER SORTKEY, COMPOUND SORTKEY, DISTSTYLE and DISTKEY, the word at the cursor.
Result<AlterAction> parse_redshift_alter_action(Parser& p);
// Oracle's MODIFY (a NUMBER(10) DEFAULT 0 NOT NULL, b NULL) after the word, each column's
// changes as one ALTER COLUMN action each (type, default, nullability); false, with nothing
// read, where an element holds more than those.
Result<bool> parse_oracle_modify(Parser& p, std::vector<AlterAction>& actions);
// AUTO_INCREMENT = value as text.
Result<AlterAction> parse_auto_increment_action(Parser& p);

// The action's tokens as text up to the next comma outside parentheses (or the statement's end).
struct RawCapture {
  bool comma_ends = true;
  bool closing_paren_ends = false;
  bool backquoted_identifiers = false;
};
AlterAction capture_raw_action(Parser& p, std::vector<TextPiece> first, RawCapture rules);

}  // namespace trelvane::parser
