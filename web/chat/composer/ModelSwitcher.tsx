// The model and reasoning-effort switcher beside the send button. A change is saved on the
// service and the chat reconnects, so the very next turn runs with it.
import * as MenuPrimitive from "@radix-ui/react-dropdown-menu";
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";
import { useProfiles } from "../../account/profiles/profileContext";
import { reportError } from "../../platform/errors/reportError";
import { track } from "../../telemetry/analytics";
import {
  buttonClassName,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Tooltip,
} from "../../ui";
import { EFFORT_LEVELS, effortLabel, modelShortName, modelsMatching, showsEffort, switcherMode, type ModelSettings } from "./modelChoice";
import { fetchAgentSettings, fetchModelList, fetchModelSettings, saveModel, saveReasoningBudget, type ReasoningSettings } from "./modelRequests";

const SETTINGS_KEPT_MS = 2 * 60_000;
const MODEL_LIST_KEPT_MS = 30 * 60_000;
const SAVE_MODEL_FAILED = "Failed to save AI model settings";
const SAVE_EFFORT_FAILED = "Could not save that.";

export interface ModelSwitcherProps {
  /** A reply is running: switching waits for it. */
  busy: boolean;
  /** Reconnects the chat so the next turn uses the new choice. */
  onChanged(): void;
}

export function ModelSwitcher({ busy, onChanged }: ModelSwitcherProps) {
  const { activeProfileId } = useProfiles();
  const profile = activeProfileId ?? "";
  const client = useQueryClient();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const llmKey = ["agent-llm", profile];
  const settingsKey = ["agent-settings", profile];
  const llm = useQuery({ queryKey: llmKey, queryFn: fetchModelSettings, staleTime: SETTINGS_KEPT_MS, enabled: !!activeProfileId, retry: false });
  const agent = useQuery({ queryKey: settingsKey, queryFn: fetchAgentSettings, staleTime: SETTINGS_KEPT_MS, enabled: !!activeProfileId, retry: false });
  const mode = switcherMode(llm.data);
  const currentId = llm.data?.model ?? null;
  const models = useQuery({
    queryKey: ["openrouter-models", currentId],
    queryFn: () => fetchModelList(currentId),
    staleTime: MODEL_LIST_KEPT_MS,
    enabled: mode === "menu" && open,
    retry: false,
  });
  const budget = agent.data?.reasoning_budget ?? "";

  const chooseModel = useMutation({
    mutationFn: (model: string) => saveModel(model),
    onSuccess: (saved, model) => {
      if (saved) client.setQueryData<ModelSettings>(llmKey, saved);
      track("ai_model_changed", { provider: "openrouter", model, where: "composer" });
      onChanged();
    },
    onError: (error) => reportError(error, { fallback: SAVE_MODEL_FAILED }),
  });
  const chooseEffort = useMutation({
    mutationFn: (value: string) => saveReasoningBudget(value),
    onSuccess: (saved, value) => {
      client.setQueryData<ReasoningSettings>(settingsKey, (previous) => ({ ...previous, ...saved, reasoning_budget: saved?.reasoning_budget ?? value }));
      track("reasoning_effort_changed", { level: effortLabel(value) });
      onChanged();
    },
    onError: (error) => reportError(error, { fallback: SAVE_EFFORT_FAILED }),
  });

  if (mode === "hidden") return null;
  const name = modelShortName(currentId);
  if (mode === "nameOnly") {
    return (
      <Tooltip content="Change the model in Settings">
        <span tabIndex={0} className="max-w-40 truncate px-2 text-xs text-muted-foreground">
          {name}
        </span>
      </Tooltip>
    );
  }

  const list = models.data ?? [];
  const matching = modelsMatching(list, search);
  const withEffort = showsEffort(list, currentId, budget);
  const trigger = (
    <DropdownMenuTrigger
      disabled={busy || chooseModel.isPending || chooseEffort.isPending}
      aria-label="Switch model"
      className={buttonClassName("ghost", "sm", "max-w-48 gap-1 px-2 text-xs text-muted-foreground")}
    >
      <span className="truncate">{name}</span>
      {budget ? <span className="text-muted-foreground/70">· {effortLabel(budget)}</span> : null}
      <ChevronDown aria-hidden="true" />
    </DropdownMenuTrigger>
  );
  return (
    <DropdownMenu open={open} onOpenChange={setOpen}>
      {busy ? <Tooltip content="Finish the current reply before switching models">{trigger}</Tooltip> : trigger}
      <DropdownMenuContent align="end" className="w-72">
        <DropdownMenuLabel>Switch model</DropdownMenuLabel>
        <input
          aria-label="Search models"
          placeholder="Search models…"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          // The menu's type-ahead would otherwise take the letters.
          onKeyDown={(event) => event.stopPropagation()}
          className="mx-1 mb-1 h-8 w-[calc(100%-0.5rem)] rounded-md border border-input bg-transparent px-2 text-sm outline-none"
        />
        {models.isLoading ? <p className="px-2 py-1.5 text-sm text-muted-foreground">Loading models…</p> : null}
        {models.isError ? <p className="px-2 py-1.5 text-sm text-destructive">Could not load the model list.</p> : null}
        {models.isSuccess && matching.length === 0 ? <p className="px-2 py-1.5 text-sm text-muted-foreground">No models match.</p> : null}
        {matching.map((model) => (
          <DropdownMenuItem key={model.id} onSelect={() => model.id !== currentId && chooseModel.mutate(model.id)}>
            <span className="truncate">{model.label}</span>
            {model.id === currentId ? <span className="ml-auto text-xs text-muted-foreground">Current</span> : null}
          </DropdownMenuItem>
        ))}
        {withEffort ? (
          <>
            <DropdownMenuSeparator />
            <MenuPrimitive.Sub>
              <MenuPrimitive.SubTrigger className="flex cursor-default items-center gap-2 rounded-md px-2 py-1.5 text-sm outline-none select-none data-[highlighted]:bg-accent data-[state=open]:bg-accent">
                Effort
                <span className="ml-auto text-xs text-muted-foreground">{effortLabel(budget)}</span>
                <ChevronRight aria-hidden="true" className="size-4" />
              </MenuPrimitive.SubTrigger>
              <MenuPrimitive.Portal>
                <MenuPrimitive.SubContent
                  sideOffset={4}
                  collisionPadding={8}
                  className="z-50 min-w-52 rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg"
                >
                  <DropdownMenuRadioGroup value={budget} onValueChange={(value) => value !== budget && chooseEffort.mutate(value)}>
                    {EFFORT_LEVELS.map((level) => (
                      <DropdownMenuRadioItem key={level.label} value={level.budget}>
                        {level.label}
                        <span className="ml-auto text-xs text-muted-foreground">{level.hint}</span>
                      </DropdownMenuRadioItem>
                    ))}
                  </DropdownMenuRadioGroup>
                </MenuPrimitive.SubContent>
              </MenuPrimitive.Portal>
            </MenuPrimitive.Sub>
          </>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
