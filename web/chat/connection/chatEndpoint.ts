// Where the chat socket connects: the agent API's origin with its scheme switched to ws(s).
// The parameters go in a fixed order; the service reads them by name, but a fixed order keeps
// logs and tests comparable.

export interface ChatEndpointOptions {
  token: string;
  /** The thread to resume; ignored in incognito. */
  sessionId?: string | null;
  incognito?: boolean;
  timeZone?: { name: string; offsetMinutes: number } | null;
}

export const CHAT_SOCKET_PATH = "/api/agent/ws/chat";

export function chatSocketBase(agentBaseUrl: string): string {
  return agentBaseUrl.replace(/^http/i, "ws") + CHAT_SOCKET_PATH;
}

export function chatSocketUrl(agentBaseUrl: string, options: ChatEndpointOptions): string {
  const parameters = [`token=${encodeURIComponent(options.token)}`];
  const sessionId = options.sessionId?.trim();
  if (sessionId && !options.incognito) parameters.push(`session_id=${encodeURIComponent(sessionId)}`);
  if (options.incognito) parameters.push("incognito=true");
  if (options.timeZone) {
    parameters.push(`tz=${encodeURIComponent(options.timeZone.name)}`);
    parameters.push(`tz_offset=${options.timeZone.offsetMinutes}`);
  }
  return `${chatSocketBase(agentBaseUrl)}?${parameters.join("&")}`;
}

/** The system's time zone, with minutes east of UTC; null where the system does not say. */
export function systemTimeZone(date: Date = new Date()): { name: string; offsetMinutes: number } | null {
  let name: string | undefined;
  try {
    name = Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return null;
  }
  if (!name) return null;
  // getTimezoneOffset counts minutes west of UTC; the service wants east. `|| 0` avoids -0.
  return { name, offsetMinutes: -date.getTimezoneOffset() || 0 };
}
