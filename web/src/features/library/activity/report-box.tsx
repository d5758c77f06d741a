import { useState } from 'react';
import { useT } from '@/i18n';
import { Button } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { type ProblemReport, copyReport, hasOwnIssues, makeReport, openReport } from './report-operations';

/** After a failed job: report it to the launcher's code host, to the project's, or copy the report. */
export function ReportBox({ row }: { row: ProjectRow }) {
  const t = useT();
  const product = useStore((s) => s.snap?.brand.name ?? '');
  const [making, setMaking] = useState(false);

  // Every button makes a fresh report, so it holds the log as it is now.
  const withReport = (then: (report: ProblemReport | undefined) => Promise<void>) => async () => {
    setMaking(true);
    try {
      await then(await makeReport(row.repo));
    } finally {
      setMaking(false);
    }
  };

  return (
    <div data-testid="report-box" className="flex flex-col gap-3 rounded-lg border border-bad/40 bg-bad/10 px-4 py-3">
      <p className="text-secondary text-fg-2">{t('library.report.text')}</p>
      <div className="flex flex-wrap gap-2">
        <Button size="sm" variant="primary" busy={making} onClick={withReport((report) => openReport(report, 'launcher'))}>
          {t('library.report.to', { name: product })}
        </Button>
        {hasOwnIssues(row.repo) && (
          <Button size="sm" busy={making} onClick={withReport((report) => openReport(report, 'build'))}>
            {t('library.report.to', { name: row.name })}
          </Button>
        )}
        <Button size="sm" busy={making} onClick={withReport(copyReport)}>
          {t('library.report.copy')}
        </Button>
      </div>
    </div>
  );
}
