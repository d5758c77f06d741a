import type { Reporter, TestModule } from 'vitest/node';

/** Prints one closing line that a CI log reader can take in at a glance. */
export default class SummaryReporter implements Reporter {
  private line = 'e2e: run ended before any test was counted';

  onTestRunEnd(testModules: ReadonlyArray<TestModule>, unhandledErrors: ReadonlyArray<unknown>): void {
    const counts = { passed: 0, failed: 0, skipped: 0 };
    for (const testModule of testModules) {
      let failedHere = 0;
      for (const test of testModule.children.allTests()) {
        const state = test.result().state;
        if (state === 'failed') failedHere += 1;
        else if (state === 'passed' || state === 'skipped') counts[state] += 1;
      }
      // A file that failed to load, or whose hook threw, may have no failed test
      // of its own; it must still count, or the line would read as a pass.
      counts.failed += failedHere > 0 ? failedHere : Number(testModule.state() === 'failed');
    }
    counts.failed += unhandledErrors.length;
    this.line = `e2e: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`;
  }

  // The default reporter writes its summary here; printing after it keeps ours last.
  onFinished(): void {
    console.log(this.line);
  }
}
