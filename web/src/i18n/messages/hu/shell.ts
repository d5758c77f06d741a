import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Értesítések',
  closeNotice: 'Értesítés bezárása',
  skipToPlay: 'Ugrás a Játék gombra',
  nav: {
    label: 'Oldalak',
    builds: 'Buildek',
    mods: 'Modok',
    settings: 'Beállítások',
  },
  window: {
    minimise: 'Kis méret',
    maximise: 'Teljes méret',
    restore: 'Előző méret',
  },
  unlocked: 'Új kinézetet oldottál fel. A Beállítások között, a Megjelenés alatt találod.',
  command: {
    title: 'Egy terminálban futó parancs éppen módosítja a Kelvoranth adatait',
    body:
      'Ez az ablak semmit sem módosít, amíg a parancs be nem fejeződik: a telepítések, frissítések, a Játék és a mappaváltások várnak. Amit a beállításokban módosítasz, megmarad.',
    log: 'A parancs utolsó sorai',
    wait: 'Várakozás a terminálban futó parancs végére',
  },
  update: {
    out: 'Megjelent a Kelvoranth {tag}',
    outHint: 'Frissíts most, vagy később az oldalsávról.',
    notes: 'Újdonságok',
    downloading: '{tag} letöltése',
    ready: 'A(z) {tag} készen áll',
    restart: 'Újraindítás most',
    failed: 'Nem sikerült frissíteni erre: {tag}',
    page: 'Letöltési oldal',
    limited:
      'A GitHub most korlátozza a hálózatodról érkező kéréseket. Próbáld újra {time} után, vagy töltsd le a frissítést a kiadások oldaláról.',
    preparing: 'Frissítés előkészítése…',
    fetching: 'Frissítés letöltése…',
    installing: 'Frissítés telepítése…',
    restarting: 'Újraindítás…',
    unfinished: 'A frissítés nem fejeződött be',
    progress: '{got} / {total}',
    notNow: 'Most nem',
  },
};
