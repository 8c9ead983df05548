// Table clauses that change no row (a data model's keys, distribution, partitioning, storage,
// a data source, property lists) and the targets that read each, as data: elsewhere CREATE
// TABLE leaves the clause out and notes its loss, so that the statement builds on the target.
#pragma once

#include "generator/core/generator.h"

namespace trelvane::gen {

// Whether CREATE TABLE writes the property for the target; one it does not is noted (an error
// at the raise level). `trailing`: the property stands after the table's body.
Result<bool> table_clause_written(Generator& g, const Expression& property, bool trailing);

}  // namespace trelvane::gen
