import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Ustawienia',
  nav: {
    label: 'Sekcje ustawień',
    general: 'Ogólne',
    game: 'Gra i narzędzia',
    graphics: 'Grafika',
    controller: 'Kontrolery',
    mods: 'Mody',
  },
  privacy: {
    title: 'Prywatność',
    screenshot: 'Tryb zrzutów ekranu',
    screenshotHint: 'Pokazuje przykładowe nazwy i ukrywa ścieżki, notatki i dzienniki, aby można było udostępniać zrzuty ekranu launchera.',
    othersHidden: 'W trybie zrzutów ekranu pozostałe ustawienia są ukryte.',
  },
  network: {
    title: 'Sieć',
    description:
      'Używaj lokalnego serwera proxy HTTP dla listy projektów launchera, pobierania przez Git, pakietów Rust i aktualizacji. Po zapisaniu uruchom launcher ponownie. Zostaw puste, aby korzystać z połączenia systemu.',
    proxy: 'Proxy HTTP',
    hint: 'Przykład: http://127.0.0.1:7890. Używaj proxy, któremu ufasz; nie podawaj hasła.',
    save: 'Zapisz',
    invalid: 'Wpisz adres URL proxy HTTP z hostem i portem.',
  },
  mods: {
    title: 'Mody i sterowanie',
    description:
      'Quastel-NVIDIA (v2026.11.29.01 i nowsze) przy każdym uruchomieniu, zanim wystartuje gra, wczytuje każdą bibliotekę DLL ze swojego folderu modów. Ten folder jest wspólny dla wszystkich jego kompilacji.',
    warning: 'Mod to program, który działa wewnątrz gry z Twoimi uprawnieniami. Dodawaj tylko pliki DLL od osób, którym ufasz.',
    folder: 'Folder modów',
    add: 'Dodaj mod…',
    pickTitle: 'Wybierz plik DLL moda',
    filterName: 'DLL moda',
    added: 'Dodano {file}. Zostanie wczytany przy następnym uruchomieniu.',
    empty: 'Nie ma jeszcze modów. Dodaj plik DLL albo umieść go w folderze.',
    load: 'Wczytuj {file}',
    offHint: 'Wyłączony: zostaje w folderze, ale nie jest wczytywany.',
    remove: 'Usuń',
    removeConfirm: 'Usuń {file}',
    keep: 'Zachowaj',
    removed: 'Usunięto {file}.',
    controlsTitle: 'Mysz, klawiatura i kontrolery',
    controlsDescription:
      'Quastel-NVIDIA sam obsługuje kontrolery, oprócz padów Xbox i PlayStation także zwykłe pady USB, i ma własne sterowanie myszą i klawiaturą. Inne kompilacje korzystają z klawiszy kontrolera.',
    mnk: 'Mysz i klawiatura',
    mnkHint:
      'Włącz to w grze: naciśnij F1, a potem MOUSE AND KEYBOARD. Klawisze są zapisane w bindings.ini, a KEY BINDINGS w tym samym menu pozwala je zmieniać w trakcie gry.',
    openBindings: 'Pokaż bindings.ini',
    noBindings: 'Plik bindings.ini powstaje przy pierwszym włączeniu myszy i klawiatury.',
  },
  about: {
    title: 'Informacje',
    by: 'Twórcy {name}: {team}',
    credits:
      'Lista projektów pochodzi z portalu twórcy, opartego na danych trackera społeczności. Projekty są dziełem ich autorów i powstały na środowisku uruchomieniowym Quastel, stworzonym przez jego autora i współtwórców.',
    basedOn: 'Licencja i podziękowania',
    license:
      'Wolne oprogramowanie na licencji GNU General Public License w wersji 3 lub nowszej (GPL-3.0-or-later). Dziękujemy współtwórcy, który przeprojektował wcześniejszy launcher, oraz temu, który dodał wybór zapisów, punkty kontrolne, presety i śledzenie kompilacji.',
    source: 'Kod źródłowy',
    legal: 'Informacje prawne',
    legalHint:
      'Własną kopię gry zapewniasz sam i to Ty odpowiadasz za to, co instalujesz, kompilujesz i uruchamiasz. Kelvoranth tylko zarządza projektami.',
  },
};
