import { AlertTriangle, BadgeCheck, Check } from 'lucide-react';
import { memo, type KeyboardEvent, type MouseEvent } from 'react';
import { useEarlyContextMenu } from '@/components/ui/late-part';
import { ContextMenu } from '@/components/ui/menu';
import { Spinner } from '@/components/ui/spinner';
import { Tooltip } from '@/components/ui/tooltip';
import { useT } from '@/i18n';
import type { BuildJobView, ProjectRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { projectMenus } from '../hero/late-menus';
import { ProjectAvatar } from './project-avatar';
import { personalFpsText, rowSubtitle } from './row-subtitle';
import { isTakenDown } from './rows';

export interface RowProps {
  row: ProjectRow;
  name: string;
  owner: string | null;
  /** Where the project comes from, when another row has its name: shown under the name and in its tooltip. */
  place: string | null;
  /** The row's own build, or the main job when it is this row's. */
  job: BuildJobView | null;
  /** The compatibility warning when the row may not run well here. */
  concern: string | null;
  selected: boolean;
  picked: boolean;
  tabbable: boolean;
  folded: boolean;
  onClick(row: ProjectRow, event: MouseEvent): void;
  onKeyDown(row: ProjectRow, event: KeyboardEvent<HTMLButtonElement>): void;
  onFocus(row: ProjectRow): void;
}

const TONES = { accent: 'text-accent-fg', bad: 'text-bad', warn: 'text-warn', plain: 'text-fg-3' } as const;

/** One project in the list; memoised, so a snapshot that changes another row leaves it alone. */
export const ProjectRowItem = memo(function ProjectRowItem(props: RowProps) {
  const { row, name, owner, place, job, concern, selected, picked, tabbable, folded } = props;
  const t = useT();
  const running = job?.running === true;
  const subtitle = rowSubtitle(row, job);
  // Two rows of one name read apart by where each comes from, in place of their kind's line.
  const placeShown = place !== null && subtitle.tone === 'plain';
  const fullName = place !== null ? `${name} · ${place}` : name;
  const badge = running ? null : isTakenDown(row) ? 'down' : row.update ? 'update' : null;
  const menus = projectMenus.use();
  // A right-click before the menus' code has arrived opens the row's menu as it does.
  const early = useEarlyContextMenu(projectMenus, menus !== undefined);
  const button = (
    <button
      ref={early.ref}
      type="button"
      data-repo={row.repo}
      data-list-row=""
      tabIndex={tabbable ? 0 : -1}
      aria-current={selected ? 'true' : undefined}
      aria-label={folded ? fullName : undefined}
      onClick={(event) => props.onClick(row, event)}
      onKeyDown={(event) => props.onKeyDown(row, event)}
      onFocus={() => props.onFocus(row)}
      onContextMenu={menus ? undefined : early.onContextMenu}
      className={cn(
        // A size container: in the narrowest sidebar (a small window, 200 % zoom) the name gets the room.
        'group @container relative flex w-full items-center gap-2.5 rounded-md text-start',
        folded ? 'justify-center p-1.5' : 'px-2 py-1.5',
        selected ? 'bg-fill-3' : 'hover:bg-fill-2',
        picked && 'ring-1 ring-accent',
      )}
    >
      <span className="relative">
        <ProjectAvatar row={row} owner={owner} size={32} />
        {folded && running && <span className="absolute -end-0.5 -top-0.5 size-2 rounded-full bg-accent" />}
        {picked && (
          <span className="absolute -bottom-1 -end-1 grid size-4 place-items-center rounded-full bg-accent text-on-accent">
            <Check size={10} aria-hidden />
          </span>
        )}
      </span>
      {!folded && (
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-1">
            {/* The full name on hover when the row cuts it; the row's accessible name holds it whole. */}
            <span className="truncate text-body font-medium text-fg" title={fullName} data-row-name="">
              {name}
            </span>
            {row.verified && <BadgeCheck size={14} className="shrink-0 text-accent-fg" aria-label={t('shell.row.verified')} />}
            {concern && (
              <Tooltip label={concern}>
                <AlertTriangle size={13} className="shrink-0 text-warn" aria-label={concern} />
              </Tooltip>
            )}
          </span>
          <span className={cn('flex items-center gap-1 truncate text-caption', TONES[subtitle.tone])}>
            {subtitle.spinner && <Spinner size={11} />}
            {subtitle.tone === 'bad' && <AlertTriangle size={11} aria-hidden />}
            {placeShown ? (
              <span dir="ltr" className="truncate" data-row-place="">
                {place}
              </span>
            ) : (
              <span className="truncate">{subtitle.text}</span>
            )}
          </span>
        </span>
      )}
      {!folded && (
        <span className="flex shrink-0 items-center gap-1">
          {row.activity?.pending && !running && (
            <span className="size-1.5 rounded-full bg-accent" role="img" aria-label={row.activity.pending} />
          )}
          {row.personal_fps !== null && (
            <span className="rounded-sm bg-fill-2 px-1 text-caption text-fg-2 @max-[212px]:hidden" title={t('library.hero.personalFps')}>
              {personalFpsText(row.personal_fps)}
            </span>
          )}
          {badge === 'down' && <span className="text-caption font-bold text-bad">{t('shell.row.badgeDown')}</span>}
          {badge === 'update' && <span className="text-caption font-bold text-warn">{t('shell.row.badgeUpdate')}</span>}
        </span>
      )}
    </button>
  );
  const shown = folded ? (
    <Tooltip label={fullName} side="right">
      {button}
    </Tooltip>
  ) : (
    button
  );
  // The menu wraps the row inside the memo: its trigger hands the row fresh handlers on every render.
  return menus ? <ContextMenu menu={<menus.RowMenu row={row} />}>{shown}</ContextMenu> : shown;
});
