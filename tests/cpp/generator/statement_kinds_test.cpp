// Every statement and DDL kind is written: the smallest sample tree of each kind (built from
// the node schema, as a dict) is written for a target that has the construct, without any
// "unsupported" in the text; and every sample of these kinds, written for every target, ends
// in text or an error value, never a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "core/stable_sort.h"
#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// A kind to write and, where needed, the target to write it for. Both tests below walk the same
// table and look each key up among the samples grouped by kind: the first writes only the front
// sample, the second writes all of them for each dialect. A kind added to the table therefore also
// needs a sample under exactly that name, or the first test stops at it.
struct KindRow {
  std::string_view key;
  // Left empty, the tree is written with the default generator config, so a row needs a target
  // only when that generic form refuses the kind. The second test ignores this field because it
  // goes through the dialects itself.
  std::optional<D> target = std::nullopt;
};

// The kinds of the statement, table-DDL and DDL-object writers, with the target that has the
// construct where the generic form refuses it.
const KindRow kStatementKinds[] = {
    {"add_partition"}, {"algorithm_property"}, {"allowed_values_property"}, {"alter_column"}, {"alter_index"},
    {"alter_sequence"}, {"alter_session"}, {"alter_set"}, {"alter_sort_key"}, {"alter_table"}, {"alter_view"},
    {"analyze"}, {"analyze_delete"}, {"analyze_histogram"}, {"analyze_list_chained_rows"}, {"analyze_sample"},
    {"analyze_statistics"}, {"analyze_validate"}, {"assume_column_constraint"}, {"attach"}, {"attach_option"},
    {"auto_increment_column_constraint"}, {"auto_increment_property"}, {"auto_refresh_property"}, {"backup_property"},
    {"block_compression_property"}, {"build_property"}, {"cache"}, {"case_specific_column_constraint"},
    {"character_set_column_constraint"}, {"character_set_property"}, {"check_column_constraint"},
    {"checksum_property"}, {"clone"}, {"cluster_by_columns_property"}, {"clustered_by_property"},
    {"collate_property"}, {"column_constraint"}, {"column_def"}, {"column_position"}, {"column_prefix"}, {"comment"},
    {"commit"}, {"compress_column_constraint"}, {"computed_column_constraint"}, {"conditional_insert"},
    {"constraint"}, {"copy"}, {"copy_parameter"}, {"create_database"}, {"create_function"}, {"create_index"},
    {"create_procedure"}, {"create_schema"}, {"create_sequence"}, {"create_table"}, {"create_task"},
    {"create_trigger"}, {"create_type"}, {"create_view"}, {"credentials"}, {"credentials_property"},
    {"data_blocksize_property"}, {"data_deletion_property"}, {"date_format_column_constraint"}, {"declare"},
    {"declare_item"}, {"definer_property"}, {"delete"}, {"describe"}, {"detach"}, {"dict_property"}, {"dict_range"},
    {"directory"}, {"dist_key_property"}, {"dist_style_property"}, {"distributed_by_property"}, {"drop_database"},
    {"drop_function"}, {"drop_index"}, {"drop_namespace"}, {"drop_partition"}, {"drop_procedure"}, {"drop_schema"},
    {"drop_sequence"}, {"drop_table"}, {"drop_trigger"}, {"drop_type"}, {"drop_view"}, {"duplicate_key_property"},
    {"encode_property"}, {"engine_property"}, {"enviroment_property"}, {"ephemeral_column_constraint"},
    {"execute_as_property"}, {"export"}, {"external_property"}, {"fallback_property"}, {"file_format_property"},
    {"foreign_key"}, {"freespace_property"}, {"generated_as_identity_column_constraint"},
    {"generated_as_row_column_constraint"}, {"grant"}, {"grant_principal"}, {"grant_privilege"}, {"heredoc"},
    {"in_out_column_constraint"}, {"include_property"}, {"index"}, {"index_column_constraint"},
    {"index_constraint_option"}, {"index_parameters"}, {"inherits_property"}, {"input_model_property"},
    {"input_output_format"}, {"insert"}, {"install"}, {"into_clause"}, {"isolated_loading_property"},
    {"journal_property"}, {"language_property"}, {"like_property"}, {"load_data"}, {"location_property"},
    {"lock_property"}, {"locking_property"}, {"log_property"}, {"masking_policy_column_constraint"},
    {"materialized_property"}, {"merge"}, {"merge_block_ratio_property"}, {"merge_tree_t_t_l"},
    {"merge_tree_t_t_l_action"}, {"multitable_inserts"}, {"next_value_for"}, {"not_null_column_constraint"},
    {"on_cluster"}, {"on_commit_property"}, {"on_condition"}, {"on_conflict"}, {"on_property"}, {"options_property"},
    {"order_by"}, {"output_model_property"}, {"partition"}, {"partition_bound_spec"}, {"partition_by_list_property"},
    {"partition_by_property"}, {"partition_by_range_property"}, {"partition_by_range_property_dynamic"},
    {"partition_by_truncate"}, {"partition_list"}, {"partition_range"}, {"partitioned_by_bucket"},
    {"partitioned_by_property"}, {"partitioned_of_property"}, {"path_column_constraint"},
    {"period_for_system_time_constraint"}, {"pragma"}, {"prepare"}, {"primary_key"},
    {"primary_key_column_constraint"}, {"projection_def"}, {"properties"}, {"property"}, {"put"}, {"query_band"},
    {"query_transform"}, {"refresh"}, {"remote_with_connection_model_property"}, {"rename_column"},
    {"replace_partition"}, {"returning"}, {"returns_property"}, {"revoke"}, {"rollback"},
    {"row_format_delimited_property"}, {"row_format_property"}, {"row_format_serde_property"}, {"sample_property"},
    {"schema"}, {"schema_comment_property"}, {"security_property"}, {"semantic_view"}, {"sequence_properties"},
    {"serde_properties"}, {"set"}, {"set_config_property"}, {"set_item"}, {"set_property"}, {"set_statement"},
    {"settings_property"}, {"sharing_property"}, {"show"}, {"sort_key_property"}, {"sql_security_property"},
    {"stage_reference"}, {"storage_handler_property"}, {"summarize"}, {"tag"}, {"tags"}, {"temporary_property"},
    {"to_table_property"}, {"transaction"}, {"transform_model_property"}, {"transient_property"}, {"truncate"},
    {"truncate_table"}, {"try_catch"}, {"uncache"}, {"undrop"}, {"unique_column_constraint"}, {"unique_key_property"},
    {"update"}, {"use"}, {"user_defined_function"}, {"using_template_property"}, {"volatile_property"},
    {"watermark_column_constraint"}, {"when"}, {"whens"}, {"with_data_property"}, {"with_journal_table_property"},
    {"with_operator"}, {"with_schema_binding_property"}, {"with_system_versioning_property"},
    {"call", D::HANA},
    {"flashback_table", D::TiDB},
    {"hierarchy", D::HANA},
    {"split_table", D::TiDB},
    {"upsert", D::HANA},
    {"vertica", D::Vertica},
};

// The samples of each kind, smallest first.
std::map<std::string, std::vector<const json*>> samples_by_kind() {
  // Keyed by the kind's name as the sample file spells it, which must match the keys of the table
  // above character for character.
  std::map<std::string, std::vector<const json*>> out;
  // The stored pointers lead into the static JSON that reader_samples() returns by reference. That
  // data lives until the program ends, so the map can be returned and kept without copying a tree.
  for (const json& sample : reader_samples()["samples"]) out[sample["kind"].get<std::string>()].push_back(&sample["object"]);
  // Size here means the length of the tree's JSON text, not its number of nodes. The first test
  // relies on this order when it takes front() as the smallest sample. A list exists only once a
  // sample has been pushed into it, so front() never meets an empty one.
  for (auto& [kind, list] : out)
    stable_sort_items(list, {}, [](const json* sample) { return sample->dump().size(); });
  return out;
}

// The text comes in by value because it is lowered in place, which leaves the caller's string as
// it was for the failure message.
bool mentions_unsupported(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values, and
  // a plain char holding a non-ASCII byte can be negative.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("unsupported") != std::string::npos;
}

TEST(StatementKinds, SmallestTreeOfEveryKindIsWritten) {
  const auto by_kind = samples_by_kind();
  ASSERT_FALSE(by_kind.empty()) << "READER_SAMPLES names no sample file";
  for (const KindRow& row : kStatementKinds) {
    const auto found = by_kind.find(std::string(row.key));
    // An assertion and not an expectation: the next line dereferences the iterator, so a kind
    // without samples has to end the test here.
    ASSERT_NE(found, by_kind.end()) << row.key;
    const json& tree = *found->second.front();
    // sql_of fills in the fields a sample leaves out before reading it, and returns a failure as
    // text instead of throwing.
    const std::string text = row.target ? sql_of(tree, *row.target) : sql_of(tree);
    // Since failures arrive as text, a tree that could not be read is known by the "read error"
    // prefix that sql_of puts in front. The row's key and the whole text are printed, and the loop
    // goes on to the next kind.
    EXPECT_FALSE(mentions_unsupported(text) || text.starts_with("read error")) << row.key << ": " << text;
  }
}

TEST(StatementKinds, EverySampleForEveryTargetEndsInTextOrAnError) {
  const auto by_kind = samples_by_kind();
  std::size_t written = 0;
  for (const KindRow& row : kStatementKinds) {
    const auto found = by_kind.find(std::string(row.key));
    // A kind without samples is passed over here, as the first test already fails for it.
    if (found == by_kind.end()) continue;
    for (const json* tree : found->second) {
      // The sample is read as it stands, without the filling-in that sql_of does. One reading
      // serves every dialect, as the node does not depend on the target.
      auto node = ast::read_expression(*tree);
      ASSERT_TRUE(node) << row.key;
      // The dialects are reached by number, so this loop relies on the enum values running from 0
      // to kDialectCount - 1 without a gap.
      for (std::size_t d = 0; d < kDialectCount; ++d) {
        // A generator gathers messages while it writes, so each pairing of tree and dialect gets a
        // new one and starts with none.
        Generator g(config_for(static_cast<D>(d)));
        // An error result is a permitted outcome and is just not counted. What the loop proves is
        // that the call returns for every pairing.
        if (generate_sql_text(g, **node)) ++written;
      }
    }
  }
  // Without this the test would also pass if the loops had found no sample, or if every single
  // write had ended in an error.
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace trelvane::gen::testing
