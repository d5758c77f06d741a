import { CloudOff, PackageOpen } from 'lucide-react';
import { useT } from '@/i18n';
import { Button } from '@/components/ui';
import { openExternal } from '@/lib/bridge';
import type { ModCatalog } from '@/lib/types/view';
import { isWebLink, isYourRuntime, runtimesYoursFirst } from './catalog-logic';
import { RuntimeChip } from './runtime-chip';

export function LoadingCards() {
  const t = useT();
  return (
    <div
      role="status"
      aria-busy="true"
      aria-label={t('library.mods.loading')}
      className="grid grid-cols-[repeat(auto-fill,minmax(300px,1fr))] gap-4"
    >
      {[0, 1, 2].map((index) => (
        <div key={index} className="h-44 animate-pulse rounded-lg border border-line bg-fill-2" />
      ))}
    </div>
  );
}

export function OfflineState({ onRetry }: { onRetry: () => void }) {
  const t = useT();
  return (
    <div className="flex flex-col items-center gap-3 py-16 text-center">
      <CloudOff aria-hidden size={36} className="text-fg-3" />
      <h2 className="font-display text-lead font-semibold text-fg">{t('library.mods.offline.title')}</h2>
      <p role="alert" className="text-secondary text-fg-2">
        {t('library.mods.offline.body')}
      </p>
      <Button variant="secondary" onClick={onRetry}>
        {t('common.retry')}
      </Button>
    </div>
  );
}

export function NewerState() {
  const t = useT();
  return (
    <div className="flex flex-col items-center gap-2 py-16 text-center">
      <PackageOpen aria-hidden size={36} className="text-fg-3" />
      <h2 className="font-display text-lead font-semibold text-fg">{t('library.mods.newer.title')}</h2>
      <p className="text-secondary text-fg-2">{t('library.mods.newer.body')}</p>
    </div>
  );
}

export function ContributeButton({ link }: { link: string }) {
  const t = useT();
  if (!isWebLink(link)) return null;
  return (
    <Button variant="secondary" className="self-center" onClick={() => void openExternal(link)}>
      {t('library.mods.contribute')}
    </Button>
  );
}

/** Three cards fanned out: the catalogue, waiting for its first mods. */
function StackedCards() {
  return (
    <svg aria-hidden viewBox="0 0 96 72" className="h-18 w-24 text-fg-4">
      <rect x="22" y="6" width="52" height="38" rx="6" className="fill-fill-2 stroke-current" strokeWidth="1.5" transform="rotate(-8 48 25)" />
      <rect x="22" y="14" width="52" height="38" rx="6" className="fill-fill-3 stroke-current" strokeWidth="1.5" transform="rotate(6 48 33)" />
      <rect x="22" y="24" width="52" height="38" rx="6" className="fill-raised stroke-current" strokeWidth="1.5" />
      <rect x="30" y="32" width="20" height="4" rx="2" className="fill-current" />
      <rect x="30" y="41" width="34" height="3" rx="1.5" className="fill-current opacity-60" />
    </svg>
  );
}

export function EmptyState({ catalog, repos }: { catalog: ModCatalog; repos: ReadonlySet<string> }) {
  const t = useT();
  const families = runtimesYoursFirst(catalog.runtimes, repos);
  return (
    <div className="flex flex-col items-center gap-3 py-12 text-center">
      <StackedCards />
      <h2 className="font-display text-lead font-semibold text-fg">{t('library.mods.empty.title')}</h2>
      <p className="max-w-md text-secondary text-fg-2">{t('library.mods.empty.body')}</p>
      {families.length > 0 && (
        <div className="flex flex-col items-center gap-2 pt-2">
          <span className="text-caption text-fg-3">{t('library.mods.empty.worksWith')}</span>
          <ul className="flex flex-wrap justify-center gap-1.5" data-testid="empty-runtimes">
            {families.map((runtime) => (
              <RuntimeChip key={runtime.id} runtime={runtime} yours={isYourRuntime(runtime, repos)} />
            ))}
          </ul>
        </div>
      )}
      <ContributeButton link={catalog.contribute} />
    </div>
  );
}
