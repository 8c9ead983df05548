// Sequences (CREATE in the source's option order and forms, ALTER, DROP, the option node),
// CREATE DATABASE and Snowflake's CREATE TASK.
#include <algorithm>

#include "generator/ddl/ddl_writer_rows.h"
#include "generator/ddl/ddl_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;
using SK = ast::SequencePropertyKind;

void write_keyword_number(Generator& g, std::string_view keyword, std::int64_t value) {
  g.write_space_keyword(keyword);
  g.write_space();
  g.write_signed(value);
}

void write_bound(Generator& g, std::string_view keyword, std::string_view none_keyword, const ast::SequenceBound& b) {
  if (const auto* value = std::get_if<ast::SequenceBound::Value>(&b.v)) write_keyword_number(g, keyword, value->value);
  else g.write_space_keyword(none_keyword);
}

Status write_owned_by(Generator& g, const ast::TableRef& owner) {
  g.write_space_keyword("OWNED BY");
  g.write_space();
  return generate_table(g, owner);
}

// One option of CREATE SEQUENCE in the form the source gave it.
Status write_sequence_item(Generator& g, const ast::CreateSequence& c, SK kind) {
  // Tags that write one fixed keyword, in the order of the enumeration.
  static constexpr std::pair<SK, std::string_view> kWords[] = {
      {SK::NoCache, "NO CACHE"}, {SK::Cycle, "CYCLE"},           {SK::NoCycle, "NO CYCLE"},
      {SK::Order, "ORDER"},      {SK::NoOrder, "NOORDER"},       {SK::Keep, "KEEP"},
      {SK::NoKeep, "NOKEEP"},    {SK::NoScale, "NOSCALE"},       {SK::NoShard, "NOSHARD"},
      {SK::Session, "SESSION"},  {SK::Global, "GLOBAL"},         {SK::NoCacheWord, "NOCACHE"},
      {SK::NoCycleWord, "NOCYCLE"}, {SK::NoMinvalueWord, "NOMINVALUE"}, {SK::NoMaxvalueWord, "NOMAXVALUE"}};
  for (const auto& [tag, word] : kWords)
    if (tag == kind) {
      g.write_space_keyword(word);
      return {};
    }
  switch (kind) {
    case SK::Start:
      if (c.start) write_keyword_number(g, "START WITH", *c.start);
      return {};
    case SK::Increment:
      if (c.increment) write_keyword_number(g, "INCREMENT BY", *c.increment);
      return {};
    case SK::Minvalue:
      if (c.minvalue) write_bound(g, "MINVALUE", "NO MINVALUE", *c.minvalue);
      return {};
    case SK::Maxvalue:
      if (c.maxvalue) write_bound(g, "MAXVALUE", "NO MAXVALUE", *c.maxvalue);
      return {};
    case SK::Cache:
      if (c.cache) write_keyword_number(g, "CACHE", *c.cache);
      return {};
    // OWNED BY NONE, the default, is left out; an owner written after it is the owner.
    case SK::OwnedBy: return c.owned_by ? write_owned_by(g, *c.owned_by) : Status{};
    case SK::Sharing:
      if (!c.sharing) return {};
      g.write(" SHARING=");
      return write_stored_text(g, *c.sharing, "SHARING");
    case SK::Scale:
    case SK::Shard: {
      const bool scale = kind == SK::Scale;
      g.write_space_keyword(scale ? "SCALE" : "SHARD");
      const ast::OptionalBox<std::string>& modifier = scale ? c.scale_modifier : c.shard_modifier;
      if (!modifier || modifier->empty()) return {};
      g.write_space();
      return write_stored_keyword(g, *modifier, "sequence modifier");
    }
    default: return {};  // COMMENT stands right after the name and type
  }
}

Status generate_create_sequence(Generator& g, const ast::CreateSequence& c) {
  g.write_keyword("CREATE");
  if (c.or_replace) g.write_space_keyword("OR REPLACE");
  if (c.temporary) g.write_space_keyword("TEMPORARY");
  g.write_space_keyword("SEQUENCE");
  if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_table(g, c.name); !s) return s;
  if (c.as_type) {
    g.write_space_keyword("AS");
    g.write_space();
    if (auto s = generate_data_type(g, *c.as_type); !s) return s;
  }
  if (c.comment) {
    g.write_space_keyword("COMMENT");
    g.write('=');
    write_string_literal(g, *c.comment);
  }
  if (!c.property_order.empty()) {
    // An option given twice holds its last value; it is written once, at its last place.
    const auto& order = c.property_order;
    for (auto at = order.begin(); at != order.end(); ++at)
      if (std::find(at + 1, order.end(), *at) == order.end())
        if (auto s = write_sequence_item(g, c, *at); !s) return s;
    return {};
  }
  if (c.increment) write_keyword_number(g, "INCREMENT BY", *c.increment);
  if (c.minvalue) write_bound(g, "MINVALUE", "NO MINVALUE", *c.minvalue);
  if (c.maxvalue) write_bound(g, "MAXVALUE", "NO MAXVALUE", *c.maxvalue);
  if (c.start) write_keyword_number(g, "START WITH", *c.start);
  if (c.cache) write_keyword_number(g, "CACHE", *c.cache);
  if (c.cycle) g.write_space_keyword("CYCLE");
  return c.owned_by ? write_owned_by(g, *c.owned_by) : Status{};
}

Status generate_sequence_properties(Generator& g, const ast::SequenceProperties& p) {
  bool first = true;
  const std::pair<const ExprPtr*, std::string_view> parts[] = {
      {&p.start, "START WITH"}, {&p.increment, "INCREMENT BY"}, {&p.minvalue, "MINVALUE"},
      {&p.maxvalue, "MAXVALUE"}, {&p.cache, "CACHE"},           {&p.owned, "OWNED BY"}};
  for (const auto& [value, keyword] : parts) {
    if (!*value) continue;
    // START WITH opens the text; every later part brings its own blank.
    if (!(first && keyword == "START WITH")) g.write_space();
    first = false;
    g.write_keyword(keyword);
    g.write_space();
    if (auto s = generate_child(g, **value); !s) return s;
  }
  for (const ExprPtr& option : p.options) {
    g.write_space();
    if (auto s = generate_optional_child(g, option); !s) return s;
  }
  return {};
}

Status generate_alter_sequence(Generator& g, const ast::AlterSequence& a) {
  g.write_keyword("ALTER SEQUENCE");
  if (a.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, a.name); !s) return s;
  if (a.increment) write_keyword_number(g, "INCREMENT BY", *a.increment);
  if (a.minvalue) write_bound(g, "MINVALUE", "NO MINVALUE", *a.minvalue);
  if (a.maxvalue) write_bound(g, "MAXVALUE", "NO MAXVALUE", *a.maxvalue);
  if (a.start) write_keyword_number(g, "START WITH", *a.start);
  if (a.restart) {
    if (*a.restart) write_keyword_number(g, "RESTART WITH", **a.restart);
    else g.write_space_keyword("RESTART");
  }
  if (a.cache) write_keyword_number(g, "CACHE", *a.cache);
  if (a.cycle) g.write_space_keyword(*a.cycle ? "CYCLE" : "NO CYCLE");
  if (!a.owned_by) return {};
  if (!*a.owned_by) {
    g.write_space_keyword("OWNED BY NONE");
    return {};
  }
  return write_owned_by(g, **a.owned_by);
}

Status generate_drop_sequence(Generator& g, const ast::DropSequence& d) {
  g.write_keyword("DROP SEQUENCE");
  if (d.if_exists) g.write_space_keyword("IF EXISTS");
  g.write_space();
  if (auto s = generate_table(g, d.name); !s) return s;
  if (d.cascade) g.write_space_keyword("CASCADE");
  return {};
}

Status generate_create_database(Generator& g, const ast::CreateDatabase& c) {
  g.write_keyword("CREATE DATABASE");
  if (c.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = generate_identifier(g, c.name); !s) return s;
  if (c.clone_from) {
    g.write_keyword(" CLONE ");
    if (auto s = generate_identifier(g, *c.clone_from); !s) return s;
  }
  if (c.at_clause) {
    g.write_space();
    if (auto s = generate_child(g, *c.at_clause); !s) return s;
  }
  using O = ast::DatabaseOption;
  static constexpr std::string_view kKeywords[] = {"CHARACTER SET", "COLLATE", "OWNER", "TEMPLATE", "ENCODING", "LOCATION"};
  for (const O& option : c.options) {
    g.write_space_keyword(kKeywords[option.v.index()]);
    g.write(" = ");
    Status s = std::visit(
        [&](const auto& v) -> Status {
          if constexpr (std::is_same_v<std::decay_t<decltype(v.value)>, ast::Identifier>) {
            return generate_identifier(g, v.value);
          } else {
            write_string_literal(g, v.value);
            return {};
          }
        },
        option.v);
    if (!s) return s;
  }
  return {};
}

Status generate_create_task(Generator& g, const ast::CreateTask& t) {
  g.write_keyword("CREATE");
  if (t.or_replace) g.write_space_keyword("OR REPLACE");
  g.write_space_keyword("TASK");
  if (t.if_not_exists) g.write_space_keyword("IF NOT EXISTS");
  g.write_space();
  if (auto s = write_stored_name(g, t.name); !s) return s;
  if (!t.properties.empty()) {
    if (t.properties.front() != '\n' && t.properties.front() != ' ') g.write_space();
    if (auto s = write_stored_text(g, t.properties, "task parameters"); !s) return s;
  }
  g.write_space_keyword("AS");
  g.write_space();
  return generate_optional_child(g, t.body);
}

}  // namespace

std::span<const KindWriterRow> sequence_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::CreateSequence, write_payload<ast::CreateSequence, generate_create_sequence>},
      {Kind::SequenceProperties, write_payload<ast::SequenceProperties, generate_sequence_properties>},
      {Kind::AlterSequence, write_payload<ast::AlterSequence, generate_alter_sequence>},
      {Kind::DropSequence, write_payload<ast::DropSequence, generate_drop_sequence>},
      {Kind::CreateDatabase, write_payload<ast::CreateDatabase, generate_create_database>},
      {Kind::CreateTask, write_payload<ast::CreateTask, generate_create_task>},
  };
  return rows;
}

}  // namespace trelvane::gen
