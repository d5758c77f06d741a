// A fixture workspace for the kit's scripts: a home and a data folder of their
// own (settings.json under a temporary XDG_DATA_HOME), a real git clone, and a
// kit folder holding copies of the scripts with a kit.json naming the launcher.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const AGENT_SOURCE = path.join(SOURCE, 'scripts', 'kelvoranth-agent.mjs');
export const MCP_SOURCE = path.join(SOURCE, 'scripts', 'kelvoranth-mcp.mjs');
// The kit's text rule, which both scripts import from their own folder.
export const TEXT_SOURCE = path.join(SOURCE, 'scripts', 'visible-text.mjs');
// The built launcher, when the test run was given one.
export const PROGRAM = process.env.KV_PROGRAM ?? '';

export function git(cwd, ...args) {
  const result = spawnSync('git', ['-c', 'user.name=Kit Test', '-c', 'user.email=kit@test.invalid', ...args], {
    cwd,
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`git ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

export class Fixture {
  constructor({ settings = { agent_access: true, developer_mode: true, custom: [{ repo: 'owner/name', name: 'Demo' }] }, launcher = PROGRAM } = {}) {
    this.root = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'kv-kit-')));
    this.home = path.join(this.root, 'home');
    this.dataHome = path.join(this.root, 'data');
    this.workspace = path.join(this.dataHome, 'Kelvoranth');
    this.kit = path.join(this.root, 'kit');
    this.outside = path.join(this.root, 'outside');
    for (const dir of [this.home, this.workspace, this.kit, this.outside]) fs.mkdirSync(dir, { recursive: true });
    this.writeSettings(settings);
    fs.copyFileSync(AGENT_SOURCE, path.join(this.kit, 'kelvoranth-agent.mjs'));
    fs.copyFileSync(MCP_SOURCE, path.join(this.kit, 'kelvoranth-mcp.mjs'));
    fs.copyFileSync(TEXT_SOURCE, path.join(this.kit, 'visible-text.mjs'));
    this.setLauncher(launcher);
  }

  writeSettings(settings) {
    fs.writeFileSync(path.join(this.workspace, 'settings.json'), typeof settings === 'string' ? settings : JSON.stringify(settings));
  }

  setLauncher(program) {
    fs.writeFileSync(path.join(this.kit, 'kit.json'), JSON.stringify({ launcher: program, version: '2.2.1' }, null, 2));
  }

  // A fake launcher program: a sh script with a name of its own, so the
  // running check never sees another helper's launcher.
  fakeLauncher(body) {
    const file = path.join(this.root, `kvfake-${path.basename(this.root)}`);
    fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
    this.setLauncher(file);
    return file;
  }

  // repos/<slug> as a clone of a fresh repository with one commit.
  makeClone(slug = 'owner_name', files = { 'src/main.rs': 'fn main() {}\n', 'README.md': 'demo\n' }) {
    const origin = path.join(this.root, `origin-${slug}`);
    fs.mkdirSync(origin, { recursive: true });
    git(origin, 'init', '-q', '-b', 'main');
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(origin, name)), { recursive: true });
      fs.writeFileSync(path.join(origin, name), text);
    }
    git(origin, 'add', '.');
    git(origin, 'commit', '-q', '-m', 'first');
    const clone = path.join(this.workspace, 'repos', slug);
    fs.mkdirSync(path.dirname(clone), { recursive: true });
    git(this.root, 'clone', '-q', origin, clone);
    return clone;
  }

  env(extra = {}) {
    return {
      PATH: process.env.PATH,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      USER: 'kvtester',
      LANG: 'C.UTF-8',
      GIT_CONFIG_NOSYSTEM: '1',
      ...extra,
    };
  }

  // One run of the kit's agent tool: exit code, standard output and error.
  agent(args, { extraEnv = {}, cwd = this.root } = {}) {
    const result = spawnSync(process.execPath, [path.join(this.kit, 'kelvoranth-agent.mjs'), ...args], {
      cwd,
      env: this.env(extraEnv),
      encoding: 'utf8',
      timeout: 120000,
    });
    return { code: result.status, out: result.stdout, err: result.stderr };
  }

  agentJson(args, options) {
    const run = this.agent([...args, '--json'], options);
    // A changing command's warning line comes before the error object.
    const text = run.code === 0 || run.code === 4 ? run.out : run.err.slice(Math.max(0, run.err.indexOf('{')));
    return { ...run, json: text.trim() ? JSON.parse(text) : undefined };
  }

  auditLines() {
    try {
      return fs.readFileSync(path.join(this.workspace, 'logs', 'agent-actions.log'), 'utf8').split('\n').filter(Boolean);
    } catch {
      return [];
    }
  }

  cleanup() {
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// The MCP server over stdio, driven by our own client: one JSON object a line
// each way; answers are matched to requests by id.
export class McpClient {
  constructor(script, env, cwd) {
    this.child = spawn(process.execPath, [script], { env, cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.messages = [];
    this.waiters = [];
    this.stderr = '';
    let pending = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => {
      pending += chunk;
      let at;
      while ((at = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, at);
        pending = pending.slice(at + 1);
        this.messages.push(JSON.parse(line));
        this.wake();
      }
    });
    this.child.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.nextId = 1;
  }

  wake() {
    for (const waiter of [...this.waiters]) waiter();
  }

  sendLine(line) {
    this.child.stdin.write(`${line}\n`);
  }

  send(method, params, id = this.nextId++) {
    const message = { jsonrpc: '2.0', method, ...(params === undefined ? {} : { params }), ...(id === null ? {} : { id }) };
    this.sendLine(JSON.stringify(message));
    return id;
  }

  // The first answer that passes `match`, within a generous deadline.
  waitFor(match, timeoutMs = 60000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = this.messages.find(match);
        if (!found) return false;
        this.waiters = this.waiters.filter((w) => w !== check);
        clearTimeout(timer);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`no matching answer; got ${JSON.stringify(this.messages)} stderr ${this.stderr}`));
      }, timeoutMs);
      if (!check()) this.waiters.push(check);
    });
  }

  async request(method, params) {
    const id = this.send(method, params);
    return this.waitFor((m) => m.id === id);
  }

  async call(name, args) {
    const answer = await this.request('tools/call', { name, arguments: args });
    return answer.result;
  }

  close() {
    this.child.stdin.end();
    return new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.on('close', resolve);
    });
  }
}

export async function waitUntil(check, timeoutMs = 30000, what = 'a condition') {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const value = check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}
