// The agent tool over a fixture workspace: its frame (arguments, redaction,
// settings, slugs), its reading commands and its changing commands.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { Fixture, PROGRAM, git, waitUntil } from './fixture.mjs';

describe('arguments', () => {
  let fx;
  before(() => {
    fx = new Fixture();
  });
  after(() => fx.cleanup());

  test('no words prints the help and exits 0', () => {
    const run = fx.agent([]);
    assert.equal(run.code, 0);
    assert.match(run.out, /^Usage: node scripts\/kelvoranth-agent\.mjs <command> \[arguments\] \[--json\]\n/);
    assert.match(run.out, /\n {2}harness <repo> --yes \[--scenario <name>\] \[--minutes <n>\] needs: /);
  });

  const usageCases = [
    [['status', '--help'], 'help takes 0 argument(s). Run: node scripts/kelvoranth-agent.mjs help'],
    [['deps', 'a/b', 'c'], 'deps takes 0,1 argument(s). Run: node scripts/kelvoranth-agent.mjs help'],
    [['log', 'a/b', '--tail', '5'], 'log does not take --tail'],
    [['log', 'a/b', '--tail', '5', '--yes'], 'log does not take --yes'],
    [['log', 'a/..'], 'a repo is owner/name'],
    [['log', './b'], 'a repo is owner/name'],
    [['log', 'a b/c'], 'a repo is owner/name, using letters, digits, - _ and .'],
    [['game-logs', 'a/b', '--tail', '0'], '--tail takes a whole number from 1 to 20000'],
    [['game-logs', 'a/b', '--tail', '20001'], '--tail takes a whole number from 1 to 20000'],
    [['game-logs', 'a/b', '--tail', '1.5'], '--tail takes a whole number from 1 to 20000'],
    [['game-logs', 'a/b', '--tail'], '--tail needs a value'],
    [['game-logs', 'a/b', '--tail', '--json'], '--tail needs a value'],
    [['patch-export', 'a/b', '--out'], '--out needs a file path'],
    [['status', '--force'], 'unknown option --force'],
    [['--json', 'cli'], 'unknown command "cli". Run: node scripts/kelvoranth-agent.mjs help'],
    [['harness-results', 'owner/name', '--last', '0'], '--last takes a number from 1'],
    [['harness-results', 'owner/name', '--last', '1000'], '--last takes a number from 1'],
    [['patch-export', 'owner/name'], 'patch-export needs --out <file>, a new file outside the launcher folder'],
  ];
  for (const [args, message] of usageCases) {
    test(`usage: ${args.join(' ')}`, () => {
      fx.writeSettings({ harness_on: true });
      const run = fx.agentJson(args);
      assert.equal(run.code, 2, run.err);
      assert.deepEqual(run.json, { ok: false, error: message, kind: 'usage' });
    });
  }

  test('a tail of 20000 is accepted', () => {
    const run = fx.agent(['game-logs', 'owner/name', '--tail', '20000']);
    assert.equal(run.code, 0, run.err);
  });

  test('a git link is taken whole and hashed into its slug', () => {
    const link = 'https://git.example/Owner/Name.git';
    const slug = `git-${createHash('sha256').update(link).digest('hex').slice(0, 32)}`;
    fs.mkdirSync(path.join(fx.workspace, 'logs'), { recursive: true });
    fs.writeFileSync(path.join(fx.workspace, 'logs', `${slug}.log`), 'built fine\n');
    const run = fx.agentJson(['log', link]);
    assert.equal(run.code, 0, run.err);
    assert.deepEqual(run.json, { ok: true, repo: link, found: true, log: 'built fine\n' });
  });
});

describe('settings and folders', () => {
  let fx;
  before(() => {
    fx = new Fixture();
  });
  after(() => fx.cleanup());

  test('agent access without developer_mode shows Developer mode on, and log history counts with it', () => {
    fx.writeSettings({ agent_access: true, keep_log_history: true });
    const run = fx.agentJson(['status']);
    assert.equal(run.code, 0, run.err);
    assert.equal(run.json.developer_mode, true);
    assert.equal(run.json.log_history, true);
    assert.equal(run.json.agent_access, true);
    assert.equal(run.json.settings_file, 'found');
    fx.writeSettings({ keep_log_history: true });
    assert.equal(fx.agentJson(['status']).json.log_history, false);
  });

  test('a missing custom install folder shows missing and stops the workspace commands', () => {
    fx.writeSettings({ install_dir: path.join(fx.root, 'nowhere') });
    const status = fx.agent(['status']);
    assert.match(status.out, /^Install folder: custom folder set in Settings {2}missing$/m);
    const logs = fx.agentJson(['logs', 'owner/name']);
    assert.equal(logs.code, 3);
    assert.equal(logs.json.error, 'no launcher data yet: the launcher folder does not exist');
  });

  test('an invalid settings file counts as agent access off and says why', () => {
    fx.writeSettings('{"agent_access": true');
    const run = fx.agentJson(['status']);
    assert.equal(run.json.settings_file, 'unreadable');
    assert.equal(run.json.agent_access, false);
    const apply = fx.agentJson(['patch-apply', 'owner/name', 'x.patch', '--yes']);
    assert.equal(apply.code, 1);
    assert.equal(apply.json.error, 'settings.json could not be read (settings.json is not valid JSON), so agent access counts as off');
  });

  test('an empty XDG_DATA_HOME falls back to the home folder', () => {
    const moved = path.join(fx.home, '.local', 'share', 'Kelvoranth');
    fs.mkdirSync(moved, { recursive: true });
    fs.writeFileSync(path.join(moved, 'settings.json'), JSON.stringify({ custom: [{ repo: 'home/only' }] }));
    const run = fx.agentJson(['projects'], { extraEnv: { XDG_DATA_HOME: '' } });
    assert.deepEqual(run.json.projects, [{ repo: 'home/only', name: '', source: 'custom' }]);
  });
});

describe('reading commands', () => {
  let fx;
  before(() => {
    fx = new Fixture({ settings: { developer_mode: true, selected: 'owner/name', custom: [{ repo: 'owner/name', name: 'Demo' }] } });
    fx.makeClone();
  });
  after(() => fx.cleanup());

  test('home paths and other users folders print as <private>', () => {
    fs.mkdirSync(path.join(fx.workspace, 'logs'), { recursive: true });
    const slashed = fx.home.replaceAll('/', '\\');
    fs.writeFileSync(
      path.join(fx.workspace, 'logs', 'owner_name.log'),
      `at ${fx.home}/x.rs\nat ${slashed}\\y.rs\nC:\\Users\\someone\\game.exe\n/home/other/z\n`,
    );
    const run = fx.agent(['log', 'owner/name']);
    assert.equal(run.code, 0, run.err);
    assert.ok(!run.out.includes(fx.home), run.out);
    assert.match(run.out, /^at <private>\/x\.rs$/m);
    assert.match(run.out, /^at <private>\\y\.rs$/m);
    assert.match(run.out, /^<private>\\game\.exe$/m);
    assert.match(run.out, /^<private>\/z$/m);
  });

  test('status lists the saved project with its clone', () => {
    const run = fx.agentJson(['status']);
    const project = run.json.projects.find((p) => p.slug === 'owner_name');
    assert.equal(project.source, 'custom+selected');
    assert.equal(project.clone, true);
    assert.match(project.head, /^[0-9a-f]{7,}$/);
  });

  test('game-logs reads only crashes.log one folder below the data folder', () => {
    const data = path.join(fx.workspace, 'data', 'owner_name');
    fs.mkdirSync(path.join(data, 'profile', 'deeper'), { recursive: true });
    fs.writeFileSync(path.join(data, 'profile', 'crashes.log'), 'panicked at src/main.rs:1\n');
    fs.writeFileSync(path.join(data, 'profile', 'deeper', 'crashes.log'), 'too deep\n');
    const run = fx.agentJson(['game-logs', 'owner/name']);
    assert.deepEqual(run.json.logs, [{ kind: 'crashes', name: 'profile/crashes.log', lines: ['panicked at src/main.rs:1'] }]);
  });

  test('a crash log that drives a terminal is printed as plain text, in lines, JSON and the report', () => {
    const data = path.join(fx.workspace, 'data', 'owner_name', 'loud');
    fs.mkdirSync(data, { recursive: true });
    fs.writeFileSync(
      path.join(data, 'crashes.log'),
      Buffer.concat([
        Buffer.from('title\u001b]0;owned\u0007 clip\u001b]52;c;b3duZWQ=\u0007 c1\u009b2J\u0085 nul\u0000 file \u202egpj.exe \u2066open\n'),
        Buffer.from([0xff, 0x0a]),
      ]),
    );
    const controls = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/;
    const text = fx.agent(['game-logs', 'owner/name']);
    assert.equal(text.code, 0, text.err);
    assert.match(text.out, /^title clip c1\ufffd nul\ufffd file \ufffdgpj\.exe open$/m);
    assert.doesNotMatch(text.out, controls);
    const json = fx.agent(['game-logs', 'owner/name', '--json']);
    assert.doesNotMatch(JSON.stringify(JSON.parse(json.out)), /\\u00(?:0|1|7f|8|9)/i);
    assert.doesNotMatch(json.out, controls);
    const out = path.join(fx.outside, `report-${Date.now()}.md`);
    assert.equal(fx.agent(['report', 'owner/name', '--out', out]).code, 0);
    const report = fs.readFileSync(out, 'utf8');
    assert.match(report, /title clip/);
    assert.doesNotMatch(report, controls);
    fs.rmSync(data, { recursive: true });
  });

  test('a repo of 100 KB or a hostile word is refused by a short, visible head', () => {
    const long = `\u001b]0;owned\u0007${'x'.repeat(100000)}`;
    const run = fx.agentJson(['log', long]);
    assert.equal(run.code, 2);
    assert.equal(run.json.error, `a repo is at most 512 characters long: ${'x'.repeat(80)}…`);
    const word = fx.agentJson([`\u202e${'w'.repeat(500)}`]);
    assert.equal(word.json.error, `unknown command "\ufffd${'w'.repeat(79)}…". Run: node scripts/kelvoranth-agent.mjs help`);
  });

  test('runs group one stamp and skip terminal logs', () => {
    const devrun = path.join(fx.workspace, 'logs', 'devrun');
    fs.mkdirSync(devrun, { recursive: true });
    for (const name of [
      'owner_name-20260101T100000Z.log',
      'owner_name-20260101T100000Z.sh',
      'owner_name-20260101T100000Z.json',
      'owner_name-20260101T100000Z.terminal.log',
      'owner_name-20260202T100000Z.log',
      'other-20260303T100000Z.log',
    ])
      fs.writeFileSync(path.join(devrun, name), name.endsWith('.json') ? '{"program":"quastel"}' : 'line\n');
    const runs = fx.agentJson(['runs', 'owner/name']);
    assert.deepEqual(runs.json.runs, [
      { stamp: '20260202T100000Z', log: 'owner_name-20260202T100000Z.log', record: null, script: null },
      { stamp: '20260101T100000Z', log: 'owner_name-20260101T100000Z.log', record: 'owner_name-20260101T100000Z.json', script: 'owner_name-20260101T100000Z.sh' },
    ]);
    const log = fx.agentJson(['run-log', 'owner/name', '--entry', 'owner_name-20260101T100000Z.log']);
    assert.deepEqual(log.json.command, { program: 'quastel' });
    const unknown = fx.agentJson(['run-log', 'owner/name', '--entry', 'owner_name-20260101T100000Z.terminal.log']);
    assert.equal(unknown.code, 2);
  });

  test('the launcher refusing with a JSON error line makes the tool refuse with its text', () => {
    fx.writeSettings({ harness_on: true });
    fx.fakeLauncher(`echo 'progress' >&2\necho '{"error":"The test harness is off.","kind":"refused","ok":false}' >&2\nexit 1`);
    const run = fx.agentJson(['harness-list', 'owner/name']);
    assert.equal(run.code, 1);
    assert.deepEqual(run.json, { ok: false, error: 'The test harness is off.', kind: 'refused' });
    fx.setLauncher(PROGRAM);
  });

  // The tool relays the built launcher's answer either way: its report when
  // it answers, its own error sentence when it refuses or fails.
  test('deps and the harness listings relay the built launcher', { skip: !PROGRAM }, () => {
    fx.writeSettings({ harness_on: true, developer_mode: true, custom: [{ repo: 'owner/name' }] });
    const env = { ...fx.env(), PATH: process.env.PATH };
    const direct = spawnSync(PROGRAM, ['--runtime-deps'], { env, encoding: 'utf8' });
    const deps = fx.agentJson(['deps']);
    if (direct.status === 0) {
      assert.equal(deps.code, 0, deps.err);
      assert.equal(typeof deps.json.system, 'string');
      assert.ok(Array.isArray(deps.json.deps));
    } else {
      assert.equal(deps.code, 3);
      assert.equal(deps.json.error, direct.stderr.trim());
    }
    const listed = spawnSync(PROGRAM, ['cli', 'harness-list', 'owner/name', '--json'], { env, encoding: 'utf8' });
    const list = fx.agentJson(['harness-list', 'owner/name']);
    if (listed.status === 0) {
      assert.equal(list.code, 0, list.err);
      assert.deepEqual(list.json.scenarios.map((s) => s.name).slice(0, 3), ['boot', 'smoke', 'soak']);
      assert.match(fx.agent(['harness-list', 'owner/name']).out, /^ {2}boot {13}builtin {6}60 s {2}/m);
    } else {
      const last = JSON.parse(listed.stderr.trim().split('\n').at(-1));
      assert.equal(list.code, listed.status === 1 ? 1 : listed.status === 2 ? 2 : 3);
      assert.equal(list.json.error, last.error);
    }
  });
});

describe('patch-export and report', () => {
  let fx;
  let clone;
  before(() => {
    fx = new Fixture();
    clone = fx.makeClone();
  });
  after(() => fx.cleanup());

  test('a clean clone writes nothing', () => {
    const out = path.join(fx.outside, 'clean.patch');
    const run = fx.agent(['patch-export', 'owner/name', '--out', out]);
    assert.equal(run.code, 0, run.err);
    assert.match(run.out, /^No changes against the base\. No file written\.$/m);
    assert.ok(!fs.existsSync(out));
  });

  test('a changed clone exports against HEAD once, and never over the same name', () => {
    fs.writeFileSync(path.join(clone, 'README.md'), 'demo, changed\n');
    const out = path.join(fx.outside, 'change.patch');
    const first = fx.agentJson(['patch-export', 'owner/name', '--out', out]);
    assert.equal(first.code, 0, first.err);
    assert.equal(first.json.files, 1);
    assert.ok(first.json.notes.includes('no built commit recorded, so the diff is against HEAD'));
    assert.match(fs.readFileSync(out, 'utf8'), /^diff --git a\/README\.md b\/README\.md$/m);
    const second = fx.agentJson(['patch-export', 'owner/name', '--out', out]);
    assert.equal(second.code, 1);
    assert.equal(second.json.error, 'that file already exists. Choose a new name: nothing is overwritten');
  });

  test('a built commit the clone lacks gives the diff against HEAD with its note', () => {
    fs.mkdirSync(path.join(fx.workspace, 'target', 'owner_name'), { recursive: true });
    fs.writeFileSync(path.join(fx.workspace, 'target', 'owner_name', 'built-from.txt'), 'deadbeefdeadbeef\n');
    const run = fx.agentJson(['patch-export', 'owner/name', '--out', path.join(fx.outside, 'lacks.patch')]);
    assert.ok(run.json.notes.includes('the built commit is not in the clone, so the diff is against HEAD'));
    fs.rmSync(path.join(fx.workspace, 'target'), { recursive: true });
  });

  test('--out inside the workspace is refused, also through a linked folder', () => {
    const link = path.join(fx.outside, 'saves-link');
    fs.mkdirSync(path.join(fx.workspace, 'data'), { recursive: true });
    fs.symlinkSync(path.join(fx.workspace, 'data'), link);
    for (const [command, message] of [
      ['patch-export', 'write the patch outside the launcher folder (its data\\ holds the saves)'],
      ['report', 'write the report outside the launcher folder'],
    ]) {
      for (const out of [path.join(fx.workspace, 'data', 'x.out'), path.join(link, 'y.out')]) {
        const run = fx.agentJson([command, 'owner/name', '--out', out]);
        assert.equal(run.code, 1, `${command} ${out}`);
        assert.equal(run.json.error, message);
      }
    }
    assert.deepEqual(fs.readdirSync(path.join(fx.workspace, 'data')), []);
  });

  test('report writes a redacted Markdown file', () => {
    const out = path.join(fx.outside, 'report.md');
    const run = fx.agentJson(['report', 'owner/name', '--out', out]);
    assert.equal(run.code, 0, run.err);
    const text = fs.readFileSync(out, 'utf8');
    assert.match(text, /^# Debug report: owner\/name\n\nMade by the Kelvoranth agent tool on /);
    assert.ok(!text.includes(fx.workspace));
  });
});

// The launcher's variables reach the game, which may print them into its
// job log, its developer run's log and its crash logs.
describe('secret values from the environment', () => {
  const secrets = {
    GITHUB_TOKEN: 'ghp_kvPlanted0GithubToken',
    MY_API_KEY: 'sk-kvPlanted0ApiKey',
    AWS_SECRET_ACCESS_KEY: 'kvPlanted0/Aws+Secret',
    SERVICE_PASSWORD: 'kvPlanted0ServicePassword',
  };
  // A switch under such a name is no secret: hiding it would hide every "false".
  const environment = { ...secrets, TOKENIZERS_PARALLELISM: 'false' };
  const printed = `${Object.entries(environment).map(([name, value]) => `${name}=${value}`).join('\n')}\nKV_GAME_LEVEL=kvPlanted0Level\n`;
  const expectHidden = (text) => {
    for (const value of Object.values(secrets)) assert.ok(!text.includes(value), `${value} shows in:\n${text}`);
    assert.match(text, /GITHUB_TOKEN=<private>/);
    assert.match(text, /KV_GAME_LEVEL=kvPlanted0Level/, 'a value whose name is plain stays readable');
    assert.match(text, /TOKENIZERS_PARALLELISM=false/);
  };
  let fx;
  before(() => {
    fx = new Fixture();
    fx.makeClone();
    const logs = path.join(fx.workspace, 'logs');
    fs.mkdirSync(path.join(logs, 'devrun'), { recursive: true });
    fs.writeFileSync(path.join(logs, 'owner_name.log'), printed);
    fs.writeFileSync(path.join(logs, 'devrun', 'owner_name-20260101T100000Z.log'), printed);
    const profile = path.join(fx.workspace, 'data', 'owner_name', 'profile');
    fs.mkdirSync(profile, { recursive: true });
    fs.writeFileSync(path.join(profile, 'crashes.log'), printed);
  });
  after(() => fx.cleanup());

  const commands = [
    ['log', ['log', 'owner/name']],
    ['log as JSON', ['log', 'owner/name', '--json']],
    ['run-log', ['run-log', 'owner/name']],
    ['run-log as JSON', ['run-log', 'owner/name', '--json']],
    ['game-logs as JSON', ['game-logs', 'owner/name', '--json']],
  ];
  for (const [name, args] of commands) {
    test(`${name} hides them`, () => {
      const run = fx.agent(args, { extraEnv: environment });
      assert.equal(run.code, 0, run.err);
      expectHidden(`${run.out}${run.err}`);
    });
  }

  test('report writes none of them', () => {
    const out = path.join(fx.outside, 'secrets.md');
    const run = fx.agent(['report', 'owner/name', '--out', out], { extraEnv: environment });
    assert.equal(run.code, 0, run.err);
    expectHidden(`${run.out}${run.err}${fs.readFileSync(out, 'utf8')}`);
  });
});

describe('patch-apply', () => {
  let fx;
  let clone;
  before(() => {
    fx = new Fixture();
    clone = fx.makeClone();
  });
  after(() => fx.cleanup());

  const header = (a, b = a) => `diff --git a/${a} b/${b}\n--- a/${a}\n+++ b/${b}\n@@ -1 +1 @@\n-demo\n+evil\n`;
  const evil = [
    ['a .git path', header('.git/config'), 'patch refused: it touches a path outside the repo or a reserved path: ".git/config"'],
    ['a .. part', header('../outside.txt'), 'patch refused: it touches a path outside the repo or a reserved path: "../outside.txt"'],
    ['a backslash', header('src\\x.rs'), 'patch refused: it touches a path outside the repo or a reserved path: "src\\\\x.rs"'],
    ['a drive letter', header('C:/x.rs'), 'patch refused: it touches a path outside the repo or a reserved path: "C:/x.rs"'],
    ['aux.txt', header('aux.txt'), 'patch refused: it touches a path outside the repo or a reserved path: "aux.txt"'],
    ['COM1.log', header('logs/COM1.log'), 'patch refused: it touches a path outside the repo or a reserved path: "logs/COM1.log"'],
    ['a link', 'diff --git a/l b/l\nnew file mode 120000\n--- /dev/null\n+++ b/l\n@@ -0,0 +1 @@\n+/etc/passwd\n', 'patch refused: symbolic links and submodules are not allowed'],
    ['a submodule', 'diff --git a/m b/m\nnew file mode 160000\nindex 0000000..1111111\n', 'patch refused: symbolic links and submodules are not allowed'],
    ['a binary', 'diff --git a/b.bin b/b.bin\nGIT binary patch\nliteral 1\n', 'patch refused: binary changes are not allowed; export text changes only'],
    ['a quoted name', 'diff --git "a/x y" "b/x y"\n', 'patch refused: quoted file names are not supported'],
    ['a rename out', 'diff --git a/README.md b/README.md\nrename from README.md\nrename to ../../escape.md\n', 'patch refused: it touches a path outside the repo or a reserved path: "../../escape.md"'],
    ['no git header', '--- a/README.md\n+++ b/README.md\n@@ -1 +1 @@\n-demo\n+evil\n', 'patch refused: only git diffs (from git diff) are accepted, with diff --git headers'],
    ['a NUL', `${header('README.md')}\0`, 'the file is not a text patch'],
  ];
  for (const [name, text, message] of evil) {
    test(`refuses ${name} and leaves the clone unchanged`, () => {
      const file = path.join(fx.outside, 'evil.patch');
      fs.writeFileSync(file, text);
      const run = fx.agentJson(['patch-apply', 'owner/name', file, '--yes']);
      assert.equal(run.code, 1, run.err);
      assert.equal(run.json.error, message);
      assert.equal(git(clone, 'status', '--porcelain'), '');
      assert.deepEqual(fx.auditLines(), []);
    });
  }

  test('the size limit is 2 MiB exactly', () => {
    const file = path.join(fx.outside, 'big.patch');
    fs.writeFileSync(file, 'x'.repeat(2 * 1024 * 1024));
    const exact = fx.agentJson(['patch-apply', 'owner/name', file, '--yes']);
    assert.equal(exact.json.error, 'patch refused: only git diffs (from git diff) are accepted, with diff --git headers');
    fs.appendFileSync(file, 'x');
    const over = fx.agentJson(['patch-apply', 'owner/name', file, '--yes']);
    assert.equal(over.code, 1);
    assert.equal(over.json.error, 'the patch is larger than 2 MB');
  });

  test('a checked patch that git cannot apply leaves the clone unchanged', () => {
    const file = path.join(fx.outside, 'stale.patch');
    fs.writeFileSync(file, 'diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n@@ -1 +1 @@\n-not there\n+evil\n');
    const run = fx.agentJson(['patch-apply', 'owner/name', file, '--yes']);
    assert.equal(run.code, 3);
    assert.match(run.json.error, /^the patch does not apply \(git apply --check\): /);
    assert.equal(git(clone, 'status', '--porcelain'), '');
  });

  test('without --yes: the warning, then a refusal, and no audit line', () => {
    const run = fx.agentJson(['patch-apply', 'owner/name', 'x.patch']);
    assert.equal(run.code, 1);
    assert.match(run.err, /^Warning: an agent's change runs on the player's PC/);
    assert.match(run.err, /"error": "patch-apply changes files on the player's PC\. Add --yes to run it\."/);
    assert.deepEqual(fx.auditLines(), []);
  });

  test('a good patch is applied, not committed, with one audit line', () => {
    const file = path.join(fx.outside, 'good.patch');
    fs.writeFileSync(file, 'diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n@@ -1 +1 @@\n-demo\n+demo, fixed\n');
    const run = fx.agentJson(['patch-apply', 'owner/name', file, '--yes']);
    assert.equal(run.code, 0, run.err);
    assert.deepEqual(run.json.files, ['README.md']);
    assert.equal(run.json.committed, false);
    assert.equal(fs.readFileSync(path.join(clone, 'README.md'), 'utf8'), 'demo, fixed\n');
    assert.equal(git(clone, 'rev-list', '--count', 'HEAD').trim(), '1');
    const lines = fx.auditLines();
    assert.equal(lines.length, 1);
    assert.match(lines[0], /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z patch-apply owner\/name: 1 file\(s\)$/);
  });

  test('an audit log that cannot be written does not change the exit code', () => {
    git(clone, 'checkout', '--', 'README.md');
    fs.rmSync(path.join(fx.workspace, 'logs', 'agent-actions.log'));
    fs.mkdirSync(path.join(fx.workspace, 'logs', 'agent-actions.log'));
    const file = path.join(fx.outside, 'good.patch');
    const run = fx.agent(['patch-apply', 'owner/name', file, '--yes']);
    assert.equal(run.code, 0, run.err);
    fs.rmdirSync(path.join(fx.workspace, 'logs', 'agent-actions.log'));
  });
});

describe('commands that run the launcher', () => {
  let fx;
  before(() => {
    fx = new Fixture({ settings: { agent_access: true, developer_mode: true, harness_on: true } });
    fx.makeClone();
  });
  after(() => fx.cleanup());

  test('fix whose launcher reports a failed stage ends as a failure with an audit line', () => {
    fx.fakeLauncher('echo "Building"\necho "STAGE: Build failed"\nexit 0');
    const run = fx.agentJson(['fix', 'owner/name', '--yes']);
    assert.equal(run.code, 3);
    assert.equal(run.json.error, 'the launcher reported: Build failed');
    assert.deepEqual(run.json.data.log, ['Building', 'STAGE: Build failed']);
    assert.match(fx.auditLines().at(-1), / fix owner\/name: failed \(Build failed\)$/);
  });

  test('fix refuses while a program with the launcher program name runs', async () => {
    const program = path.join(fx.root, `kvrun-${path.basename(fx.root)}`);
    fs.copyFileSync('/bin/sleep', program);
    fs.chmodSync(program, 0o755);
    fx.setLauncher(program);
    const child = spawn(program, ['60'], { stdio: 'ignore' });
    try {
      await waitUntil(() => {
        try {
          return fs.readlinkSync(`/proc/${child.pid}/exe`) === program;
        } catch {
          return false;
        }
      }, 30000, 'the stand-in launcher to start');
      const run = fx.agentJson(['fix', 'owner/name', '--yes']);
      assert.equal(run.code, 1);
      assert.equal(run.json.error, 'Kelvoranth is running. Close it first: it may hold the files Fix needs.');
    } finally {
      child.kill();
    }
  });

  test('harness with the harness off refuses before the warning', () => {
    fx.writeSettings({ agent_access: true });
    const run = fx.agent(['harness', 'owner/name', '--yes']);
    assert.equal(run.code, 1);
    assert.equal(run.err, 'refused: the test harness is off. Ask the player to turn on Settings > Developer > Test harness in Kelvoranth. Nothing was run.\n');
    fx.writeSettings({ agent_access: true, harness_on: true });
  });

  test('a fail verdict prints FAIL and exits 4', () => {
    const answer = JSON.stringify({ ok: true, result: 'fail', file: 'logs/harness/owner_name-1.json', verdict: { scenario: 'smoke', duration_s: 12.5, reasons: ['panicked at main.rs'] } });
    fx.fakeLauncher(`echo '${answer}'\nexit 4`);
    const run = fx.agent(['harness', 'owner/name', '--yes', '--scenario', 'smoke']);
    assert.equal(run.code, 4, run.err);
    assert.match(run.out, /^VERDICT: FAIL \(smoke, 12\.5 s\)\n {2}panicked at main\.rs\nVerdict file: logs\/harness\/owner_name-1\.json\n$/);
    assert.match(fx.auditLines().at(-1), / harness owner\/name smoke: fail$/);
  });

  test('cli passes every later argument through, --json included', () => {
    fx.fakeLauncher('printf "%s|" "$@"; echo; echo "oops  " >&2; exit 2');
    const run = fx.agent(['cli', 'status', '--json', '--yes']);
    assert.equal(run.code, 2);
    assert.equal(run.out, 'cli|status|--json|--yes|\n');
    assert.equal(run.err, 'oops\n');
  });

  test('fix on the built launcher relays its refusal as a failure', { skip: !PROGRAM }, () => {
    // Other launchers may run on this machine under the program's own name: a
    // link of another name keeps the running check to this test's programs.
    const link = path.join(fx.root, `kvreal-${path.basename(fx.root)}`);
    fs.symlinkSync(PROGRAM, link);
    fx.setLauncher(link);
    const run = fx.agentJson(['fix', 'owner/name', '--yes']);
    assert.equal(run.code, 3, run.err);
    assert.match(run.json.error, /^the launcher exited with code \d+$/);
    assert.ok(run.json.data.log.length > 0);
  });
});
