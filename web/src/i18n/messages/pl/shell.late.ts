import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Twoje ustawienia nie zostały zapisane',
    body: 'Twoje zmiany obowiązują tylko w tym oknie; zapis zostanie ponowiony przy następnej zmianie.',
  },
  offline: {
    title: 'Dysk {drives} nie jest podłączony.',
    body: 'Znajdują się na nim: {folders}. Instalacje, aktualizacje, granie i zapisy, które z nich korzystają, nie będą działać, dopóki nie podłączysz go ponownie lub nie wybierzesz innych folderów.',
    change: 'Zmień foldery',
    folders: {
      install: 'folder instalacji',
      cache: 'folder pamięci podręcznej shaderów',
      saves: 'folder zapisów',
      game: 'pliki gry',
    },
  },
  bulk: {
    toolbar: 'Wybrane projekty',
    picked: {
      one: 'Wybrano {count} projekt',
      few: 'Wybrano {count} projekty',
      many: 'Wybrano {count} projektów',
      other: 'Wybrano {count} projektu',
    },
    clear: 'Wyczyść zaznaczenie',
    favoriteAll: 'Dodaj wszystkie do ulubionych',
    unfavoriteAll: 'Usuń wszystkie z ulubionych',
    watchAll: 'Obserwuj wszystkie',
    unwatchAll: 'Przestań obserwować wszystkie',
    finished: 'Zakończono: {done} z {total}',
    failed: '{name}: błąd, zobacz dziennik',
    notStarted: '{name}: {reason}',
    stopRest: 'Zatrzymaj oczekujące',
    moveUp: 'Przenieś wyżej',
    moveDown: 'Przenieś niżej',
    remove: 'Usuń z kolejki',
    pick: 'Zaznacz',
    unpick: 'Odznacz',
    kinds: {
      install: { label: 'Zainstaluj', menu: 'Zainstaluj wybrane ({count})', running: 'Instalowanie {at} z {total}' },
      update: { label: 'Aktualizuj', menu: 'Aktualizuj wybrane ({count})', running: 'Aktualizowanie {at} z {total}' },
      warm: { label: 'Przygotuj shadery', menu: 'Przygotuj shadery ({count})', running: 'Przygotowywanie {at} z {total}' },
      uninstall: { label: 'Odinstaluj', menu: 'Odinstaluj wybrane ({count})', running: 'Odinstalowywanie {at} z {total}' },
    },
  },
};
