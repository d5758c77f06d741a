import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { copyText, pickSavePath } from '@/lib/bridge';
import { useStore } from '@/lib/store';

const store = () => useStore.getState();

// The toast names what failed; the success text is shown only once the copy went through.
export async function copyThen(text: string, done: string): Promise<void> {
  try {
    await copyText(text);
    toast.success(done);
  } catch (error) {
    toast.error(error instanceof Error ? error.message : String(error));
  }
}

export function copyLog(lines: readonly string[]): Promise<void> {
  return copyThen(lines.join('\n'), t('library.activity.logCopied'));
}

/** Asks the back end for the summary; a refusal is the store's error toast and nothing is copied. */
export async function copySummary(repo: string): Promise<void> {
  const summary = await store().run<string>({ type: 'diagnostic_summary', repo });
  if (typeof summary === 'string') await copyThen(summary, t('library.activity.summaryCopied'));
}

export async function exportLog(repo: string): Promise<void> {
  const path = await pickSavePath(t('library.activity.exportTitle'), 'kelvoranth.log', [
    { name: t('library.activity.exportFilter'), extensions: ['log', 'txt'] },
  ]);
  if (path) await store().run({ type: 'export_log', path, repo }, t('library.activity.exported'));
}
