// A W3C WebDriver client of its own, over fetch: the protocol is plain HTTP and JSON, and the
// few commands the tests need do not warrant a client library with its dependencies.

export type KeyAction = { type: 'keyDown' | 'keyUp'; value: string } | { type: 'pause'; duration: number };
export type PointerAction =
  | { type: 'pointerMove'; x: number; y: number; origin?: 'viewport'; duration?: number }
  | { type: 'pointerDown' | 'pointerUp'; button: number }
  | { type: 'pause'; duration: number };

export type ActionSource =
  | { type: 'key'; id: string; actions: KeyAction[] }
  | { type: 'pointer'; id: string; parameters: { pointerType: 'mouse' }; actions: PointerAction[] };

export interface WindowRect {
  x?: number;
  y?: number;
  width: number;
  height: number;
}

/** A WebDriver error answer, with the driver's own error code and message. */
export class WebDriverError extends Error {
  constructor(
    readonly command: string,
    readonly code: string,
    message: string,
  ) {
    super(`${command}: ${code}: ${message}`);
  }
}

// What WebKitWebDriver answers when a script ran in the page but its answer did not reach the
// driver whole: missing from the browser's reply, or not readable as JSON there.
const LOST_SCRIPT_ANSWERS = ['Could not retrieve script result from browsing context', 'Could not parse script result'];

/**
 * Whether WebKitWebDriver lost a script's answer on its way back. Seen under a loaded machine,
 * for a script answering a plain boolean; nothing in the page went wrong.
 */
export function isLostScriptAnswer(error: unknown): boolean {
  return error instanceof WebDriverError && LOST_SCRIPT_ANSWERS.some((message) => error.message.endsWith(message));
}

async function call<T>(base: string, method: 'GET' | 'POST' | 'DELETE', route: string, body?: unknown): Promise<T> {
  const response = await fetch(`${base}${route}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value: unknown };
  if (!response.ok) {
    const failure = answer.value as { error?: string; message?: string };
    throw new WebDriverError(`${method} ${route}`, failure.error ?? String(response.status), failure.message ?? '');
  }
  return answer.value as T;
}

/** One session of a WebDriver server. */
export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(driver: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const answer = await call<{ sessionId: string }>(driver, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    return new WebDriverSession(driver, answer.sessionId);
  }

  private command<T>(method: 'GET' | 'POST' | 'DELETE', route: string, body?: unknown): Promise<T> {
    return call<T>(this.base, method, `/session/${this.id}${route}`, body);
  }

  navigate(url: string): Promise<void> {
    return this.command('POST', '/url', { url });
  }

  /** Runs a function body in the page; its arguments arrive as `arguments[0..]`. */
  execute<T>(script: string, args: readonly unknown[] = []): Promise<T> {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Runs a function body that calls its last argument (the driver's callback) with its result. */
  executeAsync<T>(script: string, args: readonly unknown[] = []): Promise<T> {
    return this.command('POST', '/execute/async', { script, args });
  }

  setTimeouts(timeouts: { script?: number; pageLoad?: number; implicit?: number }): Promise<void> {
    return this.command('POST', '/timeouts', timeouts);
  }

  perform(sources: ActionSource[]): Promise<void> {
    return this.command('POST', '/actions', { actions: sources });
  }

  releaseActions(): Promise<void> {
    return this.command('DELETE', '/actions');
  }

  setWindowRect(rect: WindowRect): Promise<WindowRect> {
    return this.command('POST', '/window/rect', rect);
  }

  /** A PNG of the page's viewport. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.command<string>('GET', '/screenshot'), 'base64');
  }

  close(): Promise<void> {
    return this.command('DELETE', '');
  }
}
