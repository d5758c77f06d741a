import { Search } from 'lucide-react';
import { Fragment, useCallback, useMemo, useRef, type MouseEvent } from 'react';
import { Tooltip } from '@/components/ui/tooltip';
import { useLocale, useT, type MessageKey } from '@/i18n';
import { applySpecOverrides, rateProject } from '@/lib/compat';
import { openExternal } from '@/lib/bridge';
import { allRows, shownNames, useStore } from '@/lib/store';
import type { ProjectRow, View } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { FilterPopover } from './filter-popover';
import { useEdgeFade } from './edge-fade';
import { EdgeShades } from './edge-shades';
import { ListError, ListSkeleton } from './list-states';
import { ProjectRowItem } from './project-row';
import { sidebarCards } from './sidebar-cards';
import { filtersOf, groupRows, listQuery, rowClick } from './rows';
import { UpdateAllButton } from './update-all';
import { tabStopRepo, useListKeys } from './use-list-keys';

/** The sidebar's project list: search, filter, the five groups and their rows. */
export function ProjectList() {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const search = useStore((s) => s.search);
  const collapsed = useStore((s) => s.collapsed);
  const view = useStore((s) => s.view);
  const screenshot = useStore((s) => s.screenshot);
  const folded = collapsed && view !== 'settings';
  const listRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const keys = useListKeys(listRef, searchRef);
  const late = sidebarCards.use();
  useEdgeFade(listRef);
  const searching = !screenshot && !folded;
  const query = snap ? listQuery(filtersOf(snap, search, searching)) : '';
  const locale = useLocale();
  const groups = useMemo(
    () => (snap ? groupRows(snap, filtersOf(snap, search, searching), locale) : []),
    [snap, search, searching, locale],
  );

  const unfold = () => {
    useStore.getState().setCollapsed(false);
    requestAnimationFrame(() => searchRef.current?.focus());
  };

  let body;
  if (!snap || snap.list.status === 'loading') body = folded ? null : <ListSkeleton />;
  else if (snap.list.status === 'error' && !folded) {
    // The player's own projects do not come from the list: they stay reachable while it fails.
    body = (
      <>
        <ListError error={snap.list.error} />
        {groups.length > 0 && <Groups snap={snap} groups={groups} folded={folded} keys={keys} />}
      </>
    );
  }
  else if (groups.length === 0) body = folded || !late ? null : <late.ListEmpty query={search.trim()} cardFilter={snap.settings.gpu_filter} />;
  else body = <Groups snap={snap} groups={groups} folded={folded} keys={keys} />;

  return (
    <div className="flex h-full flex-col">
      <div className={cn('flex shrink-0 items-center gap-1.5 pb-2', folded ? 'justify-center' : 'px-3')}>
        {folded ? (
          <Tooltip label={t('shell.search')} side="right">
            <button type="button" aria-label={t('shell.search')} onClick={unfold} className="grid size-9 place-items-center rounded-md text-fg-2 hover:bg-fill-2">
              <Search size={16} aria-hidden />
            </button>
          </Tooltip>
        ) : (
          <>
            <label className="flex h-8 min-w-0 flex-1 items-center gap-2 rounded-md border border-line bg-fill-1 px-2">
              <Search size={14} className="shrink-0 text-fg-3" aria-hidden />
              <input
                ref={searchRef}
                type="search"
                value={search}
                aria-label={t('shell.search')}
                placeholder={t('shell.search')}
                onChange={(event) => useStore.getState().setSearch(event.target.value)}
                onKeyDown={keys.onSearchKey}
                className="min-w-0 flex-1 bg-transparent text-body text-fg placeholder:text-fg-4"
              />
            </label>
            <FilterPopover />
          </>
        )}
      </div>
      {snap && !query && !folded && <UpdateAllButton />}
      <div className="relative min-h-0 flex-1">
        <div ref={listRef} role="navigation" aria-label={t('shell.list.label')} className="h-full overflow-y-auto pb-2">
          {body}
        </div>
        <EdgeShades />
      </div>
    </div>
  );
}

interface GroupsProps {
  snap: View;
  groups: ReturnType<typeof groupRows>;
  folded: boolean;
  keys: ReturnType<typeof useListKeys>;
}

function Groups({ snap, groups, folded, keys }: GroupsProps) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const picked = useStore((s) => s.picked);
  const rows = useMemo(() => allRows(snap), [snap]);
  const profile = useMemo(
    () => applySpecOverrides(snap.system, snap.settings),
    [snap.system, snap.settings],
  );
  const site = snap.brand.site;
  const onClick = useCallback(
    (row: ProjectRow, event: MouseEvent) => {
      const store = useStore.getState();
      const click = rowClick(row, event.ctrlKey || event.metaKey, site);
      if (click.kind === 'pick') store.togglePick(row.repo);
      else if (click.kind === 'portal') void openExternal(click.url).catch(() => undefined);
      else {
        store.setView('library');
        void store.run({ type: 'select', repo: row.repo });
      }
    },
    [site],
  );
  const listed = groups.flatMap((group) => group.rows.map((row) => row.repo));
  const tabStop = tabStopRepo(listed, keys.lastFocused, snap.selected);
  const job = snap.job;
  return groups.map((group, index) => (
    <Fragment key={group.id}>
      {folded ? (
        index > 0 && <hr className="mx-auto my-2 w-6 border-line" />
      ) : (
        <h2 className="px-5 pt-3 pb-1 text-caption font-semibold tracking-[0.08em] text-fg-3 uppercase">
          {t(`shell.list.sections.${group.id}` as MessageKey)}
        </h2>
      )}
      <ul className={cn('space-y-0.5', folded ? 'px-2' : 'px-3')}>
        {group.rows.map((row) => {
          const names = shownNames(row, screenshot, rows);
          const rating = rateProject(row, profile);
          const concern = rating.level === 'concern' ? (rating.warning ?? t('shell.row.mayNotRun')) : null;
          return (
            <li key={row.repo}>
              <ProjectRowItem
                  row={row}
                  name={names.name}
                  owner={names.owner}
                  place={names.place}
                  job={row.build_job ?? (job?.repo === row.repo ? job : null)}
                  concern={concern}
                  selected={row.repo === snap.selected}
                  picked={picked.includes(row.repo)}
                  tabbable={row.repo === tabStop}
                  folded={folded}
                  onClick={onClick}
                  onKeyDown={keys.onKeyDown}
                  onFocus={keys.onFocus}
                />
            </li>
          );
        })}
      </ul>
    </Fragment>
  ));
}
