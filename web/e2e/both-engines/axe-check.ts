import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { EnginePage } from '../engine/engine';

// axe-core over the page as it stands, in either engine. Its source travels as the body of the
// function the page evaluates: the page's policy loads no script from elsewhere, and neither
// engine's evaluate is bound by that policy.

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// The function is only ever evaluated in the page, never called here.
const injectAxe = new Function(`${AXE_SOURCE}\n;return typeof window.axe === 'object';`) as () => boolean;

/** The rules a player's window is held to: WCAG 2.1 levels A and AA, and axe's best practices. */
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

/** Rules left out, each with its reason. */
export const RULES_OFF: Record<string, string> = {};

export type Impact = 'minor' | 'moderate' | 'serious' | 'critical';

/** One rule's failures on one page: the elements, by axe's selectors, and how grave each is. */
export interface Violation {
  rule: string;
  impact: Impact;
  targets: string[];
}

/** The rules whose findings follow the look's colours; the others read the same in every look. */
export const COLOUR_RULES = ['color-contrast', 'link-in-text-block'];

/**
 * Runs axe over the whole document and answers its violations, one entry per rule and impact:
 * every rule of the tags, or only the rules given.
 */
export async function axeViolations(page: EnginePage, only?: readonly string[]): Promise<Violation[]> {
  // Loaded once per page: a page checked in several looks reads axe's source once.
  const loaded = await page.evaluate(() => typeof (window as { axe?: unknown }).axe === 'object');
  if (!loaded && !(await page.evaluate(injectAxe))) throw new Error('axe did not load in the page');
  return page.evaluate(
    async ({ tags, off, only }) => {
      type Contrast = { fgColor?: string; bgColor?: string; contrastRatio?: number; expectedContrastRatio?: string };
      type Result = { id: string; nodes: { impact: Impact | null; target: unknown[]; any: { data: unknown }[] }[] };
      type Axe = { run(context: Document, options: unknown): Promise<{ violations: Result[] }> };
      const axe = (window as unknown as { axe: Axe }).axe;
      const result = await axe.run(document, {
        runOnly: only ? { type: 'rule', values: only } : { type: 'tag', values: tags },
        rules: Object.fromEntries(off.map((rule) => [rule, { enabled: false }])),
        resultTypes: ['violations'],
      });
      const found = new Map<string, { rule: string; impact: Impact; targets: string[] }>();
      for (const violation of result.violations) {
        for (const node of violation.nodes) {
          const impact = node.impact ?? 'minor';
          const key = `${violation.id} ${impact}`;
          const entry = found.get(key) ?? { rule: violation.id, impact, targets: [] };
          // A contrast failure names its colours, so the failing token can be told from the report.
          const contrast = violation.id === 'color-contrast' ? (node.any[0]?.data as Contrast | undefined) : undefined;
          const colours = contrast?.fgColor ? ` (${contrast.fgColor} on ${contrast.bgColor}: ${contrast.contrastRatio}, needs ${contrast.expectedContrastRatio})` : '';
          entry.targets.push(node.target.map(String).join(' >>> ') + colours);
          found.set(key, entry);
        }
      }
      return [...found.values()];
    },
    { tags: TAGS, off: Object.keys(RULES_OFF), only: only ? [...only] : undefined },
  );
}

export const grave = (violation: Violation) => violation.impact === 'serious' || violation.impact === 'critical';

/** A violation as a line of a failure: its rule, its impact and its elements. */
export const described = (violation: Violation) => `${violation.rule} (${violation.impact}): ${violation.targets.join(' | ')}`;
