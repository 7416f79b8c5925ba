// The input under the conversation: what the user types, attaches and references, the
// commands they run, and the button that sends (or stops the running reply).
import { ArrowUp, Square } from "lucide-react";
import {
  useCallback,
  useEffect,
  useId,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ChangeEvent,
  type ClipboardEvent,
  type KeyboardEvent,
  type Ref,
} from "react";
import { useNarrowLayout } from "../../ui/useMediaQuery";
import { useOnlineStatus } from "../../ui/useOnlineStatus";
import { IconButton } from "../../ui";
import { useAgentChat } from "../agentChatContext";
import { playHaptic } from "../../ui/haptics";
import { AddMenu } from "./AddMenu";
import { AttachmentList } from "./AttachmentList";
import { focusWhenEnabled, onComposerFocusRequest } from "./composerFocus";
import { PlanModeToggle } from "./PlanModeToggle";
import { composerState } from "./composerState";
import { ContextMeter } from "./ContextMeter";
import { FactsDialog } from "./FactsDialog";
import { LONG_PASTE_CHARS, LONG_PASTE_NOTICE, pastedTextFile } from "./fileAdmission";
import { contactMention, mentionAt, replaceMention, withMentionStarted } from "./mentionTrigger";
import { ModelSwitcher } from "./ModelSwitcher";
import { asReference, type PickerOption } from "./pickerOptions";
import { pickerOptionId, ReferencePicker } from "./ReferencePicker";
import { runCommand } from "./runCommand";
import { commandStep, cycleIndex, matchCommands, MENU_BELOW_THRESHOLD_PX, typedCommand, type SlashCommand } from "./slashCommands";
import { commandOptionId, SlashMenu } from "./SlashMenu";
import { SteeringQueue } from "./SteeringQueue";
import { useAttachments } from "./useAttachments";
import { useReferenceSearch } from "./useReferenceSearch";
import { useSlashCommands } from "./useSlashCommands";

export const MAX_INPUT_HEIGHT_PX = 240;
export const DISCLAIMER = "Velto is AI and can make mistakes. Please double-check responses.";

/** What the screen around the composer may ask of it. */
export interface ComposerHandle {
  focus(): void;
  /** Puts a prompt handed over by another screen in the input. */
  setInput(text: string): void;
  /** Files dropped on the conversation area. */
  addFiles(files: readonly File[]): void;
}

export interface ComposerProps {
  ref?: Ref<ComposerHandle>;
}

export function Composer({ ref }: ComposerProps) {
  const chat = useAgentChat();
  const { connection, composer, actions } = chat;
  const online = useOnlineStatus();
  const offline = !online;
  const narrow = useNarrowLayout();
  const { input, setInput } = composer;
  const attachments = useAttachments(offline);
  const commands = useSlashCommands(connection.isConnected);
  const textbox = useRef<HTMLTextAreaElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const menuId = useId();
  const pickerId = useId();

  const [caret, setCaret] = useState(input.length);
  // The picker follows the caret, so it shows only while the caret is in the box: a draft
  // that ends in "@name" must not open it when the thread is merely opened.
  const [focused, setFocused] = useState(false);
  const [pickerClosed, setPickerClosed] = useState(false);
  // After a saved item is picked its "@query" is gone, yet the picker stays for more picks.
  const [pickerSticky, setPickerSticky] = useState(false);
  const [pickerHighlight, setPickerHighlight] = useState(0);
  const [slashDismissedFor, setSlashDismissedFor] = useState<string | null>(null);
  const [slashHighlight, setSlashHighlight] = useState(0);
  const [menuBelow, setMenuBelow] = useState(false);
  const [factsOpen, setFactsOpen] = useState(false);
  const closeFacts = useCallback(() => setFactsOpen(false), []);

  const state = composerState({
    status: connection.status,
    isConnected: connection.isConnected,
    isPendingTurn: connection.isPendingTurn,
    offline,
    input,
    hasReadyReference: attachments.list.some((row) => row.phase === "ready"),
    unuploadedFiles: attachments.list.filter((row) => row.source === "upload" && row.phase !== "ready").length,
    uploading: attachments.uploading,
    recording: false,
  });

  const trigger = mentionAt(input, caret);
  const pickerOpen = focused && !pickerClosed && (trigger !== null || pickerSticky) && state.canWrite;
  const query = trigger?.query ?? "";
  const search = useReferenceSearch(pickerOpen, query);
  const attachedItemIds = useMemo(() => new Set(attachments.list.flatMap((row) => (row.itemId ? [row.itemId] : []))), [attachments.list]);

  const matches = matchCommands(input, commands);
  const slashOpen = matches.length > 0 && connection.isConnected && !connection.isPendingTurn && slashDismissedFor !== input;

  useEffect(() => setSlashHighlight(0), [input]);
  useEffect(() => setPickerHighlight(0), [query, pickerOpen]);

  // The menu opens above the composer unless the composer sits near the top of the window.
  useLayoutEffect(() => {
    if (slashOpen && box.current) setMenuBelow(box.current.getBoundingClientRect().top < MENU_BELOW_THRESHOLD_PX);
  }, [slashOpen]);

  // The box grows with the text up to its cap, then scrolls.
  useLayoutEffect(() => {
    const element = textbox.current;
    if (!element) return;
    element.style.height = "auto";
    const height = Math.min(element.scrollHeight, MAX_INPUT_HEIGHT_PX);
    element.style.height = `${height}px`;
    element.style.overflowY = element.scrollHeight > MAX_INPUT_HEIGHT_PX ? "auto" : "hidden";
  }, [input]);

  const focus = useCallback(() => {
    const element = textbox.current;
    if (!element) return;
    element.focus();
    const end = element.value.length;
    element.setSelectionRange(end, end);
    setCaret(end);
  }, []);

  useEffect(() => onComposerFocusRequest(() => focusWhenEnabled(() => textbox.current, focus)), [focus]);

  const changeInput = useCallback(
    (text: string, caretAt = text.length) => {
      setInput(text);
      setCaret(caretAt);
      setPickerClosed(false);
      requestAnimationFrame(() => {
        const element = textbox.current;
        if (element && document.activeElement === element) element.setSelectionRange(caretAt, caretAt);
      });
    },
    [setInput],
  );

  useImperativeHandle(
    ref,
    () => ({
      focus,
      setInput: (text: string) => changeInput(text),
      addFiles: (files: readonly File[]) => void attachments.addFiles(files),
    }),
    [focus, changeInput, attachments],
  );

  const closePicker = () => {
    setPickerClosed(true);
    setPickerSticky(false);
  };

  const runSlash = (command: SlashCommand) => {
    const step = commandStep(input, command);
    if (step.kind === "askArgument") {
      playHaptic("select");
      changeInput(step.input);
      focus();
      return;
    }
    changeInput("");
    playHaptic("send");
    void runCommand(step.name, step.argument, { chat, openFacts: () => setFactsOpen(true) });
  };

  const submit = () => {
    closePicker();
    if (!state.canWrite || (attachments.uploading && !offline)) return;
    if (!state.hasDraft) return;
    const command = typedCommand(input, commands);
    if (command) {
      runSlash(command);
      return;
    }
    playHaptic("send");
    const { references, files } = attachments.takeForSend(offline);
    // Sending empties the text; the caret and the picker start again with it.
    if (composer.handleSubmit({ references, files })) changeInput("");
  };

  const pick = (option: PickerOption) => {
    if (option.type === "contact") {
      if (trigger) {
        const { text, caret: at } = replaceMention(input, trigger, contactMention(option.contact));
        changeInput(text, at);
      }
      closePicker();
      return;
    }
    attachments.toggleReference(asReference(option.item));
    if (trigger) {
      const { text, caret: at } = replaceMention(input, trigger, "");
      changeInput(text, at);
    }
    setPickerClosed(false);
    setPickerSticky(true);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    const printable = event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
    if (pickerSticky && printable) setPickerSticky(false);
    if (slashOpen) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setSlashHighlight((index) => cycleIndex(index, event.key === "ArrowDown" ? 1 : -1, matches.length));
        return;
      }
      if ((event.key === "Enter" && !event.shiftKey) || event.key === "Tab") {
        event.preventDefault();
        runSlash(matches[Math.min(slashHighlight, matches.length - 1)]);
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        setSlashDismissedFor(input);
        return;
      }
    }
    if (pickerOpen) {
      const count = search.options.length;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        if (count > 0) setPickerHighlight((index) => cycleIndex(index, event.key === "ArrowDown" ? 1 : -1, count));
        return;
      }
      if (event.key === "Enter" && !event.shiftKey && count > 0) {
        event.preventDefault();
        pick(search.options[Math.min(pickerHighlight, count - 1)]);
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        closePicker();
        return;
      }
    }
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      submit();
    }
  };

  const onChange = (event: ChangeEvent<HTMLTextAreaElement>) => {
    setInput(event.target.value);
    setCaret(event.target.selectionStart ?? event.target.value.length);
    setPickerClosed(false);
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = Array.from(event.clipboardData.files);
    if (files.length > 0) {
      event.preventDefault();
      attachments.addFiles(files);
      return;
    }
    const text = event.clipboardData.getData("text/plain");
    if (text.length <= LONG_PASTE_CHARS) return;
    // A very long paste would make every keystroke slow; it goes as a text file instead. When
    // the Vault will not take the file, the text goes into the box after all: never lost.
    event.preventDefault();
    if (attachments.addFiles([pastedTextFile(text)]) > 0) {
      attachments.announce(LONG_PASTE_NOTICE);
      return;
    }
    const element = event.currentTarget;
    const start = element.selectionStart ?? input.length;
    const end = element.selectionEnd ?? start;
    changeInput(input.slice(0, start) + text + input.slice(end), start + text.length);
  };

  const onFilesChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    event.target.value = "";
    if (files.length > 0) attachments.addFiles(files);
  };

  const startReference = () => {
    changeInput(withMentionStarted(input));
    setPickerSticky(false);
    requestAnimationFrame(focus);
  };

  const activeOption = slashOpen
    ? commandOptionId(menuId, slashHighlight)
    : pickerOpen && search.options.length > 0
      ? pickerOptionId(pickerId, pickerHighlight)
      : undefined;
  const historyUsed = connection.turnMeta?.historyUsed;

  const mainButton = state.stopMode ? (
    <IconButton variant="primary" label="Stop response" icon={<Square className="fill-current" />} onClick={actions.stopStreaming} />
  ) : (
    <IconButton variant="primary" label="Send message" icon={<ArrowUp />} disabled={!state.canSend} onClick={submit} />
  );

  return (
    <div ref={box} className="relative w-full" data-layout={narrow ? "narrow" : "wide"}>
      <SteeringQueue entries={composer.queued} onRemove={composer.unqueueMessage} />
      {slashOpen ? (
        <SlashMenu id={menuId} commands={matches} highlight={slashHighlight} below={menuBelow} onRun={runSlash} onHighlight={setSlashHighlight} />
      ) : pickerOpen ? (
        <ReferencePicker
          id={pickerId}
          query={query}
          search={search}
          highlight={pickerHighlight}
          attachedItemIds={attachedItemIds}
          onPick={pick}
          onHighlight={setPickerHighlight}
        />
      ) : null}
      <div className="rounded-2xl border border-border bg-card shadow-sm focus-within:border-ring">
        <textarea
          ref={textbox}
          rows={1}
          aria-label="Message"
          role="combobox"
          aria-expanded={slashOpen || pickerOpen}
          aria-controls={slashOpen ? menuId : pickerOpen ? pickerId : undefined}
          aria-activedescendant={activeOption}
          aria-autocomplete="list"
          value={input}
          disabled={!state.canWrite}
          placeholder={state.placeholder}
          onChange={onChange}
          onKeyDown={onKeyDown}
          onPaste={onPaste}
          onSelect={(event) => setCaret(event.currentTarget.selectionStart ?? input.length)}
          onFocus={(event) => {
            setFocused(true);
            setCaret(event.currentTarget.selectionStart ?? input.length);
          }}
          onBlur={() => {
            setFocused(false);
            setPickerSticky(false);
          }}
          className="block max-h-60 w-full resize-none bg-transparent px-4 pt-3 pb-1 text-base leading-relaxed outline-none placeholder:text-muted-foreground disabled:opacity-60"
        />
        {attachments.notice ? (
          <p role="status" className="flex items-center gap-2 px-4 pb-1 text-xs text-muted-foreground">
            <span className="flex-1">{attachments.notice}</span>
            <button type="button" className="underline" onClick={attachments.dismissNotice}>
              Dismiss
            </button>
          </p>
        ) : null}
        <AttachmentList rows={attachments.list} disabled={state.disabled} onRemove={attachments.remove} onRetry={attachments.retry} />
        <div className="flex items-center gap-1 px-2 pb-2">
          <AddMenu
            disabled={state.disabled}
            inputEmpty={input === ""}
            onChooseFiles={() => fileInput.current?.click()}
            onReference={startReference}
            onCommand={() => {
              changeInput("/");
              requestAnimationFrame(focus);
            }}
          />
          <PlanModeToggle on={connection.planMode} disabled={!connection.isConnected} onChange={actions.setPlanMode} />
          <input ref={fileInput} type="file" multiple hidden tabIndex={-1} aria-hidden="true" onChange={onFilesChosen} />
          <div className="ml-auto flex items-center gap-1">
            {!narrow && historyUsed !== undefined ? <ContextMeter historyUsed={historyUsed} /> : null}
            {!narrow ? <ModelSwitcher busy={connection.isPendingTurn} onChanged={actions.reconnect} /> : null}
            {mainButton}
          </div>
        </div>
      </div>
      {!narrow ? <p className="pt-2 text-center text-xs text-muted-foreground">{DISCLAIMER}</p> : null}
      {factsOpen ? <FactsDialog onClose={closeFacts} /> : null}
    </div>
  );
}
