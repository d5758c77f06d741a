import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { copyText, openExternal } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import { copyThen } from './log-operations';

/** The back end's answer to `report`: the text for the clipboard and the new-issue links it filled in. */
export interface ProblemReport {
  title: string;
  text: string;
  /** A new issue on the launcher's own repository; empty when no link could be made. */
  launcher_url: string;
  /** A new issue on the project's repository; null unless the project is an owner/name repository. */
  build_url: string | null;
}

export type ReportTarget = 'launcher' | 'build';

/** An owner/name repository on the code host, which can take an issue of its own. */
export function hasOwnIssues(repo: string): boolean {
  return repo.split('/').length === 2 && !repo.includes('://');
}

/** Asks the back end for the report; a refusal is the store's error toast and gives nothing. */
export function makeReport(repo: string): Promise<ProblemReport | undefined> {
  return useStore.getState().run<ProblemReport>({ type: 'report', repo });
}

/**
 * Puts the whole report on the clipboard and opens the prefilled new issue. The issue
 * holds only the end of the log, so the player is told the rest is on the clipboard, but
 * only when it is and the issue did open.
 */
export async function openReport(report: ProblemReport | undefined, target: ReportTarget): Promise<void> {
  const link = target === 'launcher' ? report?.launcher_url : report?.build_url;
  if (!report || !link) return;
  const copied = await copyText(report.text).then(
    () => true,
    () => false,
  );
  try {
    await openExternal(link);
  } catch (error) {
    toast.error(error instanceof Error ? error.message : String(error));
    return;
  }
  if (copied) toast.success(t('library.report.opened'));
}

export async function copyReport(report: ProblemReport | undefined): Promise<void> {
  if (report) await copyThen(report.text, t('library.report.copied'));
}
