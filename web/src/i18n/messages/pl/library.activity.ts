import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Przez pierwsze minuty po nowej kompilacji gra może zwalniać, póki kompilują się shadery. Wolne pierwsze uruchomienie samo w sobie nie jest powodem do zgłoszenia błędu.',
    nothing: 'Nic nie jest uruchomione',
    fixTitle: 'Sprawdź każdy znany problem, napraw go i zweryfikuj wynik',
    clearCache: 'Wyczyść pamięć podręczną shaderów',
    clearCacheTitle: 'Usuń pamięć podręczną shaderów tego projektu. Przy następnym graniu zostanie odbudowana, a pierwsze minuty mogą być wolniejsze.',
    logCopied: 'Skopiowano dziennik',
    summary: 'Kopiuj podsumowanie diagnostyczne',
    summaryTitle:
      'Skopiuj wersję launchera, przełączniki, grafikę, pamięć i koniec dziennika tego projektu do zgłoszenia błędu',
    summaryCopied: 'Skopiowano podsumowanie diagnostyczne',
    export: 'Eksportuj',
    exportTitle: 'Eksportuj dziennik aktywności',
    exportFilter: 'Dziennik',
    exported: 'Wyeksportowano dziennik',
    omitted: {
      one: '{count} wcześniejszy wiersz wypadł z dziennika.',
      few: '{count} wcześniejsze wiersze wypadły z dziennika.',
      many: '{count} wcześniejszych wierszy wypadło z dziennika.',
      other: '{count} wcześniejszego wiersza wypadło z dziennika.',
    },
    fixExplain:
      'Napraw i sprawdź sprawdza każdy znany problem, naprawia te, które potrafi, i weryfikuje każdy wynik. Czyta notatki projektu w poszukiwaniu zalecanych przełączników i może przekompilować program, zainstalować brakujące narzędzia lub obniżyć ustawienia; renderowanie i liczba klatek nie są dostrajane ponad to.',
    empty: 'Tutaj pojawi się dziennik instalacji, kompilacji i gier.',
    logLabel: 'Dziennik aktywności',
  },
};
