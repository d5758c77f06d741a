// The MCP server over stdio, driven by our own JSON-RPC client. Most cases run
// the server beside a stand-in agent tool that records each start, so "no
// process" and "ran with --yes" are facts on disk, not guesses.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { Fixture, McpClient, waitUntil } from './fixture.mjs';

const TOOL_NAMES = [
  'status', 'doctor', 'projects', 'log', 'logs', 'game_logs', 'patch_status', 'patch_export', 'report',
  'patch_apply', 'fix', 'test', 'deps', 'dev_run', 'runs', 'run_log', 'harness_run', 'harness_list', 'harness_results',
];

// The stand-in agent tool: appends its arguments as one JSON line, answers
// {"ok":true} and exits with KV_FAKE_EXIT (0 by default).
const RECORDING_AGENT = `import fs from 'node:fs';
fs.appendFileSync(process.env.KV_AGENT_CALLS, JSON.stringify(process.argv.slice(2)) + '\\n');
process.stdout.write(JSON.stringify({ ok: true, args: process.argv.slice(2) }) + '\\n');
process.exitCode = Number(process.env.KV_FAKE_EXIT ?? 0);
`;

// A stand-in that records its start, holds until the gate file exists, then
// records its end and answers with its arguments: the record shows how many
// tool processes were alive at once.
const GATED_AGENT = `import fs from 'node:fs';
const args = process.argv.slice(2);
const note = (what) => fs.appendFileSync(process.env.KV_AGENT_CALLS, JSON.stringify([what, ...args]) + '\\n');
note('start');
const hold = () => {
  if (!fs.existsSync(process.env.KV_AGENT_GATE)) return setTimeout(hold, 20);
  note('end');
  process.stdout.write(JSON.stringify({ ok: true, args }) + '\\n');
};
hold();
`;

class RecordingKit {
  constructor(fx, env = {}, agent = RECORDING_AGENT) {
    this.fx = fx;
    this.folder = path.join(fx.root, `recording-${Math.random().toString(36).slice(2)}`);
    fs.mkdirSync(this.folder);
    fs.copyFileSync(path.join(fx.kit, 'kelvoranth-mcp.mjs'), path.join(this.folder, 'kelvoranth-mcp.mjs'));
    fs.copyFileSync(path.join(fx.kit, 'visible-text.mjs'), path.join(this.folder, 'visible-text.mjs'));
    fs.writeFileSync(path.join(this.folder, 'kelvoranth-agent.mjs'), agent);
    this.calls = path.join(this.folder, 'calls.jsonl');
    this.client = new McpClient(path.join(this.folder, 'kelvoranth-mcp.mjs'), fx.env({ KV_AGENT_CALLS: this.calls, ...env }), fx.root);
  }

  recorded() {
    try {
      return fs.readFileSync(this.calls, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
    } catch {
      return [];
    }
  }
}

describe('protocol', () => {
  let fx;
  let kit;
  before(() => {
    fx = new Fixture();
    kit = new RecordingKit(fx);
  });
  after(async () => {
    await kit.client.close();
    fx.cleanup();
  });

  test('initialize answers the asked protocol version, else its own', async () => {
    const asked = await kit.client.request('initialize', { protocolVersion: '2024-11-05' });
    assert.equal(asked.result.protocolVersion, '2024-11-05');
    assert.deepEqual(asked.result.serverInfo, { name: 'kelvoranth', version: '1.0.0' });
    assert.deepEqual(asked.result.capabilities, { tools: { listChanged: false } });
    const own = await kit.client.request('initialize', {});
    assert.equal(own.result.protocolVersion, '2025-06-18');
  });

  test('tools/list gives the nineteen tools in order with their hints', async () => {
    kit.client.send('notifications/initialized', undefined, null);
    const { result } = await kit.client.request('tools/list');
    assert.deepEqual(result.tools.map((t) => t.name), TOOL_NAMES);
    const fix = result.tools.find((t) => t.name === 'fix');
    assert.deepEqual(fix.inputSchema.required, ['repo', 'confirm']);
    assert.equal(fix.inputSchema.additionalProperties, false);
    assert.deepEqual(fix.annotations, { destructiveHint: true });
    assert.deepEqual(result.tools.find((t) => t.name === 'status').annotations, { readOnlyHint: true });
  });

  test('lines that are no request: parse error, invalid request, nothing for a blank line', async () => {
    const before = kit.client.messages.length;
    kit.client.sendLine('');
    kit.client.sendLine('   ');
    kit.client.sendLine('{');
    const parse = await kit.client.waitFor((m, i) => m.error?.code === -32700);
    assert.deepEqual(parse, { jsonrpc: '2.0', id: null, error: { code: -32700, message: 'Parse error' } });
    kit.client.sendLine('5');
    const invalid = await kit.client.waitFor((m) => m.error?.code === -32600);
    assert.equal(invalid.id, null);
    const ping = await kit.client.request('ping');
    assert.deepEqual(ping.result, {});
    assert.equal(kit.client.messages.length, before + 3);
    const unknown = await kit.client.request('resources/list');
    assert.deepEqual(unknown.error, { code: -32601, message: 'Method not found: resources/list' });
  });

  const inputCases = [
    ['fix', { repo: 'owner/name' }, "this changes files on the player's PC: show them what it does, then call again with confirm: true"],
    ['fix', { repo: 'owner/name', confirm: 'true' }, 'confirm must be true or false'],
    ['log', {}, 'repo is required'],
    ['log', { repo: '' }, 'repo is required'],
    ['log', { repo: 'owner/name', colour: 'red' }, 'unknown argument colour'],
    ['log', { repo: 7 }, 'repo must be a string'],
    ['game_logs', { repo: 'owner/name', tail: 2.5 }, 'tail must be a whole number'],
    ['log', { repo: '--help' }, 'repo may not start with -'],
    ['patch_export', { repo: 'owner/name', out: '-x' }, 'out may not start with -'],
    ['nope', {}, 'Unknown tool nope'],
    // Names every object inherits are no arguments of any tool.
    ...['toString', 'constructor', '__proto__', 'valueOf', 'hasOwnProperty', 'isPrototypeOf'].map((key) => [
      'log',
      { repo: 'owner/name', [key]: 'x' },
      `unknown argument ${key}`,
    ]),
  ];
  for (const [name, args, message] of inputCases) {
    test(`tools/call ${name} ${JSON.stringify(args)} is an error result and starts nothing`, async () => {
      const result = await kit.client.call(name, args);
      assert.deepEqual(result, { content: [{ type: 'text', text: message }], isError: true });
      assert.deepEqual(kit.recorded(), []);
    });
  }

  test('arguments reach the agent tool in order, optional ones only when set', async () => {
    await kit.client.call('run_log', { repo: 'owner/name', tail: 20, entry: 'a.log' });
    await kit.client.call('game_logs', { repo: 'owner/name', tail: 0 });
    await kit.client.call('test', { repo: 'owner/name', clippy: true, confirm: true });
    assert.deepEqual(kit.recorded(), [
      ['run-log', 'owner/name', '--entry', 'a.log', '--tail', '20', '--json'],
      ['game-logs', 'owner/name', '--json'],
      ['test', 'owner/name', '--yes', '--clippy', '--json'],
    ]);
  });
});

describe('input and process limits', () => {
  const MAX_LINE = 4 * 1024 * 1024;
  // A ping of exactly `bytes` bytes, padded in its params.
  const pingOf = (id, bytes) => {
    const bare = JSON.stringify({ jsonrpc: '2.0', id, method: 'ping', params: { pad: '' } });
    return bare.replace('"pad":""', `"pad":"${'x'.repeat(bytes - bare.length)}"`);
  };

  test('a line over 4 MiB gets one error and is skipped to its end; the next call is answered', async () => {
    const fx = new Fixture();
    const kit = new RecordingKit(fx);
    try {
      kit.client.sendLine(pingOf('at-limit', MAX_LINE));
      const atLimit = await kit.client.waitFor((m) => m.id === 'at-limit', 120000);
      assert.deepEqual(atLimit.result, {});
      for (const bytes of [MAX_LINE + 1, 4 * MAX_LINE]) {
        const before = kit.client.messages.length;
        const started = performance.now();
        kit.client.sendLine(pingOf(`long-${bytes}`, bytes));
        const after = await kit.client.request('ping');
        console.log(`a line of ${bytes} bytes: refused, next call answered after ${Math.round(performance.now() - started)} ms`);
        assert.deepEqual(after.result, {});
        const answers = kit.client.messages.slice(before);
        assert.equal(answers.length, 2, JSON.stringify(answers.map((m) => m.error ?? m.id)));
        assert.equal(answers[0].id, null);
        assert.equal(answers[0].error.code, -32600);
        assert.match(answers[0].error.message, /the line is longer than 4194304 bytes \(4 MiB\)/);
      }
      assert.deepEqual(kit.recorded(), []);
    } finally {
      await kit.client.close();
      fx.cleanup();
    }
  });

  test('a burst of 60 calls runs at most four tool processes at once, the first four first, each answer under its id', async () => {
    const fx = new Fixture();
    const gate = path.join(fx.root, 'gate');
    const kit = new RecordingKit(fx, { KV_AGENT_GATE: gate }, GATED_AGENT);
    try {
      const repos = Array.from({ length: 60 }, (_, i) => `owner/game-${i}`);
      const ids = repos.map((repo) => kit.client.send('tools/call', { name: 'log', arguments: { repo } }));
      await waitUntil(() => kit.recorded().length >= 4, 60000, 'four tool processes');
      // The first four in line hold their places; the other calls wait.
      assert.deepEqual(kit.recorded().map((entry) => entry[2]).sort(), repos.slice(0, 4));
      // The queued calls wait for a process; the protocol does not.
      assert.deepEqual((await kit.client.request('ping')).result, {});
      fs.writeFileSync(gate, '');
      const answers = await Promise.all(ids.map((id) => kit.client.waitFor((m) => m.id === id, 120000)));
      assert.deepEqual(answers.map((a) => JSON.parse(a.result.content[0].text).args[1]), repos);
      const record = kit.recorded();
      let alive = 0;
      let most = 0;
      for (const [what] of record) {
        alive += what === 'start' ? 1 : -1;
        most = Math.max(most, alive);
      }
      assert.equal(most, 4);
      const started = record.filter(([what]) => what === 'start').map((entry) => entry[2]);
      assert.deepEqual(started.sort(), [...repos].sort());
    } finally {
      // A failed check must not leave stand-ins holding at the gate.
      fs.writeFileSync(gate, '');
      await kit.client.close();
      fx.cleanup();
    }
  });
});

// A client that sends and stops reading: the server's memory, read from
// /proc while the answers pile up, and how it ends when the client goes.
describe('a client that stops reading', () => {
  const memoryOf = (pid) => {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) * 1024;
  };

  test('100,000 unread tools/list requests: reading waits, memory stays under 100 MB, all answers follow once read', async () => {
    const fx = new Fixture();
    const server = spawn(process.execPath, [path.join(fx.kit, 'kelvoranth-mcp.mjs')], { env: fx.env(), stdio: ['pipe', 'pipe', 'pipe'] });
    let stderr = '';
    server.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    try {
      server.stdout.pause();
      const count = 100000;
      let requests = '';
      for (let id = 1; id <= count; id += 1) requests += `{"jsonrpc":"2.0","id":${id},"method":"tools/list"}\n`;
      server.stdin.write(requests);
      // The server stops reading: what it has not read stays in our pipe.
      let unread = server.stdin.writableLength;
      for (let settled = 0; settled < 5; ) {
        await new Promise((resolve) => setTimeout(resolve, 200));
        settled = server.stdin.writableLength === unread ? settled + 1 : 0;
        unread = server.stdin.writableLength;
      }
      const peak = memoryOf(server.pid);
      console.log(`unread: ${unread} bytes of requests waiting; the server's peak memory ${(peak / 2 ** 20).toFixed(1)} MiB`);
      assert.ok(unread > 0, 'the server read every request while nobody read its answers');
      assert.ok(peak < 100 * 2 ** 20, `peak memory ${peak} bytes`);
      assert.equal(server.exitCode, null, stderr);

      // Reading again, every answer comes, each whole; the memory stays bounded
      // (the garbage of a gigabyte of answers made and sent counts here too).
      let answers = 0;
      let lastLine = '';
      const started = performance.now();
      await new Promise((resolve) => {
        server.stdout.on('data', (chunk) => {
          for (let at = chunk.indexOf(10); at >= 0; at = chunk.indexOf(10, at + 1)) answers += 1;
          lastLine = chunk.subarray(Math.max(0, chunk.length - 200)).toString('utf8');
          if (answers === count) resolve();
        });
        server.stdout.resume();
      });
      assert.ok(lastLine.endsWith('"annotations":{"readOnlyHint":true}}]}}\n'), lastLine);
      const after = memoryOf(server.pid);
      console.log(`all ${count} answers read in ${Math.round(performance.now() - started)} ms; peak memory ${(after / 2 ** 20).toFixed(1)} MiB`);
      assert.ok(after < 150 * 2 ** 20, `peak memory ${after} bytes`);
    } finally {
      server.kill('SIGKILL');
      fx.cleanup();
    }
  });

  test('a client that closes its end: the server ends with its reason on standard error, no crash', async () => {
    const fx = new Fixture();
    const server = spawn(process.execPath, [path.join(fx.kit, 'kelvoranth-mcp.mjs')], { env: fx.env(), stdio: ['pipe', 'pipe', 'pipe'] });
    let stderr = '';
    server.stderr.setEncoding('utf8');
    server.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    const ended = new Promise((resolve) => server.on('exit', (code, signal) => resolve({ code, signal })));
    try {
      server.stdin.on('error', () => {});
      server.stdout.destroy();
      for (let id = 1; id <= 2000; id += 1) server.stdin.write(`{"jsonrpc":"2.0","id":${id},"method":"tools/list"}\n`);
      const { code, signal } = await ended;
      console.log(`the server ended with ${code ?? signal}: ${stderr.trim()}`);
      assert.equal(signal, null);
      assert.equal(code, 1);
      assert.equal(stderr, 'kelvoranth-mcp: stopped: the stream to the client failed (EPIPE).\n');
    } finally {
      server.kill('SIGKILL');
      fx.cleanup();
    }
  });
});

describe('tool results', () => {
  test('a harness fail verdict (exit 4) is a result; exit 4 elsewhere is an error', async () => {
    const fx = new Fixture();
    const kit = new RecordingKit(fx, { KV_FAKE_EXIT: '4' });
    try {
      const verdict = await kit.client.call('harness_run', { repo: 'owner/name', confirm: true });
      assert.equal(verdict.isError, false);
      const other = await kit.client.call('status', {});
      assert.equal(other.isError, true);
    } finally {
      await kit.client.close();
      fx.cleanup();
    }
  });

  test('the real agent tool refusing comes back as an error result with its JSON error', async () => {
    const fx = new Fixture({ settings: { developer_mode: true } });
    fx.makeClone();
    const client = new McpClient(path.join(fx.kit, 'kelvoranth-mcp.mjs'), fx.env(), fx.root);
    try {
      const result = await client.call('patch_apply', { repo: 'owner/name', file: 'x.patch', confirm: true });
      assert.equal(result.isError, true);
      assert.match(result.content[0].text, /^Warning: an agent's change/);
      assert.match(result.content[0].text, /"error": "agent access is off\./);
      const status = await client.call('status', {});
      assert.equal(status.isError, false);
      assert.equal(JSON.parse(status.content[0].text).ok, true);
    } finally {
      await client.close();
      fx.cleanup();
    }
  });
});

describe('approval mode', () => {
  let fx;
  let approvals;
  before(() => {
    fx = new Fixture();
    fx.makeClone();
    approvals = path.join(fx.root, 'approvals');
  });
  after(() => fx.cleanup());

  const requestFiles = () => {
    try {
      return fs.readdirSync(approvals);
    } catch {
      return [];
    }
  };

  test('no answer: a request file, then the denial after the short wait, both files gone; ping meanwhile', async () => {
    const kit = new RecordingKit(fx, { KELVORANTH_APPROVALS: approvals, KELVORANTH_APPROVAL_WAIT_MS: '2000' });
    try {
      const { result } = await kit.client.request('tools/list');
      assert.deepEqual(result.tools.find((t) => t.name === 'test').inputSchema.required, ['repo']);
      const callId = kit.client.send('tools/call', { name: 'test', arguments: { repo: 'owner/name' } });
      const [file] = await waitUntil(() => {
        const names = requestFiles().filter((n) => n.endsWith('.request.json'));
        return names.length > 0 ? names : undefined;
      }, 30000, 'the request file');
      const request = JSON.parse(fs.readFileSync(path.join(approvals, file), 'utf8'));
      assert.equal(request.tool, 'test');
      assert.deepEqual(request.args, { repo: 'owner/name' });
      assert.equal(request.summary, "Run owner/name's own tests (cargo builds and runs the project's code).");
      const ping = await kit.client.request('ping');
      assert.deepEqual(ping.result, {});
      assert.equal(kit.client.messages.some((m) => m.id === callId), false, 'the call answered before the ping');
      const answer = await kit.client.waitFor((m) => m.id === callId);
      assert.equal(answer.result.isError, true);
      assert.equal(
        answer.result.content[0].text,
        'The player did not approve test in the launcher (no answer within 10 minutes). Do not call it again the same way: say what you wanted to do and why, then stop or ask.',
      );
      assert.deepEqual(requestFiles(), []);
      assert.deepEqual(kit.recorded().filter((args) => args[0] === 'test'), []);
    } finally {
      await kit.client.close();
    }
  });

  const answerCases = [
    ['approved true runs the tool with --yes', { approved: true, note: 'go' }, true],
    ['approved as a string counts as no', { approved: 'true', note: 'typed' }, false],
  ];
  for (const [name, response, runs] of answerCases) {
    test(name, async () => {
      const kit = new RecordingKit(fx, { KELVORANTH_APPROVALS: approvals });
      try {
        const patch = path.join(fx.outside, 'p.patch');
        fs.writeFileSync(patch, `diff --git a/README.md b/README.md\n${'+x\n'.repeat(9000)}`);
        const callId = kit.client.send('tools/call', { name: 'patch_apply', arguments: { repo: 'owner/name', file: patch } });
        const [file] = await waitUntil(() => {
          const names = requestFiles().filter((n) => n.endsWith('.request.json'));
          return names.length > 0 ? names : undefined;
        }, 30000, 'the request file');
        const request = JSON.parse(fs.readFileSync(path.join(approvals, file), 'utf8'));
        assert.equal(request.detail.length, 24000 + `\n[cut: ${fs.readFileSync(patch, 'utf8').length - 24000} more characters]`.length);
        assert.match(request.detail, /\n\[cut: \d+ more characters\]$/);
        const id = file.slice(0, -'.request.json'.length);
        fs.writeFileSync(path.join(approvals, `${id}.response.json`), JSON.stringify(response));
        const answer = await kit.client.waitFor((m) => m.id === callId);
        assert.equal(answer.result.isError, !runs);
        if (runs) assert.deepEqual(kit.recorded().at(-1), ['patch-apply', 'owner/name', patch, '--yes', '--json']);
        else assert.match(answer.result.content[0].text, /^The player did not approve patch_apply in the launcher \(typed\)\. /);
        await waitUntil(() => requestFiles().length === 0, 10000, 'the files to go');
      } finally {
        await kit.client.close();
      }
    });
  }

  test('a file that is no patch is not shown to the player', async () => {
    const kit = new RecordingKit(fx, { KELVORANTH_APPROVALS: approvals });
    try {
      const secret = path.join(fx.outside, 'id_key');
      fs.writeFileSync(secret, 'PRIVATE KEY material\n');
      const callId = kit.client.send('tools/call', { name: 'patch_apply', arguments: { repo: 'owner/name', file: secret } });
      const [file] = await waitUntil(() => {
        const names = requestFiles().filter((n) => n.endsWith('.request.json'));
        return names.length > 0 ? names : undefined;
      }, 30000, 'the request file');
      const request = JSON.parse(fs.readFileSync(path.join(approvals, file), 'utf8'));
      assert.equal(request.detail, 'The file holds no "diff --git " line, so it is not shown.');
      fs.writeFileSync(path.join(approvals, file.replace('.request.json', '.response.json')), '{"approved":false}');
      await kit.client.waitFor((m) => m.id === callId);
    } finally {
      await kit.client.close();
    }
  });

  test('fix, dev_run and harness_run answer at once that they need the window closed', async () => {
    const kit = new RecordingKit(fx, { KELVORANTH_APPROVALS: approvals });
    try {
      for (const name of ['fix', 'dev_run', 'harness_run']) {
        const result = await kit.client.call(name, { repo: 'owner/name' });
        assert.equal(result.isError, true);
        assert.match(result.content[0].text, new RegExp(`^${name} needs the Kelvoranth window closed`));
      }
      assert.deepEqual(requestFiles(), []);
      assert.deepEqual(kit.recorded(), []);
    } finally {
      await kit.client.close();
    }
  });
});
