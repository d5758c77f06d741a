import type { MockRuntime } from './runtime';

const STEP_MS = 600;
const RESULT_MS = 700;

const diff = [
  '--- a/src/render/shadows.rs',
  '+++ b/src/render/shadows.rs',
  '@@ -41,7 +41,7 @@',
  '-    let bias = 0.0005;',
  '+    let bias = 0.0015;',
].join('\n');

/** The scripted agent run: six steps, an approval, and its result. */
export class AgentRun {
  private timers: ReturnType<typeof setTimeout>[] = [];

  constructor(private readonly rt: MockRuntime) {}

  private add(event: Record<string, unknown> & { kind: string }): void {
    this.rt.state.agentRunner.events.push(event);
    this.rt.notify();
  }

  // As the back end reports a tool step: the call (arguments as text), then its result.
  private toolCall(name: string, args: Record<string, unknown>, result: string): void {
    this.add({ kind: 'tool', name, args: JSON.stringify(args) });
    this.add({ kind: 'result', text: result, error: false });
  }

  private schedule(ms: number, step: () => void): void {
    this.timers.push(this.rt.later(ms, step));
  }

  start(repo: string): void {
    this.cancel();
    const runner = this.rt.state.agentRunner;
    Object.assign(runner, { repo, running: true, events: [], pending: [] });
    const steps: (() => void)[] = [
      () => this.add({ kind: 'text', text: `Looking at ${repo} and its last build.` }),
      () => this.toolCall('launcher_status', {}, 'The project is installed; the last build failed.'),
      () => this.toolCall('build_log', { lines: 200 }, 'error[E0308]: mismatched types --> src/render/shadows.rs:44:16'),
      () => this.add({ kind: 'text', text: 'The shadow bias has the wrong type; a small patch fixes it.' }),
      () => {
        this.toolCall('edit_file', { path: 'src/render/shadows.rs' }, 'Edited 1 line.');
        this.toolCall('patch_export', {}, 'Exported 1 patch.');
      },
      () => this.askApproval(),
    ];
    steps.forEach((step, index) => this.schedule(STEP_MS * (index + 1), step));
  }

  private askApproval(): void {
    const state = this.rt.state;
    state.agentRunner.pending.push('mock-1');
    this.add({
      kind: 'approval',
      id: 'mock-1',
      tool: 'patch_apply',
      args: JSON.stringify({ patch: '0001-shadow-bias.patch' }),
      summary: 'Apply the shadow-bias patch to the working tree.',
      detail: diff,
    });
    if (state.agentRunner.autoApprove && state.agentAccess) this.answer('mock-1', true, 'auto');
  }

  /** The player's (or the automatic) answer to a pending approval. */
  answer(id: string, approved: boolean, note: string | null = approved ? null : 'the player denied it'): void {
    const runner = this.rt.state.agentRunner;
    if (!runner.pending.includes(id)) return;
    runner.pending = runner.pending.filter((pending) => pending !== id);
    this.add({ kind: 'answer', id, approved, note });
    this.schedule(RESULT_MS, () => {
      if (approved) {
        this.add({ kind: 'result', text: 'Applied to the working tree.', error: false });
        this.add({ kind: 'text', text: 'The patch is applied; rebuild to try it.' });
      } else {
        this.add({ kind: 'result', text: 'The player did not approve patch_apply in the launcher.', error: true });
        this.add({ kind: 'text', text: 'Nothing was changed.' });
      }
      this.end(false);
    });
  }

  private cancel(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers = [];
  }

  /** Ends the run: pending approvals are answered no, and a `done` event closes the list. */
  end(stopped: boolean): void {
    const runner = this.rt.state.agentRunner;
    if (!runner.running) return;
    this.cancel();
    for (const id of runner.pending) runner.events.push({ kind: 'answer', id, approved: false, note: 'ended' });
    runner.pending = [];
    runner.running = false;
    this.add({ kind: 'done', code: stopped ? null : 0, stopped });
  }
}
