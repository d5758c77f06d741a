import path from 'node:path';
import type { Reporter, TestModule } from 'vitest/node';

// The first line of a failure's message, short enough to read in a log's last lines.
const MESSAGE_CHARS = 400;

function firstLine(error: { message?: string } | undefined): string {
  const line = (error?.message ?? 'no message').split('\n', 1)[0] ?? '';
  return line.length > MESSAGE_CHARS ? `${line.slice(0, MESSAGE_CHARS)}…` : line;
}

/**
 * Prints, last, each failure with its message in a line, then one line of counts: a CI log is
 * often read from its end only, where the default reporter leaves a failure's stack but not
 * what it said.
 */
export default class SummaryReporter implements Reporter {
  private failures: string[] = [];
  private line = 'e2e: run ended before any test was counted';

  onTestRunEnd(testModules: ReadonlyArray<TestModule>, unhandledErrors: ReadonlyArray<unknown>): void {
    const counts = { passed: 0, failed: 0, skipped: 0 };
    this.failures = [];
    for (const testModule of testModules) {
      const where = `[${testModule.project.name}] ${path.relative(process.cwd(), testModule.moduleId)}`;
      let failedHere = 0;
      for (const test of testModule.children.allTests()) {
        const result = test.result();
        if (result.state === 'failed') {
          failedHere += 1;
          this.failures.push(`failed: ${where} > ${test.fullName}: ${firstLine(result.errors[0])}`);
        } else if (result.state === 'passed' || result.state === 'skipped') counts[result.state] += 1;
      }
      // A file that failed to load, or whose hook threw, may have no failed test
      // of its own; it must still count, or the line would read as a pass.
      if (failedHere === 0 && testModule.state() === 'failed') {
        failedHere = 1;
        this.failures.push(`failed: ${where}: ${firstLine(testModule.errors()[0])}`);
      }
      counts.failed += failedHere;
    }
    for (const error of unhandledErrors) this.failures.push(`failed outside any test: ${firstLine(error as { message?: string })}`);
    counts.failed += unhandledErrors.length;
    this.line = `e2e: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`;
  }

  // The default reporter writes its summary here; printing after it keeps ours last.
  onFinished(): void {
    for (const failure of this.failures) console.log(failure);
    console.log(this.line);
  }
}
