/*
 * Works out the names a query outputs and, for set operations that match columns by name, which
 * column of each input feeds each output. outputs_of walks down a query to the SELECT that names
 * it; at a set operation it asks set_operation_name_alignment, which calls outputs_of for both
 * inputs, so the two recurse into each other through nested queries. Failures travel as values in
 * the variants, and the first one met ends the work. The functions that return plain texts or
 * match forms fall back to a looser reading of the leftmost SELECT instead of reporting an error.
 */
#include "semantic/output_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/scope.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;
using Names = OutputColumns;
using NamesOrError = std::variant<Names, NameAlignedSetOpError>;

// For errors told by their text alone; the other kinds hold a column name or nothing, and
// format_set_op_alignment_error words them.
NameAlignedSetOpError message(std::string text) { return {NameAlignedSetOpError::Kind::Message, std::move(text)}; }

// Stops at an annotation with nothing inside instead of stepping to null, so a non-null node
// always gives a non-null result. Callers dereference it without a test.
const ast::Expression* skip_annotated(const ast::Expression* node) {
  while (node && node->kind() == K::Annotated && node->as<ast::Annotated>().this_) node = node->as<ast::Annotated>().this_.get();
  return node;
}

void relabel(Names& names, const std::vector<ast::Identifier>& aliases) {
  // Lists of different length are accepted: (SELECT a, b) AS t(x) gives x, b, and surplus aliases
  // are dropped. Only the name changes; the origin still points at the projection.
  for (std::size_t i = 0; i < aliases.size() && i < names.size(); ++i) names[i].name = aliases[i];
}

// The identifier a projection is output as, where it stands; null for other nodes.
const ast::Identifier* output_identifier(const ast::Expression& start) {
  // The pointer leads into the tree, so callers that outlive the tree need a copy, as
  // projection_output_identifier makes.
  const ast::Expression* node = skip_annotated(&start);
  switch (node->kind()) {
    case K::Identifier: return &node->as<ast::Identifier>();
    case K::Column: return &node->as<ast::Column>().name;
    case K::Alias: return &node->as<ast::Alias>().alias;
    default: return nullptr;
  }
}

// Hands each output's identifier and the projection it comes from to `add`, in order; the error
// when one has no name that can be known.
template <class Add>
std::optional<NameAlignedSetOpError> each_select_output(const ast::Select& select, Add add) {
  for (const ast::ExprPtr& item : select.expressions) {
    const ast::Expression* node = skip_annotated(item.get());
    // A star stands for an unknown number of columns, so no position after it could be trusted. It
    // comes either as its own node or as a column named *, the form that can carry a table
    // qualifier.
    if (node->kind() == K::Star || (node->kind() == K::Column && node->as<ast::Column>().name.name == "*"))
      return message("name-aligned set operation contains an unresolved wildcard");
    if (node->kind() == K::Aliases && !node->as<ast::Aliases>().expressions.empty()) {
      for (const ast::ExprPtr& element : node->as<ast::Aliases>().expressions) {
        const ast::Identifier* id = output_identifier(*element);
        if (!id) return message("query output alias cannot be determined statically");
        // One expression with several aliases yields several outputs, and all of them get that
        // expression as their origin. An empty alias list skips this branch and ends as an unnamed
        // output below.
        add(*id, &node->as<ast::Aliases>().this_);
      }
      continue;
    }
    const ast::Identifier* id = output_identifier(*node);
    if (!id) return message("name-aligned set operation contains an unnamed output");
    // The origin is the address of the owning pointer in the SELECT's list, valid only while that
    // list is neither resized nor destroyed. `add` has already seen the earlier outputs when a
    // later one fails, so callers drop what they gathered on error.
    add(*id, &item);
  }
  return std::nullopt;
}

NamesOrError select_output_names(const ast::Select& select) {
  Names names;
  // A lower bound only, since one item with several aliases adds more than one name.
  names.reserve(select.expressions.size());
  auto error = each_select_output(
      select, [&](const ast::Identifier& id, const ast::ExprPtr* origin) { names.push_back({id, origin}); });
  if (error) return std::move(*error);
  return names;
}

// Normalized name to position; fails on a second occurrence.
std::variant<std::unordered_map<std::string, std::size_t>, NameAlignedSetOpError> index_output_names(const Names& names,
                                                                                                     DialectType dialect) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!index.emplace(normalize_identifier_text(names[i].name, dialect), i).second)
      return NameAlignedSetOpError{NameAlignedSetOpError::Kind::DuplicateColumn, names[i].name.name};
  return index;
}

// Gives nothing when columns are matched by position. The node must be a set operation; both
// callers check its kind first.
std::optional<SetOpAlignmentMode> alignment_mode(const ast::Expression& node, DialectType dialect) {
  return visit_set_operation(node, [&](const auto& op) -> std::optional<SetOpAlignmentMode> {
  if (!op.by_name && !op.corresponding) return std::nullopt;
  // In these two dialects only UNION BY NAME aligns, and it keeps the columns of both sides; any
  // other combination counts as positional.
  if (dialect == DialectType::Snowflake || dialect == DialectType::DuckDB) {
    if (node.kind() == K::Union && op.by_name) return SetOpAlignmentMode::Full;
    return std::nullopt;
  }
  if (dialect != DialectType::BigQuery) return std::nullopt;
  auto is = [](const auto& text, std::string_view word) { return text && ascii_iequals(*text, word); };
  // The side is tested before the kind, so LEFT with OUTER is Left and not Full. OUTER alone means
  // Full, which is why that line asks for no side.
  if (is(op.side, "FULL")) return SetOpAlignmentMode::Full;
  if (is(op.side, "LEFT")) return SetOpAlignmentMode::Left;
  if (!op.side && is(op.kind, "OUTER")) return SetOpAlignmentMode::Full;
  if (is(op.kind, "INNER")) return SetOpAlignmentMode::Inner;
  // With neither side nor kind deciding, CORRESPONDING keeps the shared columns unless it is
  // strict, and BY NAME demands equal column sets.
  return op.corresponding && !op.strict ? SetOpAlignmentMode::Inner : SetOpAlignmentMode::Strict;
  });
}

}  // namespace

std::string format_set_op_alignment_error(const NameAlignedSetOpError& error) {
  switch (error.kind) {
    case NameAlignedSetOpError::Kind::Message: return error.text;
    case NameAlignedSetOpError::Kind::DuplicateColumn:
      return "duplicate output column '" + error.text + "' in name-aligned set operation";
    case NameAlignedSetOpError::Kind::ColumnSetMismatch:
      return "BY NAME requires both inputs to expose the same set of output columns";
    case NameAlignedSetOpError::Kind::MissingColumn:
      return "column '" + error.text + "' required by the name-aligned set operation is missing";
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return error.text;
}

std::optional<ast::Identifier> projection_output_identifier(const ast::Expression& start) {
  // Returns a copy, so the result does not depend on the tree staying alive.
  const ast::Identifier* id = output_identifier(start);
  return id ? std::optional(*id) : std::nullopt;
}

std::variant<std::vector<ast::Identifier>, NameAlignedSetOpError> query_output_names(const ast::Expression& query,
                                                                                     DialectType dialect) {
  if (query.kind() == K::Select) {
    // A SELECT's names are taken where they stand, without the list of outputs between.
    const auto& select = query.as<ast::Select>();
    std::vector<ast::Identifier> names;
    names.reserve(select.expressions.size());
    auto add = [&](const ast::Identifier& id, const ast::ExprPtr*) { names.push_back(id); };
    // Names gathered before the failure are discarded: the caller gets the full list or an error,
    // never a part.
    if (auto error = each_select_output(select, add)) return std::move(*error);
    return names;
  }
  NamesOrError outputs = query_outputs(query, dialect);
  if (auto* error = std::get_if<NameAlignedSetOpError>(&outputs)) return *error;
  std::vector<ast::Identifier> names;
  names.reserve(std::get<Names>(outputs).size());
  // The outputs are local and end here, so their names can be moved out.
  for (OutputColumn& column : std::get<Names>(outputs)) names.push_back(std::move(column.name));
  return names;
}

namespace {

// The outputs a name-aligned set operation gives, or its error; none for a positional one.
std::optional<NamesOrError> aligned_outputs(SetOpAlignment alignment) {
  // An error is a result as well. Returning it as a value keeps outputs_of from taking it for a
  // positional operation and reading the left branch instead.
  if (auto* error = std::get_if<NameAlignedSetOpError>(&alignment)) return std::move(*error);
  auto* columns = std::get_if<std::vector<AlignedOutputColumn>>(&alignment);
  if (!columns) return std::nullopt;
  Names names;
  // Right positions are dropped; a caller that needs them must ask for the alignment itself.
  for (AlignedOutputColumn& column : *columns) names.push_back({std::move(column.name), column.origin});
  return names;
}

NamesOrError outputs_of(const ast::Expression& start, DialectType dialect, KeptAlignments* kept) {
  // Steps that leave the names alone move `node` and loop; only those with work to do on the way
  // back recurse. A long chain of positional UNIONs nested to the left thus needs no deeper call
  // stack.
  const ast::Expression* node = &start;
  while (true) {
    switch (node->kind()) {
      case K::Select: return select_output_names(node->as<ast::Select>());
      case K::Union:
      case K::Intersect:
      case K::Except: {
        // Computing an alignment comes back into this function for both inputs, so nesting deepens
        // the stack; with_stack_growth wraps each such step. With `kept` set the alignment is
        // requested through it, else it is computed directly.
        std::optional<NamesOrError> aligned = with_stack_growth([&] {
          if (!kept) return aligned_outputs(set_operation_name_alignment(*node, dialect));
          return aligned_outputs(
              kept_set_operation_alignment(*node, dialect, [&]() -> KeptAlignments& { return *kept; }));
        });
        if (aligned) return std::move(*aligned);
        // A positional set operation takes its names from its left input: SELECT a UNION SELECT b
        // outputs a.
        node = visit_set_operation(*node, [](const auto& op) { return op.left.get(); });
        if (!node) return message("query output columns cannot be determined statically");
        continue;
      }
      case K::Subquery:
      case K::Alias:
      case K::Cte: {
        const ast::Expression* inner = node->kind() == K::Subquery ? node->as<ast::Subquery>().this_.get()
                                       : node->kind() == K::Alias  ? node->as<ast::Alias>().this_.get()
                                                                   : node->as<ast::Cte>().this_.get();
        if (!inner) return message("query output columns cannot be determined statically");
        // Recursion rather than a loop step, because the aliases apply to the finished list: inner
        // ones must be in place before outer ones override them. An error passes through
        // untouched.
        NamesOrError names = with_stack_growth([&] { return outputs_of(*inner, dialect, kept); });
        if (auto* list = std::get_if<Names>(&names)) {
          relabel(*list, node->kind() == K::Subquery ? node->as<ast::Subquery>().column_aliases.items()
                         : node->kind() == K::Alias  ? node->as<ast::Alias>().column_aliases.items()
                                                     : node->as<ast::Cte>().columns);
        }
        return names;
      }
      case K::Paren:
      case K::Annotated: {
        const ast::Expression* inner =
            node->kind() == K::Paren ? node->as<ast::Paren>().this_.get() : node->as<ast::Annotated>().this_.get();
        if (!inner) return message("query output columns cannot be determined statically");
        // Parentheses and annotations carry no column names of their own, so the walk just moves
        // inside.
        node = inner;
        continue;
      }
      default: return message("query output columns cannot be determined statically");
    }
  }
}

}  // namespace

NamesOrError query_outputs(const ast::Expression& query, DialectType dialect) {
  // Without a store for alignments, each by-name operation inside is aligned anew on every call.
  return outputs_of(query, dialect, nullptr);
}

bool aligns_by_name(const ast::Expression& node, DialectType dialect) {
  const K kind = node.kind();
  // The kind is tested first because alignment_mode expects a set operation. True says only that
  // names are used for matching; the alignment itself may still fail, for instance on a star.
  return (kind == K::Union || kind == K::Intersect || kind == K::Except) && alignment_mode(node, dialect);
}

// First settles the mode, then lists both inputs, indexes them by normalized name, and pairs
// positions. Output order comes from the ON list when there is one, otherwise from the left input.
// Any other node, or a positional operation, gives PositionalAlignment, which is not an error.
SetOpAlignment set_operation_name_alignment(const ast::Expression& node, DialectType dialect, KeptAlignments* kept) {
  const K kind = node.kind();
  if (kind != K::Union && kind != K::Intersect && kind != K::Except) return PositionalAlignment{};
  std::optional<SetOpAlignmentMode> mode = alignment_mode(node, dialect);
  if (!mode) return PositionalAlignment{};
  return visit_set_operation(node, [&](const auto& op) -> SetOpAlignment {
  // Reached only once a mode is known, so a positional operation lacking an input still comes back
  // as positional.
  if (!op.left || !op.right) return message("query output columns cannot be determined statically");
  NamesOrError left = with_stack_growth([&] { return outputs_of(*op.left, dialect, kept); });
  if (auto* error = std::get_if<NameAlignedSetOpError>(&left)) return *error;
  NamesOrError right = with_stack_growth([&] { return outputs_of(*op.right, dialect, kept); });
  if (auto* error = std::get_if<NameAlignedSetOpError>(&right)) return *error;
  const Names& l = std::get<Names>(left);
  const Names& r = std::get<Names>(right);
  // Both sides must have unique names before any pairing, even for columns the ON list leaves out;
  // a repeated name would leave its position ambiguous.
  auto left_index = index_output_names(l, dialect);
  if (auto* error = std::get_if<NameAlignedSetOpError>(&left_index)) return *error;
  auto right_index = index_output_names(r, dialect);
  if (auto* error = std::get_if<NameAlignedSetOpError>(&right_index)) return *error;
  // Index 0 is the map in the variant; the error case has already returned above.
  const auto& lm = std::get<0>(left_index);
  const auto& rm = std::get<0>(right_index);
  auto find = [&](const std::unordered_map<std::string, std::size_t>& map, const std::string& key) -> std::optional<std::size_t> {
    auto it = map.find(key);
    return it == map.end() ? std::nullopt : std::optional(it->second);
  };
  std::vector<AlignedOutputColumn> out;
  if (!op.on_columns.empty()) {
    // Repeats in the ON list are compared in normalized form too, so ON (a, A) fails wherever the
    // dialect folds both to one name.
    std::unordered_set<std::string> seen;
    for (const ast::ExprPtr& entry : op.on_columns) {
      auto id = projection_output_identifier(*entry);
      if (!id) return message("BY NAME ON columns must be statically named");
      const std::string n = normalize_identifier_text(*id, dialect);
      if (!seen.insert(n).second) return NameAlignedSetOpError{NameAlignedSetOpError::Kind::DuplicateColumn, id->name};
      auto li = find(lm, n);
      auto ri = find(rm, n);
      const NameAlignedSetOpError missing{NameAlignedSetOpError::Kind::MissingColumn, id->name};
      // Say the left gives a, b, the right b, c, and ON lists b, c. Column b is found at 1 and 0
      // and passes in every mode. Column c is only on the right: Inner drops it, Left and Strict
      // report it missing, Full keeps it.
      switch (*mode) {
        case SetOpAlignmentMode::Inner:
          // Inside the switch `continue` still belongs to the loop over ON columns, so the entry
          // is left out and the next one is tried.
          if (!li || !ri) continue;
          break;
        case SetOpAlignmentMode::Left:
          if (!li) return missing;
          break;
        case SetOpAlignmentMode::Full:
          if (!li && !ri) return missing;
          break;
        case SetOpAlignmentMode::Strict:
          if (!li || !ri) return missing;
          break;
      }
      // Every mode that gets here has found the name on at least one side. The left one wins when
      // both have it, so the output takes the left's spelling and origin, not those of the ON
      // list.
      const OutputColumn* from = li ? &l[*li] : ri ? &r[*ri] : nullptr;
      out.push_back({from ? from->name : *id, li, ri, from ? from->origin : nullptr});
    }
    return out;
  }
  switch (*mode) {
    case SetOpAlignmentMode::Strict:
      // Names are unique within each side, so every left name being on the right plus equal counts
      // means equal sets. The count alone would let a, b match a, c.
      for (const auto& [n, _] : lm)
        if (!rm.contains(n)) return NameAlignedSetOpError{NameAlignedSetOpError::Kind::ColumnSetMismatch, {}};
      if (lm.size() != rm.size()) return NameAlignedSetOpError{NameAlignedSetOpError::Kind::ColumnSetMismatch, {}};
      // Left order rules: with a, b on the left and b, a on the right, a pairs 0 with 1 and b
      // pairs 1 with 0.
      for (std::size_t i = 0; i < l.size(); ++i)
        out.push_back({l[i].name, i, find(rm, normalize_identifier_text(l[i].name, dialect)), l[i].origin});
      break;
    case SetOpAlignmentMode::Inner:
      // With a, b against b, c only b remains, paired as 1 and 0; no column in common gives an
      // empty list, not an error.
      for (std::size_t i = 0; i < l.size(); ++i)
        if (auto ri = find(rm, normalize_identifier_text(l[i].name, dialect))) out.push_back({l[i].name, i, ri, l[i].origin});
      break;
    case SetOpAlignmentMode::Left:
    case SetOpAlignmentMode::Full:
      // Every left column stays, with no right position where the name is absent there.
      for (std::size_t i = 0; i < l.size(); ++i)
        out.push_back({l[i].name, i, find(rm, normalize_identifier_text(l[i].name, dialect)), l[i].origin});
      // Full then adds the columns found only on the right, in their own order: a, b against b, c
      // gives a, b, c, where c has no left position and takes its origin from the right.
      if (*mode == SetOpAlignmentMode::Full)
        for (std::size_t i = 0; i < r.size(); ++i)
          if (!lm.contains(normalize_identifier_text(r[i].name, dialect))) out.push_back({r[i].name, std::nullopt, i, r[i].origin});
      break;
  }
  return out;
  });
}

std::vector<std::string> output_column_names(const ast::Expression& query, DialectType dialect, KeptAlignments* kept) {
  if (query.kind() == K::Select) {
    // Most queries are a SELECT: its names are read where they stand, not copied twice.
    const auto& select = query.as<ast::Select>();
    std::vector<std::string> texts;
    texts.reserve(select.expressions.size());
    auto add = [&](const ast::Identifier& id, const ast::ExprPtr*) { texts.emplace_back(id.name.view()); };
    // A star or an unnamed output makes the strict reading fail. The partial list is then thrown
    // away and the SELECT is read again by the lenient function, which cannot fail.
    if (each_select_output(select, add)) return plain_select_output_names(query);
    return texts;
  }
  NamesOrError names = outputs_of(query, dialect, kept);
  if (auto* list = std::get_if<Names>(&names)) {
    std::vector<std::string> texts;
    texts.reserve(list->size());
    for (const OutputColumn& column : *list) texts.push_back(column.name.name);
    return texts;
  }
  // After an error the names come from the leftmost SELECT as written, without the relabelling or
  // alignment that outputs_of would apply.
  return plain_select_output_names(query);
}

namespace {

// A SELECT's output names in match form, read where they stand; an output without a name (an
// expression, a star) keeps its place with an empty form, so the names after it keep theirs.
std::vector<std::string> select_output_forms(const ast::Select& select, DialectType dialect) {
  std::vector<std::string> forms;
  forms.reserve(select.expressions.size());
  auto add = [&](const ast::Identifier* id) {
    // The view may point into this local string, so the form is copied into the list before the
    // lambda returns.
    std::string storage;
    if (id) forms.emplace_back(alias_match_view(id->name, id->quoted, dialect, storage));
    else forms.emplace_back();
  };
  for (const ast::ExprPtr& item : select.expressions) {
    const ast::Expression* node = skip_annotated(item.get());
    if (node->kind() == K::Aliases && !node->as<ast::Aliases>().expressions.empty()) {
      for (const ast::ExprPtr& element : node->as<ast::Aliases>().expressions) add(output_identifier(*element));
      continue;
    }
    // A starred column would otherwise yield the name *, as output_identifier reads any column's
    // name. A star node needs no such test, since it has no identifier there.
    const bool star = node->kind() == K::Column && node->as<ast::Column>().name.name == "*";
    add(star ? nullptr : output_identifier(*node));
  }
  return forms;
}

// The SELECT whose outputs name a query's columns: the query itself, or its leftmost branch.
const ast::Select* leftmost_select(const ast::Expression& query) {
  // Follows left inputs and subqueries only; any other kind, or a missing child, ends in null.
  // Column aliases met on the way are not applied.
  const ast::Expression* node = &query;
  while (node && node->kind() != K::Select) {
    if (node->kind() == K::Union || node->kind() == K::Intersect || node->kind() == K::Except)
      node = visit_set_operation(*node, [](const auto& op) { return op.left.get(); });
    else if (node->kind() == K::Subquery)
      node = node->as<ast::Subquery>().this_.get();
    else
      return nullptr;
  }
  return node ? &node->as<ast::Select>() : nullptr;
}

}  // namespace

std::vector<std::string> output_column_forms(const ast::Expression& query, DialectType dialect) {
  if (query.kind() == K::Select) return select_output_forms(query.as<ast::Select>(), dialect);
  // Both variables of the condition live through the block, so `list` stays valid while it is
  // read. The error, if there is one, is not passed on.
  if (NamesOrError names = query_outputs(query, dialect); auto* list = std::get_if<Names>(&names)) {
    std::vector<std::string> forms;
    forms.reserve(list->size());
    for (const OutputColumn& column : *list) {
      std::string storage;
      forms.emplace_back(alias_match_view(column.name.name, column.name.quoted, dialect, storage));
    }
    return forms;
  }
  // For a subquery around SELECT a, 1 the strict reading fails on the unnamed 1; this gives the
  // form of a and then an empty one. A query without a leftmost SELECT gives an empty list.
  const ast::Select* select = leftmost_select(query);
  return select ? select_output_forms(*select, dialect) : std::vector<std::string>{};
}

// The last resort for names: never an error, but not positional either, since items without a name
// are left out. SELECT a, 1, b gives a, b. Code that needs positions uses output_column_forms.
std::vector<std::string> plain_select_output_names(const ast::Expression& query) {
  const ast::Select* select = leftmost_select(query);
  if (!select) return {};
  std::vector<std::string> names;
  for (const ast::ExprPtr& item : select->expressions) {
    switch (item->kind()) {
      case K::Identifier: names.push_back(item->as<ast::Identifier>().name); break;
      case K::Column: names.push_back(item->as<ast::Column>().name.name); break;
      case K::Alias: names.push_back(item->as<ast::Alias>().alias.name); break;
      case K::Star: names.push_back("*"); break;
      case K::Aliases:
        for (const ast::ExprPtr& element : item->as<ast::Aliases>().expressions) {
          // Takes just the first plain identifier among the aliases, so such an item adds at most
          // one name. The inner break ends this search and the one after the loop leaves the
          // switch.
          if (element->kind() != K::Identifier) continue;
          names.push_back(element->as<ast::Identifier>().name);
          break;
        }
        break;
      default: break;
    }
  }
  return names;
}

std::size_t count_tree_nodes(const ast::Expression& node) {
  // Keeps its own stack instead of recursing, so a deep tree costs heap and not call stack. The
  // root counts, so the result is at least 1.
  std::vector<const ast::Expression*> stack{&node};
  std::size_t count = 0;
  while (!stack.empty()) {
    const ast::Expression* current = stack.back();
    stack.pop_back();
    ++count;
    // Unlike a level walk, this does not stop at nested queries; their nodes count too.
    push_children(*current, stack);
  }
  return count;
}

}  // namespace trelvane::semantic
