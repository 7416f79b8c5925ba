import { describe, expect, it } from "vitest";
import { effortLabel, modelShortName, modelsMatching, parseModelList, showsEffort, switcherMode, type ModelSettings } from "./modelChoice";

describe("switcherMode", () => {
  const own: ModelSettings = { provider: "openrouter", model: "x/y", allow_selection: true, is_default: false };
  it.each<[string, ModelSettings | null, string]>([
    ["no settings", null, "hidden"],
    ["the service's default model", { ...own, is_default: true }, "hidden"],
    ["selection not allowed", { ...own, allow_selection: false }, "hidden"],
    ["selection not stated", { provider: "openrouter", model: "x/y" }, "hidden"],
    ["OpenRouter", own, "menu"],
    ["custom provider", { ...own, provider: "custom" }, "nameOnly"],
    ["Anthropic with the user's key", { ...own, provider: "anthropic", has_api_key: true }, "nameOnly"],
    ["OpenRouter with the user's key", { ...own, has_api_key: true }, "menu"],
  ])("%s → %s", (_name, settings, mode) => {
    expect(switcherMode(settings)).toBe(mode);
  });
});

describe("labels", () => {
  it.each([
    ["deepseek/deepseek-v4.1-flash", "deepseek-v4.1-flash"],
    ["gpt-4o", "gpt-4o"],
    ["", "Default model"],
    [null, "Default model"],
  ])("model %j reads %j", (id, name) => {
    expect(modelShortName(id)).toBe(name);
  });

  it.each([
    ["", "Default"],
    [null, "Default"],
    ["off", "Off"],
    ["1024", "Low"],
    ["4096", "Medium"],
    ["16384", "High"],
    ["2048", "2048 tokens"],
  ])("budget %j reads %j", (budget, label) => {
    expect(effortLabel(budget)).toBe(label);
  });
});

describe("the OpenRouter list", () => {
  const body = {
    data: [
      { id: "z/zeta", name: "Zeta", supported_parameters: ["reasoning", "tools"] },
      { id: "a/alpha", name: "  ", supported_parameters: [] },
      { id: "", name: "nameless" },
      { id: "m/mid", name: "Mid" },
    ],
  };

  it("sorts by label, drops empty ids and marks reasoning models", () => {
    expect(parseModelList(body, null)).toEqual([
      { id: "a/alpha", label: "a/alpha", reasoning: false },
      { id: "m/mid", label: "Mid", reasoning: false },
      { id: "z/zeta", label: "Zeta", reasoning: true },
    ]);
  });

  it("puts the current model first, adding it when the list lacks it", () => {
    expect(parseModelList(body, "z/zeta").map((model) => model.id)).toEqual(["z/zeta", "a/alpha", "m/mid"]);
    expect(parseModelList(body, "gone/model")[0]).toEqual({ id: "gone/model", label: "gone/model", reasoning: false });
  });

  it("offers at most 30 models matching the id or the label", () => {
    const many = Array.from({ length: 40 }, (_, index) => ({ id: `v/model-${index}`, label: `Model ${index}`, reasoning: false }));
    expect(modelsMatching(many, "")).toHaveLength(30);
    expect(modelsMatching(many, "MODEL 3").map((model) => model.id)).toEqual(["v/model-3", "v/model-30", "v/model-31", "v/model-32", "v/model-33", "v/model-34", "v/model-35", "v/model-36", "v/model-37", "v/model-38", "v/model-39"]);
    expect(modelsMatching(many, "v/model-7")).toHaveLength(1);
  });

  it("shows the effort submenu for a reasoning model or a set budget", () => {
    const models = parseModelList(body, null);
    expect(showsEffort(models, "z/zeta", "")).toBe(true);
    expect(showsEffort(models, "m/mid", "")).toBe(false);
    expect(showsEffort(models, "m/mid", "4096")).toBe(true);
  });
});
