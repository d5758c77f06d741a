import { Button } from '@/components/ui/button';
import { MachineText } from '@/components/ui/machine-text';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

export function ListSkeleton() {
  return (
    <div className="space-y-1 px-3" aria-hidden>
      {Array.from({ length: 7 }, (_, index) => (
        <div key={index} className="flex items-center gap-2.5 px-2 py-1.5">
          <span className="size-8 animate-pulse rounded-md bg-fill-3" />
          <span className="flex-1 space-y-1.5">
            <span className="block h-3 w-3/4 animate-pulse rounded-sm bg-fill-3" />
            <span className="block h-2.5 w-1/2 animate-pulse rounded-sm bg-fill-2" />
          </span>
        </div>
      ))}
    </div>
  );
}

export function ListError({ error }: { error: string | null }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  return (
    <div className="mx-3 rounded-md border border-line bg-raised p-3 text-secondary" role="alert">
      <p className="text-fg-2">{screenshot || !error ? t('shell.list.loadFailed') : <MachineText text={error} />}</p>
      <Button size="sm" variant="secondary" className="mt-2" onClick={() => void run({ type: 'refresh_projects' })}>
        {t('common.retry')}
      </Button>
    </div>
  );
}
