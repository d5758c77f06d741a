import type { MessageKey } from '@/i18n';

/** A scenario of the `harness_scenarios` answer. */
export interface HarnessScenario {
  name: string;
  description: string;
  source: string;
}

/** The harness starts on this scenario until the player picks another. */
export const FIRST_SCENARIO = 'boot';

/** The picked choice while it is still offered, else the first offered one. */
export function keepOrFirst(offered: readonly string[], picked: string | null): string | null {
  return picked !== null && offered.includes(picked) ? picked : (offered[0] ?? null);
}

export function chooseScenario(scenarios: readonly HarnessScenario[], picked: string): HarnessScenario | null {
  return scenarios.find((scenario) => scenario.name === picked) ?? scenarios[0] ?? null;
}

const BUILTIN_HINTS: ReadonlyMap<string, MessageKey> = new Map([
  ['boot', 'settings.developer.harness.scenarios.boot'],
  ['smoke', 'settings.developer.harness.scenarios.smoke'],
  ['soak', 'settings.developer.harness.scenarios.soak'],
]);

/**
 * What the scenario row says: the busy note while a job runs, our own text for the three
 * built-in scenarios, else the scenario file's own description.
 */
export function scenarioHint(
  scenario: HarnessScenario | null,
  jobRunning: boolean,
): { key: MessageKey } | { text: string } | null {
  if (jobRunning) return { key: 'settings.developer.harness.busy' };
  if (!scenario) return null;
  const builtin = scenario.source === 'builtin' ? BUILTIN_HINTS.get(scenario.name) : undefined;
  return builtin ? { key: builtin } : { text: scenario.description };
}
