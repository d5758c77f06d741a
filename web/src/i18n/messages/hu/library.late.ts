import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Hozzáadás a kedvencekhez',
    unfavorite: 'Eltávolítás a kedvencek közül',
    watch: 'Figyelés',
    unwatch: 'Figyelés leállítása',
    checkUpdates: 'Frissítések keresése',
    devRun: 'Futtatás konzolban',
    warm: 'Shaderek előfordítása',
    reinstall: 'Újratelepítés',
    showInFolder: 'Megjelenítés a mappában',
    copyLink: 'Hivatkozás másolása',
    linkCopied: 'Hivatkozás másolva',
    uninstall: 'Eltávolítás…',
    remove: 'Törlés a könyvtárból',
    removed: 'Törölve a könyvtáradból',
    openOwnLauncher: '{name} megnyitása',
    getOwnLauncher: '{name} letöltése és megnyitása',
  },
  updateDialog: {
    title: 'Frissíted ezt a projektet?',
    description:
      'A frissítés lecseréli ezt a buildet. Az előző build megmarad, így egyszer visszaállíthatod, de a projekt forráskódja lecserélődik. A projektmappa nem commitolt módosításait a frissítés előtt patchfájlként menti a Kelvoranth patches mappájába. A fordítás több percig tart. A mentéseidhez nem nyúl.',
    dontShow: 'Ne jelenjen meg többé',
  },
};
