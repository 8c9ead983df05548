// Bulk loading and file transfer: COPY in its shapes, PUT, COPY parameters, credentials,
// stage references, LOAD DATA and EXPORT DATA. Every text that stands between single quotes
// is written as a string literal of the target, so no stored value can end it early.
#include <algorithm>

#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/statements/statement_writers.h"
#include "generator/statements/writer_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

enum class LocationUse : std::uint8_t { CopySource, CopyFile, PutTarget };

// A stage location (@stage/path) is written bare; Snowflake reads it as a name, not a string.
// A stage path that reads as one token when written bare: @stage/path/file.csv.
bool is_bare_stage_path(std::string_view text) {
  if (!text.starts_with('@') || text.size() < 2) return false;
  if (text.find("--") != std::string_view::npos || text.find("/*") != std::string_view::npos) return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    return is_unicode_space(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '`' || c == ';' ||
           c == '(' || c == ')' || c == ',' || c == '#';
  });
}

// A stage location held as a string is written bare when it reads back as one stage path,
// else as a string literal (which the stage commands read as well).
Status write_location(Generator& g, const Expression& e, LocationUse use) {
  if (e.kind() == Kind::Literal) {
    const auto* text = std::get_if<ast::Literal::String>(&e.as<ast::Literal>().v);
    if (text && is_bare_stage_path(text->value)) {
      g.write(text->value);
      return {};
    }
    if (text && use == LocationUse::PutTarget) {
      write_string_literal(g, text->value);
      return {};
    }
  } else if (e.kind() == Kind::Identifier && use == LocationUse::CopyFile && e.as<ast::Identifier>().quoted) {
    write_quoted_identifier(g, e.as<ast::Identifier>().name, U'`', U'`');
    return {};
  }
  return generate_child(g, e);
}

// Commas between the files: COPY reads 'a' 'b' as one file followed by a stray string.
Status write_locations(Generator& g, const std::vector<ExprPtr>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) g.write(", ");
    if (files[i])
      if (auto s = write_location(g, *files[i], LocationUse::CopyFile); !s) return s;
  }
  return {};
}

const std::string* string_literal_text(const Expression& e) {
  if (e.kind() != Kind::Literal) return nullptr;
  const auto* text = std::get_if<ast::Literal::String>(&e.as<ast::Literal>().v);
  return text ? &text->value : nullptr;
}

// A name written bare unless it was quoted, as COPY options spell their values.
Status write_option_name(Generator& g, const ast::Identifier& id) {
  if (id.quoted) {
    write_quoted_identifier(g, id.name, U'"', U'"');
    return {};
  }
  return write_stored_text(g, id.name, "COPY option value");
}

Status generate_copy_option_value(Generator& g, const Expression& e) {
  if (e.kind() == Kind::Column) return write_stored_text(g, e.as<ast::Column>().name.name, "COPY option");
  if (e.kind() != Kind::Eq) return generate_child(g, e);
  const auto& eq = e.as<ast::BinaryOp>();
  if (eq.left) {
    if (eq.left->kind() == Kind::Column) {
      if (auto s = write_stored_text(g, eq.left->as<ast::Column>().name.name, "COPY option"); !s) return s;
    } else if (auto s = generate_child(g, *eq.left); !s) {
      return s;
    }
  }
  g.write('=');
  if (!eq.right) return {};
  if (const std::string* text = string_literal_text(*eq.right)) {
    write_string_literal(g, *text);
    return {};
  }
  if (eq.right->kind() != Kind::Tuple) return generate_child(g, *eq.right);
  const auto& items = eq.right->as<ast::Tuple>().expressions;
  if (!g.pretty()) return write_parenthesized_list(g, items);
  g.write('(');
  g.write_newline();
  if (auto s = write_indented_lines(g, items, [&](const ExprPtr& item) { return generate_optional_child(g, item); });
      !s)
    return s;
  g.write_newline();
  g.write(')');
  return {};
}

Status write_option_values(Generator& g, const std::vector<ExprPtr>& values, std::string_view separator) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) g.write(separator);
    if (values[i])
      if (auto s = generate_copy_option_value(g, *values[i]); !s) return s;
  }
  return {};
}

// NAME [= ] value, as written after COPY's locations.
Status write_plain_parameter(Generator& g, const ast::CopyParameter& p) {
  if (auto s = write_stored_text(g, p.name, "COPY parameter name"); !s) return s;
  if (p.value_) {
    g.write(p.eq ? " = " : " ");
    if (!p.values.empty()) {
      g.write('(');
      if (auto s = write_option_values(g, p.values, " "); !s) return s;
      g.write(')');
      return {};
    }
    const Expression& v = *p.value_;
    if (const std::string* text = string_literal_text(v)) {
      write_string_literal(g, *text);
      return {};
    }
    if (v.kind() == Kind::Identifier) return write_option_name(g, v.as<ast::Identifier>());
    if (v.kind() == Kind::Column) return write_option_name(g, v.as<ast::Column>().name);
    return generate_child(g, v);
  }
  if (p.values.empty()) return {};
  g.write(p.eq ? " = (" : " (");
  // A format option list of KEY=value pairs takes blanks between its pairs.
  const bool pairs = p.eq && p.values.front() && p.values.front()->kind() == Kind::Eq;
  if (auto s = write_option_values(g, p.values, pairs ? " " : ", "); !s) return s;
  g.write(')');
  return {};
}

Status write_wrapped_parameter(Generator& g, const ast::CopyParameter& p) {
  if (auto s = write_stored_keyword(g, p.name, "COPY parameter name"); !s) return s;
  if (!p.values.empty()) {
    g.write(" = (");
    if (auto s = write_option_values(g, p.values, ", "); !s) return s;
    g.write(')');
    return {};
  }
  if (!p.value_) return {};
  g.write(p.eq ? " = " : " ");
  return generate_child(g, *p.value_);
}

Status write_credential_pairs(Generator& g, const std::vector<std::tuple<std::string, std::string>>& pairs,
                              std::string_view separator) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [key, value] = pairs[i];
    if (i > 0) g.write(separator);
    if (auto s = write_stored_name(g, key); !s) return s;
    g.write('=');
    write_string_literal(g, value);
  }
  return {};
}

Status write_storage_integration(Generator& g, const std::string& name) {
  g.write_keyword("STORAGE_INTEGRATION");
  g.write(" = ");
  return write_stored_name(g, name);
}

Status write_encryption(Generator& g, const std::string& text) {
  g.write_space_keyword("ENCRYPTION");
  g.write(" = ");
  return write_stored_text(g, text, "ENCRYPTION");
}

Status write_copy_credentials(Generator& g, const ast::Credentials& c) {
  if (c.storage) {
    g.write_break();
    if (auto s = write_storage_integration(g, *c.storage); !s) return s;
  }
  g.write_break();
  g.write_keyword("CREDENTIALS");
  if (c.credentials.empty()) {
    g.write(" = ()");
  } else if (c.credentials.size() == 1 && std::get<0>(c.credentials.front()).empty()) {
    g.write_space();
    write_string_literal(g, std::get<1>(c.credentials.front()));
  } else {
    g.write(" = (");
    if (auto s = write_credential_pairs(g, c.credentials, " "); !s) return s;
    g.write(')');
  }
  return c.encryption ? write_encryption(g, *c.encryption) : Status{};
}

// PostgreSQL's option list, COPY t FROM 'f' (FORMAT csv, HEADER): its targets read options only
// inside parentheses, except the older bare words CSV, BINARY and OIDS, whose list stays bare.
// Without FROM, TO or a location the list would follow the table and read back as its column
// list: such options stay bare too.
bool takes_option_list(const Generator& g, const ast::CopyStmt& c) {
  constexpr DialectSet kOptionListTargets =
      dialects({D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB});
  if (c.params.empty() || !g.target_in(kOptionListTargets)) return false;
  if (!c.kind && c.files.empty()) return false;
  return std::ranges::none_of(c.params, [](const ast::CopyParameter& p) {
    const std::string name = ascii_uppered(p.name);
    return name == "CSV" || name == "BINARY" || name == "OIDS" || name.starts_with("FORCE ");
  });
}

Status generate_copy(Generator& g, const ast::CopyStmt& c) {
  g.write_keyword("COPY");
  if (c.is_into) g.write_space_keyword("INTO");
  g.write_space();
  if (c.this_)
    if (auto s = write_location(g, *c.this_, LocationUse::CopySource); !s) return s;
  if (c.kind || !c.files.empty()) {
    g.write_break();
    g.write_keyword(c.kind ? "FROM " : "TO ");
    if (auto s = write_locations(g, c.files); !s) return s;
  }
  if (c.with_wrapped) {
    if (c.params.empty()) return {};
    g.write_space_keyword("WITH");
    g.write(" (");
    for (std::size_t i = 0; i < c.params.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_wrapped_parameter(g, c.params[i]); !s) return s;
    }
    g.write(')');
    return {};
  }
  if (c.credentials)
    if (auto s = write_copy_credentials(g, *c.credentials); !s) return s;
  if (!c.credentials && takes_option_list(g, c)) {
    g.write(" (");
    for (std::size_t i = 0; i < c.params.size(); ++i) {
      if (i > 0) g.write(", ");
      if (auto s = write_plain_parameter(g, c.params[i]); !s) return s;
    }
    g.write(')');
    return {};
  }
  for (const ast::CopyParameter& p : c.params) {
    g.write_break();
    if (auto s = write_plain_parameter(g, p); !s) return s;
  }
  return {};
}

Status generate_copy_parameter(Generator& g, const ast::CopyParameter& p) {
  if (auto s = write_stored_keyword(g, p.name, "COPY parameter name"); !s) return s;
  if (p.value_) {
    g.write(p.eq ? " = " : " ");
    if (auto s = generate_child(g, *p.value_); !s) return s;
  }
  if (p.values.empty()) return {};
  g.write(p.eq ? " = " : " ");
  return write_parenthesized_list(g, p.values);
}

Status generate_put(Generator& g, const ast::PutStmt& p) {
  // A quoted target right after PUT would read back as the source.
  const std::string* target = p.target ? string_literal_text(*p.target) : nullptr;
  if (!p.source_quoted && p.source.empty() && target && !is_bare_stage_path(*target))
    return std::unexpected(SqlError::generate("a PUT without a source cannot be written before a quoted target"));
  g.write_keyword("PUT ");
  if (p.source_quoted) write_string_literal(g, p.source);
  else if (auto s = write_stored_text(g, p.source, "PUT source"); !s) return s;
  g.write_space();
  if (p.target)
    if (auto s = write_location(g, *p.target, LocationUse::PutTarget); !s) return s;
  for (const ast::CopyParameter& param : p.params) {
    g.write_space();
    if (auto s = write_stored_text(g, param.name, "PUT parameter name"); !s) return s;
    if (param.value_) {
      g.write('=');
      if (auto s = generate_child(g, *param.value_); !s) return s;
    } else if (!param.values.empty()) {
      g.write('=');
      if (auto s = write_parenthesized_list(g, param.values); !s) return s;
    }
  }
  return {};
}

Status generate_credentials(Generator& g, const ast::Credentials& c) {
  if (c.storage) {
    if (auto s = write_storage_integration(g, *c.storage); !s) return s;
    g.write_space();
  }
  g.write_keyword("CREDENTIALS");
  g.write(" (");
  if (auto s = write_credential_pairs(g, c.credentials, ", "); !s) return s;
  g.write(')');
  return c.encryption ? write_encryption(g, *c.encryption) : Status{};
}

Status generate_stage_reference(Generator& g, const ast::StageReference& r) {
  const std::string location = r.name + r.path.value_or("");
  if (r.quoted) write_string_literal(g, location);
  else if (auto s = write_stored_text(g, location, "stage reference"); !s) return s;
  if (!r.file_format && !r.pattern) {
    // A bare @, or a name ending in a dot, takes the next word as its part (@ AS x reads as the
    // stage @AS): an empty option list ends it.
    if (!r.quoted && !r.path && (r.name == "@" || r.name.ends_with('.'))) g.write("()");
    return {};
  }
  g.write(" (");
  if (r.file_format) {
    g.write_keyword("FILE_FORMAT");
    g.write(" => ");
    if (auto s = generate_child(g, *r.file_format); !s) return s;
  }
  if (r.pattern) {
    if (r.file_format) g.write(", ");
    g.write_keyword("PATTERN");
    g.write(" => ");
    write_string_literal(g, *r.pattern);
  }
  g.write(')');
  return {};
}

// ---- LOAD DATA and EXPORT ----

Status generate_load_data(Generator& g, const ast::LoadData& l) {
  g.write_keyword("LOAD DATA");
  if (l.local) g.write_space_keyword("LOCAL");
  g.write_space_keyword("INPATH");
  g.write_space();
  write_string_literal(g, l.inpath);
  if (l.overwrite) g.write_space_keyword("OVERWRITE");
  g.write_space_keyword("INTO TABLE");
  g.write_space();
  if (auto s = generate_optional_child(g, l.table); !s) return s;
  if (!l.partition.empty()) {
    g.write_space_keyword("PARTITION");
    g.write('(');
    for (std::size_t i = 0; i < l.partition.size(); ++i) {
      const auto& [column, value] = l.partition[i];
      if (i > 0) g.write(", ");
      if (auto s = generate_identifier(g, column); !s) return s;
      g.write(" = ");
      if (auto s = generate_optional_child(g, value); !s) return s;
    }
    g.write(')');
  }
  const std::pair<const ast::OptionalBox<std::string>*, std::string_view> classes[] = {
      {&l.input_format, "INPUTFORMAT"}, {&l.serde, "SERDE"}};
  for (const auto& [text, keyword] : classes) {
    if (!*text) continue;
    g.write_space_keyword(keyword);
    g.write_space();
    write_string_literal(g, **text);
  }
  return {};
}

Status generate_export(Generator& g, const ast::Export& e) {
  g.write_keyword("EXPORT DATA");
  if (e.connection) {
    g.write_space_keyword("WITH CONNECTION");
    g.write_space();
    // The connection's parts (project.region.name) are held in one name: each is quoted alone.
    const bool dotted = e.connection->kind() == Kind::Identifier;
    if (auto s = dotted ? write_dotted_name_text(g, e.connection->as<ast::Identifier>()) : generate_child(g, *e.connection); !s)
      return s;
  }
  if (!e.options.empty()) {
    g.write_space();
    if (auto s = generate_options_clause(g, e.options); !s) return s;
  }
  g.write_space_keyword("AS");
  g.write_space();
  return generate_optional_child(g, e.this_);
}

}  // namespace

std::span<const KindWriterRow> copy_writer_rows() {
  static constexpr KindWriterRow rows[] = {
      {Kind::Copy, write_payload<ast::CopyStmt, generate_copy>},
      {Kind::CopyParameter, write_payload<ast::CopyParameter, generate_copy_parameter>},
      {Kind::Put, write_payload<ast::PutStmt, generate_put>},
      {Kind::Credentials, write_payload<ast::Credentials, generate_credentials>},
      {Kind::StageReference, write_payload<ast::StageReference, generate_stage_reference>},
      {Kind::LoadData, write_payload<ast::LoadData, generate_load_data>},
      {Kind::Export, write_payload<ast::Export, generate_export>},
  };
  return rows;
}

}  // namespace trelvane::gen
