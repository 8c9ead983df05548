// Session statements (SET with its special forms, USE, ALTER SESSION, PRAGMA) and the
// transaction statements BEGIN / START TRANSACTION, COMMIT and ROLLBACK.
#include "core/names.h"
#include "generator/core/text_util.h"
#include "generator/statements/statement_writers.h"
#include "generator/core/stored_text.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

const ast::Identifier* as_identifier(const ExprPtr& e) {
  return e && e->kind() == Kind::Identifier ? &e->as<ast::Identifier>() : nullptr;
}

// ON, OFF and DEFAULT as values are keywords, with the comments after them too; anything else,
// a quoted name too, is the value's own text.
Status generate_set_value(Generator& g, const ExprPtr& value) {
  const bool annotated = value && value->kind() == Kind::Annotated;
  const ast::Identifier* id = as_identifier(annotated ? value->as<ast::Annotated>().this_ : value);
  if (id && !id->quoted && (id->name == "ON" || id->name == "OFF" || id->name == "DEFAULT")) {
    g.write_keyword(id->name);
    write_trailing_comments(g, id->trailing_comments);
    if (annotated) write_trailing_comments(g, value->as<ast::Annotated>().trailing_comments);
    return {};
  }
  return generate_optional_child(g, value);
}

// A variable name as the item holds it: a quoted name keeps its quotes.
Status write_variable_name(Generator& g, const ExprPtr& name) {
  const ast::Identifier* id = as_identifier(name);
  if (!id) return generate_optional_child(g, name);
  if (id->quoted) return generate_identifier(g, *id);
  return write_stored_text(g, id->name, "SET variable name");
}

// The special forms of SET; false when the name is none of them. A quoted name (SET "NAMES" = 1)
// is a variable, never the keyword form.
std::optional<Status> write_special_set_item(Generator& g, const ast::SetItem& item) {
  const ast::Identifier* name = as_identifier(item.name);
  if (!name || name->quoted) return std::nullopt;
  const std::string& n = name->name;
  // PostgreSQL's SET SCHEMA 'name' sets search_path; SET schema = 'name' is a setting it lacks.
  const bool schema = n == "SCHEMA" && g.target_is(D::PostgreSQL);
  if (n == "SESSION AUTHORIZATION" || n == "CHARACTER SET" || n == "NAMES" || n == "COLLATE" || schema) {
    g.write_keyword(n);
    g.write_space();
    return generate_set_value(g, item.value_);
  }
  if (n == "TRANSACTION") {
    g.write_keyword("TRANSACTION");
    const ast::Identifier* modes = as_identifier(item.value_);
    if (!modes || modes->name.empty()) return Status{};
    g.write_space();
    return write_stored_text(g, modes->name, "SET TRANSACTION");
  }
  if (n == "IDENTITY_INSERT") {
    g.write_keyword("IDENTITY_INSERT ");
    if (item.value_ && item.value_->kind() == Kind::Tuple && item.value_->as<ast::Tuple>().expressions.size() == 2) {
      const auto& parts = item.value_->as<ast::Tuple>().expressions;
      if (auto s = generate_optional_child(g, parts[0]); !s) return s;
      g.write_space();
      return generate_set_value(g, parts[1]);
    }
    return generate_set_value(g, item.value_);
  }
  return std::nullopt;
}

// The scopes the PostgreSQL family's SET takes (and VARIABLE, the module's word for a plain
// assignment): a GLOBAL or PERSIST setting is the MySQL family's, of its server.
constexpr std::string_view kPostgresSetScopes[] = {"SESSION", "LOCAL", "VARIABLE"};

Status write_set_statement_item(Generator& g, const ast::SetItem& item) {
  const bool variable = item.kind && *item.kind == "VARIABLE";
  // A MySQL source's setting is noted whole by the transpile stage.
  if (item.kind && g.target_in(kPostgresGrammarTargets) && !in_dialects(kMySqlGrammarTargets, g.cfg().source_dialect) &&
      std::ranges::none_of(kPostgresSetScopes, [&](std::string_view scope) { return ascii_iequals(*item.kind, scope); }))
    if (auto s = report_unsupported(g, "SET " + ascii_uppercase(*item.kind) + " is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (item.kind && !variable) {
    // Another scope word, read from a document, would read back as the setting's name.
    if (std::ranges::find(kSetScopeWords, ascii_uppercase(*item.kind)) == std::end(kSetScopeWords))
      return std::unexpected(SqlError::generate("a SET scope must be GLOBAL, LOCAL, SESSION, PERSIST or PERSIST_ONLY, not " + *item.kind));
    if (auto s = write_stored_keyword(g, *item.kind, "SET scope"); !s) return s;
    g.write_space();
  }
  const ast::Identifier* value_id = as_identifier(item.value_);
  // A name without value continues the list of the item before it (SET search_path TO a, b):
  // it is written alone, never as an assignment of nothing.
  const bool no_value = value_id && value_id->name.empty();
  if (auto special = write_special_set_item(g, item)) return *special;
  if (variable && !no_value && g.target_in(dialects({D::DuckDB, D::Spark, D::Databricks}))) g.write_keyword("VARIABLE ");
  if (no_value) return generate_optional_child(g, item.name);
  if (!variable && item.no_equals && g.target_is(D::TSQL)) {
    if (auto s = generate_optional_child(g, item.name); !s) return s;
    g.write_space();
    return generate_set_value(g, item.value_);
  }
  if (auto s = write_variable_name(g, item.name); !s) return s;
  g.write(" = ");
  return generate_set_value(g, item.value_);
}

Status generate_set_statement(Generator& g, const ast::SetStatement& s) {
  g.write_keyword("SET");
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    g.write(i == 0 ? " " : ", ");
    if (auto r = write_set_statement_item(g, s.items[i]); !r) return r;
  }
  return {};
}

Status generate_set_item(Generator& g, const ast::SetItem& item) {
  if (item.kind) {
    if (auto s = write_stored_keyword(g, *item.kind, "SET scope"); !s) return s;
    g.write_space();
  }
  if (auto s = generate_optional_child(g, item.name); !s) return s;
  g.write(" = ");
  return generate_optional_child(g, item.value_);
}

Status generate_set(Generator& g, const ast::Set& s) {
  // A bare SET reads as no statement at all; UNSET and SET TAG read back as written.
  if (s.expressions.empty() && !s.unset && !s.tag)
    return std::unexpected(SqlError::generate("a SET without assignments cannot be written"));
  g.write_keyword(s.unset ? "UNSET" : "SET");
  if (s.tag) g.write_space_keyword("TAG");
  if (s.expressions.empty()) return {};
  g.write_space();
  return generate_list(g, s.expressions);
}

// ALTER SESSION SET TRANSACTION stands alone: the item holds the word and no value.
bool is_bare_transaction_item(const ExprPtr& e) {
  if (!e || e->kind() != Kind::SetItem) return false;
  const auto& item = e->as<ast::SetItem>();
  return !item.kind && item.name && item.name->kind() == Kind::Var && item.name->as<ast::Var>().this_ == "TRANSACTION" &&
         (!item.value_ || item.value_->kind() == Kind::Null);
}

Status generate_alter_session(Generator& g, const ast::AlterSession& a) {
  g.write_keyword("ALTER SESSION ");
  g.write_keyword(a.unset ? "UNSET" : "SET");
  g.write_space();
  for (std::size_t i = 0; i < a.expressions.size(); ++i) {
    if (i > 0) g.write(", ");
    if (is_bare_transaction_item(a.expressions[i])) g.write_keyword("TRANSACTION");
    else if (auto s = generate_optional_child(g, a.expressions[i]); !s) return s;
  }
  return {};
}

// USE db.sch holds its two names as one: an unquoted first name holds no dot, so the text after
// the first dot is the second name, each quoted where the target needs it (USE a.2b is
// USE a."2b" in DuckDB).
Status write_use_name(Generator& g, const ast::Identifier& name) {
  const std::size_t dot = name.name.find('.');
  if (name.quoted || dot == std::string::npos) return generate_identifier(g, name);
  if (auto s = generate_name(g, ast::Identifier{name.name.substr(0, dot), false, {}, {}}); !s) return s;
  g.write('.');
  // A dot in the second name was read inside its quotes.
  std::string second = name.name.substr(dot + 1);
  const bool quoted = second.find('.') != std::string::npos;
  return generate_name(g, ast::Identifier{std::move(second), quoted, name.trailing_comments, {}});
}

Status generate_use(Generator& g, const ast::Use& u) {
  if (g.target_is(D::Teradata)) {
    // Teradata's DATABASE names one database: a schema inside it cannot be made the default.
    if (!u.this_.quoted && u.this_.name.find('.') != std::string::npos)
      return std::unexpected(unsupported_in_target(g, "USE of a qualified name"));
    // USE reads a placeholder (USE ?) as the name; DATABASE reads only a name.
    if (!u.this_.quoted && !is_plain_word(u.this_.name))
      return std::unexpected(unsupported_in_target(g, "USE of a placeholder"));
    g.write_keyword("DATABASE ");
    return generate_identifier(g, u.this_);
  }
  static constexpr std::string_view kKinds[] = {"DATABASE", "SCHEMA", "ROLE", "WAREHOUSE", "CATALOG", "SECONDARY ROLES"};
  g.write_keyword("USE");
  if (u.kind) g.write_space_keyword(kKinds[static_cast<std::size_t>(*u.kind)]);
  g.write_space();
  // ALL, NONE or a role list stay as parsed.
  if (u.kind == ast::UseKind::SecondaryRoles) return write_stored_text(g, u.this_.name, "USE SECONDARY ROLES");
  return write_use_name(g, u.this_);
}

Status generate_pragma(Generator& g, const ast::Pragma& p) {
  g.write_keyword("PRAGMA ");
  if (p.schema) {
    if (auto s = generate_identifier(g, *p.schema); !s) return s;
    g.write('.');
  }
  if (auto s = generate_identifier(g, p.name); !s) return s;
  if (p.use_assignment_syntax) {
    g.write(" = ");
    if (p.value_) return generate_child(g, *p.value_);
    return p.args.empty() ? Status{} : generate_optional_child(g, p.args.front());
  }
  return p.args.empty() ? Status{} : write_parenthesized_list(g, p.args);
}

// ---- Transactions ----

// BEGIN keeps the word TRANSACTION for these targets when the source wrote it.
constexpr DialectSet kBeginTransactionWord =
    dialects({D::Generic, D::BigQuery, D::SQLite, D::TSQL, D::Teradata, D::RisingWave, D::SingleStore,
              D::CockroachDB, D::TiDB, D::Druid, D::Solr, D::Tableau, D::Dune, D::Fabric, D::Drill, D::Dremio,
              D::Exasol, D::DataFusion, D::HANA, D::Vertica});

std::optional<std::string_view> marker_text(const ExprPtr& mark) {
  if (const ast::Identifier* id = as_identifier(mark)) return id->name;
  return std::nullopt;
}

const std::string* mark_description(const ExprPtr& mark) {
  if (!mark || mark->kind() != Kind::Literal) return nullptr;
  const auto* text = std::get_if<ast::Literal::String>(&mark->as<ast::Literal>().v);
  return text ? &text->value : nullptr;
}

// The modes of a transaction are held as one phrase (READ ONLY, ISOLATION LEVEL SERIALIZABLE):
// words of the statement, never a quoted name.
Status write_transaction_modes(Generator& g, const ExprPtr& modes) {
  if (!modes) return {};
  g.write_space();
  const ast::Identifier* phrase = as_identifier(modes);
  if (phrase && !phrase->quoted) return write_stored_text(g, phrase->name, "transaction modes");
  return generate_child(g, *modes);
}

Status generate_transaction(Generator& g, const ast::Transaction& t) {
  const auto marker = marker_text(t.mark);
  const std::string* description = mark_description(t.mark);
  if ((marker && *marker == "START" && !g.target_is(D::SQLite)) || g.target_in(dialects({D::Trino, D::Presto, D::Athena}))) {
    g.write_keyword("START TRANSACTION");
    return write_transaction_modes(g, t.modes);
  }
  g.write_keyword("BEGIN");
  const ast::Identifier* lock = as_identifier(t.this_);
  const bool lock_word = lock && (ascii_iequals(lock->name, "deferred") || ascii_iequals(lock->name, "immediate") ||
                                  ascii_iequals(lock->name, "exclusive"));
  if (lock_word) g.write_space_keyword(lock->name);
  const bool marked = (marker && *marker == "TRANSACTION") || description;
  if (marked && (!g.has_target() || g.target_in(kBeginTransactionWord))) g.write_space_keyword("TRANSACTION");
  if (t.this_ && !lock_word) {
    g.write_space();
    if (auto s = generate_child(g, *t.this_); !s) return s;
  }
  if (description) {
    g.write_space_keyword("WITH MARK");
    if (!description->empty()) {
      g.write_space();
      write_string_literal(g, *description);
    }
  }
  return g.target_is(D::SQLite) ? Status{} : write_transaction_modes(g, t.modes);
}

bool is_false_literal(const ExprPtr& e) {
  return e && e->kind() == Kind::Boolean && !e->as<ast::BooleanLiteral>().value_;
}

Status write_transaction_name(Generator& g, const ExprPtr& name) {
  if (!name) {
    if (g.target_in(dialects({D::TSQL, D::Fabric}))) g.write_space_keyword("TRANSACTION");
    return {};
  }
  g.write_space_keyword("TRANSACTION");
  const ast::Identifier* id = as_identifier(name);
  if (id && id->name == "TRANSACTION") return {};
  g.write_space();
  return generate_child(g, *name);
}

// Targets whose COMMIT takes no AND [NO] CHAIN: AND NO CHAIN is their plain COMMIT, a chained
// transaction they cannot open.
constexpr DialectSet kNoCommitChain = dialects({D::DuckDB, D::SQLite, D::TSQL, D::Fabric});

Status write_commit_chain(Generator& g, const ExprPtr& chain) {
  if (!chain) return {};
  const bool no_chain = is_false_literal(chain);
  if (no_chain && g.target_in(kNoCommitChain)) return {};
  if (!no_chain && g.target_in(kNoCommitChain))
    if (auto s = report_unsupported(g, "COMMIT AND CHAIN is not supported in " + target_dialect_name(g)); !s) return s;
  g.write_space_keyword(no_chain ? "AND NO CHAIN" : "AND CHAIN");
  return {};
}

Status generate_commit(Generator& g, const ast::Commit& c) {
  g.write_keyword("COMMIT");
  if (auto s = write_transaction_name(g, c.this_); !s) return s;
  // T-SQL's delayed durability lets a commit return before its log is on disk: no other
  // engine's COMMIT takes a durability of its own.
  if (c.durability && g.has_target() && !g.target_in(dialects({D::TSQL, D::Fabric, D::Generic})))
    if (auto s = report_unsupported(g, "T-SQL's COMMIT WITH (DELAYED_DURABILITY = ...) is not supported in " + target_dialect_name(g)); !s)
      return s;
  if (c.durability) {
    g.write_space_keyword("WITH");
    g.write(" (");
    g.write_keyword("DELAYED_DURABILITY");
    g.write(" = ");
    g.write_keyword(c.durability->kind() == Kind::Boolean && c.durability->as<ast::BooleanLiteral>().value_ ? "ON"
                                                                                                          : "OFF");
    g.write(')');
  }
  return write_commit_chain(g, c.chain);
}

Status generate_rollback(Generator& g, const ast::Rollback& r) {
  g.write_keyword("ROLLBACK");
  if (auto s = write_transaction_name(g, r.this_); !s) return s;
  if (!r.savepoint) return {};
  g.write_space_keyword("TO");
  g.write_space();
  return generate_child(g, *r.savepoint);
}

}  // namespace

std::span<const KindWriterRow> session_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::SetStatement, write_payload<ast::SetStatement, generate_set_statement>},
      {Kind::SetItem, write_payload<ast::SetItem, generate_set_item>},
      {Kind::Set, write_payload<ast::Set, generate_set>},
      {Kind::AlterSession, write_payload<ast::AlterSession, generate_alter_session>},
      {Kind::Use, write_payload<ast::Use, generate_use>},
      {Kind::Pragma, write_payload<ast::Pragma, generate_pragma>},
      {Kind::Transaction, write_payload<ast::Transaction, generate_transaction>},
      {Kind::Commit, write_payload<ast::Commit, generate_commit>},
      {Kind::Rollback, write_payload<ast::Rollback, generate_rollback>},
  };
  return rows;
}

}  // namespace trelvane::gen
