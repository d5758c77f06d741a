/**
 * The desktop shell's injected bridge: `invoke` sends one command and answers its JSON
 * reply (a failure rejects with the back end's sentence), `listen` subscribes to the events
 * the shell pushes. Outside the shell none of this exists and every caller falls back.
 */
export interface ShellEvent {
  event: string;
  payload: unknown;
}

export interface ShellBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (event: ShellEvent) => void): () => void;
  /** The label of the window this page runs in ("main" or "updater"). */
  label?: string;
}

declare global {
  interface Window {
    kelvoranth?: ShellBridge;
  }
}

function shellBridge(): ShellBridge | null {
  const bridge = typeof window === 'undefined' ? undefined : window.kelvoranth;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}

/** True when the page runs inside the launcher's own window. */
export function inShell(): boolean {
  return shellBridge() !== null;
}

/** The rejection of a command as an Error carrying the back end's sentence. */
export function asError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  if (typeof reason === 'string') return new Error(reason);
  if (reason && typeof reason === 'object' && typeof (reason as { message?: unknown }).message === 'string')
    return new Error((reason as { message: string }).message);
  return new Error(String(reason));
}

/**
 * The most arrays and objects one message may hold open at once, the message itself
 * (`{ command, args }`) counted: the back end's JSON reader holds no more, and WebKit's
 * message passing ends the page's process on a value nested some thousands deep.
 */
export const MAX_MESSAGE_NESTING = 127;

/** The refusal of a message nested deeper, the back end's own sentence. */
export const MESSAGE_TOO_DEEP =
  'The command was refused: its message is nested more than 127 levels deep, deeper than the launcher reads.';

/** True when `value` nests more than `limit` arrays and objects. Iterative, so any depth is safe to measure. */
export function nestsDeeperThan(value: unknown, limit: number): boolean {
  const open: [unknown, number][] = [[value, 1]];
  while (open.length > 0) {
    const [item, depth] = open.pop()!;
    if (item === null || typeof item !== 'object') continue;
    if (depth > limit) return true;
    for (const child of Object.values(item)) open.push([child, depth + 1]);
  }
  return false;
}

/**
 * Sends one shell command; rejects with an Error outside the shell, when it fails, or when
 * its message is nested deeper than the back end reads (then nothing is sent).
 */
export async function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw new Error('The launcher shell is not here.');
  if (nestsDeeperThan({ command, args: args ?? {} }, MAX_MESSAGE_NESTING)) throw new Error(MESSAGE_TOO_DEEP);
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (reason) {
    throw asError(reason);
  }
}

/** Subscribes to a shell event; a no-op outside the shell. */
export function listen(event: string, callback: (event: ShellEvent) => void): () => void {
  const bridge = shellBridge();
  return bridge ? bridge.listen(event, callback) : () => {};
}

/**
 * Which window this page is: inside the shell the label it reports (the main window when
 * it reports none), outside the query parameter "view" of the page's address.
 */
export function windowLabel(): string {
  const bridge = shellBridge();
  if (bridge) return typeof bridge.label === 'string' && bridge.label !== '' ? bridge.label : 'main';
  return new URLSearchParams(window.location.search).get('view') ?? 'main';
}
