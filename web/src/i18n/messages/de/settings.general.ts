import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Einstellungen',
  nav: {
    label: 'Bereiche der Einstellungen',
    general: 'Allgemein',
    game: 'Spiel und Tools',
    graphics: 'Grafik',
    controller: 'Controller',
    mods: 'Modifikationen',
  },
  privacy: {
    title: 'Datenschutz',
    screenshot: 'Screenshot-Modus',
    screenshotHint: 'Zeigt Beispielnamen und blendet Pfade, Notizen und Protokolle aus, damit du Bilder vom Launcher teilen kannst.',
    othersHidden: 'Die übrigen Einstellungen sind im Screenshot-Modus ausgeblendet.',
  },
  network: {
    title: 'Netzwerk',
    description:
      'Nutze einen lokalen HTTP-Proxy für die Projektliste des Launchers, Git-Downloads, Rust-Pakete und Updates. Starte den Launcher nach dem Speichern neu. Lass das Feld leer, um die Verbindung deines Systems zu nutzen.',
    proxy: 'HTTP-Proxy',
    hint: 'Beispiel: http://127.0.0.1:7890. Nutze einen Proxy, dem du vertraust, und gib kein Passwort an.',
    save: 'Speichern',
    invalid: 'Gib eine HTTP-Proxy-URL mit Host und Port ein.',
  },
  mods: {
    title: 'Mods und Steuerung',
    description:
      'Quastel-NVIDIA (ab v2026.11.29.01) lädt bei jedem Start jede DLL aus seinem Mod-Ordner, bevor das Spiel läuft. Alle Builds davon teilen sich diesen Ordner.',
    warning: 'Ein Mod ist ein Programm, das mit deinen Rechten im Spiel läuft. Füge nur DLLs von Leuten hinzu, denen du vertraust.',
    folder: 'Mod-Ordner',
    add: 'Mod hinzufügen…',
    pickTitle: 'Mod-DLL auswählen',
    filterName: 'Mod-DLL',
    added: '{file} hinzugefügt. Der Mod wird beim nächsten Start geladen.',
    empty: 'Noch keine Mods. Füge eine DLL hinzu oder lege eine in den Ordner.',
    load: '{file} laden',
    offHint: 'Aus: bleibt im Ordner, wird nicht geladen.',
    remove: 'Entfernen',
    removeConfirm: '{file} entfernen',
    keep: 'Behalten',
    removed: '{file} entfernt.',
    controlsTitle: 'Maus, Tastatur und Controller',
    controlsDescription:
      'Quastel-NVIDIA liest Controller selbst, neben Xbox- und PlayStation-Controllern auch allgemeine USB-Gamepads, und hat eine eigene Maus- und Tastatursteuerung. Andere Builds nutzen die Controller-Tasten.',
    mnk: 'Maus und Tastatur',
    mnkHint:
      'Schalte sie im Spiel ein: Drücke F1, dann MOUSE AND KEYBOARD. Die Tasten stehen in bindings.ini, und KEY BINDINGS im selben Menü ändert sie während des Spielens.',
    openBindings: 'bindings.ini zeigen',
    noBindings: 'bindings.ini wird angelegt, wenn Maus und Tastatur zum ersten Mal eingeschaltet sind.',
  },
  about: {
    title: 'Über',
    by: '{name} vom {team}',
    credits:
      'Die Projektliste kommt vom Portal des Herstellers und beruht auf den Daten des Community-Trackers. Die Projekte sind das Werk ihrer Autoren und bauen auf der Quastel-Laufzeit auf, die ihr Autor und die Mitwirkenden entwickeln.',
    basedOn: 'Lizenz und Dank',
    license:
      'Freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later). Dank an den Mitwirkenden, der den früheren Launcher neu gestaltet hat, und an den, der die Spielstandauswahl, Checkpoints, Voreinstellungen und die Build-Verfolgung hinzugefügt hat.',
    source: 'Quellcode',
    legal: 'Rechtlicher Hinweis',
    legalHint:
      'Du bringst deine eigene Kopie des Spiels mit und bist verantwortlich für das, was du installierst, baust und ausführst. Kelvoranth verwaltet nur die Projekte.',
  },
};
