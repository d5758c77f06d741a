import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Mody',
    description: 'Mody do Twoich kompilacji z katalogu społeczności.',
    refresh: 'Sprawdź nowe mody',
    loading: 'Wczytywanie modów',
    offline: {
      title: 'Nie udało się wczytać modów',
      body: 'Sprawdź połączenie i spróbuj ponownie.',
    },
    newer: {
      title: 'Ten katalog wymaga nowszej wersji Kelvoranth',
      body: 'Zaktualizuj launcher w Ustawieniach, aby zobaczyć jego mody.',
    },
    stale: 'Nie udało się połączyć z katalogiem. Wyświetlana jest lista z {date}.',
    contribute: 'Masz własny mod? Dodaj go do katalogu',
    empty: {
      title: 'Nie ma jeszcze modów',
      body: 'Gdy twórcy dodadzą mody do katalogu, pojawią się tutaj.',
      worksWith: 'Kompilacje, które wczytują mody',
    },
    kinds: {
      quastelDll: 'DLL dla Quastel',
      hostDll: 'DLL programu hosta',
      plintharPlugin: 'Wtyczka Plinthar',
      osmerel: 'Mod Osmerel',
      calvora: 'Mod Calvora',
      looseFiles: 'Luźne pliki',
      streamReplace: 'Podmiana plików strumieniowanych',
      tool: 'Narzędzie',
      framework: 'Platforma modów',
      patch: 'Łatka',
      menu: 'Menu w grze',
      utility: 'Narzędzie pomocnicze',
      vehicle: 'Pojazd',
      map: 'Mapa',
      graphics: 'Grafika',
      audio: 'Dźwięk',
      weapon: 'Broń',
      character: 'Postać',
    },
    card: {
      by: 'autorstwa {authors}',
      installed: 'W Twoim folderze modów',
      needs: 'Wymaga: {mods}',
      worksWith: 'Działa z',
      noBuild: 'Żadna kompilacja jeszcze go nie wczytuje',
      grade: 'Ocena {grade}',
      gradeHint:
        'Z katalogu modów społeczności. Ocena od A do D mówi, jak dobrze da się go sprawdzić (aktywne repozytorium, opublikowane skróty, licencja), a nie czy jest bezpieczny.',
      source: 'Skompiluj ze źródeł',
      open: 'Otwórz stronę',
      yourBuild: 'Zainstalowany na tym komputerze',
    },
  },
};
