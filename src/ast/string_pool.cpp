#include "ast/string_pool.h"

#include <algorithm>

namespace zarn::ast {

StrId StringPool::intern_string(std::string_view text) {
  if (text.empty()) return {};
  if (const auto known = dedup_.find(text); known != dedup_.end()) return known->second;

  const uint64_t start = uint64_t{source_.size()} + extra_.size();
  const uint64_t end = start + text.size();
  if (end > UINT32_MAX) limit_exceeded("string pool exceeds u32 range");
  extra_.append(text);

  char* key = arena_->allocate_array<char>(text.size());
  std::copy(text.begin(), text.end(), key);
  const StrId id{static_cast<uint32_t>(start), static_cast<uint32_t>(end)};
  dedup_.emplace(std::string_view(key, text.size()), id);
  return id;
}

std::string_view StringPool::string_pool_get(StrId id) const {
  if (id.start < source_.size()) return {source_.data() + id.start, id.end - id.start};
  const std::optional<std::string_view> text = texts().checked_get(id);
  if (!text) fatal(kBadStrIdText);
  return *text;
}

}  // namespace zarn::ast
