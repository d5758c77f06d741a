import { type MockParams, readParams } from '../params';
import { buildSnapshot } from '../snapshot';
import { createState } from '../state';

export const NOW = Date.UTC(2026, 0, 15, 12, 0, 0);

export function paramsOf(query: string, userAgent = 'Windows NT 10.0'): MockParams {
  return readParams(query, userAgent);
}

/** A fresh snapshot of a scenario, as the mock would answer its first `snapshot`. */
export function scenarioSnapshot(query: string, userAgent?: string) {
  return buildSnapshot(createState(paramsOf(query, userAgent), NOW));
}
