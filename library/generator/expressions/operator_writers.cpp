// Infix operators with the one parenthesis rule, AND/OR chains, LIKE, prefix operators,
// concatenation and the predicates (IN, BETWEEN, IS NULL, EXISTS, ANY/ALL, ...).
#include <array>
#include <vector>

#include "core/bitwise_levels.h"
#include "core/caret_dialects.h"
#include "core/kind_set.h"
#include "generator/core/text_util.h"
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

PrecedenceClass operand_class(Kind k) {
  switch (k) {
    case Kind::Or: return PrecedenceClass::Or;
    case Kind::Xor: return PrecedenceClass::Xor;
    case Kind::And: return PrecedenceClass::And;
    case Kind::Add: return PrecedenceClass::Add;
    case Kind::Sub: return PrecedenceClass::Sub;
    case Kind::Mul: return PrecedenceClass::Mul;
    case Kind::Div: return PrecedenceClass::Div;
    case Kind::Mod: return PrecedenceClass::Mod;
    default: return PrecedenceClass::None;
  }
}

int level(PrecedenceClass c) {
  switch (c) {
    case PrecedenceClass::Or: return 1;
    case PrecedenceClass::Xor: return 2;
    case PrecedenceClass::And: return 3;
    case PrecedenceClass::Add: case PrecedenceClass::Sub: return 4;
    case PrecedenceClass::Mul: case PrecedenceClass::Div: case PrecedenceClass::Mod: return 5;
    case PrecedenceClass::None: return 0;
  }
  return 0;
}

bool is_arithmetic(PrecedenceClass c) { return c >= PrecedenceClass::Add && c <= PrecedenceClass::Mod; }

// An operator made of letters follows the keyword case; symbols are written as given. The
// blanks asked for around it go out with it, in one piece.
void write_operator_text(Generator& g, std::string_view text, bool blank_before, bool blank_after) {
  bool word = !text.empty();
  for (char c : text) word = word && (ascii_alpha(c) || static_cast<unsigned char>(c) >= 0x80);
  const auto write_piece = [&](std::string_view piece) { word ? g.write_keyword(piece) : g.write(piece); };
  std::array<char, 16> room;
  if (text.size() + 2 > room.size()) {
    if (blank_before) g.write_space();
    write_piece(text);
    if (blank_after) g.write_space();
    return;
  }
  std::size_t n = 0;
  if (blank_before) room[n++] = ' ';
  n += text.copy(room.data() + n, text.size());
  if (blank_after) room[n++] = ' ';
  write_piece(std::string_view(room.data(), n));
}

bool breaks_connective_line(const Generator& g, std::string_view text) {
  return g.pretty() && g.target_is(D::Snowflake) && (text == "AND" || text == "OR");
}

bool nests_as_left_operand(Kind k) {
  switch (k) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: case Kind::Concat:
      return true;
    default:
      return false;
  }
}

bool connective(PrecedenceClass c) { return c == PrecedenceClass::Or || c == PrecedenceClass::Xor || c == PrecedenceClass::And; }

// NOT a LIKE b where the target reads no infix NOT LIKE.
bool writes_prefix_not_like(const Generator& g) {
  return g.target_in(dialects({D::TSQL, D::ClickHouse, D::Fabric, D::DataFusion}));
}

// SQLite reads x NOT IN (...) as NOT over IN, which it writes with the NOT in front.
bool writes_prefix_not_in(const Generator& g, const ast::In& in) {
  return in.not_ && (g.target_generic() || g.target_is(D::SQLite)) && !g.cfg().negated_in_infix;
}

bool writes_prefix_not_between(const Generator& g, const ast::Between& b) { return b.not_ && g.target_generic(); }

bool writes_postfix_not_null(const Generator& g, const ast::IsNull& n) {
  return n.not_ && !g.target_generic() && (g.target_is(D::PostgreSQL) || !n.postfix_form);
}

// Whether the text written for an expression opens with NOT, which every reader binds looser
// than the operator the expression is an operand of.
bool opens_with_not(const Generator& g, const Expression& e) {
  switch (e.kind()) {
    case Kind::Not: {
      const Expression* inner = e.as<ast::UnaryOp>().this_.get();
      const bool like = inner && (inner->kind() == Kind::Like || inner->kind() == Kind::ILike);
      return !like || writes_prefix_not_like(g);
    }
    case Kind::In: return writes_prefix_not_in(g, e.as<ast::In>());
    case Kind::Between: return writes_prefix_not_between(g, e.as<ast::Between>());
    case Kind::IsNull: return e.as<ast::IsNull>().not_ && !writes_postfix_not_null(g, e.as<ast::IsNull>());
    case Kind::Exists: return e.as<ast::Exists>().not_;
    default: return false;
  }
}

Status write_binary(Generator& g, Kind kind, const ast::BinaryOp& op, std::string_view text, PrecedenceClass cls, bool nested);

// A left-nested arithmetic or concatenation operand, written without the dispatcher.
Status write_left_operand(Generator& g, const Expression& left, bool comments_allowed) {
  if (left.kind() == Kind::Column) return write_column(g, left.as<ast::Column>(), comments_allowed);
  if (nests_as_left_operand(left.kind())) {
    if (left.kind() == Kind::Concat && g.target_in(dialects({D::MySQL, D::Solr}))) return generate_child(g, left);
    const auto spelling = binary_operator_spelling(g, left.kind());
    return with_stack_growth([&] { return write_binary(g, left.kind(), left.as<ast::BinaryOp>(), spelling->text, spelling->cls, true); });
  }
  return generate_child(g, left);
}

// The parser gives a comment after the right column to both the column and the operation;
// it is written once.
bool repeats_trailing_comments(const ast::BinaryOp& op) {
  return !op.trailing_comments.empty() && op.right && op.right->kind() == Kind::Column &&
         op.right->as<ast::Column>().trailing_comments == op.trailing_comments;
}

bool ends_in_interval(const Expression* e) {
  while (e && e->kind() != Kind::Interval) {
    if (const auto* binary = e->try_as<ast::BinaryOp>()) e = binary->right.get();
    else if (const auto* unary = e->try_as<ast::UnaryOp>()) e = unary->this_.get();
    else return false;
  }
  return e != nullptr;
}

// A literal other than a number: a number added without a unit reads as no interval.
bool starts_with_unitless_literal(const Expression* e) {
  while (e && e->kind() != Kind::Literal)
    if (const auto* binary = e->try_as<ast::BinaryOp>()) e = binary->left.get();
    else return false;
  return e && !std::holds_alternative<ast::Literal::Number>(e->as<ast::Literal>().v);
}

// INTERVAL '1' DAY + '2' reads as a sum of two intervals: what is added to an interval keeps
// parentheses where it opens with a literal most dialects write as a string.
bool reads_as_interval_sum(PrecedenceClass cls, const ast::BinaryOp& op) {
  return cls == PrecedenceClass::Add && starts_with_unitless_literal(op.right.get()) && ends_in_interval(op.left.get());
}

// An interval with neither a unit nor a string amount ends where its amount does, and the
// reader takes an arithmetic or || operator after it into the amount: INTERVAL 1 + INTERVAL 2
// is one interval of a sum. An operand ending in one keeps parentheses before such an operator.
bool ends_in_open_interval(const Expression* e) {
  while (e && e->kind() != Kind::Interval) {
    if (const auto* binary = e->try_as<ast::BinaryOp>()) e = binary->right.get();
    else if (const auto* unary = e->try_as<ast::UnaryOp>()) e = unary->this_.get();
    else return false;
  }
  if (!e) return false;
  const auto& interval = e->as<ast::Interval>();
  return !interval.unit && interval.this_ && !is_string_literal(*interval.this_);
}

bool continues_interval_amount(PrecedenceClass cls, std::string_view text) { return is_arithmetic(cls) || text == "||"; }

// Whether the operand of an exclusive or written ^ where it binds tighter than any other binary
// operator (MySQL's) needs parentheses: every arithmetic or bitwise operator, but a chain of ^ on
// the left, which it reads left-associative.
bool loose_under_tight_caret(const Generator& g, std::string_view text, const Expression& operand, bool right) {
  static constexpr KindSet kLooser{Kind::Add,        Kind::Sub,        Kind::Mul,
                                   Kind::Div,        Kind::Mod,        Kind::IntDiv,
                                   Kind::BitwiseAnd, Kind::BitwiseOr,  Kind::BitwiseLeftShift,
                                   Kind::BitwiseRightShift, Kind::DPipe, Kind::Concat};
  if (text != "^" || !in_dialects(kTightCaretDialects, g.cfg().target_dialect)) return false;
  return kLooser.contains(operand.kind()) || (right && operand.kind() == Kind::BitwiseXor);
}

// How tightly the target binds an arithmetic or bitwise operator it writes as an operator:
// higher binds tighter, 0 for any other kind. The bitwise ranks by the target's levels: shift,
// &, exclusive or, |.
constexpr int kBitwiseRanks[][4] = {
    {6, 5, 4, 3},  // Stepped
    {6, 6, 6, 6},  // OneBelowSums
    {6, 7, 7, 7},  // WithSums
};

constexpr int kSumRank = 7;
// || by the target's level of it: with sums, on the shared level below them, above products.
constexpr int kConcatRanks[] = {kSumRank, 6, 9};

int binding_rank(const Generator& g, Kind k) {
  const auto target = g.cfg().target_dialect;
  const int* bitwise = kBitwiseRanks[static_cast<int>(bitwise_levels(target))];
  switch (k) {
    case Kind::Mul: case Kind::Div: case Kind::Mod: case Kind::IntDiv: return 8;
    case Kind::Add: case Kind::Sub: return kSumRank;
    case Kind::BitwiseLeftShift: case Kind::BitwiseRightShift:
      return bitwise_call_name(g, k).empty() ? bitwise[0] : 0;
    case Kind::BitwiseAnd: return bitwise_call_name(g, k).empty() ? bitwise[1] : 0;
    case Kind::BitwiseXor:
      if (!bitwise_call_name(g, k).empty()) return 0;
      return in_dialects(kTightCaretDialects, target) ? 9 : bitwise[2];
    case Kind::BitwiseOr: return bitwise_call_name(g, k).empty() ? bitwise[3] : 0;
    case Kind::Concat:  // MySQL's is a call, Solr's an OR
      return g.target_in(dialects({D::MySQL, D::Solr})) ? 0 : kConcatRanks[static_cast<int>(concat_level(target))];
    default: return 0;
  }
}

// The operators whose levels differ by dialect.
bool is_bitwise_or_concat(Kind k) {
  static constexpr KindSet kKinds{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::BitwiseLeftShift,
                                  Kind::BitwiseRightShift, Kind::Concat};
  return kKinds.contains(k);
}

// Whether an operand keeps its place under an arithmetic, bitwise or || operator, one of the two
// bitwise or ||, only in parentheses: where the target binds it looser, or as tight on the right
// (each level reads left to right) unless both are the same &, |, exclusive or or ||. Pairs of
// arithmetic operators have the rule of their classes.
bool bitwise_operand_needs_parentheses(const Generator& g, Kind parent, const Expression& operand, bool right) {
  const Kind k = operand.kind();
  if (!is_bitwise_or_concat(parent) && !is_bitwise_or_concat(k)) return false;
  const int outer = binding_rank(g, parent);
  const int inner = binding_rank(g, k);
  if (outer == 0 || inner == 0) return false;
  if (inner != outer) return inner < outer;
  static constexpr KindSet kAssociative{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::Concat};
  return right && !(k == parent && kAssociative.contains(k));
}

// A prefix ~ under arithmetic, where the target's ~ takes sums: (~a) + 1, 2 * (~a), which
// would read as ~(a + 1) and 2 * ~(a + ...) bare.
bool tilde_under_arithmetic(const Generator& g, Kind parent, const Expression& operand) {
  return operand.kind() == Kind::BitwiseNot && in_dialects(kLooseTildeDialects, g.cfg().target_dialect) &&
         binding_rank(g, parent) >= kSumRank;
}

constexpr KindSet kPredicates{Kind::Eq,     Kind::Neq,         Kind::Lt,     Kind::Lte,     Kind::Gt,
                              Kind::Gte,    Kind::NullSafeEq,  Kind::NullSafeNeq, Kind::Like, Kind::ILike,
                              Kind::In,     Kind::Between,     Kind::IsNull, Kind::IsTrue,  Kind::IsFalse,
                              Kind::Is,     Kind::Glob,        Kind::RegexpLike, Kind::RegexpILike,
                              Kind::SimilarTo};

// A predicate as an operand of a comparison: MySQL reads a > 0 = b as (a > 0) = b, and a IS NULL
// = b, a LIKE b = c alike, where PostgreSQL, DuckDB and Trino reject a chain of comparisons and
// SQLite binds = looser than >. A left operand stays bare where the target reads the chain from
// the left as MySQL does; a right one, which only a rewrite makes, is always parenthesized.
bool predicate_under_comparison(const Generator& g, Kind parent, const Expression& operand, bool right) {
  static constexpr KindSet kComparisons{Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte};
  if (!kComparisons.contains(parent) || !kPredicates.contains(operand.kind())) return false;
  // ClickHouse writes a regular-expression test as a call (match(a, b)), the case-blind one too.
  if ((operand.kind() == Kind::RegexpLike || operand.kind() == Kind::RegexpILike) && g.target_is(D::ClickHouse))
    return false;
  // ClickHouse reads a chain of comparisons from the left too, and its FROM (a = b) reads no
  // parenthesized comparison first.
  const bool reads_chain_from_left =
      g.target_generic() || g.target_is(D::MySQL) || (g.target_is(D::ClickHouse) && kComparisons.contains(operand.kind()));
  return right || !reads_chain_from_left;
}

// AND, OR and XOR bind looser than any other operator: as the operand of a comparison, which a
// rewrite makes of ClickHouse's and(a, b) = 1, they keep parentheses ((a AND b) = 1). Under
// arithmetic their class places them.
bool connective_under_comparison(PrecedenceClass parent, const Expression& operand) {
  return parent == PrecedenceClass::None && connective(operand_class(operand.kind()));
}

// A column or a literal on the left of an operator takes parentheses under none of the rules
// below: their checks are skipped for the operands most operators have. (A literal on the right
// may start what reads as an interval sum.)
bool stands_bare_on_left(const Expression& operand) {
  return operand.kind() == Kind::Column || operand.kind() == Kind::Literal;
}

// An operand's rank as written: MOD(a, b) written a % b ranks as the operator, an integer
// division written a DIV b as a quotient.
PrecedenceClass written_class(const Generator& g, const Expression& operand) {
  if (operand.kind() == Kind::ModFunc && writes_mod_call_as_operator(g)) return PrecedenceClass::Mod;
  if (operand.kind() == Kind::IntDiv && writes_int_div_as_operator(g)) return PrecedenceClass::Div;
  return operand_class(operand.kind());
}

Status write_binary(Generator& g, Kind kind, const ast::BinaryOp& op, std::string_view text, PrecedenceClass cls, bool nested) {
  const bool ranked = cls != PrecedenceClass::None;
  if (op.left) {
    const PrecedenceClass left_cls = written_class(g, *op.left);
    const bool paren = !stands_bare_on_left(*op.left) &&
                       ((ranked && left_cls != PrecedenceClass::None && level(left_cls) < level(cls)) ||
                        loose_under_tight_caret(g, text, *op.left, false) ||
                        bitwise_operand_needs_parentheses(g, kind, *op.left, false) ||
                        tilde_under_arithmetic(g, kind, *op.left) || predicate_under_comparison(g, kind, *op.left, false) ||
                        (!connective(cls) && opens_with_not(g, *op.left)) || connective_under_comparison(cls, *op.left) ||
                        (continues_interval_amount(cls, text) && ends_in_open_interval(op.left.get())));
    if (paren) open_parenthesized(g, g.pretty());
    if (auto s = write_left_operand(g, *op.left, op.left_comments.empty()); !s) return s;
    if (paren) close_parenthesized(g, g.pretty());
  }
  write_trailing_comments(g, op.left_comments);
  const bool line_break = !nested && breaks_connective_line(g, text);
  if (line_break) {
    g.write_newline();
    g.write_indent();
  }
  const bool operator_commented = !op.operator_comments.empty();
  write_operator_text(g, text, !line_break, !operator_commented);
  if (operator_commented) {
    write_trailing_comments(g, op.operator_comments);
    g.write_space();
  }
  if (op.right) {
    const Kind right = op.right->kind();
    const bool paren = right == Kind::Literal ? reads_as_interval_sum(cls, op)
                       : right != Kind::Column &&
                           ((ranked && class_needs_parentheses(cls, written_class(g, *op.right), true)) ||
                            reads_as_interval_sum(cls, op) ||
                            loose_under_tight_caret(g, text, *op.right, true) ||
                            bitwise_operand_needs_parentheses(g, kind, *op.right, true) ||
                            tilde_under_arithmetic(g, kind, *op.right) ||
                            predicate_under_comparison(g, kind, *op.right, true) ||
                            (!connective(cls) && opens_with_not(g, *op.right)) ||
                            connective_under_comparison(cls, *op.right) ||
                            (kind == Kind::Concat && kept_apart_under_concatenation(g, *op.right)));
    if (paren) open_parenthesized(g, g.pretty());
    // A column, which no target refuses, is written without the dispatcher.
    if (right == Kind::Column) {
      if (auto s = write_column(g, op.right->as<ast::Column>(), !repeats_trailing_comments(op)); !s) return s;
    } else if (auto s = generate_child(g, *op.right); !s) {
      return s;
    }
    if (paren) close_parenthesized(g, g.pretty());
  }
  write_trailing_comments(g, op.trailing_comments);
  return {};
}

bool has_comments(const ast::BinaryOp& op) {
  return !op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty();
}

// The operands of a connective chain still to be written, last first. Most chains nest a few
// levels deep: their operands fit in place, and only deeper ones take the heap.
class PendingOperands {
 public:
  void push(const Expression* e) {
    if (spilled_.empty() && size_ < near_.size()) near_[size_++] = e;
    else spilled_.push_back(e);
  }
  bool empty() const { return size_ == 0 && spilled_.empty(); }
  const Expression* pop() {
    if (spilled_.empty()) return near_[--size_];
    const Expression* e = spilled_.back();
    spilled_.pop_back();
    return e;
  }

 private:
  std::array<const Expression*, 32> near_{};
  std::size_t size_ = 0;
  std::vector<const Expression*> spilled_;
};

// Calls `write(operand, first)` for each operand of an uncommented chain of one connective, in
// source order; iterative so a million-term chain costs no stack.
template <class Write>
Status each_connective_operand(const ast::BinaryOp& top, Kind kind, Write&& write) {
  PendingOperands pending;
  pending.push(top.right.get());
  pending.push(top.left.get());
  for (bool first = true; !pending.empty(); first = false) {
    const Expression* e = pending.pop();
    while (e && e->kind() == kind && !has_comments(e->as<ast::BinaryOp>())) {
      const auto& op = e->as<ast::BinaryOp>();
      pending.push(op.right.get());
      e = op.left.get();
    }
    if (auto s = write(e, first); !s) return s;
  }
  return {};
}

Status generate_connective_operand(Generator& g, bool is_or, const Expression& operand, bool later) {
  bool paren = operand_needs_parentheses(is_or ? PrecedenceClass::Or : PrecedenceClass::And, operand, later);
  if (is_or && operand.kind() == Kind::And && g.target_is(D::ClickHouse) && g.source_is(D::ClickHouse)) paren = true;
  if (paren) return write_parenthesized(g, &operand);
  return generate_child(g, operand);
}

}  // namespace

bool operand_needs_parentheses(PrecedenceClass parent, const Expression& operand, bool right) {
  return class_needs_parentheses(parent, operand_class(operand.kind()), right);
}

bool class_needs_parentheses(PrecedenceClass parent, PrecedenceClass op, bool right) {
  if (op == PrecedenceClass::None || parent == PrecedenceClass::None) return false;
  if (level(op) != level(parent)) return level(op) < level(parent);
  if (!right || !is_arithmetic(parent) || !is_arithmetic(op)) return false;
  if (parent == PrecedenceClass::Add) return op == PrecedenceClass::Sub;
  if (parent == PrecedenceClass::Mul) return op == PrecedenceClass::Div || op == PrecedenceClass::Mod;
  return true;
}

std::optional<OperatorSpelling> binary_operator_spelling(const Generator& g, Kind kind) {
  using P = PrecedenceClass;
  switch (kind) {
    case Kind::Add: return OperatorSpelling{"+", P::Add};
    case Kind::Sub: return OperatorSpelling{"-", P::Sub};
    case Kind::Mul: return OperatorSpelling{"*", P::Mul};
    case Kind::Div: return OperatorSpelling{"/", P::Div};
    case Kind::Mod: return OperatorSpelling{g.target_is(D::Teradata) ? "MOD" : "%", P::Mod};
    case Kind::Eq: return OperatorSpelling{"=", P::None};
    case Kind::Neq: return OperatorSpelling{"<>", P::None};
    case Kind::Lt: return OperatorSpelling{"<", P::None};
    case Kind::Lte: return OperatorSpelling{"<=", P::None};
    case Kind::Gt: return OperatorSpelling{">", P::None};
    case Kind::Gte: return OperatorSpelling{">=", P::None};
    case Kind::Match: return OperatorSpelling{"MATCH", P::None};
    case Kind::Glob: return OperatorSpelling{"GLOB", P::None};
    case Kind::BitwiseAnd: return OperatorSpelling{"&", P::None};
    case Kind::BitwiseOr: return OperatorSpelling{"|", P::None};
    case Kind::BitwiseXor:
      return OperatorSpelling{in_dialects(kHashXorDialects, g.cfg().target_dialect) ? "#" : "^", P::None};
    case Kind::BitwiseLeftShift: return OperatorSpelling{"<<", P::None};
    case Kind::BitwiseRightShift: return OperatorSpelling{">>", P::None};
    case Kind::Concat: return OperatorSpelling{g.target_is(D::Solr) ? "OR" : "||", P::None};
    case Kind::Adjacent: return OperatorSpelling{"-|-", P::None};
    case Kind::TsMatch: return OperatorSpelling{"@@", P::None};
    case Kind::PropertyEQ: return OperatorSpelling{":=", P::None};
    case Kind::ArrayContainsAll: return OperatorSpelling{"@>", P::None};
    case Kind::ArrayContainedBy: return OperatorSpelling{"<@", P::None};
    case Kind::ArrayOverlaps: return OperatorSpelling{"&&", P::None};
    case Kind::JSONBContainsAllTopKeys: return OperatorSpelling{"?&", P::None};
    case Kind::JSONBContainsAnyTopKeys: return OperatorSpelling{"?|", P::None};
    case Kind::JSONBDeleteAtPath: return OperatorSpelling{"#-", P::None};
    case Kind::ExtendsLeft: return OperatorSpelling{"&<", P::None};
    case Kind::ExtendsRight: return OperatorSpelling{"&>", P::None};
    default: return std::nullopt;
  }
}

Status generate_binary_operator(Generator& g, Kind kind, const ast::BinaryOp& op, std::string_view text, PrecedenceClass cls) {
  // SQLite has no variables to assign, nor the operator.
  if (kind == Kind::PropertyEQ && g.target_is(D::SQLite))
    if (auto s = report_unsupported(g, "the := assignment is not supported in " + target_dialect_name(g)); !s) return s;
  return write_binary(g, kind, op, text, cls, false);
}

bool tilde_operand_needs_parentheses(const Generator& g, const Expression& operand) {
  // DIV and MOD written as operators (MySQL's ~(a DIV 2), which bare reads (~a) DIV 2) are ones here too.
  if (!operand.try_as<ast::BinaryOp>() && written_class(g, operand) == operand_class(operand.kind())) return false;
  return !(in_dialects(kLooseTildeDialects, g.cfg().target_dialect) && binding_rank(g, operand.kind()) >= kSumRank);
}

std::string_view bitwise_call_name(const Generator& g, Kind kind) {
  const bool trino = g.target_in(dialects({D::Trino, D::Presto}));
  switch (kind) {
    case Kind::BitwiseAnd: return trino ? "BITWISE_AND" : "";
    case Kind::BitwiseOr: return trino ? "BITWISE_OR" : "";
    // DuckDB reads ^ as a power and has no exclusive-or operator, only the call.
    case Kind::BitwiseXor: return trino ? "BITWISE_XOR" : g.target_is(D::DuckDB) ? "XOR" : "";
    case Kind::BitwiseLeftShift:
      return trino ? "BITWISE_LEFT_SHIFT" : g.target_in(dialects({D::Spark, D::Databricks})) ? "SHIFTLEFT" : "";
    case Kind::BitwiseRightShift:
      return trino ? "BITWISE_RIGHT_SHIFT" : g.target_in(dialects({D::Spark, D::Databricks})) ? "SHIFTRIGHT" : "";
    default: return "";
  }
}

bool kept_apart_under_concatenation(const Generator& g, const Expression& e) {
  // SQLite's -> binds as tightly as its ||: 'x' || j -> '$.a' reads ('x' || j) -> '$.a'.
  constexpr KindSet kJsonExtractions{Kind::JsonExtract, Kind::JsonExtractScalar, Kind::JsonQuery, Kind::JsonValue};
  if (kJsonExtractions.contains(e.kind())) {
    const auto& j = e.as<ast::JsonExtractFunc>();
    return writes_json_arrow(g, j) || (j.hash_arrow_syntax && g.target_is(D::PostgreSQL));
  }
  const int outer = binding_rank(g, Kind::Concat);
  const int inner = binding_rank(g, e.kind());
  return outer != 0 && inner != 0 && inner < outer;
}

Status generate_operand(Generator& g, const Expression& e) {
  return opens_with_not(g, e) ? write_parenthesized(g, &e) : generate_child(g, e);
}

Status generate_optional_operand(Generator& g, const ExprPtr& e) { return e ? generate_operand(g, *e) : Status{}; }

Status generate_connective(Generator& g, const ast::BinaryOp& op, bool is_or) {
  const std::string_view padded = is_or ? " OR " : " AND ";
  const std::string_view text = padded.substr(1, padded.size() - 2);
  if (has_comments(op))
    return generate_binary_operator(g, is_or ? Kind::Or : Kind::And, op, text, is_or ? PrecedenceClass::Or : PrecedenceClass::And);
  return each_connective_operand(op, is_or ? Kind::Or : Kind::And, [&](const Expression* e, bool first) -> Status {
    if (!first) {
      if (breaks_connective_line(g, text)) {
        g.write_newline();
        g.write_indent();
        g.write_keyword(padded.substr(1));
      } else {
        g.write_keyword(padded);
      }
    }
    if (!e) return {};
    return generate_connective_operand(g, is_or, *e, !first);
  });
}

Status generate_like(Generator& g, const ast::LikeOp& op, std::string_view text, bool negated) {
  if (negated && writes_prefix_not_like(g)) {
    g.write_keyword("NOT");
    g.write_space();
    negated = false;
  }
  const auto* star = op.left && op.left->kind() == Kind::Star ? &op.left->as<ast::Star>() : nullptr;
  const bool star_form = g.target_is(D::ClickHouse) && star && star->except && !star->except->empty();
  if (star_form) {
    if (star->table) {
      if (auto s = generate_identifier(g, *star->table); !s) return s;
      g.write('.');
    }
    g.write("* ");
    g.write_keyword(text);
  } else {
    if (auto s = generate_optional_operand(g, op.left); !s) return s;
    g.write_space();
    if (negated) {
      g.write_keyword("NOT");
      g.write_space();
    }
    if (text == "ILIKE" && g.target_is(D::Drill)) g.write("`ILIKE`");
    else g.write_keyword(text);
  }
  bool blank = true;
  if (op.quantifier) {
    g.write_space();
    bool any = ascii_iequals(*op.quantifier, "ANY") || ascii_iequals(*op.quantifier, "SOME");
    // NOT (a LIKE ANY (p, q)) is a NOT LIKE ALL (p, q): the pattern matched by none.
    if (negated) {
      any = !any;
      g.write_keyword(any ? "ANY" : "ALL");
    } else if (auto s = write_stored_keyword(g, *op.quantifier, "quantifier"); !s) {
      return s;
    }
    blank = !(any && op.right && op.right->kind() == Kind::Paren);
  }
  if (blank) g.write_space();
  if (auto s = generate_optional_operand(g, op.right); !s) return s;
  if (op.escape) {
    g.write_space_keyword("ESCAPE");
    g.write_space();
    if (auto s = generate_child(g, *op.escape); !s) return s;
  }
  if (star_form) {
    g.write_space_keyword("EXCEPT");
    g.write(" (");
    if (auto s = generate_name_path_list(g, *star->except); !s) return s;
    g.write(')');
  }
  return {};
}

Status generate_unary_prefix_operator(Generator& g, const Expression& operand, std::string_view op) {
  bool word = !op.empty();
  for (char c : op) word = word && (ascii_alpha(c) || static_cast<unsigned char>(c) >= 0x80);
  if (word) {
    g.write_keyword(op);
    g.write_space();
    return generate_child(g, operand);
  }
  g.write(op);
  // A sum built under a minus sign is negated whole; one read there keeps its parentheses. A
  // NOT under a sign takes all that follows it (-NOT a + 1 reads as -(NOT (a + 1))): it keeps
  // them too. Pretty, they are laid out as the parentheses they read back as.
  const bool enclosed = (op == "-" && (operand.kind() == Kind::Add || operand.kind() == Kind::Sub)) || operand.kind() == Kind::Not;
  if (enclosed) open_parenthesized(g, g.pretty());
  // Two minus signs must never touch: "--" would start a comment. The blank goes by what the
  // operand's text starts with, so that a call the target writes for it (BITWISE_NOT(x)) gets
  // none, as it reads back. A tilde before a star would read back as the ~* operator.
  const std::size_t start = g.output.size();
  if (auto s = generate_child(g, operand); !s) return s;
  const char first = start < g.output.size() ? g.output[start] : '\0';
  if (first == '-' || first == '~' || (first == '*' && op.ends_with('~'))) g.output.insert(start, 1, ' ');
  if (enclosed) close_parenthesized(g, g.pretty());
  return {};
}

namespace {

// Leaves of a concatenation chain in source order; iterative on the right spine.
template <class Payload>
void flatten_chain(const Expression* e, Kind kind, std::vector<const Expression*>& out,
                   const ExprPtr& (*left)(const Payload&), const ExprPtr& (*right)(const Payload&)) {
  std::vector<const Expression*> stack{e};
  while (!stack.empty()) {
    const Expression* cur = stack.back();
    stack.pop_back();
    if (cur && cur->kind() == kind) {
      const auto& p = cur->as<Payload>();
      stack.push_back(right(p).get());
      stack.push_back(left(p).get());
    } else if (cur) {
      out.push_back(cur);
    }
  }
}

const ExprPtr& dpipe_this(const ast::DPipe& d) { return d.this_; }
const ExprPtr& dpipe_expression(const ast::DPipe& d) { return d.expression; }
const ExprPtr& binary_left(const ast::BinaryOp& b) { return b.left; }
const ExprPtr& binary_right(const ast::BinaryOp& b) { return b.right; }

Status write_concat_call(Generator& g, const std::vector<const Expression*>& leaves) {
  g.write_keyword("CONCAT");
  g.write('(');
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    if (i > 0) g.write(", ");
    if (auto s = generate_child(g, *leaves[i]); !s) return s;
  }
  g.write(')');
  return {};
}

}  // namespace

// A comparison or other predicate binds looser than || in every dialect, and arithmetic in
// SQLite's: as an operand of one it is written in parentheses (a CONCAT call's argument written
// as ||).
Status generate_pipe_operand(Generator& g, const Expression& operand) {
  static constexpr KindSet kLooserThanPipes{Kind::Eq,      Kind::Neq,     Kind::Lt,         Kind::Lte,   Kind::Gt,
                                            Kind::Gte,     Kind::And,     Kind::Or,         Kind::Not,   Kind::Like,
                                            Kind::ILike,   Kind::In,      Kind::Between,    Kind::IsNull, Kind::IsTrue,
                                            Kind::IsFalse, Kind::SimilarTo, Kind::NullSafeEq, Kind::Glob};
  const bool parenthesized = kLooserThanPipes.contains(operand.kind()) || kept_apart_under_concatenation(g, operand);
  if (parenthesized) g.write('(');
  if (auto s = generate_child(g, operand); !s) return s;
  if (parenthesized) g.write(')');
  return {};
}

Status generate_d_pipe(Generator& g, const ast::DPipe& d) {
  // In MySQL || means OR: every nested concatenation becomes one CONCAT call.
  if (g.target_is(D::MySQL)) {
    std::vector<const Expression*> leaves;
    flatten_chain<ast::DPipe>(d.this_.get(), Kind::DPipe, leaves, dpipe_this, dpipe_expression);
    flatten_chain<ast::DPipe>(d.expression.get(), Kind::DPipe, leaves, dpipe_this, dpipe_expression);
    return write_concat_call(g, leaves);
  }
  if (d.this_)
    if (auto s = generate_pipe_operand(g, *d.this_); !s) return s;
  g.write(g.target_is(D::Solr) ? " OR " : " || ");
  return d.expression ? generate_pipe_operand(g, *d.expression) : Status{};
}

Status generate_concat(Generator& g, const ast::BinaryOp& op) {
  if (g.target_is(D::MySQL)) {
    std::vector<const Expression*> leaves;
    flatten_chain<ast::BinaryOp>(op.left.get(), Kind::Concat, leaves, binary_left, binary_right);
    flatten_chain<ast::BinaryOp>(op.right.get(), Kind::Concat, leaves, binary_left, binary_right);
    return write_concat_call(g, leaves);
  }
  return generate_binary_operator(g, Kind::Concat, op, g.target_is(D::Solr) ? "OR" : "||", PrecedenceClass::None);
}

bool is_query_node(const Expression& e) {
  switch (e.kind()) {
    case Kind::Select: case Kind::Union: case Kind::Intersect: case Kind::Except: return true;
    default: return false;
  }
}

namespace {

// "(" query ")", broken over indented lines in pretty mode.
Status write_query_block(Generator& g, const Expression& query, bool pretty_layout) {
  open_parenthesized(g, pretty_layout);
  if (auto s = generate_child(g, query); !s) return s;
  close_parenthesized(g, pretty_layout);
  return {};
}

Status write_in_list(Generator& g, const std::vector<ExprPtr>& items) {
  g.write(" (");
  if (auto s = generate_list(g, items); !s) return s;
  g.write(')');
  return {};
}

// The operand of IN without parentheses. Written text that opens with "(" would read back as
// the list, ending at its ")": x IN (a) -> 'b' or x IN (a + b) * c. That operand goes in
// parentheses of its own, and reads back as a list of one.
Status write_in_operand(Generator& g, const Expression& operand) {
  g.write_space();
  const std::size_t start = g.output.size();
  if (auto s = generate_child(g, operand); !s) return s;
  if (start < g.output.size() && g.output[start] == '(') {
    g.output.insert(start, 1, '(');
    g.write(')');
  }
  return {};
}

}  // namespace

Status generate_in(Generator& g, const ast::In& in) {
  const bool prefix_not = writes_prefix_not_in(g, in);
  if (prefix_not) {
    g.write_keyword("NOT");
    g.write_space();
  }
  if (auto s = generate_optional_operand(g, in.this_); !s) return s;
  if (in.global) g.write_space_keyword("GLOBAL");
  if (in.not_ && !prefix_not) g.write_space_keyword("NOT");
  g.write_space_keyword("IN");
  if (in.unnest) {
    g.write_space();
    g.write_keyword("UNNEST");
    g.write('(');
    if (auto s = generate_child(g, *in.unnest); !s) return s;
    g.write(')');
    return {};
  }
  if (in.query) {
    g.write_space();
    // A statement kept as text (ClickHouse) stands where the query did: in its parentheses,
    // also when it holds comments after it.
    const bool query_node = is_query_node(*in.query) || in.query->kind() == Kind::Subquery ||
                            held_by_comments(*in.query).kind() == Kind::Command;
    if (query_node || !in.expressions.empty())
      return write_query_block(g, *in.query, g.pretty() && query_node);
    return generate_child(g, *in.query);
  }
  if (in.expressions.size() == 1 && in.expressions[0]) {
    const Expression& only = *in.expressions[0];
    // IN +(x, y) and IN +(x): the tuple, or the parentheses around an operand, read back as the
    // list, laid out as one.
    if (in.is_field && only.kind() == Kind::Tuple) return write_in_list(g, only.as<ast::Tuple>().expressions);
    if (in.is_field && only.kind() == Kind::Paren && only.as<ast::Paren>().this_) {
      const Expression& inner = *only.as<ast::Paren>().this_;
      if (!is_query_node(inner) && inner.kind() != Kind::Subquery && inner.kind() != Kind::Paren)
      {
        g.write(" (");
        if (auto s = generate_child(g, inner); !s) return s;
        g.write(')');
        return {};
      }
    }
    if (g.target_is(D::ClickHouse)) {
      if (only.kind() == Kind::Array) {
        g.write(" (");
        if (auto s = generate_list(g, only.as<ast::Array>().expressions); !s) return s;
        g.write(')');
        return {};
      }
      if (in.is_field) return write_in_operand(g, only);
    } else if (in.is_field) {
      // Only the bare operand goes without parentheses: DuckDB reads x IN (y) as x = y and x IN y
      // as list membership.
      return write_in_operand(g, only);
    }
  }
  return write_in_list(g, in.expressions);
}

Status generate_between(Generator& g, const ast::Between& b) {
  const bool prefix_not = writes_prefix_not_between(g, b);
  if (prefix_not) {
    g.write_keyword("NOT");
    g.write_space();
  }
  if (auto s = generate_optional_operand(g, b.this_); !s) return s;
  if (b.not_ && !prefix_not) g.write_space_keyword("NOT");
  g.write_space_keyword("BETWEEN");
  if (b.symmetric) g.write(*b.symmetric ? " SYMMETRIC" : " ASYMMETRIC");
  g.write_space();
  if (b.low)
    if (auto s = generate_child(g, *b.low); !s) return s;
  g.write_space_keyword("AND");
  g.write_space();
  return b.high ? generate_child(g, *b.high) : Status{};
}

Status generate_tested_operand(Generator& g, const ExprPtr& e) {
  static constexpr KindSet kConnectives{Kind::And, Kind::Or, Kind::Xor, Kind::Not};
  if (e && (kPredicates.contains(e->kind()) || kConnectives.contains(e->kind()))) return write_parenthesized(g, e.get());
  return generate_optional_operand(g, e);
}

Status generate_is_null(Generator& g, const ast::IsNull& n) {
  const bool postfix_not = writes_postfix_not_null(g, n);
  if (n.not_ && !postfix_not) {
    g.write_keyword("NOT");
    g.write_space();
  }
  if (auto s = generate_tested_operand(g, n.this_); !s) return s;
  g.write_space_keyword("IS");
  if (postfix_not) g.write_space_keyword("NOT");
  g.write_space_keyword("NULL");
  return {};
}

Status generate_exists(Generator& g, const ast::Exists& e) {
  if (e.not_) {
    g.write_keyword("NOT");
    g.write_space();
  }
  g.write_keyword("EXISTS");
  if (!e.this_) {
    g.write("()");
    return {};
  }
  return write_query_block(g, *e.this_, g.pretty() && is_query_node(*e.this_));
}

Status generate_quantified_comparison(Generator& g, const ast::QuantifiedExpr& q, std::string_view quantifier) {
  static constexpr std::string_view kOps[] = {"=", "<>", "<", "<=", ">", ">="};
  if (auto s = generate_optional_operand(g, q.this_); !s) return s;
  g.write_space();
  if (q.op) {
    g.write(kOps[static_cast<std::size_t>(*q.op)]);
    g.write_space();
  }
  g.write_keyword(quantifier);
  if (!q.subquery) return {};
  if (is_query_node(*q.subquery)) {
    if (g.target_is(D::ClickHouse) && !g.cfg().quantified_comparison_native) g.write_space();
    return write_query_block(g, *q.subquery, g.pretty());
  }
  if (q.subquery->kind() == Kind::Subquery) {
    g.write_space();
    return generate_child(g, *q.subquery);
  }
  return write_query_block(g, *q.subquery, false);
}

}  // namespace trelvane::gen
