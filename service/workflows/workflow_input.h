#pragma once
// What the interface (and a pack) sends to make or change a workflow, read and checked in
// full before anything is stored: a 400 names the first wrong field.

#include <nlohmann/json.hpp>
#include <string>

#include "workflows/workflow.h"

namespace velto::workflows {

// Lower-case letters and digits with single hyphens between runs of anything else, at most 48
// characters; "workflow" when nothing is left.
std::string slug_from_label(const std::string& label);

// POST /workflows: label and instructions are required; triggers, steps, settings, setup
// slots and the lists are checked.
Workflow workflow_from_body(const nlohmann::json& body);

// PATCH /workflows/:id: the fields present replace the stored ones.
void apply_changes(Workflow& workflow, const nlohmann::json& body);

}  // namespace velto::workflows
