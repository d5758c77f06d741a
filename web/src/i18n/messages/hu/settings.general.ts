import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Beállítások',
  nav: {
    label: 'Beállítási részek',
    general: 'Általános',
    game: 'Játék és eszközök',
    graphics: 'Grafika',
    controller: 'Kontrollerek',
    mods: 'Modok',
  },
  privacy: {
    title: 'Adatvédelem',
    screenshot: 'Képernyőkép mód',
    screenshotHint: 'Mintaneveket mutat, és elrejti az elérési utakat, a jegyzeteket és a naplókat, hogy képeket oszthass meg a launcherről.',
    othersHidden: 'A többi beállítás Képernyőkép módban rejtve van.',
  },
  network: {
    title: 'Hálózat',
    description:
      'Helyi HTTP-proxy a launcher projektlistájához, a Git-letöltésekhez, a Rust-csomagokhoz és a frissítésekhez. Mentés után indítsd újra a launchert. Hagyd üresen, ha a rendszer saját kapcsolatát használnád.',
    proxy: 'HTTP-proxy',
    hint: 'Példa: http://127.0.0.1:7890. Olyan proxyt használj, amelyben megbízol, és ne írj bele jelszót.',
    save: 'Mentés',
    invalid: 'Adj meg egy HTTP-proxy URL-t gépnévvel és portszámmal.',
  },
  mods: {
    title: 'Modok és irányítás',
    description:
      'A Quastel-NVIDIA (a v2026.11.29.01-es verziótól) minden indításkor, még a játék elindulása előtt betölti a modmappájában lévő összes DLL-t. Az összes buildje ugyanezt a mappát használja.',
    warning: 'A mod egy program, amely a játékon belül, a te jogosultságaiddal fut. Csak olyanoktól adj hozzá DLL-t, akikben megbízol.',
    folder: 'Modmappa',
    add: 'Mod hozzáadása…',
    pickTitle: 'Válassz egy mod-DLL-t',
    filterName: 'Mod-DLL',
    added: '{file} hozzáadva. A következő indításkor töltődik be.',
    empty: 'Még nincs mod. Adj hozzá egy DLL-t, vagy tedd be a mappába.',
    load: '{file} betöltése',
    offHint: 'Kikapcsolva: a mappában marad, de nem töltődik be.',
    remove: 'Eltávolítás',
    removeConfirm: '{file} eltávolítása',
    keep: 'Megtartás',
    removed: '{file} eltávolítva.',
    controlsTitle: 'Egér, billentyűzet és kontrollerek',
    controlsDescription:
      'A Quastel-NVIDIA maga kezeli a kontrollereket – az Xbox- és PlayStation-kontrollerek mellett az általános USB-s kontrollereket is –, és saját egér- és billentyűzetvezérlése van. A többi build a kontrollerbillentyűket használja.',
    mnk: 'Egér és billentyűzet',
    mnkHint:
      'A játékban kapcsold be: nyomd meg az F1-et, majd válaszd a MOUSE AND KEYBOARD pontot. A billentyűk a bindings.ini fájlban vannak, és ugyanebben a menüben a KEY BINDINGS alatt játék közben is módosíthatod őket.',
    openBindings: 'A bindings.ini megjelenítése',
    noBindings: 'A bindings.ini akkor jön létre, amikor először bekapcsolod az egér- és billentyűzetvezérlést.',
  },
  about: {
    title: 'Névjegy',
    by: '{team} által készített {name}',
    credits:
      'A projektlista a készítő portáljáról származik, amely a közösségi tracker adataira épül. A projektek a szerzőik munkái, és a Quastel futtatókörnyezetre épülnek, amelyet a szerzője és a közreműködői készítettek.',
    basedOn: 'Licenc és köszönet',
    license:
      'Szabad szoftver a GNU General Public License 3-as vagy későbbi verziója (GPL-3.0-or-later) szerint. Köszönet annak a közreműködőnek, aki újratervezte a korábbi launchert, és annak, aki hozzáadta a mentésválasztót, az ellenőrzőpontokat, a beállításkészleteket és a buildek követését.',
    source: 'Forráskód',
    legal: 'Jogi nyilatkozat',
    legalHint:
      'A játék saját példányát neked kell biztosítanod, és te felelsz azért, amit telepítesz, lefordítasz és futtatsz. A Kelvoranth csak kezeli a projekteket.',
  },
};
