import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'A beállításaid nem lettek mentve',
    body: 'A módosításaid csak ebben az ablakban élnek; a következő módosításodnál újra megpróbáljuk a mentést.',
  },
  offline: {
    title: '{drives} nincs csatlakoztatva.',
    body: 'Ezen található: {folders}. Az ezeket használó telepítések, frissítések, a Játék és a mentések addig nem működnek, amíg vissza nem csatlakoztatod, vagy más mappákat nem választasz.',
    change: 'Mappák módosítása',
    folders: {
      install: 'telepítési mappa',
      cache: 'shader-gyorsítótár mappája',
      saves: 'mentések mappája',
      game: 'játékfájlok',
    },
  },
  bulk: {
    toolbar: 'Kijelölt projektek',
    picked: { one: '{count} kijelölve', other: '{count} kijelölve' },
    clear: 'Kijelölés törlése',
    favoriteAll: 'Összes hozzáadása a kedvencekhez',
    unfavoriteAll: 'Összes eltávolítása a kedvencek közül',
    watchAll: 'Összes figyelése',
    unwatchAll: 'Figyelés leállítása mindnél',
    finished: 'Kész: {done} / {total}',
    failed: '{name}: sikertelen, lásd a naplóját',
    notStarted: '{name}: {reason}',
    stopRest: 'A még várakozók leállítása',
    moveUp: 'Feljebb',
    moveDown: 'Lejjebb',
    remove: 'Kivétel a sorból',
    pick: 'Kijelölés',
    unpick: 'Kijelölés megszüntetése',
    kinds: {
      install: { label: 'Telepítés', menu: 'Kijelöltek telepítése ({count})', running: 'Telepítés: {at} / {total}' },
      update: { label: 'Frissítés', menu: 'Kijelöltek frissítése ({count})', running: 'Frissítés: {at} / {total}' },
      warm: { label: 'Shaderek előfordítása', menu: 'Shaderek előfordítása ({count})', running: 'Előfordítás: {at} / {total}' },
      uninstall: { label: 'Eltávolítás', menu: 'Kijelöltek eltávolítása ({count})', running: 'Eltávolítás: {at} / {total}' },
    },
  },
};
