// Column pieces that stand in the tree as nodes of their own: the short column definition,
// column positions and prefixes, and the column constraint nodes.
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;
using CC = ast::ColumnConstraint;

// Writes no space before the keyword, so the caller must already be at a clean position. A caller
// in the middle of a column uses write_space_keyword_child instead.
Status write_keyword_child(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_keyword(keyword);
  return write_space_child(g, e);
}

// Builds "KEYWORD (expression)", again with no leading space. The parentheses belong to the syntax
// here and are written whatever the child holds.
Status write_keyword_parenthesized(Generator& g, std::string_view keyword, const ExprPtr& e) {
  g.write_keyword(keyword);
  g.write(" (");
  // A failing child returns at once, leaving the keyword and the opening parenthesis already in
  // the output. The status has to be passed up, since the text is incomplete from then on.
  if (auto s = generate_optional_child(g, e); !s) return s;
  g.write(')');
  return {};
}

// " KEYWORD expression".
Status write_space_keyword_child(Generator& g, std::string_view keyword, const ExprPtr& e) {
  // The leading space is what lets these pieces be chained after a column name or type: "DEFAULT"
  // with the value 0 gives " DEFAULT 0".
  g.write_space_keyword(keyword);
  return write_space_child(g, e);
}

// One constraint a schema column holds, in the order the reader met it.
Status write_schema_column_constraint(Generator& g, const CC& k) {
  // The visitor returns Status explicitly because its branches mix plain writes with calls that
  // can fail. Each branch starts with its own space, so constraints can follow one another without
  // a separator from the caller.
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        // The branches must be "if constexpr": alternatives such as NotNull are handled without
        // touching v.value, and an ordinary "if" would compile every branch for every alternative.
        // The decay above strips the const reference, without which no comparison would match.
        if constexpr (std::is_same_v<T, CC::NotNull>) {
          g.write_space_keyword("NOT NULL");
        } else if constexpr (std::is_same_v<T, CC::Null>) {
          g.write_space_keyword("NULL");
        } else if constexpr (std::is_same_v<T, CC::PrimaryKey>) {
          g.write_space_keyword("PRIMARY KEY");
        } else if constexpr (std::is_same_v<T, CC::Unique>) {
          g.write_space_keyword("UNIQUE");
        } else if constexpr (std::is_same_v<T, CC::Default>) {
          return write_space_keyword_child(g, "DEFAULT", v.value);
        } else if constexpr (std::is_same_v<T, CC::Check>) {
          // write_keyword_parenthesized puts no space before its keyword, unlike the helper used
          // for DEFAULT and PATH, so it is added here. Otherwise a column "a INT" would run into
          // "CHECK".
          g.write_space();
          return write_keyword_parenthesized(g, "CHECK", v.value);
        } else if constexpr (std::is_same_v<T, CC::Path>) {
          return write_space_keyword_child(g, "PATH", v.value);
        }
        // Reached by the branches that write only a keyword; those with an expression have
        // returned the status of their child.
        return {};
      },
      k.v);
}

// The ClickHouse column clauses of a schema column: ALIAS, MATERIALIZED, EPHEMERAL, CODEC, TTL.
Status write_schema_column_clauses(Generator& g, const ast::ColumnDef& c) {
  // The clauses come out in this fixed order, whatever order they were read in, and each brings
  // its own leading space. A column with none of them adds nothing.
  if (c.alias_expr)
    if (auto s = write_space_keyword_child(g, "ALIAS", c.alias_expr); !s) return s;
  if (c.materialized_expr)
    if (auto s = write_space_keyword_child(g, "MATERIALIZED", c.materialized_expr); !s) return s;
  // ephemeral is an optional around the expression pointer, unlike its neighbours. Its presence
  // alone decides whether the keyword is written; the dereference passes the inner pointer on.
  if (c.ephemeral)
    if (auto s = write_space_keyword_child(g, "EPHEMERAL", *c.ephemeral); !s) return s;
  // The stored text is the inside of the parentheses only: "ZSTD(3)" becomes " CODEC(ZSTD(3))".
  // Text that already carried the outer pair would get it twice.
  if (c.codec) {
    g.write_space_keyword("CODEC");
    g.write('(');
    if (auto s = write_stored_text(g, *c.codec, "CODEC"); !s) return s;
    g.write(')');
  }
  // TTL is the last clause, so its absence ends the column here and its presence makes the child's
  // status the result.
  if (!c.ttl_expr) return {};
  return write_space_keyword_child(g, "TTL", c.ttl_expr);
}

// A column of a schema list (a view's or XMLTABLE's columns): the name, the type, and what the
// list's reader holds of it, so that none of it is lost.
Status generate_column_def(Generator& g, const ast::ColumnDef& c) {
  if (auto s = generate_identifier(g, c.name); !s) return s;
  // Unknown marks a column without a type. Skipping the space together with the type keeps a bare
  // name free of a trailing blank: "id" on its own, but "id INT" with a type.
  if (!std::holds_alternative<ast::DataType::Unknown>(c.data_type.v)) {
    g.write_space();
    if (auto s = generate_data_type(g, c.data_type); !s) return s;
  }
  // Constraints keep their order in the vector and follow the type directly; AUTO_INCREMENT and
  // the ClickHouse clauses come after all of them.
  for (const CC& k : c.constraints)
    if (auto s = write_schema_column_constraint(g, k); !s) return s;
  if (c.auto_increment) g.write_space_keyword("AUTO_INCREMENT");
  return write_schema_column_clauses(g, c);
}

// Gives "AFTER name" or "FIRST". Only the After alternative is tested for, so whatever else the
// variant holds is written as FIRST.
Status generate_column_position(Generator& g, const ast::ColumnPosition& p) {
  if (const auto* after = std::get_if<ast::ColumnPosition::After>(&p.v)) {
    g.write_keyword("AFTER ");
    return generate_identifier(g, after->value);
  }
  g.write_keyword("FIRST");
  return {};
}

// Writes a column cut to a length, with no space before the parenthesis: a column "title" and the
// expression 10 give "title(10)".
Status generate_column_prefix(Generator& g, const ast::ColumnPrefix& p) {
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  g.write('(');
  if (auto s = generate_optional_child(g, p.expression); !s) return s;
  g.write(')');
  return {};
}

// The constraint a column definition holds, written on its own. REFERENCES keeps its
// referential actions and identity its sequence options: dropping them would change what the
// constraint does.
Status generate_column_constraint(Generator& g, const CC& c) {
  // Unlike write_schema_column_constraint, this writes no leading space, as the constraint is a
  // node of its own and its caller sets the spacing.
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        // The chain ends in a plain "else" that writes PATH. A new alternative of the variant
        // therefore needs its own branch above it: one with an expression as its value would
        // otherwise compile and come out as PATH.
        if constexpr (std::is_same_v<T, CC::NotNull>) g.write_keyword("NOT NULL");
        else if constexpr (std::is_same_v<T, CC::Null>) g.write_keyword("NULL");
        else if constexpr (std::is_same_v<T, CC::Unique>) g.write_keyword("UNIQUE");
        else if constexpr (std::is_same_v<T, CC::PrimaryKey>) g.write_keyword("PRIMARY KEY");
        else if constexpr (std::is_same_v<T, CC::Default>) return write_keyword_child(g, "DEFAULT", v.value);
        else if constexpr (std::is_same_v<T, CC::Check>) return write_keyword_parenthesized(g, "CHECK", v.value);
        else if constexpr (std::is_same_v<T, CC::References>) return write_references(g, v.value);
        else if constexpr (std::is_same_v<T, CC::GeneratedAsIdentity>) return write_generated_as_identity(g, v.value);
        else if constexpr (std::is_same_v<T, CC::Collate>) {
          g.write_keyword("COLLATE ");
          return generate_identifier(g, v.value);
        } else if constexpr (std::is_same_v<T, CC::Comment>) {
          g.write_keyword("COMMENT ");
          write_string_literal(g, v.value);
        } else if constexpr (std::is_same_v<T, CC::Tags>) {
          // The list is wrapped here, so generate_list has to give the items alone: two tags come
          // out between one pair of parentheses after TAG.
          g.write_keyword("TAG");
          g.write(" (");
          if (auto s = generate_list(g, v.value.expressions); !s) return s;
          g.write(')');
        } else if constexpr (std::is_same_v<T, CC::ComputedColumn>) return generate_computed_column(g, v.value);
        else if constexpr (std::is_same_v<T, CC::GeneratedAsRow>) return generate_row_generated_column(g, v.value);
        else return write_keyword_child(g, "PATH", v.value);
        // Ends the branches that write without returning: the bare keywords, COMMENT and TAG.
        return {};
      },
      c.v);
}

// Writes identity in two forms: Snowflake's AUTOINCREMENT with bare options, and the standard
// GENERATED ... AS IDENTITY with its options in parentheses. In both, an option that is not held
// is left out.
Status generate_generated_as_identity_node(Generator& g, const ast::GeneratedAsIdentityColumnConstraint& c) {
  // Has three outcomes: empty text when no order is held, NOORDER for a literal false, and ORDER
  // for anything else, including an expression that is not a boolean literal.
  const auto order_word = [&] {
    if (!c.order) return std::string_view{};
    const bool off = c.order->kind() == Kind::Boolean && !c.order->as<ast::BooleanLiteral>().value_;
    return off ? std::string_view("NOORDER") : std::string_view("ORDER");
  };
  if (g.target_is(D::Snowflake)) {
    // Snowflake's AUTOINCREMENT has a start, a step and an order, nothing else.
    if (c.minvalue || c.maxvalue || c.cycle)
      if (auto s = report_unsupported(g, "IDENTITY MINVALUE, MAXVALUE and CYCLE are not supported in this target"); !s)
        return s;
    // Also reached when options were reported above and the report let generation go on; they are
    // then left out. A start of 1, an increment of 2 and a false order give "AUTOINCREMENT START 1
    // INCREMENT 2 NOORDER".
    g.write_keyword("AUTOINCREMENT");
    if (c.start) {
      g.write_keyword(" START ");
      if (auto s = generate_child(g, *c.start); !s) return s;
    }
    if (c.increment) {
      g.write_keyword(" INCREMENT ");
      if (auto s = generate_child(g, *c.increment); !s) return s;
    }
    // The test for empty text keeps a stray space from being written when no order is held.
    if (!order_word().empty()) g.write_space_keyword(order_word());
    return {};
  }
  g.write_keyword("GENERATED");
  // With no value here, neither ALWAYS nor BY DEFAULT is written and the result is "GENERATED AS
  // IDENTITY".
  if (c.this_) {
    // The flag reads as "always": only a literal false means BY DEFAULT. ON NULL is looked at only
    // in that branch, since it qualifies BY DEFAULT and has no place after ALWAYS.
    const bool by_default = c.this_->kind() == Kind::Boolean && !c.this_->as<ast::BooleanLiteral>().value_;
    if (by_default) {
      g.write_keyword(" BY DEFAULT");
      if (c.on_null) g.write_keyword(" ON NULL");
    } else {
      g.write_keyword(" ALWAYS");
    }
  }
  g.write_keyword(" AS IDENTITY");
  // Guards against an empty "()". The test has to name every option written below, so an option
  // added there must be added here too, or it is lost when it stands alone.
  if (!c.start && !c.increment && !c.minvalue && !c.maxvalue && !c.cycle && !c.order) return {};
  g.write(" (");
  bool first = true;
  // Puts a space before each option but the first, whichever that is. A start of 1 and a false
  // cycle give "(START WITH 1 NO CYCLE)".
  const auto separate = [&] {
    if (!first) g.write_space();
    first = false;
  };
  // The pairs hold the addresses of the members, so no expression is copied. That is why the loop
  // tests *value for presence and writes **value. All four members must share one type for this
  // list to compile.
  for (const auto& [keyword, value] : {std::pair{"START WITH ", &c.start}, std::pair{"INCREMENT BY ", &c.increment},
                                       std::pair{"MINVALUE ", &c.minvalue}, std::pair{"MAXVALUE ", &c.maxvalue}}) {
    if (!*value) continue;
    separate();
    g.write_keyword(keyword);
    if (auto s = generate_child(g, **value); !s) return s;
  }
  if (c.cycle) {
    separate();
    // As with the order, only a literal false is the negative; any other value held is written as
    // CYCLE.
    const bool no = c.cycle->kind() == Kind::Boolean && !c.cycle->as<ast::BooleanLiteral>().value_;
    g.write_keyword(no ? "NO CYCLE" : "CYCLE");
  }
  if (c.order) {
    separate();
    // order_word() cannot be empty here, because c.order has just been tested.
    g.write_keyword(order_word());
  }
  g.write(')');
  return {};
}

Status generate_generated_as_row_node(Generator& g, const ast::GeneratedAsRowColumnConstraint& c) {
  g.write_keyword("GENERATED ALWAYS AS ROW ");
  // One flag picks the end of the period: set, it gives "GENERATED ALWAYS AS ROW START", otherwise
  // "... ROW END". HIDDEN may follow either.
  g.write_keyword(c.start ? "START" : "END");
  if (c.hidden) g.write_space_keyword("HIDDEN");
  return {};
}

Status generate_path_column_constraint(Generator& g, const ast::PathColumnConstraint& c) {
  return write_keyword_child(g, "PATH", c.this_);
}

Status generate_check_column_constraint(Generator& g, const ast::CheckColumnConstraint& c) {
  if (auto s = write_keyword_parenthesized(g, "CHECK", c.this_); !s) return s;
  if (c.enforced) g.write_space_keyword("ENFORCED");
  return {};
}

Status generate_index_column_constraint(Generator& g, const ast::IndexColumnConstraint& c) {
  // The kind goes before INDEX and brings the space after it, so an index without a kind starts
  // directly with the keyword. A kind of FULLTEXT gives "FULLTEXT INDEX".
  if (c.kind) {
    if (auto s = write_stored_text(g, *c.kind, "index kind"); !s) return s;
    g.write_space();
  }
  g.write_keyword("INDEX");
  if (auto s = write_space_child(g, c.this_); !s) return s;
  if (c.index_type) {
    g.write_space_keyword("USING");
    if (auto s = write_space_child(g, c.index_type); !s) return s;
  }
  // An empty list is skipped whole, so no "()" follows the index name.
  if (!c.expressions.empty()) {
    g.write_space();
    if (auto s = write_parenthesized_list(g, c.expressions); !s) return s;
  }
  for (const ExprPtr& option : c.options)
    if (auto s = write_space_child(g, option); !s) return s;
  // These two come after the options, TYPE before GRANULARITY, and each is written only when held,
  // as in "TYPE minmax GRANULARITY 4".
  for (const auto& [keyword, value] : {std::pair{"TYPE", &c.expression}, std::pair{"GRANULARITY", &c.granularity}}) {
    if (!*value) continue;
    g.write_space_keyword(keyword);
    if (auto s = write_space_child(g, *value); !s) return s;
  }
  return {};
}

// Writes a single option: the loop returns at the first member that is set, in the order of the
// table. A node with none set writes nothing and succeeds.
Status generate_index_constraint_option(Generator& g, const ast::IndexConstraintOption& o) {
  struct Option {
    const ExprPtr* value;
    // The text before the value, with its own trailing space or "= ". It is empty for visible,
    // whose value stands alone; a key block size of 8 gives "KEY_BLOCK_SIZE = 8".
    std::string_view lead;
  };
  const Option options[] = {{&o.key_block_size, "KEY_BLOCK_SIZE = "}, {&o.using_, "USING "},
                            {&o.parser, "WITH PARSER "},            {&o.comment, "COMMENT "},
                            {&o.visible, ""},                        {&o.engine_attr, "ENGINE_ATTRIBUTE = "},
                            {&o.secondary_engine_attr, "SECONDARY_ENGINE_ATTRIBUTE = "}};
  for (const Option& option : options) {
    if (!*option.value) continue;
    g.write_keyword(option.lead);
    return generate_child(g, **option.value);
  }
  return {};
}

Status generate_assume_column_constraint(Generator& g, const ast::AssumeColumnConstraint& c) {
  return write_keyword_parenthesized(g, "ASSUME", c.this_);
}

Status generate_in_out_column_constraint(Generator& g, const ast::InOutColumnConstraint& c) {
  // Both flags are tested together first; after either single test, "IN OUT" could not be reached.
  // With neither flag set nothing is written.
  if (c.input_ && c.output) g.write_keyword("IN OUT");
  else if (c.input_) g.write_keyword("IN");
  else if (c.output) g.write_keyword("OUT");
  return {};
}

// The parts come in a fixed order: the NULLS rule right after UNIQUE, then the columns, the index
// type, the conflict clause and the remaining options.
Status generate_unique_column_constraint(Generator& g, const ast::UniqueColumnConstraint& c) {
  g.write_keyword("UNIQUE");
  if (c.nulls) g.write(" NULLS NOT DISTINCT");
  if (auto s = write_space_child(g, c.this_); !s) return s;
  if (c.index_type) {
    // This text carries a space on both sides, so the index type is written with generate_child,
    // which is given no space of its own.
    g.write(" USING ");
    if (auto s = generate_child(g, *c.index_type); !s) return s;
  }
  if (auto s = write_space_child(g, c.on_conflict); !s) return s;
  for (const ExprPtr& option : c.options)
    if (auto s = write_space_child(g, option); !s) return s;
  return {};
}

Status generate_compress_column_constraint(Generator& g, const ast::CompressColumnConstraint& c) {
  return write_keyword_child(g, "COMPRESS", c.this_);
}

Status generate_computed_column_constraint(Generator& g, const ast::ComputedColumnConstraint& c) {
  // No parentheses are added around the expression here; they appear only if the expression itself
  // writes them.
  if (auto s = write_keyword_child(g, "AS", c.this_); !s) return s;
  // not_null is tested first and brings PERSISTED with it, so it counts even when persisted is not
  // set.
  if (c.not_null) g.write_space_keyword("PERSISTED NOT NULL");
  else if (c.persisted) g.write_space_keyword("PERSISTED");
  return {};
}

Status generate_not_null_column_constraint(Generator& g, const ast::NotNullColumnConstraint& c) {
  // The node stands for both forms: allow_null turns it into an explicit NULL.
  g.write_keyword(c.allow_null ? "NULL" : "NOT NULL");
  return {};
}

Status generate_ephemeral_column_constraint(Generator& g, const ast::EphemeralColumnConstraint& c) {
  return write_keyword_child(g, "EPHEMERAL", c.this_);
}

// Joins the column and its expression as "WATERMARK FOR column AS expression". The AS is written
// in every case, so both parts are expected to be held.
Status generate_watermark_column_constraint(Generator& g, const ast::WatermarkColumnConstraint& c) {
  if (auto s = write_keyword_child(g, "WATERMARK FOR", c.this_); !s) return s;
  g.write_space_keyword("AS");
  return write_space_child(g, c.expression);
}

Status generate_date_format_column_constraint(Generator& g, const ast::DateFormatColumnConstraint& c) {
  return write_keyword_child(g, "FORMAT", c.this_);
}

Status generate_primary_key_column_constraint(Generator& g, const ast::PrimaryKeyColumnConstraint& c) {
  g.write_keyword("PRIMARY KEY");
  // DESC belongs to the key itself and has to come before the options, which follow in their
  // stored order.
  if (c.desc) g.write_space_keyword("DESC");
  for (const ExprPtr& option : c.options)
    if (auto s = write_space_child(g, option); !s) return s;
  return {};
}

Status generate_case_specific_column_constraint(Generator& g, const ast::CaseSpecificColumnConstraint& c) {
  g.write_keyword(c.not_ ? "NOT CASESPECIFIC" : "CASESPECIFIC");
  return {};
}

Status generate_character_set_column_constraint(Generator& g, const ast::CharacterSetColumnConstraint& c) {
  return write_keyword_child(g, "CHARACTER SET", c.this_);
}

Status generate_masking_policy_column_constraint(Generator& g, const ast::MaskingPolicyColumnConstraint& c) {
  if (auto s = write_keyword_child(g, "MASKING POLICY", c.this_); !s) return s;
  // Without columns the policy stands alone; going on would write USING with an empty list.
  if (c.expressions.empty()) return {};
  g.write_space_keyword("USING");
  g.write_space();
  return write_parenthesized_list(g, c.expressions);
}

// Names the start column, then the end column: "PERIOD FOR SYSTEM_TIME (valid_from, valid_to)".
// The comma is written unconditionally, so the node needs both.
Status generate_period_for_system_time_constraint(Generator& g, const ast::PeriodForSystemTimeConstraint& c) {
  g.write_keyword("PERIOD FOR SYSTEM_TIME");
  g.write(" (");
  if (auto s = generate_optional_child(g, c.this_); !s) return s;
  g.write(", ");
  if (auto s = generate_optional_child(g, c.expression); !s) return s;
  g.write(')');
  return {};
}

Status generate_auto_increment_column_constraint(Generator& g, const ast::AutoIncrementColumnConstraint&) {
  g.write_keyword("AUTO_INCREMENT");
  return {};
}

// The node holds no comment text, and COMMENT without one is no SQL: it is refused.
Status generate_comment_column_constraint(Generator&, const ast::CommentColumnConstraint&) {
  // Fails before anything is written. A comment that does have its text is held as CC::Comment and
  // written by generate_column_constraint.
  return std::unexpected(SqlError::generate("a COMMENT column constraint without its text cannot be written"));
}

}  // namespace

// Ties each node kind to its writer. The Kind, the payload type and the function in a row must
// agree, and a writer added above takes effect here only once it has a row.
std::span<const KindWriterRow> column_node_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::ColumnDef, write_payload<ast::ColumnDef, generate_column_def>},
      {Kind::ColumnPosition, write_payload<ast::ColumnPosition, generate_column_position>},
      {Kind::ColumnPrefix, write_payload<ast::ColumnPrefix, generate_column_prefix>},
      {Kind::ColumnConstraint, write_payload<ast::ColumnConstraint, generate_column_constraint>},
      {Kind::GeneratedAsIdentityColumnConstraint,
       write_payload<ast::GeneratedAsIdentityColumnConstraint, generate_generated_as_identity_node>},
      {Kind::GeneratedAsRowColumnConstraint,
       write_payload<ast::GeneratedAsRowColumnConstraint, generate_generated_as_row_node>},
      {Kind::PathColumnConstraint, write_payload<ast::PathColumnConstraint, generate_path_column_constraint>},
      {Kind::CheckColumnConstraint, write_payload<ast::CheckColumnConstraint, generate_check_column_constraint>},
      {Kind::IndexColumnConstraint, write_payload<ast::IndexColumnConstraint, generate_index_column_constraint>},
      {Kind::IndexConstraintOption, write_payload<ast::IndexConstraintOption, generate_index_constraint_option>},
      {Kind::AssumeColumnConstraint, write_payload<ast::AssumeColumnConstraint, generate_assume_column_constraint>},
      {Kind::InOutColumnConstraint, write_payload<ast::InOutColumnConstraint, generate_in_out_column_constraint>},
      {Kind::UniqueColumnConstraint, write_payload<ast::UniqueColumnConstraint, generate_unique_column_constraint>},
      {Kind::CompressColumnConstraint, write_payload<ast::CompressColumnConstraint, generate_compress_column_constraint>},
      {Kind::ComputedColumnConstraint, write_payload<ast::ComputedColumnConstraint, generate_computed_column_constraint>},
      {Kind::NotNullColumnConstraint, write_payload<ast::NotNullColumnConstraint, generate_not_null_column_constraint>},
      {Kind::EphemeralColumnConstraint,
       write_payload<ast::EphemeralColumnConstraint, generate_ephemeral_column_constraint>},
      {Kind::WatermarkColumnConstraint,
       write_payload<ast::WatermarkColumnConstraint, generate_watermark_column_constraint>},
      {Kind::DateFormatColumnConstraint,
       write_payload<ast::DateFormatColumnConstraint, generate_date_format_column_constraint>},
      {Kind::PrimaryKeyColumnConstraint,
       write_payload<ast::PrimaryKeyColumnConstraint, generate_primary_key_column_constraint>},
      {Kind::CaseSpecificColumnConstraint,
       write_payload<ast::CaseSpecificColumnConstraint, generate_case_specific_column_constraint>},
      {Kind::CharacterSetColumnConstraint,
       write_payload<ast::CharacterSetColumnConstraint, generate_character_set_column_constraint>},
      {Kind::MaskingPolicyColumnConstraint,
       write_payload<ast::MaskingPolicyColumnConstraint, generate_masking_policy_column_constraint>},
      {Kind::PeriodForSystemTimeConstraint,
       write_payload<ast::PeriodForSystemTimeConstraint, generate_period_for_system_time_constraint>},
      {Kind::AutoIncrementColumnConstraint,
       write_payload<ast::AutoIncrementColumnConstraint, generate_auto_increment_column_constraint>},
      {Kind::CommentColumnConstraint,
       write_payload<ast::CommentColumnConstraint, generate_comment_column_constraint>},
  };
  // The returned span does not own the rows. They are static, so it stays valid after the call.
  return rows;
}

}  // namespace trelvane::gen
