import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Każdy projekt używa tych ustawień, chyba że zmienisz jego własne na karcie Grafika.',
  },
  upscaling: {
    title: 'Skalowanie (NVIDIA i AMD)',
    description:
      'DLSS i generowanie klatek działają na własnych plikach NVIDIA, które launcher pobiera dopiero po naciśnięciu przycisku. FSR działa na Twojej własnej bibliotece DLL skalera AMD.',
  },
  upscalingMac: {
    title: 'Skalowanie (MetalFX i AMD)',
    description:
      'Na Macu DLSS z gry działa na MetalFX firmy Apple dzięki D3DMetal z warstwy zgodności. FSR działa na Twojej własnej bibliotece DLL skalera AMD.',
  },
  nvidia: {
    title: 'Pliki NVIDIA (DLSS, generowanie klatek)',
    ready: 'Gotowe: sprawdzone i przechowywane w folderze Ostrel.',
    missing: 'Jeszcze ich tu nie ma. Naciśnij Pobierz pliki NVIDIA (około 276 MB z GitHuba NVIDIA).',
    get: 'Pobierz pliki NVIDIA',
  },
  fsr: {
    title: 'Biblioteka DLL skalera FSR',
    none: 'Nie ustawiono. Wybierz amd_fidelityfx_upscaler_dx12.dll z własnego pobranego pakietu AMD lub FSR.',
    gone: 'Pliku już nie ma: wybierz go ponownie.',
    choose: 'Wybierz…',
    clear: 'Wyczyść',
    pickTitle: 'Wybierz bibliotekę DLL skalera FSR',
    filter: 'Pliki DLL',
  },
  psPads: {
    title: 'Kontrolery PS4 i PS5',
    description:
      'DualShock 4, DualSense i DualSense Edge działają we wszystkich projektach jak kontrolery Xbox, przez USB lub Bluetooth, z analogowymi gałkami i spustami oraz wibracjami. Steam Input ani DS4Windows nie są potrzebne.',
    on: 'Używaj kontrolerów PS4 i PS5',
    onHint:
      'Domyślnie wyłączone. Po włączeniu przy każdym kliknięciu Graj launcher umieszcza własny plik xinput1_4.dll obok programu każdego zainstalowanego przez siebie projektu (tylko programy 64-bitowe); wyłączenie usuwa go ze wszystkich projektów. Własny plik xinput1_4.dll projektu nigdy nie jest zastępowany. Gdy działa też Steam Input lub DS4Windows, kontroler może pojawić się dwa razy.',
  },
  controllerKeys: {
    title: 'Klawisze kontrolera',
    description:
      'Gdy żaden kontroler nie jest podłączony, Quastel odczytuje kontroler z klawiatury. Tutaj możesz przypisać dowolnemu z jego przycisków inny klawisz.',
    on: 'Używaj klawiatury jako kontrolera',
    onHint:
      'Domyślnie wyłączone. Przechwytywanie klawiatury działa tylko wtedy, gdy {program} jest na pierwszym planie, i wysyła do gry jej własny klawisz dla przycisku, którego klawisz naciśniesz.',
    ownKeyboard:
      'Kompilacje Quastel-NVIDIA z własnym sterowaniem myszą i klawiaturą (F1, MOUSE AND KEYBOARD) są pomijane, aby klawisze nigdy nie były przemapowane dwa razy.',
    change: 'Zmień',
    press: 'Naciśnij klawisz lub Esc, aby anulować',
    reset: 'Przywróć',
    resetAll: 'Przywróć wszystkie',
    keyDefault: 'Domyślnie: {key}',
    unknownKey: 'Klawisz {code}',
    unavailable:
      'Niedostępne w tym systemie: przypisane klawisze docierają do gry tylko przez ekran X11, a ta sesja go nie ma.',
    keyNames: {
      backspace: 'BACKSPACE',
      tab: 'TAB',
      enter: 'ENTER',
      space: 'SPACJA',
      escape: 'ESC',
    },
    controls: {
      menu: 'Przycisk Menu',
      view: 'Przycisk Widok',
      a: 'Przycisk A',
      b: 'Przycisk B',
      x: 'Przycisk X',
      y: 'Przycisk Y',
      up: 'Krzyżak w górę',
      down: 'Krzyżak w dół',
      left: 'Krzyżak w lewo',
      right: 'Krzyżak w prawo',
      left_shoulder: 'Lewy bumper',
      right_shoulder: 'Prawy bumper',
      left_stick_click: 'Wciśnięcie lewej gałki',
      right_stick_click: 'Wciśnięcie prawej gałki',
      left_stick_up: 'Lewa gałka w górę',
      left_stick_left: 'Lewa gałka w lewo',
      left_stick_down: 'Lewa gałka w dół',
      left_stick_right: 'Lewa gałka w prawo',
      right_stick_up: 'Prawa gałka w górę',
      right_stick_left: 'Prawa gałka w lewo',
      right_stick_down: 'Prawa gałka w dół',
      right_stick_right: 'Prawa gałka w prawo',
      left_trigger: 'Lewy spust',
      right_trigger: 'Prawy spust',
    },
  },
};
