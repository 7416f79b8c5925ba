// Cards of the agent's own tools: the Vault, memories, tasks, skills, saved connections, jobs,
// the browser and contacts.
import { useMemo } from "react";
import type { ToolEntry } from "../../types";
import { formatWhen } from "../callPresentation";
import { SafeLink } from "../SafeLink";
import { fieldsOf, textOf } from "../toolOutput";
import { useToolLabel } from "../ToolPresentation";
import { cardOutput, listOf, payload, pick, plural, textList } from "./cardData";
import { CardFrame, Placeholder } from "./CardFrame";
import { Field, ItemList, Note, VaultItem } from "./CardParts";


function useOutput(entry: ToolEntry) {
  const card = entry.card!;
  return useMemo(() => cardOutput(card), [card]);
}

const found = (n: number) => `${n} found`;

const LINES_READ = /^\s*Lines (\d+)\s*[-–]\s*(\d+) of (\d+)/;
const HEADER_LINE = /^\s*(?:Staged at files\/|File: files\/|Lines \d+\s*[-–]\s*\d+ of \d+)/;

// ---- The Vault

export function FilesCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const title = titleOf(entry);
  switch (card.kind) {
    case "files.search": {
      const results = listOf(output.json, ["results", "items", "hits"]);
      return (
        <CardFrame entry={entry} title={title} aside={entry.status === "done" ? found(results.length) : undefined} failed="Could not search your files" running={<Note>Search your files</Note>}>
          {results.length === 0 ? (
            <Note>Nothing in your files matches.</Note>
          ) : (
            <div className="flex flex-wrap gap-1.5">
              {results.slice(0, 6).map((item, i) => {
                const id = pick(item, "id", "item_id", "vault_item_id");
                return id ? <VaultItem key={id} itemId={id} name={pick(item, "name", "title")} /> : <span key={i}>{pick(item, "name", "title")}</span>;
              })}
              {results.length > 6 && <Note>+{results.length - 6} more</Note>}
            </div>
          )}
        </CardFrame>
      );
    }
    case "files.read": {
      // A JSON reply names the lines it holds; a text one says so in its header lines.
      const header = output.lines.map((line) => LINES_READ.exec(line)).find((match) => match !== null);
      const from = Number(reply?.from ?? header?.[1]);
      const to = Number(reply?.to ?? header?.[2]);
      const total = Number(reply?.total ?? reply?.total_lines ?? header?.[3]);
      const text = reply ? (pick(reply, "text", "content") ?? "") : output.lines.filter((line) => !HEADER_LINE.test(line)).join("\n");
      const lines = from > 0 && to >= from && total >= to ? `Read lines ${from}–${to} of ${total}` : undefined;
      return (
        <CardFrame entry={entry} title={pick(reply, "name") ?? entry.summary ?? title} aside={lines} failed="Could not open the file">
          {entry.openedItemId && <VaultItem itemId={entry.openedItemId} />}
          {text.trim() === "" ? <Note>Opened, no text</Note> : <p className="mt-1 line-clamp-4 whitespace-pre-wrap text-foreground">{text.slice(0, 800)}</p>}
        </CardFrame>
      );
    }
    case "files.item": {
      const item = fieldsOf(reply?.item) ?? reply;
      const id = pick(item, "id") ?? entry.openedItemId;
      return (
        <CardFrame entry={entry} title={pick(item, "name") ?? title} failed="Could not open the item">
          {id && <VaultItem itemId={id} name={pick(item, "name")} />}
          {pick(item, "shared_by") && <Note>Shared by {pick(item, "shared_by")}</Note>}
          {pick(item, "kind") && <Field label="Kind">{pick(item, "kind")}</Field>}
        </CardFrame>
      );
    }
    case "files.image": {
      const text = reply ? (pick(reply, "text", "description") ?? "") : output.text;
      return (
        <CardFrame entry={entry} title={title} failed="Could not look at the picture">
          {text.trim() === "" ? <Note>No text in the picture.</Note> : <p className="line-clamp-6 whitespace-pre-wrap text-foreground">{text.slice(0, 800)}</p>}
        </CardFrame>
      );
    }
    case "files.link": {
      const until = formatWhen(reply?.expires_at);
      return (
        <CardFrame entry={entry} title={pick(reply, "name") ?? title} failed="Could not prepare a download link">
          <Note>{until ? `The link works until ${until}.` : "The link is ready."}</Note>
        </CardFrame>
      );
    }
    default: {
      const removing = textOf(card.args.action) === "unshare";
      const who = textList(card.args.with ?? card.args.contact ?? card.args.email).join(", ");
      return (
        <CardFrame entry={entry} title={pick(reply, "name") ?? title} failed={removing ? "Could not remove access" : "Could not share the file"}>
          {who && <Field label={removing ? "From" : "With"}>{who}</Field>}
          <Note>{removing ? "Access removed" : "Shared · they can open it from their files"}</Note>
        </CardFrame>
      );
    }
  }
}

// ---- Memories

export function MemoryCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const memories = listOf(output.json, ["memories", "results", "items"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} failed="Could not search memories" running={<Note>Thinking back…</Note>}>
      {memories.length === 0 ? (
        <Note>I don't remember anything about this yet.</Note>
      ) : (
        <>
          <Note>Found in what you've saved</Note>
          <ItemList items={memories.map((memory, i) => ({ key: String(i), title: pick(memory, "text", "content", "title") ?? "—", line: pick(memory, "source", "saved_at") }))} />
        </>
      )}
    </CardFrame>
  );
}

// ---- Tasks, skills, saved connections

export function TasksCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  if (card.kind === "tasks.list") {
    const tasks = listOf(output.json, ["tasks", "items"]);
    return (
      <CardFrame entry={entry} title={titleOf(entry)} aside={entry.status === "done" ? found(tasks.length) : undefined} failed="Could not read your tasks">
        {tasks.length === 0 ? (
          <Note>No tasks match.</Note>
        ) : (
          <ItemList max={5} items={tasks.map((task, i) => ({ key: pick(task, "id") ?? String(i), title: pick(task, "title") ?? "Untitled task", aside: pick(task, "status") }))} />
        )}
      </CardFrame>
    );
  }
  const reply = fieldsOf(payload(output.json));
  const task = fieldsOf(reply?.task) ?? reply ?? {};
  const title = pick(task, "title") ?? textOf(card.args.title) ?? titleOf(entry);
  const steps = listOf(task, ["steps"]);
  const questions = Array.isArray(task.questions) ? task.questions.length : 0;
  const due = formatWhen(task.due ?? card.args.due);
  return (
    <CardFrame entry={entry} title={title} aside={entry.status === "done" ? titleOf(entry) : undefined} failed={titleOf(entry)}>
      {due && <Field label="Due">{due}</Field>}
      {steps.length > 0 && (
        <ul className="mt-0.5">
          {steps.slice(0, 5).map((step, i) => (
            <li key={i} className={step.done === true ? "text-muted-foreground line-through" : "text-foreground"}>
              {pick(step, "title", "text")}
            </li>
          ))}
        </ul>
      )}
      {questions > 0 && <Note>{`Asks ${questions} ${plural(questions, "question", "questions")}`}</Note>}
    </CardFrame>
  );
}

export function SkillsCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const skills = listOf(output.json, ["skills", "results"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={entry.status === "done" ? found(skills.length) : undefined} failed="Could not check how to do this">
      {skills.length === 0 ? <Note>No skills match.</Note> : <ItemList items={skills.map((skill, i) => ({ key: String(i), title: pick(skill, "name", "title") ?? "Skill", line: pick(skill, "description") }))} />}
    </CardFrame>
  );
}

export function CredentialsCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const saved = listOf(output.json, ["credentials", "connections", "items"]);
  const missing = saved.filter((item) => item.ready !== true && item.configured !== true).length;
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={entry.status === "done" && missing > 0 ? `${missing} not set up` : undefined} failed="Could not check the connection">
      {saved.length === 0 ? (
        <Note>No saved connections.</Note>
      ) : (
        <ItemList
          max={5}
          items={saved.map((item, i) => ({ key: String(i), title: pick(item, "name", "label") ?? "Connection", aside: item.ready === true || item.configured === true ? "Ready" : "Not set up" }))}
        />
      )}
    </CardFrame>
  );
}

// ---- Jobs (workflow runs until their own cards exist)

const RUN_STATES: Record<string, string> = { done: "Done", failed: "Failed", waiting: "Waiting on you", working: "Working", canceled: "Canceled" };

export function WorkflowCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  if (card.kind === "workflow.waiting") {
    const runs = listOf(output.json, ["runs", "suspended", "items"]);
    return (
      <CardFrame entry={entry} title={titleOf(entry)} failed="Could not check what is waiting">
        {runs.length === 0 ? <Note>Nothing is waiting on an answer</Note> : <ItemList items={runs.map((run, i) => ({ key: String(i), title: pick(run, "label", "workflow_name", "name") ?? "Job", line: pick(run, "question", "prompt") }))} />}
      </CardFrame>
    );
  }
  if (card.kind === "workflow.pack") {
    const workflows = listOf(output.json, ["workflows", "installed"]);
    const single = fieldsOf(reply?.workflow);
    const all = workflows.length > 0 ? workflows : single ? [single] : [];
    return (
      <CardFrame entry={entry} title={titleOf(entry)} aside={entry.status === "done" ? (reply?.updated === true ? "Updated in place" : "Installed") : undefined} failed="Could not install the job">
        <ItemList
          items={all.map((workflow, i) => {
            const next = formatWhen(workflow.next_run);
            const scheduled = workflow.trigger !== undefined && workflow.trigger !== "manual";
            return { key: String(i), title: pick(workflow, "name", "label") ?? "Job", line: [scheduled ? "Runs on its own now" : "Runs only when started", next && `Next run ${next}`].filter(Boolean).join(" · ") };
          })}
        />
      </CardFrame>
    );
  }
  const run = entry.run;
  const state = run?.state ?? textOf(reply?.state);
  return (
    <CardFrame entry={entry} title={run?.label ?? pick(reply, "label", "workflow_name") ?? titleOf(entry)} aside={state ? (RUN_STATES[state] ?? state) : undefined} failed={titleOf(entry)}>
      {card.kind === "workflow.resume" && <Note>Answer sent</Note>}
      {(run?.outcome ?? pick(reply, "outcome")) && <p className="text-foreground">{run?.outcome ?? pick(reply, "outcome")}</p>}
      {(run?.files?.length ?? 0) > 0 && <Field label="Files">{run!.files!.join(", ")}</Field>}
    </CardFrame>
  );
}

// ---- The browser and contacts

export function BrowserCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const url = textOf(card.args.url) ?? pick(reply, "url");
  const text = reply ? (pick(reply, "title", "text") ?? "") : output.text;
  return (
    <CardFrame entry={entry} title={titleOf(entry)} failed="Browser step failed" running={url ? <Note>{url}</Note> : <Placeholder lines={1} />}>
      {url && (
        <SafeLink url={url} className="block truncate">
          {url}
        </SafeLink>
      )}
      {text.trim() !== "" && <p className="mt-0.5 line-clamp-3 whitespace-pre-wrap text-foreground">{text.slice(0, 600)}</p>}
      {entry.artifactItemId && <VaultItem itemId={entry.artifactItemId} />}
    </CardFrame>
  );
}

export function ContactsCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const query = textOf(card.args.query) ?? textOf(card.args.q);
  const contacts = listOf(output.json, ["contacts", "results", "people"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={contacts.length > 0 ? found(contacts.length) : undefined} failed="Could not check your contacts">
      {contacts.length === 0 ? (
        <Note>{query ? `No one in your contacts matches “${query}”.` : "No contacts yet."}</Note>
      ) : (
        <ItemList
          max={4}
          items={contacts.map((contact, i) => {
            const aliases = textList(contact.aliases);
            return {
              key: String(i),
              title: pick(contact, "name", "display_name") ?? "Contact",
              line: [pick(contact, "email"), pick(contact, "phone"), aliases.length > 0 ? `Also known as ${aliases.join(", ")}` : ""].filter(Boolean).join(" · ") || undefined,
            };
          })}
        />
      )}
    </CardFrame>
  );
}
