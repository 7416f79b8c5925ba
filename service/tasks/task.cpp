/*
 * Classifies task states and question fields, and writes a person as JSON for a given viewer.
 */
#include "tasks/task.h"

namespace velto::tasks {

bool is_finished_state(const std::string& state) { return state == "done" || state == "dropped"; }

bool is_payment_question(const nlohmann::json& fields) {
  if (!fields.is_array()) return false;
  // The JSON default lets a type that is not text simply fail to match, where a string default
  // would throw.
  for (const nlohmann::json& field : fields)
    if (field.is_object() && field.value("type", nlohmann::json()) == "payment") return true;
  return false;
}

nlohmann::json person_json(const Person& person, const std::string& viewer_id) {
  // A person without a user_id never equals the viewer.
  return {{"id", person.user_id ? nlohmann::json(*person.user_id) : nlohmann::json(nullptr)},
          {"name", person.name},
          {"image", person.image ? nlohmann::json(*person.image) : nlohmann::json(nullptr)},
          {"is_you", !person.is_velto && person.user_id == viewer_id},
          {"is_velto", person.is_velto}};
}

}  // namespace velto::tasks
