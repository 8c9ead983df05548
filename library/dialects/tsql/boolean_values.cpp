// T-SQL has no boolean values: TRUE and FALSE written as values become 1 and 0. Many records
// keep a clause's marks as boolean children (MERGE's MATCHED and BY SOURCE, COMMIT's AND NO
// CHAIN, TRY_TO_NUMBER's safety, a lock's NOWAIT, an identity's BY DEFAULT); their writers read
// the boolean, so a mark turned into a number would flip the clause. Only value children change.
#include <array>
#include <vector>

#include "core/compound_builders.h"
#include "dialects/tsql/tsql.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::dialects::tsql {
namespace {

using ast::ExprPtr;
using ast::Expression;
using ast::Kind;

using Marks = std::array<const ExprPtr*, 3>;
using MarksOf = Marks (*)(const Expression&);

// Gives the addresses of the named child slots, not their contents; places left over in the array
// stay null. R must be the record that nodes of the row's kind hold, as the node is read as R
// without a test here. The addresses are good only while that record stays where it is.
template <class R, auto... Fields>
Marks marks_of(const Expression& node) {
  const R& record = node.as<R>();
  return Marks{&(record.*Fields)...};
}

// One kind with the function that finds its mark slots. A kind without a row has no marks, so all
// its boolean children count as values.
struct MarkRow {
  Kind kind;
  MarksOf marks;
};

// The children the readers fill with a boolean mark rather than a value.
constexpr MarkRow kMarkRows[] = {
    {Kind::When, marks_of<ast::When, &ast::When::matched, &ast::When::source>},
    {Kind::Commit, marks_of<ast::Commit, &ast::Commit::chain, &ast::Commit::durability>},
    {Kind::Lock, marks_of<ast::Lock, &ast::Lock::update, &ast::Lock::key, &ast::Lock::wait>},
    {Kind::OnConflict, marks_of<ast::OnConflict, &ast::OnConflict::duplicate>},
    {Kind::ConditionalInsert, marks_of<ast::ConditionalInsert, &ast::ConditionalInsert::else_>},
    {Kind::Set, marks_of<ast::Set, &ast::Set::unset>},
    {Kind::AlterSession, marks_of<ast::AlterSession, &ast::AlterSession::unset>},
    {Kind::QueryBand, marks_of<ast::QueryBand, &ast::QueryBand::update>},
    {Kind::Install, marks_of<ast::Install, &ast::Install::force>},
    {Kind::Summarize, marks_of<ast::Summarize, &ast::Summarize::table>},
    {Kind::LockingProperty, marks_of<ast::LockingProperty, &ast::LockingProperty::override_>},
    {Kind::GeneratedAsIdentityColumnConstraint,
     marks_of<ast::GeneratedAsIdentityColumnConstraint, &ast::GeneratedAsIdentityColumnConstraint::this_,
              &ast::GeneratedAsIdentityColumnConstraint::cycle, &ast::GeneratedAsIdentityColumnConstraint::order>},
    {Kind::NotNullColumnConstraint, marks_of<ast::NotNullColumnConstraint, &ast::NotNullColumnConstraint::allow_null>},
    {Kind::UniqueColumnConstraint, marks_of<ast::UniqueColumnConstraint, &ast::UniqueColumnConstraint::nulls>},
    {Kind::PrimaryKeyColumnConstraint, marks_of<ast::PrimaryKeyColumnConstraint, &ast::PrimaryKeyColumnConstraint::desc>},
    {Kind::CollateProperty, marks_of<ast::CollateProperty, &ast::CollateProperty::default_>},
    {Kind::SortKeyProperty, marks_of<ast::SortKeyProperty, &ast::SortKeyProperty::compound>},
    {Kind::Index, marks_of<ast::Index, &ast::Index::primary, &ast::Index::amp>},
    {Kind::FileFormatProperty, marks_of<ast::FileFormatProperty, &ast::FileFormatProperty::hive_format>},
    {Kind::SerdeProperties, marks_of<ast::SerdeProperties, &ast::SerdeProperties::with_>},
    {Kind::WithSystemVersioningProperty,
     marks_of<ast::WithSystemVersioningProperty, &ast::WithSystemVersioningProperty::on,
              &ast::WithSystemVersioningProperty::with_>},
    {Kind::WithDataProperty, marks_of<ast::WithDataProperty, &ast::WithDataProperty::statistics>},
    {Kind::MergeTreeTTLAction, marks_of<ast::MergeTreeTTLAction, &ast::MergeTreeTTLAction::delete_>},
    {Kind::ToNumber, marks_of<ast::ToNumber, &ast::ToNumber::safe>},
    {Kind::Pad, marks_of<ast::Pad, &ast::Pad::is_left>},
    {Kind::Columns, marks_of<ast::Columns, &ast::Columns::unpack>},
    {Kind::TranslateCharacters, marks_of<ast::TranslateCharacters, &ast::TranslateCharacters::with_error>},
    {Kind::JSONExtract, marks_of<ast::JSONExtract, &ast::JSONExtract::variant_extract>},
    {Kind::JSONObject, marks_of<ast::JSONObject, &ast::JSONObject::unique_keys>},
    {Kind::JSONObjectAgg, marks_of<ast::JSONObjectAgg, &ast::JSONObjectAgg::unique_keys>},
    {Kind::JSONArray, marks_of<ast::JSONArray, &ast::JSONArray::strict>},
    {Kind::JSONArrayAgg, marks_of<ast::JSONArrayAgg, &ast::JSONArrayAgg::strict>},
    {Kind::JSONColumnDef, marks_of<ast::JSONColumnDef, &ast::JSONColumnDef::ordinality>},
    {Kind::OpenJSONColumnDef, marks_of<ast::OpenJSONColumnDef, &ast::OpenJSONColumnDef::as_json>},
    {Kind::Lateral, marks_of<ast::Lateral, &ast::Lateral::ordinality>},
    {Kind::Group, marks_of<ast::Group, &ast::Group::totals>},
    {Kind::XMLTable, marks_of<ast::XMLTable, &ast::XMLTable::by_ref>},
    {Kind::XMLElement, marks_of<ast::XMLElement, &ast::XMLElement::evalname>},
};

// Spreads the rows over a table with a place for each kind, null where there are no marks, so a
// lookup is one index instead of a search. It is built once, on first use. Two rows for the same
// kind would not be merged: the later one would replace the earlier, so all marks of a kind belong
// in one row.
const std::vector<MarksOf>& marks_by_kind() {
  static const std::vector<MarksOf> table = [] {
    std::vector<MarksOf> out(ast::kKindCount, nullptr);
    for (const MarkRow& row : kMarkRows) out[static_cast<std::size_t>(row.kind)] = row.marks;
    return out;
  }();
  return table;
}

// The walk (by the thread's count of walks) and whether a boolean came out in it.
struct BooleansOut {
  std::uint64_t walk = 0;
  bool out = false;
};
// Each thread keeps its own record, to match the per-thread walk counts it is compared with.
thread_local BooleansOut booleans_out;

// Compares slots by address, because a mark and a value can both be TRUE and look alike. The null
// places in `marks` never match, since a slot has an address.
bool is_mark(const Marks& marks, const ExprPtr& slot) {
  for (const ExprPtr* mark : marks)
    if (mark == &slot) return true;
  return false;
}

}  // namespace

// Changes direct children only; deeper booleans are reached when their own parent is passed in,
// and a boolean passed in as `node` itself is not changed. In SELECT TRUE the value becomes 1,
// while the `matched` mark of a MERGE's WHEN stays a boolean.
void booleans_to_numbers(Expression& node) {
  if (!traversal::kind_can_have_children(node.kind())) return;
  const MarksOf marks_of_kind = marks_by_kind()[node.index()];
  // The addresses can be taken before the loop because replacing a child writes into its slot
  // without moving the slot.
  const Marks marks = marks_of_kind ? marks_of_kind(node) : Marks{};
  // The child has to come by reference: a copy would have another address, no mark would be
  // recognized, and the replacement would be lost.
  traversal::for_each_child(node, [&](ExprPtr& child) {
    if (child && child->kind() == Kind::Boolean && !is_mark(marks, child))
      child = make_number_text(child->as<ast::BooleanLiteral>().value_ ? "1" : "0");
  });
}

bool booleans_out_in_walk() {
  const traversal::WalkCounts& counts = traversal::thread_walk_counts();
  // Outside a walk there is no record to go by, so the answer is the cautious yes.
  if (counts.open == 0) return true;
  // A new walk number means the flag belongs to an earlier walk, so it is cleared before it is
  // read.
  if (booleans_out.walk != counts.walks) booleans_out = {counts.walks, false};
  return booleans_out.out;
}

void note_boolean_out(const Expression& node) {
  // Sets the flag without looking at the walk number. The first booleans_out_in_walk call in a new
  // walk clears it, so a note made before that call is lost; ask first, then note.
  if (node.kind() == Kind::Boolean) booleans_out.out = true;
}

}  // namespace trelvane::dialects::tsql
