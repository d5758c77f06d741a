import { SlidersHorizontal } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { Button } from '@/components/ui/button';
import { useEarlyPress } from '@/components/ui/late-part';
import { overlays } from '@/components/ui/overlays';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { filterCount } from './rows';

const FilterFields = lazy(() => import('./filter-fields').then((module) => ({ default: module.FilterFields })));
/** The filter button with its popover: taken-down switch, sort, tier, cards and the PC-spec fields. */
export function FilterPopover() {
  const t = useT();
  const settings = useStore((s) => s.snap?.settings);
  const [advanced, setAdvanced] = useState(false);
  const parts = overlays.use();
  const early = useEarlyPress(overlays, parts !== undefined);
  if (!settings) return <span className="size-8 animate-pulse rounded-md bg-fill-3" aria-hidden />;
  const count = filterCount(settings);
  const label = count > 0 ? t('shell.filter.buttonOn', { count }) : t('shell.filter.button');
  const button = (
    <Button variant="ghost" size="icon-sm" aria-label={label} title={label} className="relative" onClick={parts ? undefined : early.press}>
      <SlidersHorizontal size={16} aria-hidden />
      {count > 0 && <span className="absolute end-1 top-1 size-1.5 rounded-full bg-accent" />}
    </Button>
  );
  // Until the popover's code arrives, just after the first frame, the button stands alone; a
  // press on it opens the popover as the code arrives.
  if (!parts) return button;
  const Popover = parts.RadixPopover;
  return (
    <Popover.Root defaultOpen={early.pressed}>
      <Popover.Trigger asChild>{button}</Popover.Trigger>
      <Popover.Portal>
        <Popover.Content align="start" sideOffset={6} className="glass z-50 w-72 space-y-3 rounded-lg p-3 text-secondary shadow-xl">
          <Suspense fallback={null}>
            <FilterFields settings={settings} advanced={advanced} setAdvanced={setAdvanced} count={count} />
          </Suspense>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
