// Kelvoranth agent tool: a coding agent's way into the launcher without its window.
// One file, Node's own modules only. It reads the launcher's settings and workspace,
// never writes the settings, and asks the launcher's own program for whatever only
// the launcher can do. Run: node kelvoranth-agent.mjs help
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { shownHead, visibleText } from './visible-text.mjs';

const EXIT = { ok: 0, refused: 1, usage: 2, failure: 3, verdictFail: 4 };
const FOLDER_NAME = 'Kelvoranth';
const IS_WINDOWS = process.platform === 'win32';
const IS_MAC = process.platform === 'darwin';
const LAUNCHER_PROGRAM = IS_WINDOWS ? 'Kelvoranth.exe' : IS_MAC ? 'Kelvoranth' : 'kelvoranth';
const GAME_PROGRAM = IS_WINDOWS ? 'quastel.exe' : 'quastel';
const OTHER_GAME_PROGRAM = IS_WINDOWS ? 'quastel' : 'quastel.exe';
const MAX_PATCH_BYTES = 2 * 1024 * 1024;
const COMMIT = /^[0-9a-f]{7,40}$/;
const OWNER_NAME = /^[A-Za-z0-9_.-]+\/[A-Za-z0-9_.-]+$/;
const LOG_NAME = /^[A-Za-z0-9_.-]+\.log$/;
const SCENARIO_NAME = /^[a-z0-9_-]{1,40}$/;
const DEFAULT_TAIL = 400;
// Longer than any owner/name or git link a host serves; a longer one would
// only be echoed back at length.
const MAX_REPO_CHARACTERS = 512;
const USAGE_HINT = 'Run: node scripts/kelvoranth-agent.mjs help';
const SCRIPT_DIR = path.dirname(fileURLToPath(import.meta.url));

const WARNING =
  "Warning: an agent's change runs on the player's PC, on their own projects. The player is responsible for it. Review the patch before running it.";
const HARNESS_OFF =
  'the test harness is off. Ask the player to turn on Settings > Developer > Test harness in Kelvoranth. Nothing was run.';
const NO_PROGRAM =
  "the launcher's program was not found. Run this tool from the launcher's agent kit (Settings > Developer).";
const NO_PROGRAM_FIX = `${NO_PROGRAM.slice(0, -1)}, or build the launcher in its source checkout (cmake --preset release, then cmake --build --preset release) and run scripts/kelvoranth-agent.mjs from there.`;
const PROJECT_NOTES = [
  'The Brannimore project list is fetched by the GUI only. Only saved and selected projects, and folders on disk, are listed here.',
  "installed follows the launcher's own rule for a top-level Cargo.toml. Nested Cargo workspaces may differ.",
];

class CliError extends Error {
  constructor(kind, message, data) {
    super(message);
    this.kind = kind;
    this.data = data;
  }
}
const usage = (message) => new CliError('usage', message);
const refused = (message) => new CliError('refused', message);
const failure = (message) => new CliError('failure', message);
const failureWith = (message, data) => new CliError('failure', message, data);

// ---------------------------------------------------------------- redaction

function systemHome() {
  try {
    return os.homedir();
  } catch {
    return '';
  }
}

function systemUser() {
  try {
    return os.userInfo().username;
  } catch {
    return '';
  }
}

// A variable whose name holds one of these (in any ASCII case) may carry a
// credential. The launcher and the game inherit such variables and a game
// may print them, so their values are hidden wherever they appear.
const SECRET_NAME_WORDS = ['TOKEN', 'SECRET', 'PASSWORD', 'PASSWD', 'API_KEY', 'APIKEY', 'PROXY', 'CREDENTIAL'];

const asciiUpper = (text) => text.replace(/[a-z]/g, (c) => c.toUpperCase());

// Switches such as TOKENIZERS_PARALLELISM=false or SESSION_TOKEN_TTL=3600
// hold no secret; hiding them would hide every "false" or such number.
const PLAIN_SETTING = /^\s*(?:\d*|true|false|yes|no|on|off|none|null)\s*$/i;

function secretVariableValues() {
  return Object.entries(process.env)
    .filter(([name, value]) => SECRET_NAME_WORDS.some((word) => asciiUpper(name).includes(word)) && !PLAIN_SETTING.test(value))
    .map(([, value]) => value);
}

function privateStrings(extra = []) {
  const names = ['USERPROFILE', 'HOME', 'APPDATA', 'LOCALAPPDATA', 'TEMP', 'TMP', 'USERNAME', 'USER'];
  const raw = [
    ...names.map((name) => process.env[name] ?? ''),
    systemHome(),
    systemUser(),
    ...secretVariableValues(),
    ...extra,
  ];
  const set = new Set();
  for (const value of raw) {
    const text = String(value ?? '').trim();
    if (text.length < 3) continue;
    set.add(text.replaceAll('/', '\\'));
    set.add(text.replaceAll('\\', '/'));
  }
  return [...set].sort((a, b) => b.length - a.length);
}

const USERS_ON_DRIVE = /[A-Za-z]:[\\/]+users[\\/]+[^\\/\s"'<>|]+/gi;
const HOME_NAME = /\/(?:home|Users)\/[^/\s"']+/g;

// Text from a file or a program is made plain first, so no escape can split
// a private value and slip it past the strings below.
function redactWith(text, strings) {
  let out = visibleText(text);
  for (const secret of strings) out = out.split(secret).join('<private>');
  return out.replace(USERS_ON_DRIVE, '<private>').replace(HOME_NAME, '<private>');
}

function redact(text, extra = []) {
  return redactWith(text, privateStrings(extra));
}

function redactData(value, extra = []) {
  const strings = privateStrings(extra);
  const walk = (item) => {
    if (typeof item === 'string') return redactWith(item, strings);
    if (Array.isArray(item)) return item.map(walk);
    if (item && typeof item === 'object') {
      const out = {};
      for (const [key, inner] of Object.entries(item)) out[visibleText(key)] = walk(inner);
      return out;
    }
    return item;
  };
  return walk(value);
}

// ---------------------------------------------------------------- text helpers

// A line ends at a line feed; a carriage return before it is dropped; a last
// line without a line feed counts once the input ends.
class LineSplitter {
  constructor(onLine) {
    this.onLine = onLine;
    this.pending = '';
  }
  push(chunk) {
    this.pending += chunk;
    let at;
    while ((at = this.pending.indexOf('\n')) >= 0) {
      const line = this.pending.slice(0, at);
      this.pending = this.pending.slice(at + 1);
      this.onLine(line.endsWith('\r') ? line.slice(0, -1) : line);
    }
  }
  end() {
    if (this.pending.length > 0) {
      const line = this.pending;
      this.pending = '';
      this.onLine(line.endsWith('\r') ? line.slice(0, -1) : line);
    }
  }
}

function splitLines(text) {
  const lines = [];
  const splitter = new LineSplitter((line) => lines.push(line));
  splitter.push(text);
  splitter.end();
  return lines;
}

const lastLines = (text, count) => splitLines(text).slice(-count);
const yesNo = (flag) => (flag ? 'yes' : 'no');
const onOff = (flag) => (flag ? 'on' : 'off');

function isFile(file) {
  try {
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

function isDir(folder) {
  try {
    return fs.statSync(folder).isDirectory();
  } catch {
    return false;
  }
}

function listDir(folder) {
  try {
    return fs.readdirSync(folder, { withFileTypes: true });
  } catch {
    return [];
  }
}

function readText(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (error) {
    throw failure(error.message);
  }
}

// ---------------------------------------------------------------- arguments

const VALUE_OPTIONS = new Set(['--entry', '--tail', '--scenario', '--minutes', '--last']);

function parseArgs(argv) {
  const flags = { json: false, yes: false, clippy: false };
  const words = [];
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === '--json') flags.json = true;
    else if (arg === '--yes') flags.yes = true;
    else if (arg === '--clippy') flags.clippy = true;
    else if (VALUE_OPTIONS.has(arg) || arg === '--out') {
      const value = argv[i + 1];
      if (value === undefined || value === '' || value.startsWith('--'))
        throw usage(arg === '--out' ? '--out needs a file path' : `${arg} needs a value`);
      flags[arg.slice(2)] = value;
      i += 1;
    } else if (arg === '--help' || arg === '-h') words.unshift('help');
    else if (arg.startsWith('--')) throw usage(`unknown option ${shownHead(arg)}`);
    else words.push(arg);
  }
  return { flags, words };
}

// ---------------------------------------------------------------- folders and settings

function nonEmptyEnv(name) {
  const value = process.env[name];
  return value === undefined || value === '' ? undefined : value;
}

function userDataHome() {
  return nonEmptyEnv('XDG_DATA_HOME') ?? path.join(nonEmptyEnv('HOME') ?? systemHome(), '.local', 'share');
}

// Where the launcher keeps its settings and workspace: the launcher's own rule,
// so the tool never looks in a folder the launcher does not use.
function launcherFolders() {
  if (IS_WINDOWS) {
    const appdata = process.env.APPDATA;
    const local = process.env.LOCALAPPDATA;
    const settingsDir = appdata ? path.join(appdata, FOLDER_NAME) : undefined;
    return {
      settingsDir,
      localDir: local ? path.join(local, FOLDER_NAME) : undefined,
      settingsFile: settingsDir ? path.join(settingsDir, 'settings.json') : undefined,
      settingsLabel: '%APPDATA%\\Kelvoranth\\settings.json',
      defaultLabel: '%LOCALAPPDATA%\\Kelvoranth',
    };
  }
  if (IS_MAC) {
    const dir = path.join(systemHome(), 'Library', 'Application Support', FOLDER_NAME);
    return {
      settingsDir: dir,
      localDir: dir,
      settingsFile: path.join(dir, 'settings.json'),
      settingsLabel: '~/Library/Application Support/Kelvoranth/settings.json',
      defaultLabel: '~/Library/Application Support/Kelvoranth',
    };
  }
  const appdata = nonEmptyEnv('APPDATA');
  const local = nonEmptyEnv('LOCALAPPDATA');
  const settingsDir = path.join(appdata ?? userDataHome(), FOLDER_NAME);
  const settingsBase = appdata ? '$APPDATA' : '$XDG_DATA_HOME';
  return {
    settingsDir,
    localDir: path.join(local ?? userDataHome(), FOLDER_NAME),
    settingsFile: path.join(settingsDir, 'settings.json'),
    settingsLabel: `${settingsBase}/Kelvoranth/settings.json`,
    defaultLabel: local ? '$LOCALAPPDATA/Kelvoranth' : `${settingsBase}/Kelvoranth`,
  };
}

function emptySettings(found, error) {
  return {
    found,
    error,
    agentAccess: false,
    harnessOn: false,
    developer: false,
    logHistory: false,
    installDir: '',
    savesDir: '',
    custom: [],
    selected: undefined,
  };
}

function loadSettings() {
  const { settingsFile } = launcherFolders();
  if (!settingsFile || !isFile(settingsFile)) return emptySettings(false, undefined);
  let value;
  try {
    value = JSON.parse(fs.readFileSync(settingsFile, 'utf8'));
  } catch {
    return emptySettings(true, 'settings.json is not valid JSON');
  }
  if (!value || typeof value !== 'object' || Array.isArray(value))
    return emptySettings(true, 'settings.json is not an object');
  const agentAccess = value.agent_access === true;
  const developer = value.developer_mode === true || agentAccess;
  const custom = Array.isArray(value.custom)
    ? value.custom
        .filter((entry) => entry && typeof entry === 'object' && typeof entry.repo === 'string' && entry.repo !== '')
        .map((entry) => ({ repo: entry.repo, name: typeof entry.name === 'string' ? entry.name : '' }))
    : [];
  return {
    found: true,
    error: undefined,
    agentAccess,
    harnessOn: value.harness_on === true,
    developer,
    logHistory: developer && value.keep_log_history === true,
    installDir: typeof value.install_dir === 'string' ? value.install_dir.trim() : '',
    savesDir: typeof value.saves_dir === 'string' ? value.saves_dir.trim() : '',
    custom,
    selected: typeof value.selected === 'string' && value.selected !== '' ? value.selected : undefined,
  };
}

function workspaceOf(settings) {
  if (settings.installDir) return { dir: settings.installDir, kind: 'custom' };
  const { localDir } = launcherFolders();
  if (localDir) return { dir: localDir, kind: 'default' };
  return { dir: undefined, kind: null };
}

function requireWorkspaceDir(settings) {
  const { dir } = workspaceOf(settings);
  if (!dir) throw failure('the launcher folder is unknown: its settings folder could not be read');
  if (!isDir(dir)) throw failure('no launcher data yet: the launcher folder does not exist');
  return dir;
}

function accessProblem(settings) {
  if (settings.error)
    return `settings.json could not be read (${settings.error}), so agent access counts as off`;
  if (!settings.agentAccess)
    return "agent access is off. Ask the player to turn on 'AI agent access' in Kelvoranth Settings. Nothing was changed.";
  return undefined;
}

// ---------------------------------------------------------------- repos and projects

function checkRepo(repo) {
  if (!repo) throw usage('give a repo as owner/name or a git URL');
  if (repo.length > MAX_REPO_CHARACTERS)
    throw usage(`a repo is at most ${MAX_REPO_CHARACTERS} characters long: ${shownHead(repo)}`);
  if (repo.includes('://')) return repo;
  if (!OWNER_NAME.test(repo)) throw usage('a repo is owner/name, using letters, digits, - _ and .');
  if (repo.split('/').some((part) => part === '.' || part === '..')) throw usage('a repo is owner/name');
  return repo;
}

// The launcher's own slug rule: a link is hashed, owner/name keeps its case.
function slugOf(repo) {
  if (repo.includes('://')) return `git-${createHash('sha256').update(repo, 'utf8').digest('hex').slice(0, 32)}`;
  return repo.replaceAll('/', '_');
}

const folderNameOf = (slug) => slug.replace(/[^A-Za-z0-9_.-]/g, '_');

function git(cwd, args) {
  const result = spawnSync('git', ['--no-pager', ...args], {
    cwd,
    encoding: 'utf8',
    maxBuffer: 256 * 1024 * 1024,
    windowsHide: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return { ok: !result.error && result.status === 0, stdout: result.stdout ?? '', stderr: result.stderr ?? '' };
}

function gitValue(cwd, args) {
  const result = git(cwd, args);
  return result.ok ? result.stdout.trim() || null : null;
}

function readBuilt(workspace, slug) {
  try {
    const text = fs.readFileSync(path.join(workspace, 'target', slug, 'built-from.txt'), 'utf8').trim();
    const word = text.split(/\s+/)[0] ?? '';
    return word ? word.slice(0, 64) : null;
  } catch {
    return null;
  }
}

function isInstalled(workspace, slug) {
  const target = path.join(workspace, 'target', slug);
  const record = path.join(target, 'torvelin-rust.json');
  if (isFile(record)) {
    try {
      const parsed = JSON.parse(fs.readFileSync(record, 'utf8'));
      const exe = parsed?.executable;
      if (exe === undefined || exe === null || exe === '' || exe === false) return true;
      if (typeof exe === 'string') return isFile(path.resolve(target, exe));
    } catch {
      // A record that does not parse falls through to the program check.
    }
  }
  return isFile(path.join(target, 'release', GAME_PROGRAM)) || isFile(path.join(target, 'release', OTHER_GAME_PROGRAM));
}

function projectStatus(workspace, project) {
  const clone = path.join(workspace, 'repos', project.slug);
  const isClone = fs.existsSync(path.join(clone, '.git'));
  return {
    repo: project.repo,
    slug: project.slug,
    source: project.sources.join('+'),
    clone: isClone,
    head: isClone ? gitValue(clone, ['rev-parse', '--short', 'HEAD']) : null,
    installed: isInstalled(workspace, project.slug),
    built_from: readBuilt(workspace, project.slug),
    previous: isDir(path.join(workspace, 'previous', project.slug)),
  };
}

function knownRepos(settings, workspace) {
  const bySlug = new Map();
  const add = (repo, source) => {
    const slug = slugOf(repo);
    const known = bySlug.get(slug);
    if (known) {
      if (!known.sources.includes(source)) known.sources.push(source);
    } else bySlug.set(slug, { repo, slug, sources: [source] });
  };
  for (const entry of settings.custom) add(entry.repo, 'custom');
  if (settings.selected) add(settings.selected, 'selected');
  if (workspace && isDir(workspace)) {
    for (const sub of ['repos', 'target']) {
      for (const entry of listDir(path.join(workspace, sub))) {
        if (!entry.isDirectory() || bySlug.has(entry.name)) continue;
        bySlug.set(entry.name, { repo: null, slug: entry.name, sources: ['folder'] });
      }
    }
  }
  return [...bySlug.values()];
}

function requireClone(workspace, repo) {
  const slug = slugOf(repo);
  const clone = path.join(workspace, 'repos', slug);
  if (!fs.existsSync(path.join(clone, '.git')))
    throw failure(`no clone of ${repo} in repos/${slug} yet. Install or build the project in the launcher first.`);
  return { slug, clone };
}

// ---------------------------------------------------------------- programs

function onPath(name) {
  const result = spawnSync(IS_WINDOWS ? 'where' : 'which', [name], { stdio: 'ignore', windowsHide: true });
  return !result.error && result.status === 0;
}

function versionOf(name) {
  const result = spawnSync(name, ['--version'], { encoding: 'utf8', timeout: 15000, windowsHide: true, stdio: ['ignore', 'pipe', 'pipe'] });
  if (result.error) return null;
  const first = `${result.stdout ?? ''}${result.stderr ?? ''}`.split(/\r?\n/).find((line) => line.trim() !== '');
  return first ? first.trim().slice(0, 120) : null;
}

function launcherExe() {
  try {
    const record = JSON.parse(fs.readFileSync(path.join(SCRIPT_DIR, 'kit.json'), 'utf8'));
    if (typeof record.launcher === 'string' && record.launcher !== '' && isFile(record.launcher)) return record.launcher;
  } catch {
    // No kit record: this copy may run from a source checkout.
  }
  const checkout = path.dirname(SCRIPT_DIR);
  for (const preset of ['release', 'dev']) {
    const candidate = path.join(checkout, 'build', preset, 'src', 'app', LAUNCHER_PROGRAM);
    if (isFile(candidate)) return candidate;
  }
  return undefined;
}

// Starts a program without a shell and without standard input; each output line
// goes to its callback as it comes. Resolves to the exit code (null for a
// signal) or the start error.
function runProgram(program, args, { cwd, onStdout, onStderr } = {}) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn(program, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'], windowsHide: true });
    } catch (error) {
      resolve({ code: null, startError: error });
      return;
    }
    const out = new LineSplitter(onStdout ?? (() => {}));
    const err = new LineSplitter(onStderr ?? (() => {}));
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    let startError;
    child.on('error', (error) => {
      startError = error;
    });
    child.on('close', (code) => {
      out.end();
      err.end();
      resolve({ code, startError });
    });
  });
}

async function runLauncher(args, onLine, extra = []) {
  const program = launcherExe();
  if (!program) throw failure(NO_PROGRAM);
  const stdout = [];
  const stderr = [];
  const result = await runProgram(program, args, {
    onStdout: (line) => {
      stdout.push(line);
      onLine?.(redact(line, extra));
    },
    onStderr: (line) => stderr.push(line),
  });
  if (result.startError) throw failure("could not start the launcher's program");
  return { code: result.code ?? 3, stdout: stdout.join('\n'), stderr: stderr.join('\n') };
}

function parseObject(text) {
  try {
    const value = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

async function launcherCli(args) {
  const result = await runLauncher(['cli', ...args, '--json']);
  const parsed = parseObject(result.stdout);
  if (result.code === 0 || (result.code === 4 && parsed)) return { code: result.code, data: redactData(parsed ?? {}) };
  const errLines = splitLines(result.stderr).filter((line) => line.trim() !== '');
  const last = parseObject(errLines[errLines.length - 1] ?? '');
  let message = typeof last?.error === 'string' ? last.error : result.stderr.trim();
  if (!message) message = `the launcher exited with code ${result.code}`;
  message = redact(message);
  if (result.code === 1) throw refused(message);
  if (result.code === 2) throw usage(message);
  throw failureWith(message, parsed ? redactData(parsed) : undefined);
}

// The launcher window's own check: another process whose program file has the
// launcher program's file name.
function launcherRunning() {
  if (IS_WINDOWS) {
    const result = spawnSync('tasklist', ['/FI', `IMAGENAME eq ${LAUNCHER_PROGRAM}`, '/FO', 'CSV', '/NH'], {
      encoding: 'utf8',
      windowsHide: true,
    });
    if (result.error || result.status !== 0) return undefined;
    return result.stdout.toLowerCase().includes(`"${LAUNCHER_PROGRAM.toLowerCase()}"`);
  }
  if (IS_MAC) {
    const result = spawnSync('pgrep', ['-f', 'Kelvoranth.app/Contents/MacOS/Kelvoranth'], { encoding: 'utf8' });
    if (result.error || (result.status !== 0 && result.status !== 1)) return undefined;
    return result.status === 0 && result.stdout.trim() !== '';
  }
  const program = launcherExe();
  const name = program ? path.basename(program) : LAUNCHER_PROGRAM;
  let entries;
  try {
    entries = fs.readdirSync('/proc');
  } catch {
    return undefined;
  }
  for (const entry of entries) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    let target;
    try {
      target = fs.readlinkSync(path.join('/proc', entry, 'exe'));
    } catch {
      continue;
    }
    if (path.basename(target.replace(/ \(deleted\)$/, '')) === name) return true;
  }
  return false;
}

function freeGiB(workspace) {
  if (!workspace) return null;
  let folder = path.resolve(workspace);
  while (!isDir(folder)) {
    const parent = path.dirname(folder);
    if (parent === folder) return null;
    folder = parent;
  }
  try {
    const stats = fs.statfsSync(folder);
    return Math.round((stats.bavail * stats.bsize) / 1024 ** 3 * 10) / 10;
  } catch {
    return null;
  }
}

// ---------------------------------------------------------------- audit and new files

function audit(workspace, entry) {
  if (!workspace) return;
  try {
    const logs = path.join(workspace, 'logs');
    fs.mkdirSync(logs, { recursive: true });
    fs.appendFileSync(path.join(logs, 'agent-actions.log'), `${new Date().toISOString()} ${redact(entry)}\n`);
  } catch {
    // The audit never stops a command.
  }
}

function isInside(parent, child) {
  const relative = path.relative(path.resolve(parent), path.resolve(child));
  if (relative === '') return true;
  return relative !== '..' && !relative.startsWith(`..${path.sep}`) && !path.isAbsolute(relative);
}

function realOrSame(folder) {
  try {
    return fs.realpathSync(folder);
  } catch {
    return path.resolve(folder);
  }
}

// A new file outside the workspace. Judged on real paths, so a linked folder
// outside cannot lead into the workspace (its data/ holds the saves).
function checkNewFile(workspace, outPath, insideMessage) {
  const out = path.resolve(outPath);
  const folder = path.dirname(out);
  if (isInside(workspace, out)) throw refused(insideMessage);
  if (isDir(folder) && isInside(realOrSame(workspace), path.join(realOrSame(folder), path.basename(out))))
    throw refused(insideMessage);
  let exists = false;
  try {
    fs.lstatSync(out);
    exists = true;
  } catch {
    exists = false;
  }
  if (exists) throw refused('that file already exists. Choose a new name: nothing is overwritten');
  if (!isDir(folder)) throw failure('the folder for --out does not exist');
  return out;
}

function writeNewFile(out, text, failurePrefix) {
  try {
    fs.writeFileSync(out, text, { encoding: 'utf8', flag: 'wx' });
  } catch (error) {
    if (error.code === 'EEXIST') throw refused('that file already exists. Choose a new name: nothing is overwritten');
    throw failure(`${failurePrefix}${error.message}`);
  }
}

// ---------------------------------------------------------------- reading commands

function statusData(settings) {
  const folders = launcherFolders();
  const ws = workspaceOf(settings);
  const found = ws.dir ? isDir(ws.dir) : false;
  const projects = knownRepos(settings, found ? ws.dir : undefined).map((project) =>
    found
      ? projectStatus(ws.dir, project)
      : {
          repo: project.repo,
          slug: project.slug,
          source: project.sources.join('+'),
          clone: false,
          head: null,
          installed: false,
          built_from: null,
          previous: false,
        },
  );
  return {
    folders,
    data: {
      settings_file: settings.error ? 'unreadable' : settings.found ? 'found' : 'missing',
      workspace: { kind: ws.kind, found },
      developer_mode: settings.developer,
      log_history: settings.logHistory,
      agent_access: !accessProblem(settings),
      tools: { git: onPath('git'), cargo: onPath('cargo') },
      free_disk_gib: found ? freeGiB(ws.dir) : null,
      projects,
      notes: PROJECT_NOTES,
    },
  };
}

function cmdStatus(ctx) {
  const { folders, data } = statusData(ctx.settings);
  const label = (text) => text.padEnd(16);
  const installLabel =
    data.workspace.kind === 'custom' ? 'custom folder set in Settings' : data.workspace.kind === 'default' ? folders.defaultLabel : 'unknown';
  const lines = [
    'Kelvoranth agent status',
    `${label('Settings:')}${folders.settingsLabel}  ${data.settings_file}`,
    `${label('Install folder:')}${installLabel}  ${data.workspace.found ? 'found' : 'missing'}`,
    `${label('Developer mode:')}${onOff(data.developer_mode)}${data.log_history ? ' (log history kept)' : ''}`,
    `${label('Agent access:')}${data.agent_access ? 'on' : 'off (fix, patch-apply and test are refused)'}`,
    `${label('Tools:')}git ${data.tools.git ? 'found' : 'not found'}, cargo ${data.tools.cargo ? 'found' : 'not found'}`,
    `${label('Free space:')}${data.free_disk_gib === null ? 'unknown' : `${data.free_disk_gib} GiB on the launcher's drive`}`,
  ];
  if (data.projects.length === 0) lines.push(`${label('Projects:')}  none saved or on disk`);
  else {
    lines.push('Projects:');
    for (const p of data.projects) {
      const name = p.repo ?? `(folder only, slug ${p.slug})`;
      const clone = p.clone ? `yes, HEAD ${p.head ?? 'unknown'}` : 'no';
      lines.push(
        `  ${name}  slug ${p.slug}  installed ${yesNo(p.installed)}  built ${p.built_from ?? 'none'}  previous ${yesNo(p.previous)}  clone ${clone}`,
      );
    }
  }
  if (ctx.settings.error) lines.push(`Note: ${ctx.settings.error}.`);
  for (const note of data.notes) lines.push(`Note: ${note}`);
  return { data, lines };
}

function cmdProjects(ctx) {
  const { settings } = ctx;
  const projects = settings.custom.map((entry) => ({
    repo: entry.repo,
    name: entry.name,
    source: settings.selected && slugOf(settings.selected) === slugOf(entry.repo) ? 'custom+selected' : 'custom',
  }));
  if (settings.selected && !projects.some((p) => slugOf(p.repo) === slugOf(settings.selected)))
    projects.push({ repo: settings.selected, name: '', source: 'selected' });
  const notes = [
    'The Brannimore project list is fetched by the GUI only. This command does not fetch it: open the launcher to see that list.',
  ];
  if (!settings.found) notes.push('No settings.json yet, so no saved projects.');
  if (settings.error) notes.push(`settings.json could not be read: ${settings.error}.`);
  const lines = projects.map((p) => `${p.repo}${p.name ? `  (${p.name})` : ''}  ${p.source}`);
  if (projects.length === 0) lines.push('No saved projects.');
  for (const note of notes) lines.push(`Note: ${note}`);
  return { data: { projects, notes }, lines };
}

const DOCTOR_TOOLS = [
  ['git', true, 'clones and patches'],
  ['cargo', true, 'builds Quastel projects'],
  ['rustc', true, 'the Rust compiler'],
  ['rustup', true, 'the pinned toolchains (rust-toolchain.toml)'],
  ['node', true, 'runs this tool and the MCP server'],
  ['cmake', true, 'C and C++ projects'],
  ['python', true, 'project scripts (faultbook.py and the like)'],
  ['rea', false, 'REA, reverse engineering for agents (optional): npx rea-agents setup'],
  ['claude', false, 'Claude Code'],
  ['codex', false, 'Codex CLI'],
  ['gemini', false, 'Gemini CLI'],
  ['renderdoccmd', false, 'RenderDoc captures (optional)'],
];

function cmdDoctor(ctx) {
  const { settings } = ctx;
  const tools = DOCTOR_TOOLS.map(([name, asks, why]) => {
    const found = onPath(name);
    return { name, found, version: found && asks ? versionOf(name) : null, why };
  });
  const data = {
    developer_mode: settings.developer,
    agent_access: !accessProblem(settings),
    log_history: settings.logHistory,
    launcher_program: launcherExe() ? 'found' : 'missing',
    tools,
  };
  const lines = [
    'Kelvoranth developer doctor',
    `Developer mode: ${onOff(data.developer_mode)}   Agent access: ${onOff(data.agent_access)}   Log history: ${onOff(data.log_history)}`,
    `Launcher program for fix: ${data.launcher_program}`,
    'Tools:',
    ...tools.map((t) => `  ${t.name.padEnd(13)} ${t.version ?? (t.found ? 'found' : 'not found')}  (${t.why})`),
  ];
  return { data, lines };
}

function cmdLog(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const slug = slugOf(repo);
  const { dir } = workspaceOf(ctx.settings);
  if (ctx.flags.entry !== undefined) {
    if (!LOG_NAME.test(ctx.flags.entry)) throw usage("--entry takes a log's name as the logs command lists it");
    const workspace = requireWorkspaceDir(ctx.settings);
    const file = path.join(workspace, 'logs', 'history', folderNameOf(slug), ctx.flags.entry);
    if (!isFile(file)) throw failure(`no kept log named ${ctx.flags.entry} for ${repo}. Run: logs ${repo}`);
    const log = redact(readText(file));
    return { data: { repo, found: true, entry: ctx.flags.entry, log }, lines: [`Kept log ${ctx.flags.entry} for ${repo}:`, ...splitLines(log)] };
  }
  const file = dir ? path.join(dir, 'logs', `${slug}.log`) : undefined;
  if (!file || !isFile(file))
    return {
      data: { repo, found: false, log: null },
      lines: [
        `No log for ${repo} yet. The launcher writes logs\\${slug}.log when a job (Install, Update, Play, Fix and verify) ends. Run the job in the launcher first.`,
      ],
    };
  const log = redact(readText(file));
  return { data: { repo, found: true, log }, lines: [`Last job output for ${repo} (logs\\${slug}.log):`, ...splitLines(log)] };
}

function historyOf(workspace, slug) {
  const folder = path.join(workspace, 'logs', 'history', folderNameOf(slug));
  return listDir(folder)
    .filter((entry) => entry.isFile() && LOG_NAME.test(entry.name))
    .map((entry) => entry.name)
    .sort()
    .reverse()
    .map((name) => {
      let bytes = 0;
      try {
        bytes = fs.statSync(path.join(folder, name)).size;
      } catch {
        bytes = 0;
      }
      return { name, bytes };
    });
}

function cmdLogs(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const workspace = requireWorkspaceDir(ctx.settings);
  const logs = historyOf(workspace, slugOf(repo));
  const notes = ctx.settings.logHistory
    ? []
    : ["Log history is off: turn on 'Keep every job's log' in Settings > Developer to keep one log per job."];
  const lines = [];
  if (logs.length > 0) {
    lines.push(`Kept logs for ${repo} (newest first). Read one with: log ${repo} --entry <name>`);
    for (const log of logs) lines.push(`  ${log.name}  ${log.bytes} bytes`);
  } else lines.push(`No kept logs for ${repo}.`);
  for (const note of notes) lines.push(`Note: ${note}`);
  return { data: { history_on: ctx.settings.logHistory, logs, notes }, lines };
}

function tailOf(flags) {
  if (flags.tail === undefined) return DEFAULT_TAIL;
  const text = flags.tail;
  const value = Number(text);
  if (!/^[0-9]+$/.test(text) || value < 1 || value > 20000) throw usage('--tail takes a whole number from 1 to 20000');
  return value;
}

function gameLogs(settings, workspace, slug, tail) {
  const logs = [];
  const notes = [];
  if (IS_WINDOWS && process.env.LOCALAPPDATA) {
    const folder = path.join(process.env.LOCALAPPDATA, 'quastel', 'logs');
    const names = listDir(folder)
      .filter((entry) => entry.isFile() && entry.name.startsWith('play-') && entry.name.endsWith('.log'))
      .map((entry) => entry.name)
      .sort();
    const newest = names[names.length - 1];
    if (newest) {
      try {
        logs.push({ kind: 'play', name: newest, lines: lastLines(redact(fs.readFileSync(path.join(folder, newest), 'utf8')), tail) });
      } catch {
        // An unreadable play log counts as none.
      }
      notes.push("Quastel's play logs are shared by every Quastel build on this PC: the newest may come from another project.");
    }
  } else {
    notes.push("Quastel's own play logs are looked for on Windows only (on a Mac they are inside the runner's bottle).");
  }
  const dataDir = settings.savesDir || path.join(workspace, 'data', slug);
  for (const entry of listDir(dataDir).filter((e) => e.isDirectory()).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const file = path.join(dataDir, entry.name, 'crashes.log');
    if (!isFile(file)) continue;
    try {
      logs.push({ kind: 'crashes', name: `${entry.name}/crashes.log`, lines: lastLines(redact(fs.readFileSync(file, 'utf8')), tail) });
    } catch {
      // An unreadable crash log counts as none.
    }
  }
  if (logs.length === 0)
    notes.push('No game logs found. Play the build once, or turn on Diagnostics builds in Settings > Developer for more output.');
  return { logs, notes };
}

function cmdGameLogs(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const tail = tailOf(ctx.flags);
  const workspace = requireWorkspaceDir(ctx.settings);
  const { logs, notes } = gameLogs(ctx.settings, workspace, slugOf(repo), tail);
  const lines = [];
  for (const log of logs) lines.push(`== ${log.kind}: ${log.name} (last ${log.lines.length} lines)`, ...log.lines, '');
  for (const note of notes) lines.push(`Note: ${note}`);
  return { data: { logs, notes }, lines };
}

function cmdPatchStatus(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const workspace = requireWorkspaceDir(ctx.settings);
  const { slug, clone } = requireClone(workspace, repo);
  const built = readBuilt(workspace, slug);
  let since = null;
  if (built && COMMIT.test(built)) {
    const count = gitValue(clone, ['rev-list', '--count', `${built}..HEAD`]);
    since = count !== null && /^\d+$/.test(count) ? Number(count) : null;
  }
  const statusResult = git(clone, ['status', '--porcelain=v1', '--branch']);
  const status = statusResult.ok ? splitLines(statusResult.stdout).filter((line) => line !== '') : [];
  const statResult = git(clone, ['diff', '--stat', '--no-ext-diff', '--no-textconv', '--no-color']);
  const data = {
    repo,
    slug,
    branch: gitValue(clone, ['rev-parse', '--abbrev-ref', 'HEAD']),
    head: gitValue(clone, ['rev-parse', '--short', 'HEAD']),
    built_from: built,
    commits_since_build: since,
    status,
    diff_stat: statResult.ok ? statResult.stdout.trim() : '',
    warning: 'A launcher Update hard-resets this folder and would discard uncommitted changes. Run patch-export first to keep them.',
  };
  let builtLine = `  built ${built ?? 'none recorded'}`;
  if (since !== null) builtLine += `  (${since} commit${since === 1 ? '' : 's'} since build)`;
  const lines = [repo, `  branch ${data.branch ?? ''}`, `  HEAD ${data.head ?? ''}`, builtLine];
  if (status.length > 0) lines.push(...status);
  else lines.push('Working tree clean.');
  if (data.diff_stat) lines.push('', ...splitLines(data.diff_stat));
  lines.push('', `Warning: ${data.warning}`);
  return { data, lines };
}

const RUN_FILE = /^(\d{8}T\d{6}Z)\.(log|json|sh|command|ps1)$/;

function runsOf(workspace, slug) {
  const prefix = `${folderNameOf(slug)}-`;
  const byStamp = new Map();
  for (const entry of listDir(path.join(workspace, 'logs', 'devrun'))) {
    if (!entry.isFile() || !/^[A-Za-z0-9_.-]+$/.test(entry.name) || !entry.name.startsWith(prefix)) continue;
    const match = RUN_FILE.exec(entry.name.slice(prefix.length));
    if (!match) continue;
    const [, stamp, ext] = match;
    const run = byStamp.get(stamp) ?? { stamp, log: null, record: null, script: null };
    if (ext === 'log') run.log = entry.name;
    else if (ext === 'json') run.record = entry.name;
    else run.script = entry.name;
    byStamp.set(stamp, run);
  }
  return [...byStamp.values()].sort((a, b) => (a.stamp < b.stamp ? 1 : a.stamp > b.stamp ? -1 : 0));
}

function cmdRuns(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const workspace = requireWorkspaceDir(ctx.settings);
  const runs = runsOf(workspace, slugOf(repo));
  const lines =
    runs.length === 0
      ? [`No developer runs of ${repo} yet. Start one with Run in console, or dev-run ${repo} --yes.`]
      : [
          `Developer runs of ${repo} (newest first), in logs/devrun:`,
          ...runs.map((run) => `  ${run.stamp}  log ${run.log ?? '-'}  script ${run.script ?? '-'}`),
        ];
  return { data: { runs }, lines };
}

function cmdRunLog(ctx) {
  const repo = checkRepo(ctx.words[0]);
  const tail = tailOf(ctx.flags);
  const workspace = requireWorkspaceDir(ctx.settings);
  const runs = runsOf(workspace, slugOf(repo));
  let run;
  if (ctx.flags.entry !== undefined) {
    run = LOG_NAME.test(ctx.flags.entry) ? runs.find((r) => r.log === ctx.flags.entry) : undefined;
    if (!run) throw usage(`no run log named ${shownHead(ctx.flags.entry)}. Run: runs ${repo}`);
  } else run = runs.find((r) => r.log);
  if (!run) return { data: { repo, found: false }, lines: [`No developer runs of ${repo} yet.`] };
  const folder = path.join(workspace, 'logs', 'devrun');
  const lines = lastLines(redact(readText(path.join(folder, run.log)), [workspace]), tail);
  let command = null;
  if (run.record) {
    try {
      command = JSON.parse(fs.readFileSync(path.join(folder, run.record), 'utf8'));
    } catch {
      command = null;
    }
  }
  return {
    data: { repo, found: true, entry: run.log, command, lines },
    lines: [`Developer run ${run.log} (last ${lines.length} lines):`, ...lines],
  };
}

async function cmdDeps(ctx) {
  const repo = ctx.words.length > 0 ? checkRepo(ctx.words[0]) : undefined;
  const result = await runLauncher(['--runtime-deps', ...(repo ? [repo] : [])]);
  if (result.code !== 0) throw failure(redact(result.stderr.trim()) || `the launcher exited with code ${result.code}`);
  const report = parseObject(result.stdout);
  if (!report) throw failure("the launcher's report was not JSON");
  const lines = [`Runtime on this PC (${report.system}):`];
  for (const dep of Array.isArray(report.deps) ? report.deps : []) {
    const state = dep.found ? 'ok'.padEnd(7) : dep.required ? 'MISSING' : 'absent'.padEnd(7);
    lines.push(`  ${state} ${dep.name}${dep.detail ? `  (${dep.detail})` : ''}`);
  }
  if (report.program) {
    lines.push(`Program: ${report.program} (${report.program_kind})`);
    for (const lib of Array.isArray(report.libraries) ? report.libraries : []) {
      const state = lib.path ? 'ok'.padEnd(7) : 'MISSING';
      lines.push(`  ${state} ${lib.name}${lib.path && lib.path !== lib.name ? ` => ${lib.path}` : ''}`);
    }
  } else if (repo) lines.push(`No installed program for ${repo}.`);
  for (const note of Array.isArray(report.notes) ? report.notes : []) lines.push(`Note: ${note}`);
  return { data: { ...report, ok: true }, lines };
}

async function cmdHarnessList(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (!ctx.settings.harnessOn) throw refused(HARNESS_OFF);
  const { data } = await launcherCli(['harness-list', repo]);
  const lines = [`Test harness scenarios for ${repo}:`];
  for (const s of Array.isArray(data.scenarios) ? data.scenarios : [])
    lines.push(`  ${String(s.name).padEnd(16)} ${String(s.source).padEnd(9)} ${String(s.timeout_s).padStart(6)} s  ${s.description}`);
  for (const problem of Array.isArray(data.problems) ? data.problems : []) lines.push(`Skipped: ${problem}`);
  return { data, lines };
}

async function cmdHarnessResults(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (!ctx.settings.harnessOn) throw refused(HARNESS_OFF);
  if (ctx.flags.last !== undefined && !/^[1-9][0-9]{0,2}$/.test(ctx.flags.last)) throw usage('--last takes a number from 1');
  const { data } = await launcherCli(['harness-results', repo, ...(ctx.flags.last ? ['--last', ctx.flags.last] : [])]);
  const verdicts = Array.isArray(data.verdicts) ? data.verdicts : [];
  const lines =
    verdicts.length === 0
      ? [`No test harness verdicts for ${repo} yet.`]
      : [
          `Test harness verdicts for ${repo} (newest first):`,
          ...verdicts.map((v) => {
            const reason = Array.isArray(v.reasons) && v.reasons.length > 0 ? `  ${v.reasons[0]}` : '';
            return `  ${String(v.result).toUpperCase().padEnd(5)} ${String(v.scenario).padEnd(16)} ${String(v.duration_s).padStart(7)} s  ${v.file}${reason}`;
          }),
        ];
  return { data, lines };
}

const HELP = [
  ['status', '', 'nothing'],
  ['projects', '', 'nothing'],
  ['doctor', '', 'nothing'],
  ['log', '<repo> [--entry <name>]', 'nothing'],
  ['logs', '<repo>', 'nothing'],
  ['game-logs', '<repo> [--tail <n>]', 'nothing'],
  ['patch-status', '<repo>', 'nothing'],
  ['patch-export', '<repo> --out <file>', 'nothing (writes only the new --out file)'],
  ['report', '<repo> --out <file>', 'nothing (writes only the new --out file)'],
  ['fix', '<repo> --yes', 'agent access on, and --yes'],
  ['patch-apply', '<repo> <file> --yes', 'agent access on, and --yes'],
  ['test', '<repo> --yes [--clippy]', 'agent access on, and --yes'],
  ['deps', '[<repo>]', "the launcher's program (agent kit or a build)"],
  ['dev-run', '<repo> --yes', 'agent access on, --yes, and the launcher closed'],
  ['runs', '<repo>', 'nothing'],
  ['run-log', '<repo> [--entry <name>] [--tail <n>]', 'nothing'],
  [
    'harness',
    '<repo> --yes [--scenario <name>] [--minutes <n>]',
    'the test harness and agent access on, --yes, and the launcher closed; exit 0 pass, 4 fail, 3 error',
  ],
  ['harness-list', '<repo>', 'the test harness on'],
  ['harness-results', '<repo> [--last <n>]', 'the test harness on'],
  ['cli', '<args...>', "the launcher's program; its changing commands need Developer mode, agent access and the launcher closed"],
  ['help', '', 'nothing'],
];

const SAFETY = [
  'Never deletes anything. patch-export never overwrites a file.',
  'Never writes data\\ and never reads saves. game-logs and report read only files named crashes.log there.',
  'Never prints secrets, environment values, or home-folder paths (they show as <private>).',
  "Never runs a shell or a command taken from its arguments: it runs only git, cargo test and clippy, --version checks and the launcher's own program.",
  'fix, patch-apply, test, dev-run and harness are recorded in <workspace>\\logs\\agent-actions.log.',
  'Never commits, pushes, or changes git config.',
  'fix, patch-apply and test need agent access on and --yes. patch-apply refuses patches that leave repos\\<slug>.',
  'Exit codes: 0 ok, 1 refused, 2 usage error, 3 failure, 4 a harness verdict of fail.',
];

function cmdHelp() {
  const commands = HELP.map(([name, args, needs]) => ({ name, args, needs }));
  const lines = [
    'Usage: node scripts/kelvoranth-agent.mjs <command> [arguments] [--json]',
    '',
    ...commands.map((c) => `  ${`${c.name} ${c.args}`.trim().padEnd(40)} needs: ${c.needs}`),
    '',
    'Safety rules:',
    ...SAFETY.map((rule) => `  - ${rule}`),
  ];
  return { data: { commands, safety: SAFETY }, lines };
}

// ---------------------------------------------------------------- changing commands

function requireChange(ctx, what) {
  process.stderr.write(`${WARNING}\n`);
  const problem = accessProblem(ctx.settings);
  if (problem) throw refused(problem);
  if (!ctx.flags.yes) throw refused(`${what} changes files on the player's PC. Add --yes to run it.`);
}

function requireClosed(failureMessage, runningMessage) {
  const running = launcherRunning();
  if (running === undefined) throw failure(failureMessage);
  if (running) throw refused(runningMessage);
}

function cmdPatchExport(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (ctx.flags.out === undefined) throw usage('patch-export needs --out <file>, a new file outside the launcher folder');
  const workspace = requireWorkspaceDir(ctx.settings);
  const { slug, clone } = requireClone(workspace, repo);
  const out = checkNewFile(workspace, ctx.flags.out, 'write the patch outside the launcher folder (its data\\ holds the saves)');
  let base = 'HEAD';
  const notes = [];
  const built = readBuilt(workspace, slug);
  if (built && COMMIT.test(built)) {
    if (git(clone, ['cat-file', '-e', `${built}^{commit}`]).ok) {
      base = built;
      notes.push(`diff against the built commit ${built.slice(0, 12)}`);
    } else notes.push('the built commit is not in the clone, so the diff is against HEAD');
  } else notes.push('no built commit recorded, so the diff is against HEAD');
  const diff = git(clone, ['diff', '--no-ext-diff', '--no-textconv', '--no-color', base]);
  if (!diff.ok) throw failure(`git diff failed: ${diff.stderr.trim()}`);
  const others = git(clone, ['ls-files', '--others', '--exclude-standard']);
  const untracked = others.ok ? splitLines(others.stdout).filter((line) => line !== '') : [];
  if (untracked.length > 0)
    notes.push(`${untracked.length} new file(s) are untracked and are not in the patch. Stage them, or commit them, to include them.`);
  if (diff.stdout.trim() === '')
    return { data: { written: false, base, notes }, lines: ['No changes against the base. No file written.', ...notes] };
  writeNewFile(out, diff.stdout, 'could not write the patch: ');
  const bytes = Buffer.byteLength(diff.stdout, 'utf8');
  if (bytes > MAX_PATCH_BYTES) notes.push('The patch is over 2 MB, so patch-apply will refuse it.');
  const files = splitLines(diff.stdout).filter((line) => line.startsWith('diff --git ')).length;
  return {
    data: { written: true, file: out, base, files, bytes, notes },
    lines: [
      `Wrote ${files} file change(s), ${bytes} bytes, to ${out}`,
      ...notes,
      "Next: patch-apply on the player's PC needs agent access on and --yes.",
    ],
  };
}

const fenced = (lines) => ['```text', ...lines.map((line) => line.replaceAll('```', "'''")), '```'];

function cmdReport(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (ctx.flags.out === undefined) throw usage('report needs --out <file>, a new file outside the launcher folder');
  const workspace = requireWorkspaceDir(ctx.settings);
  const out = checkNewFile(workspace, ctx.flags.out, 'write the report outside the launcher folder');
  const slug = slugOf(repo);
  const project = knownRepos(ctx.settings, workspace).find((p) => p.slug === slug) ?? { repo, slug, sources: ['argument'] };
  const status = projectStatus(workspace, project);
  const text = [
    `# Debug report: ${repo}`,
    '',
    `Made by the Kelvoranth agent tool on ${new Date().toISOString()} (${process.platform}). Names and folders show as <private>.`,
    '',
    '## Build',
    '',
    `- HEAD: ${status.head ?? 'no clone'}`,
    `- Built from: ${status.built_from ?? 'none recorded'}`,
    `- Installed: ${yesNo(status.installed)}`,
    '',
  ];
  if (status.clone) {
    const stat = git(path.join(workspace, 'repos', slug), ['diff', '--stat', '--no-color']);
    const statText = stat.ok ? stat.stdout.trim() : '';
    text.push('## Local changes', '', ...(statText ? fenced(splitLines(statText)) : ['None.']), '');
  }
  const jobLog = path.join(workspace, 'logs', `${slug}.log`);
  text.push('## Last launcher job', '');
  if (isFile(jobLog)) text.push(...fenced(lastLines(redact(readText(jobLog)), 300)));
  else text.push('No job log yet.');
  text.push('');
  const { logs } = gameLogs(ctx.settings, workspace, slug, 200);
  for (const log of logs) text.push(`## Game ${log.kind} log: ${log.name}`, '', ...fenced(log.lines), '');
  writeNewFile(out, `${redact(text.join('\n'), [workspace])}\n`, 'could not write the report: ');
  return {
    data: { written: true, file: out, game_logs: logs.length },
    lines: [`Wrote the report to ${out}. Read it before attaching it to an issue.`],
  };
}

const RESERVED_PART = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\..*)?$/i;

function checkPatchPath(file) {
  const bad =
    file === '' ||
    /[\\:\0]/.test(file) ||
    file.startsWith('/') ||
    path.isAbsolute(file) ||
    file.split('/').some((part) => part === '' || part === '.' || part === '..' || part.toLowerCase() === '.git' || RESERVED_PART.test(part));
  if (bad) throw refused(`patch refused: it touches a path outside the repo or a reserved path: ${shownHead(JSON.stringify(file))}`);
  return file;
}

// Only plain text changes inside the clone pass: no links, submodules,
// binaries, quoted names or paths that leave the clone or reach into .git.
function checkPatch(text) {
  const refuse = (reason) => refused(`patch refused: ${reason}`);
  const files = [];
  const add = (file) => {
    checkPatchPath(file);
    if (!files.includes(file)) files.push(file);
  };
  let inHeader = false;
  let headers = 0;
  for (const line of splitLines(text)) {
    if (line.startsWith('GIT binary patch') || line.startsWith('Binary files '))
      throw refuse('binary changes are not allowed; export text changes only');
    if (line.startsWith('diff --git ')) {
      inHeader = true;
      headers += 1;
      const rest = line.slice('diff --git '.length);
      if (rest.startsWith('"')) throw refuse('quoted file names are not supported');
      const match = /^a\/(.*) b\/(.*)$/.exec(rest);
      if (!match) throw refuse("a diff header is not in git's a/ b/ form");
      add(match[1]);
      add(match[2]);
      continue;
    }
    if (line.startsWith('@@')) {
      inHeader = false;
      continue;
    }
    if (!inHeader) continue;
    if (/^(old mode|new mode|deleted file mode|new file mode) (120000|160000)/.test(line))
      throw refuse('symbolic links and submodules are not allowed');
    if (line.startsWith('--- ') || line.startsWith('+++ ')) {
      const name = line.slice(4).split('\t')[0];
      if (name === '/dev/null') continue;
      if (name.startsWith('"')) throw refuse('quoted file names are not supported');
      if (!name.startsWith('a/') && !name.startsWith('b/')) throw refuse("a file header is not in git's a/ b/ form");
      add(name.slice(2));
      continue;
    }
    const rename = /^(rename from|rename to|copy from|copy to) (.*)$/.exec(line);
    if (rename) {
      if (rename[2].startsWith('"')) throw refuse('quoted file names are not supported');
      add(rename[2]);
    }
  }
  if (headers === 0) throw refuse('only git diffs (from git diff) are accepted, with diff --git headers');
  return files;
}

function cmdPatchApply(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (!ctx.words[1]) throw usage('patch-apply needs <repo> <file> --yes');
  requireChange(ctx, 'patch-apply');
  const workspace = requireWorkspaceDir(ctx.settings);
  const { slug, clone } = requireClone(workspace, repo);
  const patchFile = path.resolve(ctx.words[1]);
  if (!isFile(patchFile)) throw failure('the patch file was not found');
  if (fs.statSync(patchFile).size > MAX_PATCH_BYTES) throw refused('the patch is larger than 2 MB');
  const text = fs.readFileSync(patchFile, 'utf8');
  if (text.includes('\0')) throw refused('the file is not a text patch');
  const files = checkPatch(text);
  const check = git(clone, ['apply', '--check', patchFile]);
  if (!check.ok) throw failure(`the patch does not apply (git apply --check): ${check.stderr.trim()}`);
  const applied = git(clone, ['apply', patchFile]);
  if (!applied.ok) throw failure(`git apply failed: ${applied.stderr}`);
  const statusResult = git(clone, ['status', '--porcelain=v1']);
  const status = statusResult.ok ? splitLines(statusResult.stdout).filter((line) => line !== '') : [];
  audit(workspace, `patch-apply ${repo}: ${files.length} file(s)`);
  const next = `node scripts/kelvoranth-agent.mjs fix ${repo} --yes`;
  return {
    data: { applied: true, committed: false, files, status, next },
    lines: [
      `Applied the patch to repos/${slug} (working tree only, not committed, not pushed).`,
      ...files.map((file) => `  ${file}`),
      `Next: ${next}`,
    ],
  };
}

const STAGE_PREFIX = 'STAGE: ';
const reportsFailure = (stage) => stage !== null && stage.toLowerCase().includes('fail');

async function cmdFix(ctx) {
  const repo = checkRepo(ctx.words[0]);
  requireChange(ctx, 'fix');
  const program = launcherExe();
  if (!program) throw failure(NO_PROGRAM_FIX);
  requireClosed(
    'could not check whether Kelvoranth is running, so Fix was not started',
    'Kelvoranth is running. Close it first: it may hold the files Fix needs.',
  );
  const { dir } = workspaceOf(ctx.settings);
  const extra = dir ? [dir] : [];
  const log = [];
  let stage = null;
  const onLine = (raw) => {
    const line = redact(raw, extra);
    if (line.startsWith(STAGE_PREFIX)) stage = line.slice(STAGE_PREFIX.length);
    log.push(line);
    ctx.emit(line);
  };
  const result = await runProgram(program, ['--fix', repo], { onStdout: onLine, onStderr: onLine });
  if (result.startError) throw failure("could not start the launcher's --fix");
  const code = result.code ?? 3;
  const failed = code !== 0 || reportsFailure(stage);
  audit(dir, `fix ${repo}: ${failed ? 'failed' : 'ok'} (${stage ?? 'no stage'})`);
  const data = { ok: !failed, repo, stage, exit_code: code, log };
  if (failed)
    throw failureWith(code !== 0 ? `the launcher exited with code ${code}` : `the launcher reported: ${stage}`, data);
  return { data, lines: [`Fix finished. Stage: ${stage ?? 'not reported'}`, 'Next: status, or log for the output.'] };
}

async function cmdTest(ctx) {
  const repo = checkRepo(ctx.words[0]);
  requireChange(ctx, 'test');
  const workspace = requireWorkspaceDir(ctx.settings);
  const { slug, clone } = requireClone(workspace, repo);
  if (!isFile(path.join(clone, 'Cargo.toml')))
    throw failure(`repos/${slug} has no top-level Cargo.toml: test runs Cargo projects only`);
  const locked = isFile(path.join(clone, 'Cargo.lock')) ? ['--locked'] : [];
  const targetDir = path.join(workspace, 'target', `${slug}-test`);
  const steps = [];
  if (ctx.flags.clippy) steps.push(['clippy', '--workspace', ...locked, '--target-dir', targetDir, '--', '-D', 'warnings']);
  steps.push(['test', '--workspace', ...locked, '--target-dir', targetDir]);
  const log = [];
  const onLine = (raw) => {
    const line = redact(raw, [workspace]);
    log.push(line);
    ctx.emit(line);
  };
  let code = 0;
  for (const step of steps) {
    onLine(`> cargo ${step[0]}`);
    const result = await runProgram('cargo', step, { cwd: clone, onStdout: onLine, onStderr: onLine });
    code = result.startError ? -1 : (result.code ?? -1);
    if (code !== 0) break;
  }
  try {
    const folder = path.join(workspace, 'logs', 'agent');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, `${slug}-test.log`), `${log.join('\n')}\n`);
  } catch {
    // The test log is a convenience: the run's result stands without it.
  }
  audit(workspace, `test ${repo}${ctx.flags.clippy ? ' --clippy' : ''}: ${code === 0 ? 'passed' : `failed (exit ${code})`}`);
  const data = { ok: code === 0, repo, exit_code: code, log: log.slice(-400) };
  if (code === -1) throw failureWith('cargo could not be started (is it on the PATH?)', data);
  if (code !== 0) throw failureWith(`cargo exited with code ${code}`, data);
  return { data, lines: [`Tests passed for ${repo}. Output kept in logs/agent/${slug}-test.log.`] };
}

async function cmdDevRun(ctx) {
  const repo = checkRepo(ctx.words[0]);
  requireChange(ctx, 'dev-run');
  if (!launcherExe()) throw failure(NO_PROGRAM_FIX);
  requireClosed(
    'could not check whether Kelvoranth is running, so dev-run was not started',
    'Kelvoranth is running. Close it first, or use Run in console from its window.',
  );
  const { dir } = workspaceOf(ctx.settings);
  const extra = dir ? [dir] : [];
  const log = [];
  let stage = null;
  const result = await runLauncher(
    ['--dev-run', repo],
    (line) => {
      if (line.startsWith(STAGE_PREFIX)) stage = line.slice(STAGE_PREFIX.length);
      log.push(line);
      ctx.emit(line);
    },
    extra,
  );
  audit(dir, `dev-run ${repo}: ${result.code === 0 ? (stage ?? 'ended') : `exit ${result.code}`}`);
  const run = dir && isDir(dir) ? (runsOf(dir, slugOf(repo))[0] ?? null) : null;
  const failed = result.code !== 0 || reportsFailure(stage);
  const data = { ok: !failed, repo, stage, exit_code: result.code, run, log: log.slice(-400) };
  if (failed)
    throw failureWith(
      result.code !== 0 ? `the launcher exited with code ${result.code}` : `the launcher reported: ${stage}`,
      data,
    );
  const lines = [`Developer run finished. Stage: ${stage ?? 'not reported'}`];
  if (run) lines.push(`Output: logs/devrun/${run.log}`, `Script: logs/devrun/${run.script ?? 'none'}`);
  return { data, lines };
}

async function cmdHarness(ctx) {
  const repo = checkRepo(ctx.words[0]);
  if (!ctx.settings.harnessOn) throw refused(HARNESS_OFF);
  requireChange(ctx, 'harness');
  const { scenario, minutes } = ctx.flags;
  if (scenario !== undefined && !SCENARIO_NAME.test(scenario)) throw usage('--scenario takes 1 to 40 of a-z, 0-9, - and _');
  if (minutes !== undefined && !/^[1-9][0-9]{0,3}$/.test(minutes)) throw usage('--minutes takes a number from 1');
  if (!launcherExe()) throw failure(NO_PROGRAM_FIX);
  requireClosed(
    'could not check whether Kelvoranth is running, so the harness was not started',
    'Kelvoranth is running. Close it first, or run the test harness from its window.',
  );
  const { dir } = workspaceOf(ctx.settings);
  const args = ['harness', repo];
  if (scenario) args.push('--scenario', scenario);
  if (minutes) args.push('--minutes', minutes);
  let answer;
  try {
    answer = await launcherCli(args);
  } catch (error) {
    audit(dir, `harness ${repo} ${scenario ?? 'boot'}: error`);
    throw error;
  }
  const data = answer.data;
  audit(dir, `harness ${repo} ${scenario ?? 'boot'}: ${typeof data.result === 'string' ? data.result : `exit ${answer.code}`}`);
  const verdict = data.verdict && typeof data.verdict === 'object' ? data.verdict : {};
  const lines = [
    `VERDICT: ${typeof data.result === 'string' ? data.result.toUpperCase() : 'ERROR'} (${verdict.scenario ?? scenario ?? 'boot'}, ${verdict.duration_s ?? '?'} s)`,
    ...(Array.isArray(verdict.reasons) ? verdict.reasons.map((reason) => `  ${reason}`) : []),
  ];
  if (data.file) lines.push(`Verdict file: ${data.file}`);
  return { data, lines, exit: answer.code };
}

// ---------------------------------------------------------------- frame

const READ_ONLY = [];
const HANDLERS = {
  help: { args: 0, options: READ_ONLY, run: cmdHelp },
  status: { args: 0, options: READ_ONLY, run: cmdStatus },
  projects: { args: 0, options: READ_ONLY, run: cmdProjects },
  doctor: { args: 0, options: READ_ONLY, run: cmdDoctor },
  log: { args: 1, options: ['entry'], run: cmdLog },
  logs: { args: 1, options: READ_ONLY, run: cmdLogs },
  'game-logs': { args: 1, options: ['tail'], run: cmdGameLogs },
  'patch-status': { args: 1, options: READ_ONLY, run: cmdPatchStatus },
  runs: { args: 1, options: READ_ONLY, run: cmdRuns },
  'run-log': { args: 1, options: ['entry', 'tail'], run: cmdRunLog },
  deps: { args: [0, 1], options: READ_ONLY, run: cmdDeps },
  'harness-list': { args: 1, options: READ_ONLY, run: cmdHarnessList },
  'harness-results': { args: 1, options: ['last'], run: cmdHarnessResults },
  'patch-export': { args: 1, options: ['out'], run: cmdPatchExport },
  report: { args: 1, options: ['out'], run: cmdReport },
  'patch-apply': { args: 2, options: ['yes'], run: cmdPatchApply },
  fix: { args: 1, options: ['yes'], run: cmdFix },
  test: { args: 1, options: ['yes', 'clippy'], run: cmdTest },
  'dev-run': { args: 1, options: ['yes'], run: cmdDevRun },
  harness: { args: 1, options: ['yes', 'scenario', 'minutes'], run: cmdHarness },
};
const OPTION_ORDER = ['yes', 'out', 'entry', 'tail', 'clippy', 'scenario', 'minutes', 'last'];

function printError(error, json) {
  const own = error instanceof CliError ? error : failure(error?.message ?? String(error));
  const message = redact(own.message);
  if (json) {
    const object = { ok: false, error: message, kind: own.kind };
    if (own.data !== undefined) object.data = redactData(own.data);
    process.stderr.write(`${JSON.stringify(object, null, 2)}\n`);
  } else process.stderr.write(`${own.kind === 'failure' ? 'error' : own.kind}: ${message}\n`);
  return own.kind === 'usage' ? EXIT.usage : own.kind === 'refused' ? EXIT.refused : EXIT.failure;
}

async function passThrough(args) {
  const json = args.includes('--json');
  const program = launcherExe();
  if (!program) return printError(failure(NO_PROGRAM), json);
  const stderr = [];
  const result = await runProgram(program, ['cli', ...args], {
    onStdout: (line) => process.stdout.write(`${redact(line)}\n`),
    onStderr: (line) => stderr.push(line),
  });
  if (result.startError) return printError(failure("could not start the launcher's program"), json);
  const text = stderr.join('\n').trimEnd();
  if (text) process.stderr.write(`${redact(text)}\n`);
  return result.code ?? EXIT.failure;
}

async function main(argv) {
  if (argv[0] === 'cli') return passThrough(argv.slice(1));
  let parsed;
  try {
    parsed = parseArgs(argv);
  } catch (error) {
    return printError(error, argv.includes('--json'));
  }
  const { flags, words } = parsed;
  try {
    const command = words[0] ?? 'help';
    const handler = HANDLERS[command];
    if (!handler) throw usage(`unknown command "${shownHead(command)}". ${USAGE_HINT}`);
    const rest = words.slice(1);
    const counts = Array.isArray(handler.args) ? handler.args : [handler.args];
    if (!counts.includes(rest.length)) throw usage(`${command} takes ${handler.args} argument(s). ${USAGE_HINT}`);
    for (const option of OPTION_ORDER) {
      const given = option === 'yes' || option === 'clippy' ? flags[option] : flags[option] !== undefined;
      if (given && !handler.options.includes(option)) throw usage(`${command} does not take --${option}`);
    }
    const ctx = {
      words: rest,
      flags,
      settings: loadSettings(),
      emit: (line) => {
        if (!flags.json) process.stdout.write(`${redact(line)}\n`);
      },
    };
    const result = await handler.run(ctx);
    if (flags.json) process.stdout.write(`${JSON.stringify(redactData({ ok: true, ...result.data }), null, 2)}\n`);
    else for (const line of result.lines) process.stdout.write(`${redact(line)}\n`);
    return result.exit ?? EXIT.ok;
  } catch (error) {
    return printError(error, flags.json);
  }
}

process.exitCode = await main(process.argv.slice(2));
