import { describe, expect, test } from "vitest";
import { hideSecretFields, maskedUrl, maskSecretsInText } from "./maskSecrets";

const page = "velto://app/index.html#/settings";

describe("token in recorded addresses", () => {
  test.each<[string, string, string]>([
    ["the only parameter", "ws://127.0.0.1:8686/api/agent/ws/chat?token=a.b.c", "ws://127.0.0.1:8686/api/agent/ws/chat?token=***"],
    ["first of several", "http://h/d?token=abc&name=x", "http://h/d?token=***&name=x"],
    ["in the middle", "http://h/d?a=1&token=abc&b=2", "http://h/d?a=1&token=***&b=2"],
    ["last", "http://h/d?a=1&token=abc", "http://h/d?a=1&token=***"],
    ["percent-encoded value", "wss://h/ws?token=a%2Bb%2Fc%3D&session_id=home", "wss://h/ws?token=***&session_id=home"],
    ["percent-encoded name", "http://h/d?t%6Fken=abc&x=1", "http://h/d?t%6Fken=***&x=1"],
    ["repeated", "http://h/d?token=one&x=1&token=two", "http://h/d?token=***&x=1&token=***"],
    ["before a fragment", "http://h/d?token=abc#part", "http://h/d?token=***#part"],
    ["an empty value", "http://h/d?token=&x=1", "http://h/d?token=***&x=1"],
    ["other names that contain token are kept", "http://h/d?tokens=1&my_token=2", "http://h/d?tokens=1&my_token=2"],
    ["no query at all", "http://h/path", "http://h/path"],
    ["relative address resolved against the page", "/v1/files?token=abc", "velto://app/v1/files?token=***"],
  ])("%s", (_, address, recorded) => {
    expect(maskedUrl(address, page)).toBe(recorded);
  });

  test("an address that does not parse is still masked", () => {
    expect(maskedUrl("::bad?token=abc&x=1")).toBe("::bad?token=***&x=1");
  });
});

describe("secrets in free texts", () => {
  const jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1In0.c2lnbmF0dXJl";
  test.each<[string, string, string]>([
    ["an address inside an error", "WebSocket failed: wss://h/ws?token=abc.def&x=1", "WebSocket failed: wss://h/ws?token=***&x=1"],
    ["a bearer header value", "sent Authorization: Bearer s3cr3t-Value_1", "sent Authorization: Bearer ***"],
    ["a bare JWT", `token is ${jwt} here`, "token is *** here"],
    ["plain text is untouched", "nothing to see, 3 tokens used", "nothing to see, 3 tokens used"],
  ])("%s", (_, text, recorded) => {
    expect(maskSecretsInText(text)).toBe(recorded);
  });

  test("logged objects keep their shape but not their secret fields", () => {
    const logged = { user: "ana", sessionToken: "st", password: "pw", nested: { access_token: "at", count: 2 }, apiKey: "k" };
    expect(JSON.parse(JSON.stringify(logged, hideSecretFields))).toEqual({
      user: "ana",
      sessionToken: "***",
      password: "***",
      nested: { access_token: "***", count: 2 },
      apiKey: "***",
    });
  });
});
