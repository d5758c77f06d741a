import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Minden projekt ezeket használja, hacsak a Grafika lapján meg nem adod a sajátját.',
  },
  upscaling: {
    title: 'Felskálázás (NVIDIA és AMD)',
    description:
      'A DLSS és a képkocka-generálás az NVIDIA saját fájljaival működik, amelyeket a launcher csak akkor tölt le, ha megnyomod a gombot. Az FSR egy saját AMD felskálázó DLL-lel működik.',
  },
  upscalingMac: {
    title: 'Felskálázás (MetalFX és AMD)',
    description:
      'Macen a játék DLSS-e az Apple MetalFX-én fut, a futtató D3DMetal rétegén keresztül. Az FSR egy saját AMD felskálázó DLL-lel működik.',
  },
  nvidia: {
    title: 'NVIDIA-fájlok (DLSS, képkocka-generálás)',
    ready: 'Kész: ellenőrizve, az Ostrel mappában tárolva.',
    missing: 'Még nincsenek meg. Nyomd meg az NVIDIA-fájlok letöltése gombot (kb. 276 MB az NVIDIA GitHubjáról).',
    get: 'NVIDIA-fájlok letöltése',
  },
  fsr: {
    title: 'FSR felskálázó DLL',
    none: 'Nincs beállítva. Válaszd ki az amd_fidelityfx_upscaler_dx12.dll fájlt a saját AMD- vagy FSR-letöltésedből.',
    gone: 'A fájl eltűnt: válaszd ki újra.',
    choose: 'Kiválasztás…',
    clear: 'Törlés',
    pickTitle: 'Válaszd ki az FSR felskálázó DLL-t',
    filter: 'DLL-fájlok',
  },
  psPads: {
    title: 'PS4- és PS5-kontrollerek',
    description:
      'A DualShock 4, a DualSense és a DualSense Edge minden projektben Xbox-kontrollerként működik, USB-n vagy Bluetoothon, analóg karokkal, ravaszokkal és rezgéssel. Nincs szükség Steam Inputra vagy DS4Windowsra.',
    on: 'PS4- és PS5-kontrollerek használata',
    onHint:
      'Alapból ki van kapcsolva. Bekapcsolva a launcher minden Játék indításakor a saját xinput1_4.dll fájlját teszi minden általa telepített projekt programja mellé (csak 64 bites programoknál); kikapcsolva minden projektből eltávolítja. Egy projekt saját xinput1_4.dll fájlját sosem cseréli le. Ha a Steam Input vagy a DS4Windows is fut, a kontroller kétszer is megjelenhet.',
  },
  controllerKeys: {
    title: 'Kontrollerbillentyűk',
    description:
      'Ha nincs kontroller csatlakoztatva, a Quastel a billentyűzetről olvassa a kontrollert. Itt bármelyik vezérlőjéhez másik billentyűt rendelhetsz.',
    on: 'Billentyűzet használata kontrollerként',
    onHint:
      'Alapból ki van kapcsolva. Egy billentyűzetfigyelő csak akkor fut, amikor a {program} van előtérben, és annak a vezérlőnek a játékbeli billentyűjét küldi, amelynek a billentyűjét lenyomod.',
    ownKeyboard:
      'A saját egér- és billentyűzetvezérléssel rendelkező Quastel-NVIDIA buildeket (F1, MOUSE AND KEYBOARD) nem érinti, így a billentyűk sosem lesznek kétszer átképezve.',
    change: 'Módosítás',
    press: 'Nyomj le egy billentyűt (Esc: mégse)',
    reset: 'Visszaállítás',
    resetAll: 'Összes visszaállítása',
    keyDefault: 'Alapértelmezés: {key}',
    unknownKey: 'Billentyű: {code}',
    unavailable:
      'Ezen a rendszeren nem érhető el: az átállított billentyűk csak X11-kijelzőn át jutnak el a játékhoz, ennek a munkamenetnek pedig nincs ilyen.',
    keyNames: {
      backspace: 'Backspace',
      tab: 'Tab',
      enter: 'Enter',
      space: 'Szóköz',
      escape: 'Esc',
    },
    controls: {
      menu: 'Menü gomb',
      view: 'Nézet gomb',
      a: 'A gomb',
      b: 'B gomb',
      x: 'X gomb',
      y: 'Y gomb',
      up: 'Iránypad fel',
      down: 'Iránypad le',
      left: 'Iránypad balra',
      right: 'Iránypad jobbra',
      left_shoulder: 'Bal vállgomb',
      right_shoulder: 'Jobb vállgomb',
      left_stick_click: 'Bal kar lenyomása',
      right_stick_click: 'Jobb kar lenyomása',
      left_stick_up: 'Bal kar fel',
      left_stick_left: 'Bal kar balra',
      left_stick_down: 'Bal kar le',
      left_stick_right: 'Bal kar jobbra',
      right_stick_up: 'Jobb kar fel',
      right_stick_left: 'Jobb kar balra',
      right_stick_down: 'Jobb kar le',
      right_stick_right: 'Jobb kar jobbra',
      left_trigger: 'Bal ravasz',
      right_trigger: 'Jobb ravasz',
    },
  },
};
