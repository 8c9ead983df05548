// Partitioning: HANA's partition specifications and hierarchy generators (HANA only), partition
// references and bounds, PARTITION OF, and the PARTITION BY / PARTITIONED BY properties with
// their LIST, RANGE, transform and dynamic forms.
#include "core/stack_growth.h"
#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {

using D = DialectType;

namespace {

// Appends the SQL text of partitioning nodes to a Generator. The table at the end maps node kinds
// to the writers, which put out keywords and punctuation themselves and hand child expressions
// back to the generator. Failures travel up as a Status, so a caller must check each one before
// writing more. HANA specifications and hierarchies are refused for another target before any of
// their text goes out. A HANA specification is reached through the PARTITION BY property and calls
// itself for its subpartitions.
SqlError invalid_range(const Generator& g) { return unsupported_in_target(g, "Invalid HANA partition range AST"); }

// Writes one partition of a HANA specification: name, bound, then the optional clauses in a fixed
// order. With name p1, kind LESS and the single value 10 the result is "PARTITION p1 VALUES < 10".
Status write_range_spec(Generator& g, const ast::PartitionRangeSpec& r) {
  g.write("PARTITION ");
  if (r.name) {
    if (auto s = generate_identifier(g, *r.name); !s) return s;
    g.write_space();
  }
  struct Form {
    std::string_view kind;
    std::size_t values;
    std::string_view lead;
  };
  // The kinds whose bound is one value after a fixed lead. RANGE and OTHERS stand apart below,
  // because one puts a value on each side of VALUES and the other writes none.
  static constexpr Form kForms[] = {
      {"LESS", 1, "VALUES < "}, {"AT_LEAST", 1, "VALUES >= "}, {"VALUE", 1, "VALUES = "}};
  // Remembers that a table form matched, so that the final else below rejects only kinds that
  // nothing has handled.
  bool written = false;
  for (const Form& form : kForms) {
    if (r.kind != form.kind) continue;
    // The count is checked before values[0] is read; a LESS with no value or with two is an error,
    // not a partial bound.
    if (r.values.size() != form.values) return std::unexpected(invalid_range(g));
    g.write(form.lead);
    if (auto s = generate_optional_child(g, r.values[0]); !s) return s;
    written = true;
  }
  if (r.kind == "RANGE") {
    // RANGE needs both ends: the values 1 and 10 give "1 <= VALUES < 10", with the lower end
    // included and the upper end left out.
    if (r.values.size() != 2) return std::unexpected(invalid_range(g));
    if (auto s = generate_optional_child(g, r.values[0]); !s) return s;
    g.write(" <= VALUES < ");
    if (auto s = generate_optional_child(g, r.values[1]); !s) return s;
  } else if (r.kind == "OTHERS") {
    g.write("OTHERS");
  } else if (!written) {
    return std::unexpected(invalid_range(g));
  }
  if (r.dynamic) g.write(" DYNAMIC");
  if (r.direction) {
    g.write_space();
    if (auto s = write_stored_text(g, *r.direction, "partition direction"); !s) return s;
  }
  if (r.threshold) {
    g.write(" THRESHOLD ");
    if (auto s = generate_child(g, *r.threshold); !s) return s;
  }
  if (r.interval) {
    g.write(" INTERVAL ");
    if (auto s = generate_optional_child(g, std::get<0>(*r.interval)); !s) return s;
    // The unit is optional within the interval, so an amount of 3 without one is written as "
    // INTERVAL 3".
    if (const auto& unit = std::get<1>(*r.interval)) {
      g.write_space();
      if (auto s = write_stored_text(g, *unit, "interval unit"); !s) return s;
    }
  }
  for (const ExprPtr& p : r.properties) {
    g.write_space();
    if (auto s = generate_optional_child(g, p); !s) return s;
  }
  return {};
}

}  // namespace

// Writes a HANA specification and, through recursion, the levels below it. `nested` changes only
// the leading keyword; the outermost call passes false. Empty column, range and property lists
// leave out their clauses, along with the parentheses.
Status generate_partition_spec(Generator& g, const ast::PartitionSpec& s, bool nested) {
  if (!g.target_is(D::HANA))
    return std::unexpected(unsupported_in_target(g, "HANA partitioning has no verified target mapping"));
  g.write(nested ? "SUBPARTITION BY " : "PARTITION BY ");
  if (auto r = write_stored_text(g, s.method, "partitioning method"); !r) return r;
  if (!s.columns.empty()) {
    g.write(" (");
    if (auto r = generate_list(g, s.columns); !r) return r;
    g.write(')');
  }
  // Three states: unset writes nothing, true asks for the check and false writes the explicit NO
  // form. Testing the optional alone would lose the difference between the last two.
  if (s.primary_key_check) g.write(*s.primary_key_check ? " PRIMARY KEY CHECK" : " NO PRIMARY KEY CHECK");
  if (s.partitions) {
    g.write(" PARTITIONS ");
    if (auto r = generate_child(g, *s.partitions); !r) return r;
  }
  if (!s.ranges.empty()) {
    g.write(" (");
    for (std::size_t i = 0; i < s.ranges.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto r = write_range_spec(g, s.ranges[i]); !r) return r;
    }
    g.write(')');
  }
  for (const ExprPtr& p : s.properties) {
    g.write_space();
    if (auto r = generate_optional_child(g, p); !r) return r;
  }
  if (!s.subpartition) return {};
  g.write_space();
  // Subpartitions can nest as deep as the tree does, so each further level runs under
  // with_stack_growth instead of as a plain recursive call.
  return with_stack_growth([&] { return generate_partition_spec(g, **s.subpartition, true); });
}

// Writes the interval of a dynamic range partition. A node that is not an Interval goes to the
// generator unchanged; an Interval is spelled out here so that its amount can lose its quotes.
Status generate_partition_interval(Generator& g, const Expression& e) {
  if (e.kind() != Kind::Interval) return generate_child(g, e);
  const auto& i = e.as<ast::Interval>();
  g.write_keyword("INTERVAL");
  if (i.this_) {
    g.write_space();
    // A plain numeric amount stands bare: INTERVAL 1 DAY.
    const auto* text = i.this_->kind() == Kind::Literal ? std::get_if<ast::Literal::String>(&i.this_->as<ast::Literal>().v)
                                                        : nullptr;
    // The test looks at characters, not at the number as a whole: '1' and '-1.5' become bare,
    // while '1 day' stays with the generator because of its space and letters. The empty check is
    // needed since find_first_not_of also returns npos for empty text, which would leave INTERVAL
    // without an amount.
    const bool bare = text && !text->value.empty() &&
                      text->value.find_first_not_of("0123456789-.") == std::string::npos;
    if (bare) g.write(text->value);
    else if (auto s = generate_child(g, *i.this_); !s) return s;
  }
  if (!i.unit) return {};
  g.write_space();
  return generate_interval_unit_spec(g, *i.unit);
}

namespace {

// Writes a HANA hierarchy function as name(SOURCE ... ), with the clauses inside the parentheses
// in a fixed order. Absent clauses are skipped.
Status generate_hierarchy(Generator& g, const ast::Hierarchy& h) {
  if (!g.target_is(D::HANA)) return std::unexpected(unsupported_in_target(g, "HANA hierarchy has no verified target mapping"));
  if (auto s = write_stored_text(g, h.name, "hierarchy function"); !s) return s;
  g.write("(SOURCE ");
  if (auto s = generate_optional_child(g, h.source); !s) return s;
  if (h.start) {
    g.write(" START WHERE ");
    if (auto s = generate_child(g, *h.start); !s) return s;
  }
  if (!h.siblings.empty()) {
    g.write(" SIBLING ORDER BY ");
    if (auto s = generate_ordered_list(g, h.siblings); !s) return s;
  }
  if (h.depth) {
    g.write(" DEPTH ");
    if (auto s = generate_child(g, *h.depth); !s) return s;
  }
  // Each of these options has three states. Null writes nothing, empty text writes the word alone,
  // and other text follows the word after a space. The word also serves as the label handed to
  // write_stored_text.
  for (const auto& [word, text] : {std::pair{"MULTIPARENT", &h.multiparent}, std::pair{"ORPHAN", &h.orphan},
                                   std::pair{"CYCLE", &h.cycle}}) {
    if (!*text) continue;
    g.write_space();
    g.write(word);
    if ((*text)->empty()) continue;
    g.write_space();
    if (auto s = write_stored_text(g, **text, word); !s) return s;
  }
  if (h.cache) {
    g.write_space();
    // The stored text is the whole clause here; "CACHE" is just the label for write_stored_text
    // and is not written by this function.
    if (auto s = write_stored_text(g, *h.cache, "CACHE"); !s) return s;
  }
  g.write(')');
  return {};
}

Status generate_partition(Generator& g, const ast::Partition& p) {
  g.write_keyword(p.subpartition ? "SUBPARTITION" : "PARTITION");
  return write_parenthesized_list(g, p.expressions);
}

Status generate_partition_list(Generator& g, const ast::PartitionList& p) {
  g.write_keyword("PARTITION ");
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  g.write_space_keyword("VALUES IN");
  g.write_space();
  return write_parenthesized_list(g, p.expressions);
}

// Supplies the one pair of parentheses around a column or value list, leaving write_tuple_elements
// to write the content. A null expression gives "()".
Status write_parenthesized_elements(Generator& g, const ExprPtr& e) {
  g.write('(');
  if (e)
    if (auto s = write_tuple_elements(g, *e); !s) return s;
  g.write(')');
  return {};
}

// Picks the bound's form from the fields that are set, since the node carries no explicit kind.
// Both `this_` and `expression` mean a hash bound, `this_` alone a list bound, and the from and to
// pair a range bound.
Status generate_partition_bound_spec(Generator& g, const ast::PartitionBoundSpec& b) {
  // Must come before the test of `this_` alone, or a hash bound such as WITH (MODULUS 4, REMAINDER
  // 0) would come out as IN (4).
  if (b.this_ && b.expression) {
    g.write_keyword("WITH");
    g.write(" (");
    g.write_keyword("MODULUS ");
    if (auto s = generate_child(g, *b.this_); !s) return s;
    g.write(", ");
    g.write_keyword("REMAINDER ");
    if (auto s = generate_child(g, *b.expression); !s) return s;
    g.write(')');
    return {};
  }
  if (b.this_) {
    g.write_keyword("IN ");
    return write_parenthesized_elements(g, b.this_);
  }
  if (!b.from_expressions || !b.to_expressions) return {};
  g.write_keyword("FROM ");
  if (auto s = write_parenthesized_elements(g, b.from_expressions); !s) return s;
  g.write_keyword(" TO ");
  return write_parenthesized_elements(g, b.to_expressions);
}

// Writes PARTITION OF with its parent. A bound node follows FOR VALUES; a missing expression, or
// one of another kind, selects the DEFAULT partition.
Status generate_partitioned_of_property(Generator& g, const ast::PartitionedOfProperty& p) {
  g.write_keyword("PARTITION OF ");
  if (auto s = generate_optional_child(g, p.this_); !s) return s;
  if (p.expression && p.expression->kind() == Kind::PartitionBoundSpec) {
    g.write_space_keyword("FOR VALUES");
    g.write_space();
    return generate_child(g, *p.expression);
  }
  g.write_space_keyword("DEFAULT");
  return {};
}

// ---- Partitioning properties ----

Status generate_partition_by_property(Generator& g, const ast::PartitionByProperty& p) {
  // A specification takes over the whole property, including its own PARTITION BY keyword and the
  // HANA target check, so nothing may be written before this call.
  if (p.specification) return generate_partition_spec(g, *p.specification, false);
  g.write_keyword("PARTITION BY ");
  return generate_list(g, p.expressions);
}

// Writes `expression` before `this_`, the reverse of the bucket writer below. With 4 in
// `expression` and c in `this_` the result is TRUNCATE(4, c).
Status generate_partition_by_truncate(Generator& g, const ast::PartitionByTruncate& t) {
  g.write_keyword("TRUNCATE");
  g.write('(');
  if (auto s = generate_optional_child(g, t.expression); !s) return s;
  g.write(", ");
  if (auto s = generate_optional_child(g, t.this_); !s) return s;
  g.write(')');
  return {};
}

Status generate_partitioned_by_bucket(Generator& g, const ast::PartitionedByBucket& b) {
  g.write_keyword("BUCKET");
  g.write('(');
  if (auto s = generate_optional_child(g, b.this_); !s) return s;
  g.write(", ");
  if (auto s = generate_optional_child(g, b.expression); !s) return s;
  g.write(')');
  return {};
}

// Tells whether the property declares columns rather than naming existing ones. One definition in
// a tuple is enough, even among plain expressions; null items are passed over.
bool defines_partition_columns(const ast::PartitionedByProperty& p) {
  if (!p.this_) return false;
  if (p.this_->kind() == Kind::ColumnDef) return true;
  if (p.this_->kind() != Kind::Tuple) return false;
  const auto& items = p.this_->as<ast::Tuple>().expressions;
  return std::ranges::any_of(items, [](const ExprPtr& e) { return e && e->kind() == Kind::ColumnDef; });
}

// Pretty partition columns go one a line; ClickHouse keeps a tuple of one as its tuple's own
// (a,), which its lines would lose.
bool laid_out_in_lines(const Generator& g, const Expression* columns) {
  // A true result also guarantees a non-null Tuple, which the caller relies on when it reads the
  // expressions without testing again.
  if (!g.pretty() || !columns || columns->kind() != Kind::Tuple) return false;
  return columns->as<ast::Tuple>().expressions.size() != 1 || !g.target_is(D::ClickHouse);
}

// Writes the partitioning clause under the keyword the target uses. Column definitions are refused
// first, before any text is written, for the targets that cannot take them.
Status generate_partitioned_by_property(Generator& g, const ast::PartitionedByProperty& p) {
  // ClickHouse and Teradata partition by expressions of the table's own columns, BigQuery by one
  // of them: a partition column defined there (Hive's PARTITIONED BY (b STRING)) has no form
  // they read.
  const bool by_expression = g.target_in(dialects({D::ClickHouse, D::Teradata}));
  if ((by_expression || g.target_is(D::BigQuery)) && defines_partition_columns(p))
    return std::unexpected(unsupported_in_target(g, "A partition column defined in PARTITIONED BY"));
  g.write_keyword(by_expression ? "PARTITION BY " : "PARTITIONED BY ");
  if (!laid_out_in_lines(g, p.this_.get())) return generate_optional_child(g, p.this_);
  g.write('(');
  g.write_newline();
  if (auto s = write_indented_lines(g, p.this_->as<ast::Tuple>().expressions,
                                    [&](const ExprPtr& e) { return generate_optional_child(g, e); });
      !s)
    return s;
  g.write_newline();
  g.write(')');
  return {};
}

// Partition definitions: a partition node lends its own items to the list.
Status write_partition_definitions(Generator& g, const Expression& e) {
  if (e.kind() != Kind::Tuple) return generate_child(g, e);
  // Shared by both loops, so commas fall correctly across the flattened items: a partition node
  // holding a and b, followed by c, gives "a, b, c". Null entries of the outer tuple add neither
  // text nor comma.
  bool first = true;
  for (const ExprPtr& item : e.as<ast::Tuple>().expressions) {
    if (!item) continue;
    if (item->kind() == Kind::Partition) {
      for (const ExprPtr& part : item->as<ast::Partition>().expressions) {
        if (!first) g.write(", ");
        first = false;
        if (auto s = generate_optional_child(g, part); !s) return s;
      }
      continue;
    }
    if (!first) g.write(", ");
    first = false;
    if (auto s = generate_child(g, *item); !s) return s;
  }
  return {};
}

// Common body of the LIST and RANGE properties: the keyword, then the columns and the definitions,
// each in its own parentheses. Either part may be null and is then left out with its parentheses.
Status write_list_or_range(Generator& g, std::string_view keyword, const ExprPtr& columns, const ExprPtr& definitions) {
  g.write_keyword(keyword);
  if (columns) {
    g.write_space();
    if (auto s = write_parenthesized_elements(g, columns); !s) return s;
  }
  if (!definitions) return {};
  g.write(" (");
  if (auto s = write_partition_definitions(g, *definitions); !s) return s;
  g.write(')');
  return {};
}

Status generate_partition_by_list_property(Generator& g, const ast::PartitionByListProperty& p) {
  return write_list_or_range(g, "PARTITION BY LIST", p.partition_expressions, p.create_expressions);
}

Status generate_partition_by_range_property(Generator& g, const ast::PartitionByRangeProperty& p) {
  return write_list_or_range(g, "PARTITION BY RANGE", p.partition_expressions, p.create_expressions);
}

// Writes a generated series of range partitions in one of two spellings. With use_start_end it is
// START (a) END (b) EVERY (i), otherwise FROM (a) TO (b) followed by the bare interval.
Status generate_partition_by_range_property_dynamic(Generator& g, const ast::PartitionByRangePropertyDynamic& d) {
  // Writes one end as a keyword with a parenthesised value, or nothing when it is null. `lead`
  // asks for the space that separates the second end from the first.
  const auto bound = [&](std::string_view keyword, const ExprPtr& e, bool lead) -> Status {
    if (!e) return {};
    if (lead) g.write_space();
    g.write_keyword(keyword);
    g.write(" (");
    if (auto s = generate_child(g, *e); !s) return s;
    g.write(')');
    return {};
  };
  if (auto s = bound(d.use_start_end ? "START" : "FROM", d.start, false); !s) return s;
  if (auto s = bound(d.use_start_end ? "END" : "TO", d.end, true); !s) return s;
  if (!d.every) return {};
  g.write_space();
  if (!d.use_start_end) return generate_partition_interval(g, *d.every);
  g.write_keyword("EVERY");
  g.write(" (");
  if (auto s = generate_partition_interval(g, *d.every); !s) return s;
  g.write(')');
  return {};
}

}  // namespace

// Pairs each node kind with its writer. The array is static because the returned span points into
// it and outlives the call. A new writer in this file is reached by kind only once it has a row
// here.
std::span<const KindWriterRow> partition_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Hierarchy, write_payload<ast::Hierarchy, generate_hierarchy>},
      {Kind::Partition, write_payload<ast::Partition, generate_partition>},
      {Kind::PartitionList, write_payload<ast::PartitionList, generate_partition_list>},
      {Kind::PartitionBoundSpec, write_payload<ast::PartitionBoundSpec, generate_partition_bound_spec>},
      {Kind::PartitionedOfProperty, write_payload<ast::PartitionedOfProperty, generate_partitioned_of_property>},
      {Kind::PartitionByProperty, write_payload<ast::PartitionByProperty, generate_partition_by_property>},
      {Kind::PartitionByTruncate, write_payload<ast::PartitionByTruncate, generate_partition_by_truncate>},
      {Kind::PartitionedByBucket, write_payload<ast::PartitionedByBucket, generate_partitioned_by_bucket>},
      {Kind::PartitionedByProperty, write_payload<ast::PartitionedByProperty, generate_partitioned_by_property>},
      {Kind::PartitionByListProperty, write_payload<ast::PartitionByListProperty, generate_partition_by_list_property>},
      {Kind::PartitionByRangeProperty, write_payload<ast::PartitionByRangeProperty, generate_partition_by_range_property>},
      {Kind::PartitionByRangePropertyDynamic,
       write_payload<ast::PartitionByRangePropertyDynamic, generate_partition_by_range_property_dynamic>},
  };
  return rows;
}

}  // namespace trelvane::gen
