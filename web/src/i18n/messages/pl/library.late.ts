import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Dodaj do ulubionych',
    unfavorite: 'Usuń z ulubionych',
    watch: 'Obserwuj',
    unwatch: 'Przestań obserwować',
    checkUpdates: 'Sprawdź aktualizacje',
    devRun: 'Uruchom w konsoli',
    warm: 'Przygotuj shadery',
    reinstall: 'Zainstaluj ponownie',
    showInFolder: 'Pokaż w folderze',
    copyLink: 'Kopiuj link',
    linkCopied: 'Skopiowano link',
    uninstall: 'Odinstaluj…',
    remove: 'Usuń z biblioteki',
    removed: 'Usunięto z biblioteki',
    openOwnLauncher: 'Otwórz {name}',
    getOwnLauncher: 'Pobierz i otwórz {name}',
  },
  updateDialog: {
    title: 'Zaktualizować ten projekt?',
    description:
      'Aktualizacja zastępuje tę kompilację. Poprzednia kompilacja zostaje zachowana, więc możesz ją raz przywrócić, ale kod źródłowy projektu zostaje zastąpiony. Niezatwierdzone zmiany w folderze projektu są przed aktualizacją zapisywane jako plik łatki w folderze łatek Kelvoranth. Kompilacja trwa kilka minut. Twoje zapisy pozostają nietknięte.',
    dontShow: 'Nie pokazuj ponownie',
  },
};
