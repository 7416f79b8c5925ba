/*
 * Holds a fixed table of language models and answers model-list requests from it, with no network
 * or database. model_list splits the caller's comma list, walks the table in order and turns each
 * entry that offers one of the wanted outputs into a JSON object. The table is constant, so calls
 * share no changing state and need no order between them.
 */
#include "settings/model_catalog.h"

#include <sstream>
#include <vector>

namespace velto::settings {

namespace {

// The rows below are filled by position, so a field added in the middle would shift the values of
// every row.
struct Model {
  // The answer keeps the table's order, so rows must stay sorted by this id to give the order the
  // header promises.
  const char* id;
  const char* name;
  // Adds two entries to the supported parameters; the filter does not look at it.
  bool reasoning;
  // Puts "image" beside "text" in the outputs, which are what the filter compares.
  bool images_out;
  int context_length;
};

// Plausible entries, not a promise of what any provider serves today.
constexpr Model kModels[] = {
    {"anthropic/claude-3.5-haiku", "Anthropic: Claude 3.5 Haiku", false, false, 200000},
    {"anthropic/claude-3.7-sonnet", "Anthropic: Claude 3.7 Sonnet", true, false, 200000},
    {"anthropic/claude-opus-4", "Anthropic: Claude Opus 4", true, false, 200000},
    {"anthropic/claude-sonnet-4", "Anthropic: Claude Sonnet 4", true, false, 200000},
    {"cohere/command-r-plus", "Cohere: Command R+", false, false, 128000},
    {"deepseek/deepseek-chat-v3", "DeepSeek: DeepSeek V3", false, false, 163840},
    {"deepseek/deepseek-r1", "DeepSeek: R1", true, false, 163840},
    {"deepseek/deepseek-v4.1-flash", "DeepSeek: DeepSeek V4.1 Flash", true, false, 163840},
    {"google/gemini-2.0-flash-001", "Google: Gemini 2.0 Flash", false, false, 1048576},
    {"google/gemini-2.5-flash", "Google: Gemini 2.5 Flash", true, false, 1048576},
    {"google/gemini-2.5-flash-image", "Google: Gemini 2.5 Flash Image", false, true, 32768},
    {"google/gemini-2.5-pro", "Google: Gemini 2.5 Pro", true, false, 1048576},
    {"google/gemma-3-27b-it", "Google: Gemma 3 27B", false, false, 131072},
    {"meta-llama/llama-3.1-8b-instruct", "Meta: Llama 3.1 8B Instruct", false, false, 131072},
    {"meta-llama/llama-3.3-70b-instruct", "Meta: Llama 3.3 70B Instruct", false, false, 131072},
    {"meta-llama/llama-4-maverick", "Meta: Llama 4 Maverick", false, false, 1048576},
    {"meta-llama/llama-4-scout", "Meta: Llama 4 Scout", false, false, 327680},
    {"microsoft/phi-4", "Microsoft: Phi 4", false, false, 16384},
    {"microsoft/phi-4-reasoning-plus", "Microsoft: Phi 4 Reasoning Plus", true, false, 32768},
    {"minimax/minimax-m1", "MiniMax: MiniMax M1", true, false, 1000000},
    {"mistralai/codestral-2508", "Mistral: Codestral 2508", false, false, 256000},
    {"mistralai/magistral-medium-2506", "Mistral: Magistral Medium 2506", true, false, 40960},
    {"mistralai/mistral-large-2411", "Mistral Large 2411", false, false, 131072},
    {"mistralai/mistral-small-3.2-24b-instruct", "Mistral: Mistral Small 3.2 24B", false, false, 131072},
    {"moonshotai/kimi-k2", "MoonshotAI: Kimi K2", false, false, 131072},
    {"nousresearch/hermes-3-llama-3.1-70b", "Nous: Hermes 3 70B Instruct", false, false, 131072},
    {"openai/gpt-4.1", "OpenAI: GPT-4.1", false, false, 1047576},
    {"openai/gpt-4.1-mini", "OpenAI: GPT-4.1 Mini", false, false, 1047576},
    {"openai/gpt-4o", "OpenAI: GPT-4o", false, false, 128000},
    {"openai/gpt-4o-mini", "OpenAI: GPT-4o-mini", false, false, 128000},
    {"openai/gpt-5", "OpenAI: GPT-5", true, false, 400000},
    {"openai/gpt-5-mini", "OpenAI: GPT-5 Mini", true, false, 400000},
    {"openai/gpt-oss-120b", "OpenAI: gpt-oss-120b", true, false, 131072},
    {"openai/o3-mini", "OpenAI: o3 Mini", true, false, 200000},
    {"openai/o4-mini", "OpenAI: o4 Mini", true, false, 200000},
    {"perplexity/sonar", "Perplexity: Sonar", false, false, 127072},
    {"qwen/qwen-2.5-72b-instruct", "Qwen2.5 72B Instruct", false, false, 32768},
    {"qwen/qwen3-235b-a22b", "Qwen: Qwen3 235B A22B", true, false, 131072},
    {"qwen/qwen3-coder", "Qwen: Qwen3 Coder", false, false, 262144},
    {"x-ai/grok-3-mini", "xAI: Grok 3 Mini", true, false, 131072},
    {"x-ai/grok-4", "xAI: Grok 4", true, false, 256000},
    {"z-ai/glm-4.5", "Z.AI: GLM 4.5", true, false, 131072},
};

// Drops empty entries: "image,,text," gives two, while "" and "," give none. Spaces and letter
// case are kept, so the comparison in model_list is exact.
std::vector<std::string> comma_list(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string entry; std::getline(in, entry, ',');)
    if (!entry.empty()) out.push_back(entry);
  return out;
}

}  // namespace

nlohmann::json model_list(const std::string& output_modalities) {
  const std::vector<std::string> wanted = comma_list(output_modalities);
  nlohmann::json data = nlohmann::json::array();
  for (const Model& model : kModels) {
    // Both cases contain "text", so asking for "text" keeps the whole table.
    const std::vector<std::string> outputs =
        model.images_out ? std::vector<std::string>{"image", "text"} : std::vector<std::string>{"text"};
    // An empty wish list means no filter. Otherwise one match is enough: "audio,image" keeps the
    // models with images_out, while "audio" alone leaves an empty array, not an error.
    bool matches = wanted.empty();
    for (const std::string& modality : wanted)
      for (const std::string& output : outputs) matches = matches || modality == output;
    if (!matches) continue;
    // Built anew for each model, so the entries added for a reasoning model do not carry over to
    // the next one.
    nlohmann::json parameters = {"max_tokens", "temperature", "top_p", "stop", "tools", "tool_choice"};
    if (model.reasoning) {
      parameters.push_back("reasoning");
      parameters.push_back("include_reasoning");
    }
    // Each inner pair starts with a string, so the JSON library makes one object of them instead
    // of nested arrays.
    data.push_back({{"id", model.id},
                    {"name", model.name},
                    {"context_length", model.context_length},
                    {"architecture", {{"input_modalities", {"text"}}, {"output_modalities", outputs}}},
                    {"supported_parameters", parameters}});
  }
  return data;
}

}  // namespace velto::settings
