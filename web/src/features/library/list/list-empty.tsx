import { Button } from '@/components/ui/button';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

/** The list has no row to show: for the search, or for the card filter. */
export function ListEmpty({ query, cardFilter }: { query: string; cardFilter: number }) {
  const t = useT();
  const setSearch = useStore((s) => s.setSearch);
  const run = useStore((s) => s.run);
  return (
    <div className="px-5 py-3 text-secondary text-fg-3">
      {query ? (
        <>
          <p>{t('shell.list.noMatch', { query })}</p>
          <Button size="sm" variant="ghost" className="mt-1" onClick={() => setSearch('')}>
            {t('shell.list.clearSearch')}
          </Button>
        </>
      ) : (
        <>
          <p>{t('shell.list.noneForCard')}</p>
          {cardFilter !== 0 && (
            <Button size="sm" variant="ghost" className="mt-1" onClick={() => void run({ type: 'set_gpu_filter', value: 0 })}>
              {t('shell.list.showAllCards')}
            </Button>
          )}
        </>
      )}
    </div>
  );
}
