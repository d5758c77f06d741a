// Kelvoranth agent kit: text that programs and files hold, made fit to print.
// The launcher's own rule for tool and game output, so that a log an agent
// reads cannot retitle, clear or write the clipboard of the terminal that
// shows it, nor make its reader see other text than it holds. Node's own
// modules only; the agent tool and the MCP server both import it.

const REPLACEMENT = '\uFFFD';
const ESC = 0x1b;
const BEL = 0x07;
const LF = 0x0a;
const CR = 0x0d;
const TAB = 0x09;
const DEL = 0x7f;
const C1_CSI = 0x9b;
const C1_ST = 0x9c;
const C1_STRING_OPENERS = new Set([0x90, 0x98, 0x9d, 0x9e, 0x9f]);
const ESC_STRING_OPENERS = new Set([0x5d, 0x50, 0x58, 0x5e, 0x5f]); // ] P X ^ _
// Deeper than this the reordering rules stop counting: an opener beyond it
// could never be closed as the reader's display closes it.
const DEEPEST_BIDI_NESTING = 125;

// Anything that can make a text other than plain: C0 but tab and line feed,
// DEL, C1, the explicit direction controls. Lone surrogates are checked apart.
const NEEDS_CLEANING = /[\x00-\x08\x0b-\x1f\x7f-\x9f\u202a-\u202e\u2066-\u2069]/;

function bidiKind(code) {
  if (code === 0x202a || code === 0x202b) return 'embedding';
  if (code === 0x202c) return 'popFormatting';
  if (code === 0x202d || code === 0x202e) return 'override';
  if (code >= 0x2066 && code <= 0x2068) return 'isolate';
  if (code === 0x2069) return 'popIsolate';
  return undefined;
}

// After ESC "[" or C1 CSI: parameters and intermediates, then one final
// character. A character that cannot stand inside ends it unread.
function controlSequenceEnd(line, at) {
  for (; at < line.length; at += 1) {
    const code = line.charCodeAt(at);
    if (code >= 0x40 && code <= 0x7e) return at + 1;
    if (code < 0x20 || code > 0x3f) return at;
  }
  return at;
}

// After the opening of an operating-system command, device control string
// or the like: up to BEL or a string terminator (ESC "\" or C1 ST). Another
// ESC starts a new sequence; an unterminated one ends with its line.
function controlStringEnd(line, at) {
  for (; at < line.length; at += 1) {
    const code = line.charCodeAt(at);
    if (code === BEL || code === C1_ST) return at + 1;
    if (code === ESC) return line[at + 1] === '\\' ? at + 2 : at;
  }
  return at;
}

function escapeSequenceEnd(line, at) {
  let next = at + 1;
  if (next === line.length) return next;
  const second = line.charCodeAt(next);
  if (second === 0x5b) return controlSequenceEnd(line, next + 1);
  if (ESC_STRING_OPENERS.has(second)) return controlStringEnd(line, next + 1);
  // Intermediates, then one final character (character set choices and the like).
  while (next < line.length && line.charCodeAt(next) >= 0x20 && line.charCodeAt(next) <= 0x2f) next += 1;
  if (next < line.length && line.charCodeAt(next) >= 0x30 && line.charCodeAt(next) <= 0x7e) next += 1;
  return next;
}

// One line (no line feed in it) by the rule: a carriage return starts a new
// state of the line, which replaces what showed before once it holds
// anything; an embedding or isolate stays only when closed within its state.
function cleanLine(line) {
  let shown = ''; // the line as it shows up to the current state
  let state = ''; // the text since the last carriage return
  let open = []; // the state's openers not closed yet: index in `state` and kind
  const endState = () => {
    if (open.length > 0) {
      let kept = '';
      let from = 0;
      for (const opener of open) {
        kept += state.slice(from, opener.at);
        from = opener.at + 1;
      }
      state = kept + state.slice(from);
      open = [];
    }
    if (state !== '') shown = state;
    state = '';
  };
  let i = 0;
  while (i < line.length) {
    const code = line.charCodeAt(i);
    if (code === ESC) {
      i = escapeSequenceEnd(line, i);
    } else if (code >= 0x80 && code <= 0x9f) {
      if (code === C1_CSI) i = controlSequenceEnd(line, i + 1);
      else if (C1_STRING_OPENERS.has(code)) i = controlStringEnd(line, i + 1);
      else {
        state += REPLACEMENT;
        i += 1;
      }
    } else if (code === CR) {
      endState();
      i += 1;
    } else if ((code < 0x20 && code !== TAB) || code === DEL) {
      state += REPLACEMENT;
      i += 1;
    } else {
      const kind = bidiKind(code);
      if (kind === 'override') state += REPLACEMENT;
      else if (kind === 'embedding' || kind === 'isolate') {
        if (open.length < DEEPEST_BIDI_NESTING) {
          open.push({ at: state.length, kind });
          state += line[i];
        }
      } else if (kind === 'popFormatting' || kind === 'popIsolate') {
        const closes = kind === 'popIsolate' ? 'isolate' : 'embedding';
        if (open.length > 0 && open[open.length - 1].kind === closes) {
          open.pop();
          state += line[i];
        }
      } else state += line[i];
      i += 1;
    }
  }
  endState();
  return shown;
}

// `text` as plain text: terminal escape sequences (ESC or C1 control
// sequences, operating-system commands such as a title or clipboard write,
// device control and the other strings up to their terminator) dropped whole;
// a progress line's carriage returns keep only its last non-empty state; tab
// and line feed stay; any other control (C0, DEL, C1), a lone surrogate (an
// invalid byte decoded) and a direction override show as U+FFFD; an
// embedding or isolate stays only when closed within its line, nested
// properly; right-to-left letters and the direction marks stay.
export function visibleText(text) {
  const value = String(text ?? '');
  if (!NEEDS_CLEANING.test(value) && value.isWellFormed()) return value;
  return value.toWellFormed().split('\n').map(cleanLine).join('\n');
}

// What a refusal or an echo quotes of an outside text: at most `longest`
// characters of its first line, made visible, with "…" where it was cut.
export function shownHead(text, longest = 80) {
  const value = String(text ?? '');
  const feed = value.search(/[\r\n]/);
  const line = feed >= 0 ? value.slice(0, feed) : value;
  const characters = [...visibleText(line.slice(0, longest * 4))];
  const cut = feed >= 0 || characters.length > longest || line.length > longest * 4;
  // The cut may leave an isolate without its closer: the rule once more.
  const head = visibleText(characters.slice(0, longest).join(''));
  return cut ? `${head}…` : head;
}

// A value read from JSON a program wrote, every string in it made visible
// (keys too: they are shown as well).
export function visibleData(value) {
  if (typeof value === 'string') return visibleText(value);
  if (Array.isArray(value)) return value.map(visibleData);
  if (value && typeof value === 'object') {
    const out = {};
    for (const [key, inner] of Object.entries(value)) out[visibleText(key)] = visibleData(inner);
    return out;
  }
  return value;
}
