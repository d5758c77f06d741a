// The skill and the developer guide state this build's facts: every command
// and tool they name exists in the program and the scripts they ship with.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { AGENT_SOURCE, MCP_SOURCE, PROGRAM, SOURCE } from './fixture.mjs';

const SKILL = path.join(SOURCE, 'skills', 'kelvoranth');
const SKILL_FILES = [
  'SKILL.md', 'references/cli.md', 'references/agent-tool.md', 'references/mcp.md', 'references/workflows.md',
  'references/platforms.md', 'references/projects.md', 'references/launcher-internals.md',
  'references/agent-runner.md', 'references/harness.md',
];
const DOCS = [...SKILL_FILES.map((name) => path.join(SKILL, name)), path.join(SOURCE, 'DEVELOPER.md')];
const read = (file) => fs.readFileSync(file, 'utf8');
const allText = () => DOCS.map(read).join('\n');

// Names in backticks with underscores that are not MCP tools: settings keys
// and verdict or scenario fields the documents quote.
const OTHER_NAMES = new Set([
  'keep_log_history', 'verbose_builds', 'diagnostics_builds', 'agent_access', 'agent_runner_on', 'agent_runner_agent',
  'agent_runner_auto_approve', 'timeout_s', 'min_alive_s', 'pass_markers', 'fail_markers', 'duration_s', 'exit_code',
  'stopped_by', 'peak_ram_bytes', 'peak_vram_bytes', 'owner_name',
]);

function agentHelp() {
  const run = spawnSync(process.execPath, [AGENT_SOURCE, 'help', '--json'], { encoding: 'utf8' });
  return JSON.parse(run.stdout);
}

async function mcpToolNames() {
  const child = spawn(process.execPath, [MCP_SOURCE], { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    out += chunk;
  });
  child.stdin.end('{"jsonrpc":"2.0","id":1,"method":"tools/list"}\n');
  await new Promise((resolve) => child.on('close', resolve));
  return JSON.parse(out.split('\n')[0]).result.tools.map((tool) => tool.name);
}

test('the kit texts are the ten skill files and the guide, CR LF throughout', () => {
  assert.deepEqual(fs.readdirSync(path.join(SKILL, 'references')).sort(), SKILL_FILES.slice(1).map((n) => n.slice(11)).sort());
  for (const file of [...DOCS, AGENT_SOURCE, MCP_SOURCE]) {
    const text = read(file);
    assert.ok(text.endsWith('\r\n'), file);
    assert.equal(/(^|[^\r])\n/.test(text), false, `${file} has a bare line feed`);
  }
});

test('the skill front matter holds name and description only', () => {
  const match = /^---\r\n([\s\S]*?)\r\n---\r\n/.exec(read(path.join(SKILL, 'SKILL.md')));
  assert.ok(match);
  const keys = match[1].split('\r\n').map((line) => line.slice(0, line.indexOf(':')));
  assert.deepEqual(keys, ['name', 'description']);
  assert.match(match[1], /^name: kelvoranth$/m);
});

test('every agent-tool command the documents name is in its help', () => {
  const names = new Set(agentHelp().commands.map((command) => command.name));
  for (const [, word] of allText().matchAll(/kelvoranth-agent\.mjs ([a-z][a-z-]*)/g)) assert.ok(names.has(word), word);
  const guide = read(path.join(SKILL, 'references', 'agent-tool.md'));
  for (const name of names) assert.ok(guide.includes(`\`${name}`), `agent-tool.md names ${name}`);
  assert.equal(names.size, 21);
});

test('every MCP tool the documents name is in tools/list, and mcp.md lists all nineteen in order', async () => {
  const tools = await mcpToolNames();
  for (const [, word] of allText().matchAll(/`([a-z]+(?:_[a-z]+)+)`/g))
    assert.ok(tools.includes(word) || OTHER_NAMES.has(word), `${word} is neither a tool nor a known name`);
  const rows = [...read(path.join(SKILL, 'references', 'mcp.md')).matchAll(/^\| `([a-z_]+)` \|/gm)].map((m) => m[1]);
  assert.deepEqual(rows, tools);
  assert.equal(tools.length, 19);
});

test('every command-line command the documents name is in help --json', { skip: !PROGRAM }, () => {
  const run = spawnSync(PROGRAM, ['cli', 'help', '--json'], { encoding: 'utf8', env: { PATH: process.env.PATH, HOME: '/nonexistent' } });
  assert.equal(run.status, 0, run.stderr);
  const words = new Set(JSON.parse(run.stdout).help.map((line) => /^ {2}([a-z][a-z-]*)/.exec(line)?.[1]).filter(Boolean));
  const named = [...allText().matchAll(/[Kk]elvoranth(?:\.exe)? cli ([a-z][a-z-]*)/g)].map((m) => m[1]);
  assert.ok(named.length > 10);
  for (const word of named) assert.ok(words.has(word), word);
});

test('no document quotes a home folder or a user name', () => {
  const text = allText();
  assert.equal(/\/home\/[A-Za-z]/.test(text), false);
  assert.equal(/[A-Za-z]:\\Users\\[A-Za-z]/i.test(text), false);
});
