// A small W3C WebDriver client over fetch: just the commands the shell suites need.
// WebKitWebDriver speaks the standard protocol; errors come back as
// { value: { error, message } } with an error status and are thrown here with both parts.

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
export const Keys = { control: "\uE009", shift: "\uE008", enter: "\uE007", escape: "\uE00C" } as const;

export interface ElementRef {
  [ELEMENT_KEY]: string;
}

export class WebDriverError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(`${code}: ${message}`);
  }
}

async function call<T>(base: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let parsed: { value?: unknown };
  try {
    parsed = JSON.parse(text) as { value?: unknown };
  } catch {
    throw new WebDriverError("bad reply", `${method} ${path} answered ${response.status}: ${text.slice(0, 200)}`);
  }
  // Protocol errors always come with an error status; a script's own result may well hold
  // a field named "error".
  if (!response.ok) {
    const value = parsed.value as { error?: string; message?: string } | undefined;
    throw new WebDriverError(value?.error ?? String(response.status), value?.message ?? text.slice(0, 200));
  }
  return parsed.value as T;
}

export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(driverUrl: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const value = await call<{ sessionId: string }>(driverUrl, "POST", "/session", {
      capabilities: { alwaysMatch: capabilities },
    });
    return new WebDriverSession(driverUrl, value.sessionId);
  }

  private send<T>(method: string, path: string, body?: unknown): Promise<T> {
    return call<T>(this.base, method, `/session/${this.id}${path}`, body);
  }

  delete(): Promise<unknown> {
    return call(this.base, "DELETE", `/session/${this.id}`);
  }

  navigate(url: string): Promise<unknown> {
    return this.send("POST", "/url", { url });
  }

  currentUrl(): Promise<string> {
    return this.send("GET", "/url");
  }

  title(): Promise<string> {
    return this.send("GET", "/title");
  }

  /** Runs `script` as a function body in the current frame; `arguments` holds `args`. */
  execute<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.send("POST", "/execute/sync", { script, args });
  }

  /** Like execute, but the result is what the script passes to the last argument (the callback). */
  executeAsync<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.send("POST", "/execute/async", { script, args });
  }

  /** Awaits an async function body in the page and returns its value (or throws its error text). */
  async evaluate<T = unknown>(asyncBody: string, ...args: unknown[]): Promise<T> {
    const outcome = await this.executeAsync<{ ok: boolean; value?: T; error?: string }>(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       (async (...args) => { ${asyncBody} })(...args).then(
         (value) => done({ ok: true, value: value === undefined ? null : value }),
         (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`,
      ...args,
    );
    if (!outcome.ok) throw new Error(outcome.error);
    return outcome.value as T;
  }

  findElement(css: string): Promise<ElementRef> {
    return this.send("POST", "/element", { using: "css selector", value: css });
  }

  click(element: ElementRef): Promise<unknown> {
    return this.send("POST", `/element/${element[ELEMENT_KEY]}/click`, {});
  }

  /** Clicks the element with the primary button while `key` is held, through the actions API. */
  async clickWithKey(element: ElementRef, key: string): Promise<void> {
    await this.send("POST", "/actions", {
      actions: [
        { type: "key", id: "keyboard", actions: [{ type: "keyDown", value: key }, { type: "pause", duration: 0 }, { type: "pause", duration: 0 }, { type: "keyUp", value: key }] },
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", origin: element, x: 0, y: 0 },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
            { type: "pause", duration: 0 },
          ],
        },
      ],
    });
    await this.send("DELETE", "/actions");
  }

  /** Types `text` into the element as keystrokes (Enter is "\uE007"). */
  sendKeys(element: ElementRef, text: string): Promise<unknown> {
    return this.send("POST", `/element/${element[ELEMENT_KEY]}/value`, { text });
  }

  switchToFrame(element: ElementRef | null): Promise<unknown> {
    return this.send("POST", "/frame", { id: element });
  }

  /** The visible viewport as PNG bytes. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.send<string>("GET", "/screenshot"), "base64");
  }
}
