import type { MessageKey, MessageValues } from '@/i18n';
import { settingsGraphics } from '@/i18n/messages/en/settings.graphics';

// Keys are Windows virtual-key codes: the back end's keyboard hook speaks nothing else,
// and a browser's `keyCode` is that same code for the keys a player would pick.

type Translate = (key: MessageKey, values?: MessageValues) => string;

const WORD_NAMES: Readonly<Partial<Record<number, MessageKey>>> = {
  8: 'settings.controllerKeys.keyNames.backspace',
  9: 'settings.controllerKeys.keyNames.tab',
  13: 'settings.controllerKeys.keyNames.enter',
  27: 'settings.controllerKeys.keyNames.escape',
  32: 'settings.controllerKeys.keyNames.space',
};

const ARROWS: Readonly<Partial<Record<number, string>>> = { 37: '←', 38: '↑', 39: '→', 40: '↓' };

const isDigit = (code: number) => code >= 48 && code <= 57;
const isLetter = (code: number) => code >= 65 && code <= 90;
// F1 to F24 read the same on every keyboard.
const isFunctionKey = (code: number) => code >= 112 && code <= 135;

/** The name the page shows for a key code. */
export function keyName(code: number, t: Translate): string {
  const word = WORD_NAMES[code];
  if (word) return t(word);
  const arrow = ARROWS[code];
  if (arrow) return arrow;
  if (isDigit(code) || isLetter(code)) return String.fromCharCode(code);
  if (isFunctionKey(code)) return `F${code - 111}`;
  return t('settings.controllerKeys.unknownKey', { code });
}

type LabelledControl = keyof typeof settingsGraphics.controllerKeys.controls;

/** A control's label: translated for the controls the tables know, else the back end's English label. */
export function controlLabel(control: { id: string; label: string }, t: Translate): string {
  if (!Object.hasOwn(settingsGraphics.controllerKeys.controls, control.id)) return control.label;
  return t(`settings.controllerKeys.controls.${control.id as LabelledControl}`);
}

/** Shift, Control, Alt and the two Windows keys: held for a shortcut, so they never end listening. */
const PASSED_THROUGH: ReadonlySet<number> = new Set([16, 17, 18, 91, 92]);
const ESCAPE = 27;

/** What a key press does while a control listens. */
export type CaptureStep = { kind: 'pass' } | { kind: 'cancel' } | { kind: 'assign'; key: number };

export function captureStep(code: number): CaptureStep {
  if (PASSED_THROUGH.has(code)) return { kind: 'pass' };
  if (code === ESCAPE) return { kind: 'cancel' };
  return { kind: 'assign', key: code };
}
