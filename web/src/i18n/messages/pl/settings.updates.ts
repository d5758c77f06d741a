import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Aktualizacje',
    version: 'Wersja {version}',
    available: 'Dostępna jest wersja {tag}',
    ready: 'Aktualizacja jest gotowa',
    checking: 'Sprawdzanie aktualizacji…',
    downloading: 'Pobieranie i weryfikacja…',
    failed: 'Nie udało się sprawdzić aktualizacji',
    current: 'Masz najnowszą wersję',
    install: 'Zaktualizuj i uruchom ponownie',
    restart: 'Uruchom ponownie teraz',
    check: 'Sprawdź teraz',
    notes: 'Informacje o wydaniu',
    warn: 'Ostrzegaj przed aktualizacją projektu',
    warnHint: 'Pokazuje, co zastąpi aktualizacja, i że poprzednią kompilację można raz przywrócić.',
  },
};
