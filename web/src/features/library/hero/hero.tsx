import { BadgeCheck, MoreHorizontal } from 'lucide-react';
import type { MouseEventHandler } from 'react';
import { useEarlyPress } from '@/components/ui/late-part';
import { MachineText } from '@/components/ui/machine-text';
import { Dropdown, DropdownContent, DropdownTrigger } from '@/components/ui/menu';
import { Tooltip } from '@/components/ui/tooltip';
import { useT } from '@/i18n';
import { pickFolder } from '@/lib/bridge';
import { maskUserPath } from '@/lib/compat';
import { useScreenshotNames, useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import type { ProjectRow, View } from '@/lib/types/view';
import { ProjectAvatar } from '../list/project-avatar';
import { ActionButton } from './action-button';
import { firstSentence } from './first-sentence';
import { buildName, heroStats } from './hero-facts';
import { projectMenus } from './late-menus';
import { openDialog } from './operations';

const SCREENSHOT_FOLDER = 'C:\\Games\\Kelvoranth';

interface Props {
  row: ProjectRow;
  snap: View;
  onViewLog(): void;
  /** Fades the parts that go first as the page scrolls. */
  fastFade: number;
}

/** The selected project's hero: identity, the big button, statistics, folder line and "More". */
export function Hero({ row, snap, onViewLog, fastFade }: Props) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const names = useScreenshotNames()(row);
  const sentence = screenshot ? null : firstSentence(row.summary);
  const stats = heroStats(row);
  const menus = projectMenus.use();
  const early = useEarlyPress(projectMenus, menus !== undefined);
  const more = (onClick?: MouseEventHandler) => (
    <button
      type="button"
      onClick={onClick}
      aria-label={t('library.hero.more')}
      data-over-art=""
      className="grid size-[54px] place-items-center rounded-lg bg-white/15 text-white backdrop-blur hover:bg-white/25"
    >
      <MoreHorizontal size={20} aria-hidden />
    </button>
  );
  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center gap-3">
        <ProjectAvatar row={row} owner={names.owner} size={48} overArt />
        <h2 className="text-[40px] leading-tight font-bold text-white drop-shadow">{names.name}</h2>
        {row.verified && (
          <Tooltip label={t('library.hero.verifiedBy')}>
            <BadgeCheck size={22} className="text-accent-art" aria-label={t('library.hero.verified')} role="img" />
          </Tooltip>
        )}
      </div>
      {sentence && (
        <p className="max-w-[560px] text-lead text-white/85" style={{ opacity: fastFade }}>
          {/* The project's own words, in its own language: in a right-to-left page an English
              sentence still ends with its full stop. */}
          <MachineText text={sentence} />
        </p>
      )}
      <ActionButton
        row={row}
        snap={snap}
        onViewLog={onViewLog}
        beside={
          menus ? (
            <Dropdown modal={false} defaultOpen={early.pressed}>
              <DropdownTrigger asChild>{more()}</DropdownTrigger>
              <DropdownContent align="start">
                <menus.ProjectMenuItems row={row} place="hero" />
              </DropdownContent>
            </Dropdown>
          ) : (
            more(early.press)
          )
        }
      />
      {stats.length > 0 && (
        // A list holds only its terms and values: the rule between two stats is drawn by the second.
        <dl className="flex flex-wrap items-center gap-8 text-white">
          {stats.map((stat, index) => (
            <div
              key={stat.id}
              title={stat.tip}
              className={cn(
                'relative',
                index > 0 && 'before:absolute before:-start-4 before:top-1/2 before:h-7 before:w-px before:-translate-y-1/2 before:bg-white/25',
              )}
            >
              <dt className="text-caption tracking-wide text-white/60 uppercase">{stat.label}</dt>
              <dd className="text-body font-semibold">{stat.value}</dd>
            </div>
          ))}
        </dl>
      )}
      <FolderLine row={row} snap={snap} screenshot={screenshot} fade={fastFade} />
    </div>
  );
}

function FolderLine({ row, snap, screenshot, fade }: { row: ProjectRow; snap: View; screenshot: boolean; fade: number }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const path = screenshot ? SCREENSHOT_FOLDER : maskUserPath(snap.settings.workspace);
  const build = buildName(row);
  const jobRunning = snap.job?.running === true;
  const change = async () => {
    const chosen = await pickFolder(t('library.downloads.pickTitle'));
    if (chosen) void run({ type: 'choose_install_dir', path: chosen });
  };
  const linkClass = 'underline underline-offset-2 hover:text-white disabled:no-underline disabled:opacity-50';
  return (
    <p className="flex flex-wrap items-center gap-1.5 text-secondary text-white/70" style={{ opacity: fade }}>
      {build && <span>{build} ·</span>}
      <span>{t('library.downloads.to')}</span>
      <span className="max-w-[150px] truncate" title={path} aria-label={t('library.downloads.folder', { path })}>
        {path}
      </span>
      <button type="button" className={linkClass} disabled={jobRunning} title={jobRunning ? t('library.downloads.wait') : undefined} onClick={() => void change()}>
        {t('library.downloads.change')}
      </button>
      <span aria-hidden>·</span>
      <button type="button" className={linkClass} onClick={() => openDialog({ kind: 'import' })}>
        {t('library.downloads.have')}
      </button>
    </p>
  );
}
