import { clampRound, isColour, isLookBase, sanitizeLookName, type LookSpec } from './looks';

export const SHARE_CODE_PREFIX = 'ZORNTHEME1:';
export const MAX_SHARE_CODE = 600;

function toBase64Url(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64Url(text: string): Uint8Array | undefined {
  const standard = text.replaceAll('-', '+').replaceAll('_', '/');
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(standard)) return undefined;
  const padded = standard.replace(/=+$/, '');
  if (padded.length % 4 === 1) return undefined;
  try {
    const binary = atob(padded + '='.repeat((4 - (padded.length % 4)) % 4));
    return Uint8Array.from(binary, (char) => char.charCodeAt(0));
  } catch {
    return undefined;
  }
}

/** The look as a text someone else can paste under "Import a look". */
export function encodeShareCode(spec: LookSpec): string {
  const json = JSON.stringify({
    n: spec.name,
    b: spec.base,
    a: spec.accent,
    g: spec.ground,
    gl: spec.glass,
    r: spec.roundness,
  });
  return SHARE_CODE_PREFIX + toBase64Url(new TextEncoder().encode(json));
}

const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The look a share code holds, or none for anything that is not a well-formed code. */
export function decodeShareCode(text: string): LookSpec | undefined {
  const code = text.trim();
  if (!code.startsWith(SHARE_CODE_PREFIX) || code.length > MAX_SHARE_CODE) return undefined;
  const bytes = fromBase64Url(code.slice(SHARE_CODE_PREFIX.length));
  if (!bytes) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    return undefined;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined;
  const { n, b, a, g, gl, r } = parsed as Record<string, unknown>;
  if (!isLookBase(b) || !isColour(a) || !isColour(g) || !isFiniteNumber(gl) || !isFiniteNumber(r)) return undefined;
  return {
    name: typeof n === 'string' ? sanitizeLookName(n) : '',
    base: b,
    accent: a.toLowerCase(),
    ground: g.toLowerCase(),
    glass: clampRound(gl, 0, 100),
    roundness: clampRound(r, 0, 150),
  };
}
