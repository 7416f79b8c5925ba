#pragma once
// The agent settings of one profile as a JSON record: its defaults, and how a change (only
// the fields being changed) is checked and folded in. Kept apart from storage so the rules
// read in one place.

#include <nlohmann/json.hpp>

namespace velto::settings {

inline constexpr int kMinToolIterations = 1;
inline constexpr int kMaxToolIterations = 1000;
inline constexpr long long kMinTimeoutMs = 60'000;     // 1 minute
inline constexpr long long kMaxTimeoutMs = 3'600'000;  // 60 minutes
inline constexpr std::size_t kMaxHooks = 10;

nlohmann::json default_agent_settings();

// `record` with `changes` applied. Object fields (app rules, channel senders) change per key,
// a null value removing the key. Throws http::HttpError 400 naming the first field refused;
// nothing of `changes` is applied then.
nlohmann::json with_changes(const nlohmann::json& record, const nlohmann::json& changes);

}  // namespace velto::settings
