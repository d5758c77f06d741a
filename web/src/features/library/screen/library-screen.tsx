import { ChevronDown } from 'lucide-react';
import { lazy, Suspense, useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { LiquidLogo } from '@/components/backgrounds';
import { Tooltip } from '@/components/ui/tooltip';
import { loadWords, useT } from '@/i18n';
import { openExternal } from '@/lib/bridge';
import { useSelectedProject, useStore } from '@/lib/store';
import type { ProjectRow, View } from '@/lib/types/view';
import { useAutoplay } from '../hero/autoplay';
import { Hero } from '../hero/hero';
import { projectMenus } from '../hero/late-menus';
import { COMMUNITY_INVITE } from './page-settings';
import { HeroBackdrop } from './hero-backdrop';
import { HeroPlaceholder, ListErrorPanel } from './screen-states';
import { heroScale, scrollValues, snapTarget } from './scroll';
import { detailsPanel } from './late-details';

// Opened from the hero's button only when a project's update needs a warning.
const UpdateDialog = lazy(() =>
  Promise.all([import('../hero/update-dialog'), loadWords('late')]).then(([module]) => ({ default: module.UpdateDialog })),
);

const SNAP_DELAY_MS = 140;
const PANEL_OFFSET = 80;
const HINT_RANGE = 160;

/** The library screen: the picked project's hero over its picture, and the details panel below. */
export function LibraryScreen() {
  const snap = useStore((s) => s.snap);
  const row = useSelectedProject();
  const run = useStore((s) => s.run);
  const updateAsked = useStore((s) => s.dialog?.kind === 'update');
  useAutoplay();
  // Asked for with the first frame, beside the menus' own code, not only once a hero or a row
  // is drawn: a menu then opens as soon as the menus can.
  projectMenus.use();
  const pick = snap ? defaultPick(snap) : null;
  useEffect(() => {
    if (pick) void run({ type: 'select', repo: pick });
  }, [pick, run]);
  return (
    <>
      <Frame snap={snap} row={snap ? row : null} />
      {updateAsked && (
        <Suspense fallback={null}>
          <UpdateDialog />
        </Suspense>
      )}
    </>
  );
}

function defaultPick(snap: View): string | null {
  if (snap.selected !== null && [...snap.custom, ...snap.list.items].some((r) => r.repo === snap.selected)) return null;
  if (snap.list.status === 'loading') return null;
  const rows = [...snap.custom, ...snap.list.items];
  return (rows.find((r) => r.installed) ?? snap.list.items[0] ?? rows[0])?.repo ?? null;
}

function Frame({ snap, row }: { snap: View | null; row: ProjectRow | null }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const scroller = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLElement>(null);
  const [scroll, setScroll] = useState({ top: 0, height: 860, width: 1320 });
  const [hint, setHint] = useState(false);
  const [stirred, setStirred] = useState(false);
  const lastTop = useRef(0);
  const settle = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const measure = useCallback(() => {
    const element = scroller.current;
    if (element) setScroll({ top: element.scrollTop, height: element.clientHeight, width: element.clientWidth });
  }, []);
  // Measured before the screen is first painted: the hero's scale and height follow the window,
  // and drawn once at the guess above they would shrink a frame later, moving the big button
  // from under a pointer already on its way to it.
  useLayoutEffect(() => {
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [measure]);

  // A scroll the page makes itself: to the details panel, or back to the hero. The settle snap
  // keeps out of it until it arrives or the player takes over: when a frame is slow, the pause
  // between two of its steps outlasts the snap's delay, and the snap would send it elsewhere.
  const goal = useRef<'panel' | 'top' | null>(null);
  const takeOver = () => (goal.current = null);

  const onScroll = () => {
    const element = scroller.current;
    if (!element) return;
    const goingDown = element.scrollTop >= lastTop.current;
    lastTop.current = element.scrollTop;
    measure();
    clearTimeout(settle.current);
    if (goal.current === 'panel') {
      const end = Math.min(panel.current?.offsetTop ?? 0, element.scrollHeight - element.clientHeight);
      if (element.scrollTop >= end - 1) goal.current = null;
      return;
    }
    if (goal.current === 'top') {
      if (element.scrollTop <= 1) goal.current = null;
      return;
    }
    settle.current = setTimeout(() => {
      const panelTop = (panel.current?.offsetTop ?? 0) - PANEL_OFFSET;
      const target = snapTarget(element.scrollTop, panelTop, goingDown);
      const smooth = !window.matchMedia('(prefers-reduced-motion: reduce)').matches;
      if (target !== null) element.scrollTo({ top: target, behavior: smooth ? 'smooth' : 'auto' });
    }, SNAP_DELAY_MS);
  };
  useEffect(() => () => clearTimeout(settle.current), []);

  const showDetails = useCallback(() => {
    if (!panel.current) return;
    goal.current = 'panel';
    panel.current.scrollIntoView({ behavior: 'smooth', block: 'start' });
  }, []);
  const revealDetails = useStore((s) => s.revealDetails);
  const hasPanel = row !== null && snap !== null;
  const details = detailsPanel.use();
  useEffect(() => {
    if (!revealDetails || !hasPanel) return;
    showDetails();
    useStore.getState().detailsRevealed();
  }, [revealDetails, hasPanel, showDetails]);
  // The hero fades and shrinks as the details scroll over it, but it stays in the Tab order both
  // ways: a control of it taking the focus brings it back whole, so the focus is never on
  // something faded out of sight.
  const bringHeroBack = () => {
    const element = scroller.current;
    if (!element || element.scrollTop <= 1) return;
    clearTimeout(settle.current);
    goal.current = 'top';
    const smooth = !window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    // After the engine's own scroll to the focused element, which would cut a smooth scroll short.
    requestAnimationFrame(() => element.scrollTo({ top: 0, behavior: smooth ? 'smooth' : 'auto' }));
  };
  // The other way: the focus entering the details before the page has scrolled to them (Tab
  // from the hero onto the tabs) sets the page where the settle snap rests it on the details,
  // under the page names, so the snap cannot send it back to the hero with the focus out of sight.
  const bringDetailsIn = () => {
    const element = scroller.current;
    const top = panel.current?.offsetTop;
    if (!element || top === undefined) return;
    const rest = Math.min(top - PANEL_OFFSET, element.scrollHeight - element.clientHeight);
    if (element.scrollTop >= rest - 1) return;
    clearTimeout(settle.current);
    goal.current = null;
    element.scrollTo({ top: rest, behavior: 'auto' });
  };
  const viewLog = () => useStore.getState().showActivity();
  const { cover, squeeze } = scrollValues(scroll.top, scroll.height);
  const fade = Math.max(0, 1 - 1.6 * squeeze);
  const fastFade = Math.max(0, 1 - 2.2 * squeeze);
  const playing = snap?.job?.running === true && snap.job.stage_kind === 'playing';
  const pictures = snap && !screenshot ? snap.backgrounds : [];
  const busy = snap !== null && (snap.job?.running === true || snap.active_builds > 0);

  let content;
  if (row && snap) content = <Hero row={row} snap={snap} onViewLog={viewLog} fastFade={fastFade} />;
  else if (snap?.list.status === 'error') content = <ListErrorPanel error={snap.list.error} site={snap.brand.site_label} />;
  else content = <HeroPlaceholder />;

  return (
    <div data-testid="library-screen" className="absolute inset-0 overflow-hidden">
      <HeroBackdrop pictures={pictures} seed={row?.repo ?? 'library'} still={playing} cover={cover} />
      <div
      ref={scroller}
      onScroll={onScroll}
      className="absolute inset-0 overflow-y-auto"
      onPointerMove={(event) => {
        const bottom = Math.max(620, scroll.height) - scroll.top;
        setHint(Math.abs(bottom - event.clientY) <= HINT_RANGE && scroll.top === 0);
      }}
      onPointerLeave={() => setHint(false)}
      onWheel={takeOver}
      onPointerDown={takeOver}
      onKeyDown={takeOver}
    >
      <div
        data-testid="top-band"
        // Dark in every look: the page names and window buttons above it are white over the picture.
        // Its token is denser in the light look, where it comes to lie over the light page. Laid on
        // the raised colour, it hides what scrolls under it: the window buttons' glyphs stay clear.
        className="pointer-events-none sticky top-0 z-10 h-20 bg-raised bg-[linear-gradient(var(--color-band),var(--color-band))] transition-opacity"
        style={{ opacity: scroll.top > 24 ? 1 : 0, marginBottom: -80 }}
        aria-hidden
      />
      <section
        className="relative flex flex-col justify-end px-14 pb-16"
        style={{ minHeight: Math.max(620, scroll.height) }}
        onFocus={bringHeroBack}
      >
        <div
          className="origin-bottom-left"
          style={{
            opacity: fade,
            transform: `scale(${heroScale(scroll.width, scroll.height) * (1 - 0.25 * squeeze)})`,
            pointerEvents: squeeze > 0.45 ? 'none' : undefined,
          }}
        >
          <img src="/logo.svg" alt={t('library.hero.logo')} width={100} height={76} className="mb-4 object-contain" style={{ opacity: fastFade }} />
          {content}
        </div>
        <Tooltip label={t('library.hero.communityHint')}>
          <button
            type="button"
            aria-label={t('library.hero.community')}
            onClick={() => void openExternal(COMMUNITY_INVITE).catch(() => undefined)}
            onPointerEnter={() => setStirred(true)}
            onPointerLeave={() => setStirred(false)}
            onFocus={() => setStirred(true)}
            onBlur={() => setStirred(false)}
            className="group absolute end-10 bottom-14 size-16 animate-grow-in rounded-full"
            style={{ opacity: fastFade }}
          >
            <LiquidLogo size={64} speed={2.4} stirred={stirred} />
          </button>
        </Tooltip>
        {hint && row && (
          <button type="button" tabIndex={-1} onClick={showDetails} className="absolute bottom-3 left-1/2 flex -translate-x-1/2 flex-col items-center text-caption text-white/80">
            {t('library.hero.details')}
            <ChevronDown size={16} className="animate-bounce" aria-hidden />
          </button>
        )}
      </section>
      {row && snap && (
        <section ref={panel} className="relative min-h-dvh bg-page px-14 pt-6 pb-20" onFocus={bringDetailsIn}>
          {details && <details.DetailsPanel row={row} screenshot={screenshot} busy={busy} />}
        </section>
      )}
      </div>
    </div>
  );
}
