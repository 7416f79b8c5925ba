// What the People screen's buttons do, with the toasts that tell the user how it went. Every
// change reads the profile's contact lists again (the navigation's count among them).
import { useCallback, useMemo } from "react";
import { useAppStore } from "../navigation/appStore";
import { reportError, reportSuccess } from "../platform/errors/reportError";
import { playHaptic } from "../ui/haptics";
import { runBulk, type BulkOutcome, type BulkVerb } from "./bulkAction";
import { acceptRequest, blockRequester, CONNECTION_FAILURES, declineRequest, inviteContact, inviteResultText } from "./connectionCalls";
import { useRefreshContacts } from "./contactHooks";
import { removeContact } from "./contactsApi";
import { contactName } from "./contactText";
import type { Contact } from "./types";

export const invitePrompt = (name: string): string =>
  `Draft a short, friendly email inviting ${name} to join me on Velto, then show it to me and ask for my approval before sending.`;

const ANSWERS: Record<Exclude<BulkVerb, "remove">, { call(from: string): Promise<void>; failure: string }> = {
  accept: { call: acceptRequest, failure: CONNECTION_FAILURES.accept },
  decline: { call: declineRequest, failure: CONNECTION_FAILURES.decline },
};

export interface PeopleActions {
  invite(contact: Contact): Promise<void>;
  /** Answers one request (by the requester's account id); a failure is reported, not raised. */
  answer(verb: "accept" | "decline", fromUserId: string): Promise<void>;
  /** Blocks the requester; raises so the asking dialog stays open. */
  block(fromUserId: string): Promise<void>;
  /** Acts on several rows side by side; the ids that failed stay for the caller to keep selected. */
  bulk(verb: BulkVerb, ids: readonly string[], fromOf?: (id: string) => string): Promise<BulkOutcome>;
  refresh(): Promise<void>;
}

export function usePeopleActions(): PeopleActions {
  const refresh = useRefreshContacts();

  const invite = useCallback(
    async (contact: Contact) => {
      const email = contact.primary_email?.trim();
      if (!email) {
        // Nobody to mail: the agent drafts an invite the user can send themselves.
        const app = useAppStore.getState();
        app.requestHomePrompt(invitePrompt(contactName(contact)));
        app.navigate("home");
        return;
      }
      try {
        const status = await inviteContact(email);
        reportSuccess(inviteResultText(status, email));
        playHaptic("done");
        void refresh();
      } catch (error) {
        playHaptic("fail");
        reportError(error, { title: CONNECTION_FAILURES.invite });
      }
    },
    [refresh],
  );

  const answer = useCallback(
    async (verb: "accept" | "decline", fromUserId: string) => {
      try {
        await ANSWERS[verb].call(fromUserId);
        playHaptic("done");
      } catch (error) {
        playHaptic("fail");
        reportError(error, { fallback: ANSWERS[verb].failure });
      } finally {
        void refresh();
      }
    },
    [refresh],
  );

  const block = useCallback(
    async (fromUserId: string) => {
      try {
        await blockRequester(fromUserId);
      } finally {
        void refresh();
      }
    },
    [refresh],
  );

  const bulk = useCallback(
    async (verb: BulkVerb, ids: readonly string[], fromOf: (id: string) => string = (id) => id) => {
      const act = verb === "remove" ? removeContact : (id: string) => ANSWERS[verb].call(fromOf(id));
      const outcome = await runBulk(verb, ids, act);
      if (outcome.message) {
        playHaptic("fail");
        reportError(new Error(outcome.message));
      } else playHaptic("done");
      void refresh();
      return outcome;
    },
    [refresh],
  );

  return useMemo(() => ({ invite, answer, block, bulk, refresh }), [invite, answer, block, bulk, refresh]);
}
