import { Button } from '@/components/ui/button';
import { MachineText } from '@/components/ui/machine-text';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

const block = 'animate-pulse rounded-md bg-white/15';

/** Grey blocks in the hero's shapes while the library loads. */
export function HeroPlaceholder() {
  const t = useT();
  return (
    <div role="status" aria-label={t('library.loading')} className="flex flex-col gap-4">
      <div className="flex items-center gap-3">
        <span className={`${block} size-12`} />
        <span className={`${block} h-10 w-72`} />
      </div>
      <span className={`${block} h-4 w-[480px]`} />
      <span className={`${block} h-4 w-[360px]`} />
      <div className="flex gap-2">
        <span className={`${block} h-[54px] w-[220px]`} />
        <span className={`${block} size-[54px]`} />
      </div>
      <span className={`${block} h-4 w-48`} />
      <div className="flex gap-4">
        <span className={`${block} h-9 w-16`} />
        <span className={`${block} h-9 w-[52px]`} />
        <span className={`${block} h-9 w-14`} />
      </div>
      <span className={`${block} h-3.5 w-80`} />
    </div>
  );
}

/** The list did not arrive and nothing is selected: say where it comes from, and Try again. */
export function ListErrorPanel({ error, site }: { error: string | null; site: string }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  return (
    <div className="flex max-w-[560px] flex-col gap-4 text-white">
      <p className="text-caption tracking-[0.14em] text-white/60 uppercase">{t('library.listError.source', { site })}</p>
      <h2 className="text-[36px] leading-tight font-bold">{t('library.listError.title')}</h2>
      <p role="alert" className="flex items-start gap-2 text-body text-white/85">
        <span className="mt-1.5 size-2 shrink-0 rounded-full bg-bad" aria-hidden />
        {t('library.listError.body', { site })}
      </p>
      {!screenshot && error && (
        <p className="text-secondary text-white/60" data-testid="list-error-text">
          <MachineText text={error} />
        </p>
      )}
      <Button size="lg" className="w-fit" onClick={() => void run({ type: 'refresh_projects' })}>
        {t('common.retry')}
      </Button>
    </div>
  );
}
