import { describe, expect, test } from "vitest";
import { chatSocketUrl, systemTimeZone } from "./chatEndpoint";

const tz = { name: "Asia/Kolkata", offsetMinutes: 330 };

describe("chat socket URL", () => {
  test.each([
    ["http base becomes ws", "http://127.0.0.1:8686", { token: "a.b.c" }, "ws://127.0.0.1:8686/api/agent/ws/chat?token=a.b.c"],
    ["https base becomes wss", "https://agent.example", { token: "t" }, "wss://agent.example/api/agent/ws/chat?token=t"],
    [
      "every parameter in order, each encoded",
      "https://agent.example",
      { token: "a+b/c=", sessionId: "  ch-a b&c ", timeZone: { name: "America/St_Johns", offsetMinutes: -210 } },
      "wss://agent.example/api/agent/ws/chat?token=a%2Bb%2Fc%3D&session_id=ch-a%20b%26c&tz=America%2FSt_Johns&tz_offset=-210",
    ],
    [
      "incognito never names a thread",
      "http://h",
      { token: "t", sessionId: "home", incognito: true, timeZone: tz },
      "ws://h/api/agent/ws/chat?token=t&incognito=true&tz=Asia%2FKolkata&tz_offset=330",
    ],
    ["a blank thread is left out", "http://h", { token: "t", sessionId: "   " }, "ws://h/api/agent/ws/chat?token=t"],
  ])("%s", (_name, base, options, expected) => {
    expect(chatSocketUrl(base, options)).toBe(expected);
  });

  test.each([
    ["Asia/Kolkata", 330],
    ["America/New_York", -300],
    ["UTC", 0],
  ])("in %s the system offset is %i minutes east of UTC", (zone, offset) => {
    const saved = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(systemTimeZone(new Date("2026-01-15T12:00:00Z"))?.offsetMinutes).toBe(offset);
      expect(Object.is(systemTimeZone(new Date("2026-01-15T12:00:00Z"))?.offsetMinutes, -0)).toBe(false);
    } finally {
      process.env.TZ = saved;
    }
  });
});
