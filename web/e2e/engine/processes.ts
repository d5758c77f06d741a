import { type ChildProcess, spawn } from 'node:child_process';
import { once } from 'node:events';
import { createWriteStream } from 'node:fs';
import net from 'node:net';

// The helper processes of a WebKitGTK run: a virtual display of its own and the WebDriver
// server. Each is ended with the test process at the latest, so a worker that dies leaves
// no server behind.

const children = new Set<ChildProcess>();
process.once('exit', () => {
  for (const child of children) child.kill('SIGKILL');
});

function track(child: ChildProcess): ChildProcess {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}

/** Ends a helper: TERM, then KILL when it lingers. */
export async function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, 'exit');
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 3_000);
  await exited;
  clearTimeout(timer);
}

export interface VirtualDisplay {
  /** The display's name for DISPLAY, such as ":7". */
  readonly name: string;
  readonly process: ChildProcess;
}

/**
 * An Xvfb server whose number the server picks itself (so servers started side by side
 * never collide), reachable through its local socket only.
 */
export async function startVirtualDisplay(screen = '1600x1000x24'): Promise<VirtualDisplay> {
  const child = track(
    spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    }),
  );
  let stderr = '';
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    child.stdio[3]!.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before naming its display: ${stderr.trim()}`)));
  });
  return { name: `:${number}`, process: child };
}

async function freePort(): Promise<number> {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address() as net.AddressInfo;
  server.close();
  await once(server, 'close');
  return port;
}

export interface DriverServer {
  readonly url: string;
  readonly process: ChildProcess;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function answersStatus(url: string): Promise<boolean> {
  try {
    const response = await fetch(`${url}/status`);
    return ((await response.json()) as { value?: { ready?: boolean } }).value?.ready === true;
  } catch {
    return false;
  }
}

/**
 * Starts a WebDriver server on a free loopback port and waits until it answers. With `log`, a
 * file path, what the server and the programs it starts write to their standard error (a
 * browser's crash, WebKit's own lines under WEBKIT_DEBUG) is also kept there.
 */
export async function startDriver(binary: string, env: NodeJS.ProcessEnv, log?: string): Promise<DriverServer> {
  const failures: string[] = [];
  // The port is free when picked, yet another program may take it before the driver binds it.
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const port = await freePort();
    const child = track(spawn(binary, [`--port=${port}`, '--host=local'], { env, stdio: ['ignore', 'ignore', 'pipe'] }));
    let stderr = '';
    child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    if (log) child.stderr?.pipe(createWriteStream(log, { flags: 'a' }));
    const url = `http://127.0.0.1:${port}`;
    for (let wait = 0; wait < 400 && child.exitCode === null; wait += 1) {
      if (await answersStatus(url)) return { url, process: child };
      await sleep(50);
    }
    failures.push(`port ${port}: ${stderr.trim() || 'no answer'}`);
    await stopProcess(child);
  }
  throw new Error(`${binary} did not start: ${failures.join('; ')}`);
}
