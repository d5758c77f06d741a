import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { connectTexts } from '../connect-texts';

describe('connect texts', () => {
  it.each([
    {
      name: 'windows folder with backslashes: joined with a backslash, JSON-quoted',
      platform: 'windows',
      kit: 'C:\\Users\\ann\\Kelvoranth\\agent',
      claude: 'claude mcp add --transport stdio kelvoranth -- node "C:\\\\Users\\\\ann\\\\Kelvoranth\\\\agent\\\\kelvoranth-mcp.mjs"',
      codex: 'codex mcp add kelvoranth -- node "C:\\\\Users\\\\ann\\\\Kelvoranth\\\\agent\\\\kelvoranth-mcp.mjs"',
      path: 'C:\\Users\\ann\\Kelvoranth\\agent\\kelvoranth-mcp.mjs',
    },
    {
      name: 'windows folder with slashes only: joined with a slash',
      platform: 'windows',
      kit: 'D:/kit',
      claude: 'claude mcp add --transport stdio kelvoranth -- node "D:/kit/kelvoranth-mcp.mjs"',
      codex: 'codex mcp add kelvoranth -- node "D:/kit/kelvoranth-mcp.mjs"',
      path: 'D:/kit/kelvoranth-mcp.mjs',
    },
    {
      name: 'linux folder: single-quoted',
      platform: 'linux',
      kit: '/home/ann/.local/share/kelvoranth/agent',
      claude: "claude mcp add --transport stdio kelvoranth -- node '/home/ann/.local/share/kelvoranth/agent/kelvoranth-mcp.mjs'",
      codex: "codex mcp add kelvoranth -- node '/home/ann/.local/share/kelvoranth/agent/kelvoranth-mcp.mjs'",
      path: '/home/ann/.local/share/kelvoranth/agent/kelvoranth-mcp.mjs',
    },
    {
      name: "macos folder holding $, a backtick, a backslash and ': every one literal, joined with a slash",
      platform: 'macos',
      kit: "/Users/a$HOME`id`\\b'c",
      claude: "claude mcp add --transport stdio kelvoranth -- node '/Users/a$HOME`id`\\b'\\''c/kelvoranth-mcp.mjs'",
      codex: "codex mcp add kelvoranth -- node '/Users/a$HOME`id`\\b'\\''c/kelvoranth-mcp.mjs'",
      path: "/Users/a$HOME`id`\\b'c/kelvoranth-mcp.mjs",
    },
  ])('$name', ({ platform, kit, claude, codex, path }) => {
    const texts = connectTexts(kit, platform);
    expect(texts.claude).toBe(claude);
    expect(texts.codex).toBe(codex);
    // The JSON is for a configuration file, not a shell: the plain path, two-blank indents.
    expect(texts.json).toBe(
      ['{', '  "mcpServers": {', '    "kelvoranth": {', '      "command": "node",', '      "args": [', `        ${JSON.stringify(path)}`, '      ]', '    }', '  }', '}'].join('\n'),
    );
  });

  it('hands a real POSIX shell the path unchanged, whatever it holds', () => {
    const kit = "/tmp/x $(echo no) `echo no` \\n 'q' \"d\" $HOME";
    const { codex } = connectTexts(kit, 'linux');
    const quoted = codex.slice('codex mcp add kelvoranth -- node '.length);
    const echoed = execFileSync('/bin/sh', ['-c', `printf %s ${quoted}`], { encoding: 'utf8' });
    expect(echoed).toBe(`${kit}/kelvoranth-mcp.mjs`);
  });
});
