import { RefreshCw, TriangleAlert } from 'lucide-react';
import { useMemo } from 'react';
import { useLocale, useT } from '@/i18n';
import { Button, Spinner, Tooltip } from '@/components/ui';
import { allRows, useStore } from '@/lib/store';
import type { ModCatalog } from '@/lib/types/view';
import { catalogDate, yourRepos } from './catalog-logic';
import { ContributeButton, EmptyState, LoadingCards, NewerState, OfflineState } from './catalog-states';
import { ModCard } from './mod-card';
import { useCatalog } from './use-catalog';

function CatalogBody({ catalog, onRefresh }: { catalog: ModCatalog | null; onRefresh: () => void }) {
  const t = useT();
  const locale = useLocale();
  const snap = useStore((s) => s.snap);
  const repos = useMemo(() => yourRepos(allRows(snap)), [snap]);
  if (!catalog || catalog.status === 'loading') return <LoadingCards />;
  if (catalog.status === 'offline') return <OfflineState onRetry={onRefresh} />;
  if (catalog.status === 'newer') return <NewerState />;
  if (catalog.mods.length === 0) return <EmptyState catalog={catalog} repos={repos} />;
  return (
    <div className="flex flex-col gap-4">
      {catalog.failed && catalog.generated && (
        <p role="status" className="flex items-center gap-2 rounded-md border border-warn/40 bg-warn/10 px-3 py-2 text-secondary text-warn">
          <TriangleAlert aria-hidden size={15} className="shrink-0" />
          {t('library.mods.stale', { date: catalogDate(catalog.generated, locale) })}
        </p>
      )}
      <div className="grid grid-cols-[repeat(auto-fill,minmax(300px,1fr))] gap-4">
        {catalog.mods.map((entry) => (
          <ModCard key={entry.id} entry={entry} catalog={catalog} repos={repos} />
        ))}
      </div>
      <ContributeButton link={catalog.contribute} />
    </div>
  );
}

/** The community mod catalogue as cards; mods are added and switched in Settings. */
export function ModsScreen() {
  const t = useT();
  const { catalog, refresh } = useCatalog();
  const fetching = catalog?.fetching ?? false;
  return (
    <div className="h-full overflow-y-auto">
      <div className="drag h-6" />
      <section className="mx-12 flex flex-col gap-6 pb-16">
        <header className="flex items-start gap-4">
          <div className="flex min-w-0 flex-1 flex-col gap-2">
            <h2 className="font-display text-title font-semibold text-fg">{t('library.mods.title')}</h2>
            <p className="text-body text-fg-3">{t('library.mods.description')}</p>
          </div>
          <Tooltip label={t('library.mods.refresh')}>
            <Button variant="ghost" size="icon" aria-label={t('library.mods.refresh')} busy={fetching} onClick={refresh}>
              {fetching ? <Spinner size={16} /> : <RefreshCw aria-hidden size={16} />}
            </Button>
          </Tooltip>
        </header>
        <CatalogBody catalog={catalog} onRefresh={refresh} />
      </section>
    </div>
  );
}
