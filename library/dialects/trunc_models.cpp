#include "dialects/trunc_models.h"

namespace trelvane::dialects {
namespace {

struct TruncModel {
  std::string_view model;
  std::string_view unit;
};
constexpr TruncModel kTruncModels[] = {
    {"YYYY", "year"},     {"SYYYY", "year"},    {"YEAR", "year"},   {"YY", "year"},     {"Y", "year"},
    {"Q", "quarter"},     {"QUARTER", "quarter"}, {"MM", "month"},  {"MON", "month"},   {"MONTH", "month"},
    {"IW", "week"},       {"WEEK", "week"},     {"DD", "day"},      {"DDD", "day"},     {"J", "day"},
    {"DAY", "day"},       {"HH", "hour"},       {"HH12", "hour"},   {"HH24", "hour"},   {"HOUR", "hour"},
    {"MI", "minute"},     {"MINUTE", "minute"},
};

}  // namespace

std::optional<std::string_view> trunc_model_unit(std::string_view upper_model) {
  for (const TruncModel& row : kTruncModels)
    if (row.model == upper_model) return row.unit;
  return std::nullopt;
}

}  // namespace trelvane::dialects
