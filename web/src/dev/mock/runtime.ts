import type { MockState } from './state';

/** What the simulations share: the state, the subscribers' bell, the clock and timers. */
export interface MockRuntime {
  state: MockState;
  notify(): void;
  now(): number;
  later(ms: number, step: () => void): ReturnType<typeof setTimeout>;
  random(): number;
}

export class MockFailure extends Error {}

export const fail = (sentence: string): never => {
  throw new MockFailure(sentence);
};
