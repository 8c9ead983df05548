// Writers of the data-changing and utility statements, and the clause writers they share
// (RETURNING, OUTPUT, the standalone ORDER BY). The dispatcher reaches every statement and
// DDL kind through `statement_kind_writer`: one table from kind to writer.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generator/core/kind_writers.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

// ---- Kind table ----

// Adapts a writer of one payload record to the kind table's signature.
template <class Record, Status (*Write)(Generator&, const Record&)>
Status write_payload(Generator& g, const Expression& e) {
  return Write(g, e.as<Record>());
}

// The writer of a statement or DDL kind; nullptr for every other kind.
KindWriter statement_kind_writer(Kind k);
// The rows of the statement writers and of the DDL writers, in no particular order.
std::span<const KindWriterRow> statement_writer_rows();
std::span<const KindWriterRow> ddl_writer_rows();

// ---- Clause writers shared by the statements ----

// " OUTPUT cols [INTO t]", with its leading blank.
Status generate_output_clause(Generator& g, const ast::OutputClause& o);
// " RETURNING a, b", with its leading blank; nothing for an empty list.
Status write_returning_list(Generator& g, const std::vector<ExprPtr>& items);
// ORDER BY of UPDATE, DELETE and a standalone order_by node.
Status generate_order_by(Generator& g, const ast::OrderBy& o);
// A name the readers hold as one text of parts joined by "." ("My Schema".t, db.*): each part
// by the target's identifier rules, quoted when it was written quoted or is no plain word, "*"
// as it is; `upper` raises the ASCII letters of the unquoted parts. A text that is no such list
// of parts is written as one quoted name.
Status write_dotted_name_text(Generator& g, const ast::Identifier& name, bool upper = false);
// A tuple's items separated by `separator` (no parentheses), any other expression whole.
Status write_tuple_elements(Generator& g, const Expression& e, std::string_view separator = ", ");
// Values between parentheses: "(", items, ")".
Status write_parenthesized_list(Generator& g, const std::vector<ExprPtr>& items);
// A blank and the child, or nothing when the child is absent.
Status write_space_child(Generator& g, const ExprPtr& e);

// Property items separated by ", ": an equality as left=right, anything else whole.
Status write_property_items(Generator& g, const std::vector<ExprPtr>& items);
Status write_property_item(Generator& g, const Expression& item);
// KEYWORD (items), the items by the property-item rule.
Status write_property_list_clause(Generator& g, std::string_view keyword, const std::vector<ExprPtr>& items);
// OPTIONS (items).
Status generate_options_clause(Generator& g, const std::vector<ExprPtr>& items);

// ---- Vertica ----
Status generate_vertica_segmentation(Generator& g, const ast::VerticaPhysical& p);

}  // namespace trelvane::gen
