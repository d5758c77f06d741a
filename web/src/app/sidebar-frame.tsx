import { lazy, Suspense, type ReactNode } from 'react';
import { loadWords } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import { BrandLogo, BrandMark } from './brand-mark';
import { lateFrame } from './late-frame';

// The settings navigation comes with the settings screen's words, the first time it is shown.
const SettingsNav = lazy(() =>
  Promise.all([import('@/features/settings/screen/settings-nav'), loadWords('settings')]).then(([module]) => ({
    default: module.SettingsNav,
  })),
);

interface Props {
  update: () => void;
  /** The project list or the settings navigation, between the brand mark and the foot. */
  children?: ReactNode;
}

/** The sidebar's frame: the brand mark in its drag band at the top, the update card at its foot. */
export function SidebarFrame({ update, children }: Props) {
  const collapsed = useStore((s) => s.collapsed);
  const view = useStore((s) => s.view);
  const name = useStore((s) => s.snap?.brand.name) ?? '';
  const updater = useStore((s) => s.snap?.updater);
  const settings = view === 'settings';
  const folded = collapsed && !settings;
  const late = lateFrame.use();
  return (
    // The divider is on the physical right: the main area stays there in every language.
    <aside
      data-testid="sidebar"
      className={cn(
        'flex h-full shrink-0 flex-col border-r border-line bg-sidebar transition-[width] duration-250',
        folded ? 'w-16' : 'w-[clamp(232px,22vw,272px)]',
      )}
    >
      <header className={cn('drag flex h-[76px] shrink-0 items-center', folded ? 'justify-center' : 'px-5')}>
        {name && (folded ? <BrandLogo name={name} /> : <BrandMark name={name} />)}
      </header>
      <div className="relative min-h-0 flex-1">
        {/* The list stays as it is underneath the settings navigation, only faded out and inert. */}
        <div
          className={cn('h-full transition-opacity duration-200', settings && 'pointer-events-none opacity-0')}
          inert={settings}
        >
          {children}
        </div>
        {settings && (
          <div className="absolute inset-0 animate-[fade-in_200ms_ease-out_75ms_both]">
            <Suspense fallback={null}>
              <SettingsNav />
            </Suspense>
          </div>
        )}
      </div>
      <footer className="shrink-0 pb-3">{!folded && late && <late.UpdateBanner updater={updater} update={update} />}</footer>
    </aside>
  );
}
