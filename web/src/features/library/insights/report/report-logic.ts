import type { MessageKey } from '@/i18n';
import type { ExitKind, FpsStats, SessionRecord, Telemetry } from '@/lib/types/view';
import { buildReference, cacheHitRate, formatDuration, formatFps, formatGb, formatShare } from '../units';

export const BAND_KEYS = ['b60', 'b30', 'b20', 'b10', 'b5', 'b0'] as const;
export type BandKey = (typeof BAND_KEYS)[number];

/** From smooth to frozen: the text colour fading, then warning, then failure. */
export const BAND_COLOURS: Readonly<Record<BandKey, string>> = {
  b60: 'bg-fg/80',
  b30: 'bg-fg/55',
  b20: 'bg-fg/35',
  b10: 'bg-warn/60',
  b5: 'bg-warn/85',
  b0: 'bg-bad',
};

export interface Band {
  key: BandKey;
  percent: number;
}

/** The bands the session spent any time in, in band order. */
export function shownBands(fps: FpsStats): Band[] {
  return BAND_KEYS.map((key, index) => ({ key, percent: fps.bands[index] ?? 0 })).filter((band) => band.percent > 0);
}

export interface Figure {
  key: 'avg' | 'med' | 'p5' | 'p1';
  text: string;
}

/** The four frame-rate figures, or the average alone when all four read the same. */
export function fpsFigures(fps: FpsStats): Figure[] {
  const figures: Figure[] = (['avg', 'med', 'p5', 'p1'] as const).map((key) => ({ key, text: formatFps(fps[key]) }));
  return figures.every((figure) => figure.text === figures[0]!.text) ? figures.slice(0, 1) : figures;
}

export type Tone = 'warn' | 'bad';

export interface TelLine {
  key: MessageKey;
  value: string;
  note?: { key: MessageKey; values: Record<string, number> };
  tone?: Tone;
}

export type TelSummary = { none: true } | { none: false; lines: TelLine[]; clean: boolean; after: TelLine[] };

const TEL_FIELDS = ['rv', 'ttff', 'shp', 'pmade', 'ploaded', 'prej', 'prefused', 'mguard', 'devrm', 'dips'] as const;

const TROUBLE: readonly { field: 'prefused' | 'prej' | 'mguard' | 'devrm'; key: MessageKey; tone: Tone }[] = [
  { field: 'prefused', key: 'bench.report.tel.prefused', tone: 'bad' },
  { field: 'prej', key: 'bench.report.tel.prej', tone: 'warn' },
  { field: 'mguard', key: 'bench.report.tel.mguard', tone: 'warn' },
  { field: 'devrm', key: 'bench.report.tel.devrm', tone: 'bad' },
];

/**
 * What the build reported, as lines: the timings and cache first, then the trouble counts
 * above 0 (or the clean sentence when all known ones are 0), then `after`: dips and renderer.
 */
export function telSummary(tel: Telemetry | null): TelSummary {
  if (!tel || TEL_FIELDS.every((field) => tel[field] == null || tel[field] === '')) return { none: true };
  const lines: TelLine[] = [];
  if (tel.ttff != null) lines.push({ key: 'bench.report.tel.ttff', value: formatDuration(tel.ttff) });
  if (tel.shp != null) lines.push({ key: 'bench.report.tel.shp', value: formatDuration(tel.shp) });
  const hit = cacheHitRate(tel);
  if (hit != null) {
    const loaded = tel.ploaded ?? 0;
    lines.push({
      key: 'bench.report.tel.pcache',
      value: formatShare(hit),
      note: { key: 'bench.report.tel.pcacheDetail', values: { loaded, total: loaded + (tel.pmade ?? 0) } },
    });
  }
  for (const { field, key, tone } of TROUBLE) {
    const count = tel[field];
    if (count != null && count > 0) lines.push({ key, value: String(count), tone });
  }
  const known = TROUBLE.filter(({ field }) => tel[field] != null);
  const clean = known.length > 0 && known.every(({ field }) => tel[field] === 0);
  const after: TelLine[] = [];
  if (tel.dips != null) after.push({ key: 'bench.report.tel.dips', value: String(tel.dips) });
  if (tel.rv) after.push({ key: 'bench.report.tel.rv', value: tel.rv });
  return { none: false, lines, clean, after };
}

export const EXIT_KEYS: Readonly<Record<ExitKind, MessageKey>> = {
  ok: 'bench.report.exit.ok',
  crash: 'bench.report.exit.crash',
  stopped: 'bench.report.exit.stopped',
  killed: 'bench.report.exit.killed',
  unknown: 'bench.report.exit.unknown',
};

export function exitKey(exit: string): MessageKey {
  return EXIT_KEYS[exit as ExitKind] ?? EXIT_KEYS.unknown;
}

/** The sessions newest first; the row keeps them oldest first. */
export function newestFirst(sessions: readonly SessionRecord[]): SessionRecord[] {
  return [...sessions].reverse();
}

export interface BuildPair {
  current: SessionRecord;
  previous: SessionRecord;
}

/** The newest session and the latest older one on another recorded build, when both exist. */
export function buildPair(newest: readonly SessionRecord[]): BuildPair | null {
  const current = newest[0];
  if (!current?.b) return null;
  const previous = newest.slice(1).find((session) => session.b != null && session.b !== current.b);
  return previous ? { current, previous } : null;
}

export interface CompareLine {
  key: MessageKey;
  before: string | null;
  after: string | null;
  /** The endings row: its values are message keys, drawn like the session header's. */
  ending?: { before: ExitKind; after: ExitKind };
}

type Measure = { key: MessageKey; read: (session: SessionRecord) => string | null };

const MEASURES: readonly Measure[] = [
  { key: 'bench.report.fps.med', read: (s) => (s.fps ? formatFps(s.fps.med) : null) },
  { key: 'bench.report.fps.p1', read: (s) => (s.fps ? formatFps(s.fps.p1) : null) },
  { key: 'bench.report.length', read: (s) => formatDuration(s.len) },
  // A game's peak RAM is never 0: a 0 is a session whose memory was not read.
  { key: 'bench.report.memory.ram', read: (s) => (s.mem.ram != null && s.mem.ram > 0 ? formatGb(s.mem.ram) : null) },
  // Here a 0 is a reading worth comparing, unlike on the card.
  { key: 'bench.report.memory.vram', read: (s) => (s.mem.vram != null ? formatGb(s.mem.vram) : null) },
  { key: 'bench.report.tel.ttff', read: (s) => (s.tel?.ttff != null ? formatDuration(s.tel.ttff) : null) },
  {
    key: 'bench.report.tel.pcache',
    read: (s) => {
      const hit = cacheHitRate(s.tel);
      return hit != null ? formatShare(hit) : null;
    },
  },
];

/** The comparison table's rows; a measure neither session has is left out. */
export function compareLines({ previous, current }: BuildPair): CompareLine[] {
  const lines: CompareLine[] = MEASURES.map(({ key, read }) => ({ key, before: read(previous), after: read(current) })).filter(
    (line) => line.before != null || line.after != null,
  );
  if (previous.exit !== current.exit) {
    lines.push({ key: 'bench.report.compare.ending', before: null, after: null, ending: { before: previous.exit, after: current.exit } });
  }
  return lines;
}

export function pairReferences({ previous, current }: BuildPair): { previous: string; current: string } {
  return { previous: buildReference(previous.b) ?? '', current: buildReference(current.b) ?? '' };
}
