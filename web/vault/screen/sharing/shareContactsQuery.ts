// The people a folder or tag can be shared with: the profile's connected contacts.
import { queryOptions } from "@tanstack/react-query";
import { request } from "../../../platform/http/request";
import { shareContacts, type ContactRecord } from "./scopeChoices";

const CONTACTS_PAGE = 100;

export const shareContactsQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["contacts", profileId, "connected"] as const,
    queryFn: async () => {
      const data = await request<{ contacts?: ContactRecord[] }>("agentConfig", `/contacts/connected?page=1&per_page=${CONTACTS_PAGE}`);
      return shareContacts(data?.contacts ?? []);
    },
  });
