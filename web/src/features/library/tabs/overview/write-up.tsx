import { Check, Dot } from 'lucide-react';
import { useT } from '@/i18n';
import { Button, MachineText } from '@/components/ui';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { useProjectBusy, useRun } from '../use-tab-state';
import { aboutText } from './about-text';

export function About({ row }: { row: ProjectRow }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const about = aboutText(row, screenshot);
  return (
    <section className="flex flex-col gap-2">
      <h3 className="font-semibold text-body text-fg">{t('library.overview.about')}</h3>
      {/* The paragraph keeps the page's side; an author's text keeps its own direction inside it. */}
      <p data-selectable="" className="text-body whitespace-pre-line text-fg-2 select-text">
        {'key' in about ? t(about.key) : <MachineText text={about.text} />}
      </p>
    </section>
  );
}

export function WorksAndIssues({ row }: { row: ProjectRow }) {
  const t = useT();
  return (
    <>
      {row.highlights.length > 0 && (
        <section className="flex flex-col gap-2">
          <h3 className="font-semibold text-body text-fg">{t('library.overview.works')}</h3>
          <ul className="flex flex-col gap-1.5">
            {row.highlights.map((text) => (
              <li key={text} className="flex items-start gap-2 text-secondary text-fg-2">
                <Check aria-hidden size={14} className="mt-0.5 shrink-0 text-ok" />
                <span dir="auto">{text}</span>
              </li>
            ))}
          </ul>
        </section>
      )}
      {row.blockers.length > 0 && (
        <section className="flex flex-col gap-2">
          <h3 className="font-semibold text-body text-fg">{t('library.overview.issues')}</h3>
          <ul className="flex flex-col gap-1.5">
            {row.blockers.map((text) => (
              <li key={text} className="flex items-start gap-1 text-secondary text-fg-2">
                <Dot aria-hidden size={18} className="shrink-0 text-fg-3" />
                <span dir="auto">{text}</span>
              </li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

export function AdviceList({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const busy = useProjectBusy(row);
  return (
    <section className="flex flex-col gap-2">
      <h3 className="font-semibold text-body text-fg">{t('library.advice.title')}</h3>
      <ul className="flex flex-col gap-2">
        {row.advice.map((advice) => (
          <li key={advice.id} className="flex items-start gap-3 rounded-lg border border-line bg-fill-1 p-3">
            <div className="flex min-w-0 flex-1 flex-col gap-1">
              <p className="text-secondary font-medium text-fg">
                <span dir="auto">{advice.summary}</span>
              </p>
              <p className="text-caption text-fg-3">
                {t(advice.recommended ? 'library.advice.recommended' : 'library.advice.possible')}
                {' · '}
                <code dir="ltr" className="font-mono text-fg-2">
                  {advice.switch}
                </code>
              </p>
              <p className="text-caption text-fg-3">{t('library.advice.source', { source: advice.source })}</p>
            </div>
            <Button
              variant="secondary"
              size="sm"
              disabled={busy}
              onClick={() => void run({ type: 'apply_advice', repo: row.repo, id: advice.id })}
            >
              {t('library.advice.apply')}
            </Button>
          </li>
        ))}
      </ul>
    </section>
  );
}
