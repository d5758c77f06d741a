import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Jedes Projekt nutzt diese Werte, solange du sie nicht im Grafik-Tab des Projekts änderst.',
  },
  upscaling: {
    title: 'Hochskalierung (NVIDIA und AMD)',
    description:
      'DLSS und Frame Generation laufen mit NVIDIAs eigenen Dateien, die der Launcher erst holt, wenn du auf die Schaltfläche drückst. FSR läuft mit einer AMD-Upscaler-DLL, die du selbst besorgst.',
  },
  upscalingMac: {
    title: 'Hochskalierung (MetalFX und AMD)',
    description:
      'Auf einem Mac läuft das DLSS des Spiels über den D3DMetal der Kompatibilitätsschicht auf Apples MetalFX. FSR läuft mit einer AMD-Upscaler-DLL, die du selbst besorgst.',
  },
  nvidia: {
    title: 'NVIDIAs Dateien (DLSS, Frame Generation)',
    ready: 'Bereit: geprüft und im Ordner Ostrel abgelegt.',
    missing: 'Noch nicht vorhanden. Drücke „NVIDIAs Dateien holen“ (etwa 276 MB von NVIDIAs GitHub).',
    get: 'NVIDIAs Dateien holen',
  },
  fsr: {
    title: 'FSR-Upscaler-DLL',
    none: 'Nicht festgelegt. Wähle die amd_fidelityfx_upscaler_dx12.dll aus deinem eigenen AMD- oder FSR-Download.',
    gone: 'Die Datei ist nicht mehr da: Wähle sie erneut aus.',
    choose: 'Auswählen…',
    clear: 'Entfernen',
    pickTitle: 'FSR-Upscaler-DLL auswählen',
    filter: 'DLL-Dateien',
  },
  psPads: {
    title: 'PS4- und PS5-Controller',
    description:
      'DualShock 4, DualSense und DualSense Edge spielen in jedem Projekt als Xbox-Controller, über USB oder Bluetooth, mit analogen Sticks und Triggern und mit Vibration. Steam Input oder DS4Windows sind nicht nötig.',
    on: 'PS4- und PS5-Controller nutzen',
    onHint:
      'Standardmäßig aus. Wenn an, legt der Launcher bei jedem Spielen seine eigene xinput1_4.dll neben das Programm jedes Projekts, das er installiert hat (nur 64-Bit-Programme); beim Ausschalten entfernt er sie aus jedem Projekt. Die eigene xinput1_4.dll eines Projekts wird nie ersetzt. Laufen Steam Input oder DS4Windows zusätzlich, kann der Controller doppelt erscheinen.',
  },
  controllerKeys: {
    title: 'Controller-Tasten',
    description:
      'Quastel liest einen Controller über die Tastatur, wenn kein Controller angeschlossen ist. Hier kannst du jedem seiner Bedienelemente eine andere Taste geben.',
    on: 'Tastatur als Controller nutzen',
    onHint:
      'Standardmäßig aus. Ein Tastatur-Hook läuft nur, solange {program} im Vordergrund ist, und sendet die spieleigene Taste des Bedienelements, dessen Taste du drückst.',
    ownKeyboard:
      'Quastel-NVIDIA-Builds mit eigener Maus- und Tastatursteuerung (F1, MOUSE AND KEYBOARD) bleiben unberührt, damit Tasten nie doppelt umbelegt werden.',
    change: 'Ändern',
    press: 'Drücke eine Taste oder Esc zum Abbrechen',
    reset: 'Zurücksetzen',
    resetAll: 'Alle zurücksetzen',
    keyDefault: 'Standard: {key}',
    unknownKey: 'Taste {code}',
    unavailable:
      'Auf diesem System nicht verfügbar: Umgelegte Tasten erreichen ein Spiel nur über eine X11-Anzeige, und diese Sitzung hat keine.',
    keyNames: {
      backspace: 'Rücktaste',
      tab: 'Tab',
      enter: 'Enter',
      space: 'Leertaste',
      escape: 'Esc',
    },
    controls: {
      menu: 'Menütaste',
      view: 'Ansichtstaste',
      a: 'A-Taste',
      b: 'B-Taste',
      x: 'X-Taste',
      y: 'Y-Taste',
      up: 'Steuerkreuz oben',
      down: 'Steuerkreuz unten',
      left: 'Steuerkreuz links',
      right: 'Steuerkreuz rechts',
      left_shoulder: 'Linke Schultertaste',
      right_shoulder: 'Rechte Schultertaste',
      left_stick_click: 'Linken Stick drücken',
      right_stick_click: 'Rechten Stick drücken',
      left_stick_up: 'Linker Stick oben',
      left_stick_left: 'Linker Stick links',
      left_stick_down: 'Linker Stick unten',
      left_stick_right: 'Linker Stick rechts',
      right_stick_up: 'Rechter Stick oben',
      right_stick_left: 'Rechter Stick links',
      right_stick_down: 'Rechter Stick unten',
      right_stick_right: 'Rechter Stick rechts',
      left_trigger: 'Linker Trigger',
      right_trigger: 'Rechter Trigger',
    },
  },
};
