import { describe, expect, it } from 'vitest';
import { entriesAsOpened, type MenuEntry } from '../menu-entries';

const item = (id: string, disabled = false): MenuEntry => ({ kind: 'item', id, label: id, disabled, intent: 'update' });
const ids = (entries: MenuEntry[]) => entries.map((entry) => (entry.kind === 'item' ? `${entry.id}${entry.disabled ? ' (off)' : ''}` : '—'));

describe('a menu kept as it opened', () => {
  const opened = [item('favorite'), item('check'), { kind: 'separator', id: 'before-danger' } as MenuEntry, item('uninstall')];

  it.each([
    ['nothing changed', opened, ['favorite', 'check', '—', 'uninstall']],
    // A snapshot adds an entry above the pointer: it waits for the next opening.
    ['an entry came', [item('favorite'), item('fps'), item('check'), opened[2]!, item('uninstall')], ['favorite', 'check', '—', 'uninstall']],
    // One went: its place stays, unavailable, and nothing below it moves up.
    ['an entry went', [item('favorite'), opened[2]!, item('uninstall')], ['favorite', 'check (off)', '—', 'uninstall']],
    ['an entry changed its state', [item('favorite'), item('check', true), opened[2]!, item('uninstall')], ['favorite', 'check (off)', '—', 'uninstall']],
  ])('%s', (_, now, shown) => {
    expect(ids(entriesAsOpened(opened, now))).toEqual(shown);
  });

  it('does nothing for an entry that went', () => {
    const [gone] = entriesAsOpened([item('check')], []);
    expect(gone).toMatchObject({ id: 'check', disabled: true });
    expect(gone).not.toHaveProperty('intent');
  });
});
