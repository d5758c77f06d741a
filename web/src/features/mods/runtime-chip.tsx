import { Check } from 'lucide-react';
import { useT } from '@/i18n';
import { Tooltip } from '@/components/ui';
import type { CatalogRuntime } from '@/lib/types/view';

/** A runtime family; the player's own in the accent colour with a check mark. */
/** `mod` names the card it stands on, where several cards show the same family. */
export function RuntimeChip({ runtime, yours, mod }: { runtime: CatalogRuntime; yours: boolean; mod?: string }) {
  const t = useT();
  const base = 'inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-caption';
  if (!yours) return <li className={`${base} border-line bg-fill-2 text-fg-2`}>{runtime.name}</li>;
  return (
    <li className="list-none">
      <Tooltip label={t('library.mods.card.yourBuild')}>
        <button
          type="button"
          data-yours=""
          aria-label={t('common.forItem', { action: runtime.name, item: mod ?? t('library.mods.card.yourBuild') })}
          className={`${base} cursor-default border-accent/40 bg-accent-soft text-accent-fg`}
        >
          <Check aria-hidden size={12} />
          {runtime.name}
        </button>
      </Tooltip>
    </li>
  );
}
