// Kelvoranth MCP server: the agent tool behind the MCP stdio transport
// (newline-delimited JSON-RPC 2.0). One file, Node's own modules only. Every tool
// runs one agent-tool command with --json; the agent tool's own rules apply.
// With KELVORANTH_APPROVALS set, no changing tool runs before the player says yes
// in the launcher's window.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { shownHead, visibleText } from './visible-text.mjs';

const AGENT = path.join(path.dirname(fileURLToPath(import.meta.url)), 'kelvoranth-agent.mjs');
const PROTOCOL = '2025-06-18';
const SERVER = { name: 'kelvoranth', version: '1.0.0' };
const APPROVALS = process.env.KELVORANTH_APPROVALS ?? '';
const APPROVAL_MODE = APPROVALS !== '';
const MAX_WAIT_MS = 600000;
const APPROVAL_WAIT_MS = (() => {
  const asked = Number(process.env.KELVORANTH_APPROVAL_WAIT_MS);
  return Number.isFinite(asked) && asked !== 0 && asked > 0 ? Math.min(asked, MAX_WAIT_MS) : MAX_WAIT_MS;
})();
const POLL_MS = 400;
const DETAIL_MAX = 24000;
const MAX_PATCH_BYTES = 2 * 1024 * 1024;
// A request is a few hundred bytes; a line without end must not grow the
// server without bound, so a longer one is answered and skipped.
const MAX_LINE_BYTES = 4 * 1024 * 1024;
// Each tool call is a Node process of its own: a burst of calls waits its turn
// instead of starting them all at once.
const MAX_TOOL_PROCESSES = 4;
// A client that stops reading must not grow the server without bound: once
// this many answers wait for the stream, no more requests are read until
// the client has taken them. Lines read are handled a few at a time, so the
// answers of one chunk of requests count before the next are taken.
const MAX_WAITING_ANSWERS = 64;
const LINES_PER_TURN = 32;

const INSTRUCTIONS =
  "Kelvoranth's developer tools. Flow: status -> deps -> log/game_logs/run_log -> change code on a branch in repos/<slug> -> patch_export -> show the player -> patch_apply (confirm) -> fix (confirm) -> test (confirm) -> harness_run (confirm) to check the build runs -> report for the project's issue tracker. Changes run on the player's PC and are their responsibility.";

const repo = { type: 'string', description: 'The project: owner/name (as on GitHub) or its git URL' };
const confirm = {
  type: 'boolean',
  description: 'Must be true. The player has seen what this changes on their PC and agreed to it.',
};
const out = { type: 'string', description: "A new file to write, outside the launcher's folder. Never overwritten." };
const tail = { type: 'integer', minimum: 1, maximum: 20000, description: 'Lines from the end (default 400)' };

// name, properties, required, agent-tool command line, whether it changes something, description.
const TOOLS = [
  {
    name: 'status',
    properties: {},
    required: [],
    command: () => ['status'],
    description: "Launcher folders, Developer mode, agent access, tools, free space, and each project's clone and build. Start here.",
  },
  {
    name: 'doctor',
    properties: {},
    required: [],
    command: () => ['doctor'],
    description: 'The developer tools on this PC (git, cargo, rustc, rustup, node, cmake, python, REA, agent CLIs) and their versions.',
  },
  {
    name: 'projects',
    properties: {},
    required: [],
    command: () => ['projects'],
    description: "The projects saved in the launcher's settings.",
  },
  {
    name: 'log',
    properties: { repo, entry: { type: 'string', description: "A kept log's name from logs; omit for the last job" } },
    required: ['repo'],
    command: (i) => ['log', i.repo, ...opt('--entry', i.entry)],
    description: "The last launcher job's output for a project (Install, Update, Play, Fix), or one kept log by name (see logs).",
  },
  {
    name: 'logs',
    properties: { repo },
    required: ['repo'],
    command: (i) => ['logs', i.repo],
    description: "The kept job logs of a project, newest first (Developer mode's log history).",
  },
  {
    name: 'game_logs',
    properties: { repo, tail },
    required: ['repo'],
    command: (i) => ['game-logs', i.repo, ...opt('--tail', i.tail)],
    description: "The game's own logs: Quastel's newest play-*.log and the project's crashes.log files (stack frames, last debug output).",
  },
  {
    name: 'patch_status',
    properties: { repo },
    required: ['repo'],
    command: (i) => ['patch-status', i.repo],
    description: "git status and diff stat of the project's clone (repos/<slug>), and commits since the installed build.",
  },
  {
    name: 'patch_export',
    properties: { repo, out },
    required: ['repo', 'out'],
    command: (i) => ['patch-export', i.repo, '--out', i.out],
    description: "Write the clone's changes (against the built commit) to a new patch file.",
  },
  {
    name: 'report',
    properties: { repo, out },
    required: ['repo', 'out'],
    command: (i) => ['report', i.repo, '--out', i.out],
    description:
      "Write a Markdown debug report (build, local changes, last job log, game and crash logs) for an issue on the project's repo.",
  },
  {
    name: 'patch_apply',
    properties: { repo, file: { type: 'string', description: 'The patch file (from patch_export)' }, confirm },
    required: ['repo', 'file', 'confirm'],
    command: (i) => ['patch-apply', i.repo, i.file, '--yes'],
    changes: true,
    description:
      "Apply a patch file to the project's clone (working tree only, never committed). Needs agent access and confirm. Show the player the patch first.",
  },
  {
    name: 'fix',
    properties: { repo, confirm },
    required: ['repo', 'confirm'],
    command: (i) => ['fix', i.repo, '--yes'],
    changes: true,
    needsClosedWindow: true,
    description:
      "Run the launcher's Fix and verify on the project (rebuilds it). Needs agent access, confirm, and the launcher window closed.",
  },
  {
    name: 'test',
    properties: {
      repo,
      clippy: { type: 'boolean', description: 'Run clippy with -D warnings first, as Quastel CIs do' },
      confirm,
    },
    required: ['repo', 'confirm'],
    command: (i) => ['test', i.repo, '--yes', ...(i.clippy ? ['--clippy'] : [])],
    changes: true,
    description:
      "Run the project's own cargo test --workspace (and clippy -D warnings) in a separate target folder. Needs agent access and confirm.",
  },
  {
    name: 'deps',
    properties: { repo: { ...repo, description: "A project, to also check its program's libraries (optional)" } },
    required: [],
    command: (i) => ['deps', ...(present(i.repo) ? [i.repo] : [])],
    description:
      "What builds need on this PC (macOS: runner, bottles, D3DMetal, MoltenVK, Rosetta; Linux: Vulkan loader and drivers, glibc, WebKitGTK; Windows: D3D12, VC++ runtime), and the libraries the build's program links.",
  },
  {
    name: 'dev_run',
    properties: { repo, confirm },
    required: ['repo', 'confirm'],
    command: (i) => ['dev-run', i.repo, '--yes'],
    changes: true,
    needsClosedWindow: true,
    description:
      'Start the build once exactly as Play does (same program, arguments and environment, through the Mac runner if any). Its whole output goes to a log file and the command is saved as a script to rerun in a terminal. Needs agent access, confirm, and the launcher window closed. Waits until the program exits.',
  },
  {
    name: 'runs',
    properties: { repo },
    required: ['repo'],
    command: (i) => ['runs', i.repo],
    description: 'The developer runs of a project (Run in console / dev_run): log and script names, newest first.',
  },
  {
    name: 'run_log',
    properties: { repo, entry: { type: 'string', description: "A run's log name from runs" }, tail },
    required: ['repo'],
    command: (i) => ['run-log', i.repo, ...opt('--entry', i.entry), ...opt('--tail', i.tail)],
    description:
      "A developer run's output and its exact command (program, arguments, environment, folder). The newest run unless entry is given.",
  },
  {
    name: 'harness_run',
    properties: {
      repo,
      scenario: { type: 'string', description: 'A scenario name from harness_list (default boot)' },
      minutes: {
        type: 'integer',
        minimum: 1,
        maximum: 1440,
        description: "Minutes to run instead of the scenario's timeout (for soak)",
      },
      confirm,
    },
    required: ['repo', 'confirm'],
    command: (i) => ['harness', i.repo, '--yes', ...opt('--scenario', i.scenario), ...opt('--minutes', i.minutes)],
    changes: true,
    needsClosedWindow: true,
    verdictIsResult: true,
    description:
      "Run an installed build headless under a test harness scenario (boot by default; see harness_list) and return its verdict: pass, fail or error, with reasons, exit code, markers hit, peak memory, frame rate, new crashes.log lines and the build's commit. A fail verdict is a result, not a tool error. Use it after fix to check a change. Needs the test harness and agent access on, confirm, and the launcher window closed. Waits until the run ends.",
  },
  {
    name: 'harness_list',
    properties: { repo },
    required: ['repo'],
    command: (i) => ['harness-list', i.repo],
    description:
      "The test harness scenarios a project can run (built-in boot, smoke and soak, the project's .kelvoranth/harness.json, and the workspace's harness/*.json), with their timeouts and markers. Needs the test harness on.",
  },
  {
    name: 'harness_results',
    properties: { repo, last: { type: 'integer', minimum: 1, maximum: 50, description: 'How many (default 10)' } },
    required: ['repo'],
    command: (i) => ['harness-results', i.repo, ...opt('--last', i.last)],
    description: 'The newest test harness verdicts of a project, newest first. Needs the test harness on.',
  },
];

function present(value) {
  return value !== undefined && value !== null && value !== '' && value !== 0 && value !== false;
}

function opt(flag, value) {
  return present(value) ? [flag, String(value)] : [];
}

function listTools() {
  return TOOLS.map((tool) => ({
    name: tool.name,
    description: tool.description,
    inputSchema: {
      type: 'object',
      properties: tool.properties,
      required: APPROVAL_MODE ? tool.required.filter((key) => key !== 'confirm') : tool.required,
      additionalProperties: false,
    },
    annotations: tool.changes ? { destructiveHint: true } : { readOnlyHint: true },
  }));
}

// The tool list never changes while the server runs: its text is made once.
const TOOL_LIST = { tools: listTools() };
const TOOL_LIST_TEXT = JSON.stringify(TOOL_LIST);

// What a tool answers holds what programs and files wrote: it reaches the
// agent and the player's terminal as plain text.
const textResult = (text, isError) => ({ content: [{ type: 'text', text: visibleText(text) }], isError });

function checkInput(tool, input) {
  // A missing confirm is answered by the ask-again rule below, which tells
  // the agent what confirm is for.
  // Own properties only: a name every object inherits (toString, __proto__)
  // is no property of a tool, and no inherited value stands in for an argument.
  for (const key of tool.required) {
    if (key === 'confirm') continue;
    if (!Object.hasOwn(input, key) || input[key] === undefined || input[key] === '') return `${key} is required`;
  }
  for (const [key, value] of Object.entries(input)) {
    if (!Object.hasOwn(tool.properties, key)) return `unknown argument ${shownHead(key)}`;
    const schema = tool.properties[key];
    if (schema.type === 'string' && typeof value !== 'string') return `${key} must be a string`;
    if (schema.type === 'boolean' && typeof value !== 'boolean') return `${key} must be true or false`;
    if (schema.type === 'integer' && !Number.isInteger(value)) return `${key} must be a whole number`;
    if (typeof value === 'string' && value.startsWith('-')) return `${key} may not start with -`;
  }
  if (tool.changes && !APPROVAL_MODE && input.confirm !== true)
    return "this changes files on the player's PC: show them what it does, then call again with confirm: true";
  return undefined;
}

// Under the agent runner the launcher window is open, and these steps refuse to
// run beside it: asking the player first would only lead to a refusal.
function closedWindowProblem(tool) {
  const step = { fix: 'Fix and verify', dev_run: 'Run in console', harness_run: 'the test harness run' }[tool.name];
  return `${tool.name} needs the Kelvoranth window closed, and this agent was started from that window, so it cannot run here. Ask the player to run ${step} from the window instead, then read the result with the reading tools.`;
}

// Tool processes beyond the limit wait here, first come first started; a
// finished process hands its place straight to the next waiter.
let toolProcesses = 0;
const waitingForProcess = [];

async function inToolSlot(work) {
  if (toolProcesses < MAX_TOOL_PROCESSES) toolProcesses += 1;
  else await new Promise((resolve) => waitingForProcess.push(resolve));
  try {
    return await work();
  } finally {
    const next = waitingForProcess.shift();
    if (next) next();
    else toolProcesses -= 1;
  }
}

function runAgent(args) {
  return inToolSlot(() => startAgent(args));
}

function startAgent(args) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn(process.execPath, [AGENT, ...args, '--json'], { stdio: ['ignore', 'pipe', 'pipe'], windowsHide: true });
    } catch (error) {
      resolve({ exit: 3, stdout: '', stderr: error.message });
      return;
    }
    let stdout = '';
    let stderr = '';
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
    });
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    let startError;
    child.on('error', (error) => {
      startError = error;
    });
    child.on('close', (code) => {
      if (startError) resolve({ exit: 3, stdout: '', stderr: startError.message });
      else resolve({ exit: code ?? 3, stdout, stderr });
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function cutDetail(text) {
  if (text.length <= DETAIL_MAX) return text;
  return `${text.slice(0, DETAIL_MAX)}\n[cut: ${text.length - DETAIL_MAX} more characters]`;
}

// The player sees the patch text only when the file is what a patch is: a
// regular file of at most 2 MiB that holds a git diff header. Any other file
// the agent names stays unread, so it cannot be carried into the request.
function patchDetail(file) {
  try {
    const resolved = path.resolve(file);
    const stats = fs.lstatSync(resolved);
    if (!stats.isFile()) return 'The patch file is not a regular file, so it is not shown.';
    if (stats.size > MAX_PATCH_BYTES) return 'The patch file is larger than 2 MB, so it is not shown.';
    const text = fs.readFileSync(resolved, 'utf8');
    if (!/^diff --git /m.test(text)) return 'The file holds no "diff --git " line, so it is not shown.';
    return text;
  } catch (error) {
    return `The patch file could not be read: ${error.code ?? error.message}`;
  }
}

function summaryOf(tool, given) {
  const input = { ...given, repo: given.repo === undefined ? undefined : shownHead(given.repo), file: shownHead(given.file) };
  switch (tool.name) {
    case 'patch_apply':
      return `Apply the patch ${input.file} to ${input.repo}'s clone (working tree only, not committed).`;
    case 'fix':
      return `Run Fix and verify on ${input.repo}: rebuild it from its clone as it is now.`;
    case 'test':
      return `Run ${input.repo}'s own tests${input.clippy ? ' and clippy' : ''} (cargo builds and runs the project's code).`;
    case 'dev_run':
      return `Start ${input.repo} once the way Play does, with its output kept.`;
    default:
      return `Run ${tool.name} on ${input.repo ?? 'the launcher'}.`;
  }
}

async function detailOf(tool, input) {
  if (tool.name === 'patch_apply') return cutDetail(patchDetail(input.file));
  if (typeof input.repo !== 'string') return null;
  const status = await runAgent(['patch-status', input.repo]);
  return cutDetail(status.exit === 0 ? status.stdout.trim() : status.stderr.trim());
}

function removeQuietly(file) {
  try {
    fs.rmSync(file, { force: true });
  } catch {
    // Already gone, or not ours to remove: the answer stands.
  }
}

async function askPlayer(tool, input) {
  const id = `${Date.now().toString(36)}-${randomBytes(4).toString('hex')}`;
  const args = { ...input };
  delete args.confirm;
  const detail = await detailOf(tool, input);
  const request = { tool: tool.name, args, summary: summaryOf(tool, input), detail: detail === null ? null : visibleText(detail) };
  const requestFile = path.join(APPROVALS, `${id}.request.json`);
  const responseFile = path.join(APPROVALS, `${id}.response.json`);
  try {
    try {
      fs.mkdirSync(APPROVALS, { recursive: true });
      fs.writeFileSync(`${requestFile}.tmp`, JSON.stringify(request), { flag: 'wx' });
      fs.renameSync(`${requestFile}.tmp`, requestFile);
    } catch (error) {
      removeQuietly(`${requestFile}.tmp`);
      return { approved: false, note: `the request could not be written: ${error.code ?? error.message}` };
    }
    const deadline = Date.now() + APPROVAL_WAIT_MS;
    while (Date.now() < deadline) {
      let text;
      try {
        text = fs.readFileSync(responseFile, 'utf8');
      } catch {
        await sleep(POLL_MS);
        continue;
      }
      try {
        const answer = JSON.parse(text);
        return { approved: answer?.approved === true, note: typeof answer?.note === 'string' ? answer.note : '' };
      } catch {
        return { approved: false, note: "the launcher's answer could not be read" };
      }
    }
    return { approved: false, note: 'no answer within 10 minutes' };
  } finally {
    removeQuietly(requestFile);
    removeQuietly(responseFile);
  }
}

async function callTool(name, input) {
  try {
    const tool = TOOLS.find((entry) => entry.name === name);
    if (!tool) return textResult(`Unknown tool ${shownHead(name)}`, true);
    if (!input || typeof input !== 'object' || Array.isArray(input)) return textResult('arguments must be an object', true);
    const problem = checkInput(tool, input);
    if (problem) return textResult(problem, true);
    if (tool.changes && APPROVAL_MODE) {
      if (tool.needsClosedWindow) return textResult(closedWindowProblem(tool), true);
      const answer = await askPlayer(tool, input);
      if (!answer.approved)
        return textResult(
          `The player did not approve ${tool.name} in the launcher${answer.note ? ` (${answer.note})` : ''}. Do not call it again the same way: say what you wanted to do and why, then stop or ask.`,
          true,
        );
    }
    const { exit, stdout, stderr } = await runAgent(tool.command(input));
    const succeeded = exit === 0 || (tool.verdictIsResult && exit === 4);
    if (succeeded) return textResult(stdout.trim() || `exit code ${exit}`, false);
    const text = [stderr.trim(), stdout.trim()].filter((part) => part !== '').join('\n');
    return textResult(text || `exit code ${exit}`, true);
  } catch (error) {
    return textResult(error?.message ?? String(error), true);
  }
}

async function answer(message) {
  const { method, params } = message;
  switch (method) {
    case 'initialize':
      return {
        result: {
          protocolVersion: typeof params?.protocolVersion === 'string' ? params.protocolVersion : PROTOCOL,
          capabilities: { tools: { listChanged: false } },
          serverInfo: SERVER,
          instructions: INSTRUCTIONS,
        },
      };
    case 'notifications/initialized':
    case 'notifications/cancelled':
      return undefined;
    case 'ping':
      return { result: {} };
    case 'tools/list':
      return { result: TOOL_LIST };
    case 'tools/call':
      return { result: await callTool(params?.name, params?.arguments ?? {}) };
    default:
      return { error: { code: -32601, message: `Method not found: ${shownHead(method)}` } };
  }
}

// While the stream holds more than it wants, answers wait here in the order
// they were made, and reading waits while too many do.
const waitingAnswers = [];
let streamFull = false;
let stopping = false;

// Lines read and not handled yet.
const readLines = [];
let pumpQueued = false;

function send(object) {
  if (stopping) return;
  const line =
    object.result === TOOL_LIST
      ? `{"jsonrpc":"2.0","id":${JSON.stringify(object.id)},"result":${TOOL_LIST_TEXT}}\n`
      : `${JSON.stringify({ jsonrpc: '2.0', ...object })}\n`;
  if (streamFull) waitingAnswers.push(line);
  else streamFull = !process.stdout.write(line);
  paceReading();
}

const tooManyWaiting = () => streamFull && waitingAnswers.length >= MAX_WAITING_ANSWERS;

function pump() {
  pumpQueued = false;
  for (let handled = 0; handled < LINES_PER_TURN && readLines.length > 0 && !stopping && !tooManyWaiting(); handled += 1)
    void handleLine(readLines.shift());
  paceReading();
}

function paceReading() {
  if (stopping) return;
  if (readLines.length > 0 && !tooManyWaiting() && !pumpQueued) {
    pumpQueued = true;
    setImmediate(pump);
  }
  if (readLines.length > 0 || tooManyWaiting()) process.stdin.pause();
  else process.stdin.resume();
}

// The answers that waited leave in one write: one wait for the stream per
// batch, not one per answer.
process.stdout.on('drain', () => {
  streamFull = false;
  if (waitingAnswers.length > 0) streamFull = !process.stdout.write(waitingAnswers.splice(0).join(''));
  paceReading();
});

// A stream that fails (the client went away, or its pipe broke) ends the
// server: nobody is left to answer, and the reason goes where people look.
function endOnStreamError(which) {
  return (error) => {
    if (stopping) return;
    stopping = true;
    waitingAnswers.length = 0;
    process.stderr.write(
      `kelvoranth-mcp: stopped: the stream ${which} the client failed (${error?.code ?? error?.message ?? String(error)}).\n`,
    );
    process.stdin.pause();
    process.exitCode = 1;
    setImmediate(() => process.exit(1));
  };
}
process.stdout.on('error', endOnStreamError('to'));
process.stdin.on('error', endOnStreamError('from'));

// Each line starts its own handling at once, so a long tool call never holds up
// a ping or another call; answers may leave in another order.
async function handleLine(line) {
  if (line.trim() === '') return;
  let message;
  try {
    message = JSON.parse(line);
  } catch {
    send({ id: null, error: { code: -32700, message: 'Parse error' } });
    return;
  }
  if (!message || typeof message !== 'object' || Array.isArray(message) || typeof message.method !== 'string') {
    send({ id: null, error: { code: -32600, message: 'Invalid Request' } });
    return;
  }
  const hasId = Object.hasOwn(message, 'id');
  let reply;
  try {
    reply = await answer(message);
  } catch (error) {
    reply = { error: { code: -32603, message: error?.message ?? String(error) } };
  }
  if (hasId && reply) send({ id: message.id, ...reply });
}

// Lines are cut from the bytes: a line feed never sits inside a UTF-8
// sequence, and only the new chunk is searched, so a long line costs its
// length once. The pieces of the unfinished line wait in `pieces`.
let pieces = [];
let pieceBytes = 0;
let skippingLongLine = false;

function keepPiece(piece) {
  if (skippingLongLine || piece.length === 0) return;
  if (pieceBytes + piece.length > MAX_LINE_BYTES) {
    pieces = [];
    pieceBytes = 0;
    skippingLongLine = true;
    send({
      id: null,
      error: {
        code: -32600,
        message: `Invalid Request: the line is longer than ${MAX_LINE_BYTES} bytes (4 MiB), so it was skipped up to its end.`,
      },
    });
    return;
  }
  pieces.push(piece);
  pieceBytes += piece.length;
}

function endLine() {
  if (skippingLongLine) {
    skippingLongLine = false;
    return;
  }
  const line = Buffer.concat(pieces, pieceBytes).toString('utf8');
  pieces = [];
  pieceBytes = 0;
  readLines.push(line.replace(/\r$/, ''));
}

process.stdin.on('data', (chunk) => {
  let start = 0;
  let at;
  while ((at = chunk.indexOf(0x0a, start)) >= 0) {
    keepPiece(chunk.subarray(start, at));
    endLine();
    start = at + 1;
  }
  keepPiece(chunk.subarray(start));
  paceReading();
});
process.stdin.on('end', () => {
  if (pieceBytes > 0) endLine();
  paceReading();
});
