import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Zanim zaczniesz',
    intro:
      'Kelvoranth to menedżer projektów. Trzyma projekty społeczności w jednym miejscu, pobiera je, kompiluje i uruchamia, żeby nie trzeba było robić tego ręcznie. Nic więcej nie robi.',
    points: {
      game: '<b>Grę musisz mieć własną.</b> Kelvoranth nie zawiera, nie pobiera, nie udostępnia ani nie rozpowszechnia żadnej gry, kompilacji gry, pliku wykonywalnego gry, plików gry ani innych treści gry chronionych prawem autorskim. Działa wyłącznie z kopią gry, którą posiadasz i którą sam dostarczasz, z folderu na Twoim komputerze. Bez niej nie uruchomi żadnego projektu, który tej gry wymaga.',
      responsibility:
        '<b>Odpowiadasz za to, co się stanie.</b> Projekty, którymi zarządza, to oprogramowanie stron trzecich tworzone przez innych ludzi. Kelvoranth pobiera ich kod źródłowy z miejsc, w których publikują go autorzy, kompiluje go i uruchamia na Twoim komputerze na Twoje żądanie. Nie sprawdza, nie certyfikuje i nie gwarantuje żadnego projektu. Tylko Ty decydujesz, co dodajesz, instalujesz, kompilujesz i uruchamiasz, i tylko Ty ponosisz za to odpowiedzialność, także za wszelkie skutki, w tym dla Twojego komputera, Twoich danych, Twoich kont i praw innych osób. Obejmuje to posiadanie prawa do korzystania z dostarczanych przez Ciebie plików gry oraz przestrzeganie praw, licencji i warunków, które Cię obowiązują.',
      code: '<b>Uruchamianie kodu.</b> Kompilacja projektu uruchamia jego skrypty kompilacji i kompiluje jego kod. Uruchomienie projektu uruchamia jego program. Jedno i drugie może odczytywać i zmieniać pliki, do których masz dostęp, korzystać z sieci i z Twojego sprzętu. Kelvoranth pokazuje te ostrzeżenia przed pierwszym importem repozytorium lub pliku ZIP, przed aktualizacją i zanim agent AI będzie mógł działać. Zaakceptowanie ostrzeżenia to Twoja decyzja i Twoja odpowiedzialność.',
      warranty:
        '<b>Brak gwarancji.</b> Kelvoranth i projekty, którymi zarządza, są dostarczane w stanie „takim, jakie są”, bez jakiejkolwiek gwarancji, wyraźnej ani dorozumianej, w tym gwarancji przydatności handlowej i przydatności do określonego celu. W zakresie dozwolonym przez prawo nikt, kto je stworzył lub udostępnia, nie odpowiada za żadne szkody ani straty wynikające z ich używania.',
      affiliation:
        '<b>Brak powiązań.</b> Kelvoranth i zespół Brannimore nie są powiązani, popierani ani związani z Hollowmere Games, Fenwarde Interactive ani żadnym innym wydawcą lub twórcą gier, w tym z wydawcą gry, do której odnoszą się te projekty społeczności. Tytuły gier, nazwy i znaki należą do ich właścicieli. Nazwy i opisy projektów należą do ich autorów.',
      licence:
        '<b>Licencja.</b> Kelvoranth jest wolnym oprogramowaniem na licencji GNU General Public License w wersji 3 lub dowolnej późniejszej (GPL-3.0-or-later). Możesz go używać, udostępniać i zmieniać na warunkach tej licencji; jego kod źródłowy jest opublikowany. Każdy projekt, którym zarządza, ma własną licencję, ustaloną przez jego autorów.',
      takedowns:
        '<b>Usunięcia.</b> Gdy projekt zostanie usunięty, Brannimore go oznacza, a Kelvoranth domyślnie go ukrywa. Gracz może go pokazać, ale wtedy otwiera on stronę Brannimore i nie można go zainstalować ani zaktualizować z poziomu launchera. Kopia, którą gracz już zainstalował, zostaje na jego komputerze: nadal jest na liście i można w nią grać, a launcher nie sprawdza już aktualizacji w jej repozytorium ani nic z niego nie pobiera. Kelvoranth nie przechowuje kodu żadnego projektu, więc żądania usunięcia należy kierować do serwisu, w którym znajduje się kod, a w sprawie listy do Brannimore.',
      data: '<b>Twoje dane.</b> Ustawienia, zapisy i projekty są przechowywane na Twoim komputerze w folderach wymienionych w pliku README. Kelvoranth nigdzie nie wysyła danych osobowych. Jego przycisk zgłaszania problemu tworzy tekst na Twoim komputerze i otwiera dla Ciebie stronę zgłoszenia na GitHub; Ty decydujesz, czy je wysłać, i możesz je najpierw przeczytać. Nazwy i Twoje foldery są usuwane ze zgłoszeń, zanim je zobaczysz.',
    },
    closing: 'Korzystając z Kelvoranth, potwierdzasz zapoznanie się z tą informacją i jej akceptację.',
    translationNote:
      'To tłumaczenie ma wyłącznie charakter pomocniczy. W razie rozbieżności z angielską wersją informacji obowiązuje wersja angielska.',
    agree: 'Rozumiem i akceptuję',
    quit: 'Zakończ',
  },
  responsibility: {
    risks: 'Co może się stać',
    accept: 'Rozumiem i biorę odpowiedzialność za to, co to zrobi na moim komputerze.',
    importRepo: {
      title: 'Zanim zaimportujesz ten projekt',
      body: 'Import repozytorium pobiera jego kod i uruchamia go na tym komputerze. Jego skrypty kompilacji i programy, które tworzy, mogą odczytywać i zmieniać pliki, do których masz dostęp, korzystać z sieci i z Twojej karty graficznej. Kelvoranth sprawdza pliki gry w repozytorium i listę zweryfikowanych projektów, ale nie może sprawić, że nieznany kod będzie bezpieczny. Importuj tylko repozytoria, którym ufasz, i jeśli możesz, przeczytaj kod.',
      risks: {
        build: 'Uruchamia skrypty kompilacji i kompiluje kod.',
        download: 'Może pobrać więcej kodu i narzędzi.',
        write: 'Może zapisywać w folderach, do których Twoje konto użytkownika ma prawo zapisu.',
        saves: 'Zapisy przechowywane przez Kelvoranth są oddzielne i import ich nie dotyka, ale własny kod projektu może.',
      },
    },
    agentAccess: {
      title: 'Pozwolić agentom AI pomagać przy kompilacjach?',
      body: 'Po włączeniu tej opcji agenci AI (na przykład Claude Code lub opencode) mogą czytać dzienniki i projekty tego launchera, a gdy potwierdzisz każdy krok, nakładać łatkę na kod źródłowy projektu i uruchamiać jego kompilację. Agent może się mylić, a jego łatka działa na tym komputerze.',
      risks: {
        read: 'Agenci czytają dzienniki i nazwy folderów. Twoja nazwa użytkownika jest usuwana z tego, co jest pokazywane.',
        scope: 'Łatki dotyczą tylko folderu źródeł danego projektu.',
        confirm: 'Każda zmiana wymaga Twojego potwierdzenia. Nic nie jest zatwierdzane ani wypychane.',
        off: 'Możesz to wyłączyć w każdej chwili.',
      },
    },
    devMode: {
      title: 'Włączyć tryb dewelopera?',
      body: 'Tryb dewelopera jest dla osób, które kompilują, testują i debugują projekty. Zmienia sposób tworzenia i rejestrowania kompilacji oraz pozwala instalować narzędzia deweloperskie i podłączać agentów AI. Do grania nie jest potrzebny, a to, co robi, może zepsuć kompilację.',
      risks: {
        builds: 'Kompilacje diagnostyczne i szczegółowe są wolniejsze, zajmują więcej miejsca na dysku i mogą działać inaczej niż u graczy.',
        logs: 'Dzienniki stają się znacznie dłuższe. Nazwy i foldery są z nich usuwane, ale przeczytaj dziennik, zanim go udostępnisz.',
        tools: 'Narzędzia instalowane stąd są instalowane dla całego Twojego konta, przez ich własne instalatory.',
        agents: 'Podłączeni agenci działają na tym komputerze. Mogą się mylić, a za to, co zmienią, odpowiadasz Ty.',
      },
    },
    agentAutoApprove: {
      title: 'Zatwierdzać każdy krok automatycznie?',
      body: 'Uruchamiacz agenta przestanie pytać Cię, zanim agent nałoży łatkę, przekompiluje projekt, uruchomi testy lub rozpocznie kompilację. Każdy krok zostanie wykonany, gdy tylko agent o niego poprosi.',
      risks: {
        unasked: 'Agent może zmieniać kod źródłowy projektu oraz uruchamiać kompilacje i testy bez pytania Cię.',
        wrong: 'Może źle zrozumieć zadanie i zepsuć kompilację.',
        logged: 'Każdy krok jest nadal zapisywany w logs/agent-actions.log i w zapisie przebiegu.',
        off: 'Możesz to wyłączyć w każdej chwili, a Zatrzymaj od razu kończy przebieg.',
      },
    },
  },
};
