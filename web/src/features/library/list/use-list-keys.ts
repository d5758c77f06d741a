import { useCallback, useState, type KeyboardEvent, type RefObject } from 'react';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';

const rowsIn = (list: HTMLElement | null) => Array.from(list?.querySelectorAll<HTMLElement>('[data-list-row]') ?? []);

/** Arrow, Home and End moves between list rows; Up from the first row goes back to the search box. */
export function useListKeys(list: RefObject<HTMLElement | null>, search: RefObject<HTMLInputElement | null>) {
  // State, not a ref: the tab stop follows the focus at once, not at the list's next render
  // for some other reason, so Tab back into the list lands on the row the player left.
  const [lastFocused, setLastFocused] = useState<string | null>(null);
  const onFocus = useCallback((row: ProjectRow) => setLastFocused(row.repo), []);
  const onKeyDown = useCallback(
    (row: ProjectRow, event: KeyboardEvent<HTMLButtonElement>) => {
      const rows = rowsIn(list.current);
      const at = rows.findIndex((element) => element.dataset.repo === row.repo);
      let target: HTMLElement | undefined;
      if (event.key === 'ArrowDown') target = rows[at + 1];
      else if (event.key === 'ArrowUp') target = at === 0 ? (search.current ?? undefined) : rows[at - 1];
      else if (event.key === 'Home') target = rows[0];
      else if (event.key === 'End') target = rows[rows.length - 1];
      else return;
      event.preventDefault();
      target?.focus();
    },
    [list, search],
  );
  /** Down from the search box goes to the row that holds the tab stop. */
  const onSearchKey = useCallback(
    (event: KeyboardEvent<HTMLInputElement>) => {
      if (event.key === 'Escape' && event.currentTarget.value !== '') {
        event.preventDefault();
        event.stopPropagation();
        useStore.getState().setSearch('');
      } else if (event.key === 'ArrowDown') {
        const rows = rowsIn(list.current);
        const target = rows.find((element) => element.tabIndex === 0) ?? rows[0];
        if (target) {
          event.preventDefault();
          target.focus();
        }
      }
    },
    [list],
  );
  return { lastFocused, onFocus, onKeyDown, onSearchKey };
}

/** The one row in the tab order: the last focused if still listed, else the selected, else the first. */
export function tabStopRepo(listed: readonly string[], lastFocused: string | null, selected: string | null): string | null {
  if (lastFocused && listed.includes(lastFocused)) return lastFocused;
  if (selected && listed.includes(selected)) return selected;
  return listed[0] ?? null;
}
