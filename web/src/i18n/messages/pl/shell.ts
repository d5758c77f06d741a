import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Powiadomienia',
  closeNotice: 'Zamknij powiadomienie',
  skipToPlay: 'Przejdź do przycisku Graj',
  nav: {
    label: 'Strony',
    builds: 'Kompilacje',
    mods: 'Mody',
    settings: 'Ustawienia',
  },
  window: {
    minimise: 'Minimalizuj',
    maximise: 'Maksymalizuj',
    restore: 'Przywróć',
  },
  unlocked: 'Odblokowano nowy motyw. Znajdziesz go w Ustawieniach, w sekcji Wygląd.',
  command: {
    title: 'Polecenie w terminalu zmienia dane Kelvoranth',
    body:
      'To okno niczego nie zmienia, dopóki się nie zakończy: instalacje, aktualizacje, Graj i zmiany folderów czekają. To, co zmienisz w ustawieniach, zostanie zachowane.',
    log: 'Ostatnie wiersze polecenia',
    wait: 'Czekam na zakończenie polecenia w terminalu',
  },
  update: {
    out: 'Dostępny jest Kelvoranth {tag}',
    outHint: 'Zaktualizuj teraz lub później z paska bocznego.',
    notes: 'Co nowego',
    downloading: 'Pobieranie {tag}',
    ready: 'Wersja {tag} jest gotowa',
    restart: 'Uruchom ponownie',
    failed: 'Nie udało się zaktualizować do {tag}',
    page: 'Strona pobierania',
    limited:
      'GitHub ogranicza teraz zapytania z Twojej sieci. Spróbuj ponownie po {time} lub pobierz aktualizację ze strony wydań.',
    preparing: 'Przygotowywanie aktualizacji…',
    fetching: 'Pobieranie aktualizacji…',
    installing: 'Instalowanie aktualizacji…',
    restarting: 'Ponowne uruchamianie…',
    unfinished: 'Aktualizacja nie została ukończona',
    progress: '{got} z {total}',
    notNow: 'Nie teraz',
  },
};
