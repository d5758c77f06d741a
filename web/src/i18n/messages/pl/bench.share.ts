import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Udostępnij tę sesję',
    intro: 'Otwiera na GitHubie nowe zgłoszenie (issue) z danymi tej sesji. Nic nie zostanie wysłane, dopóki nie naciśniesz tam Submit.',
    publicTitle: 'Zgłoszenie jest publiczne i powiązane z Twoim kontem GitHub',
    publicBody:
      'Każdy może je przeczytać, a obok widać Twoją nazwę na GitHubie. Wyniki są publikowane dopiero, gdy zbierze się kilku graczy, ale to zasada wiarygodności, a nie anonimowość.',
    contains: 'Co zawiera',
    items: {
      build: 'Projekt i commit kompilacji lub odcisk pliku ZIP (w przypadku prywatnego repozytorium tylko jako skrót)',
      pc: 'Twoja karta graficzna, procesor, RAM i pamięć wideo w pełnych GB, system i jego wersja',
      cfg: 'Ustawienia, z którymi launcher uruchomił kompilację',
      fps: 'Wartości i przedziały liczby klatek pokazane w raporcie',
      run: 'Długość sesji, sposób jej zakończenia, szczytowe użycie pamięci, to, co zgłosiła kompilacja, i znane problemy',
    },
    notIn: 'Żadnych nazw, folderów, numerów seryjnych ani zapisów. Nazwy i foldery z tego komputera są usuwane, zanim cokolwiek zostanie pokazane.',
    payload: 'Dokładny tekst',
    copy: 'Kopiuj',
    copied: 'Skopiowano',
    hidden: 'Ukryte w trybie zrzutów ekranu',
    clipboardNote:
      'Ten tekst trafia też do schowka. Tym razem jest za długi na link, więc wklej go w pierwsze pole formularza.',
    log: 'Zapisz też mój dziennik do załączenia',
    logOlder: 'Przechowywany jest tylko dziennik ostatniej sesji: każde kliknięcie Graj go zastępuje, więc dziennika tej sesji już nie ma.',
    logHint:
      'Zapisuje ostatnie 2000 wierszy dziennika tej sesji, bez nazw i folderów, aby można go było przeciągnąć do zgłoszenia.',
    logSaved: 'Zapisano dziennik. Przeciągnij go do zgłoszenia:',
    open: 'Otwórz na GitHubie',
    opened: 'Formularz zgłoszenia jest otwarty w przeglądarce, a tekst jest w schowku.',
  },
};
