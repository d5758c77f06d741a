import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modifikationen',
    description: 'Mods für deine Builds, aus dem Community-Katalog.',
    refresh: 'Nach neuen Mods suchen',
    loading: 'Mods werden geladen',
    offline: {
      title: 'Mods konnten nicht geladen werden',
      body: 'Prüfe deine Verbindung und versuche es dann erneut.',
    },
    newer: {
      title: 'Dieser Katalog braucht ein neueres Kelvoranth',
      body: 'Aktualisiere den Launcher in den Einstellungen, um seine Mods zu sehen.',
    },
    stale: 'Der Katalog war nicht erreichbar. Angezeigt wird die Liste vom {date}.',
    contribute: 'Einen Mod gemacht? Füge ihn dem Katalog hinzu',
    empty: {
      title: 'Noch keine Mods',
      body: 'Sobald Ersteller Mods in den Katalog aufnehmen, erscheinen sie hier.',
      worksWith: 'Builds, die Mods laden',
    },
    kinds: {
      quastelDll: 'Quastel-DLL',
      hostDll: 'Host-DLL',
      plintharPlugin: 'Plinthar-Plugin',
      osmerel: 'Osmerel-Mod',
      calvora: 'Calvora-Mod',
      looseFiles: 'Einzelne Dateien',
      streamReplace: 'Stream-Ersatz',
      tool: 'Werkzeug',
      framework: 'Mod-Framework',
      patch: 'Korrektur',
      menu: 'Menü',
      utility: 'Hilfsprogramm',
      vehicle: 'Fahrzeug',
      map: 'Karte',
      graphics: 'Grafik',
      audio: 'Ton',
      weapon: 'Waffe',
      character: 'Figur',
    },
    card: {
      by: 'von {authors}',
      installed: 'In deinem Mod-Ordner',
      needs: 'Braucht {mods}',
      worksWith: 'Läuft mit',
      noBuild: 'Noch lädt kein Build diesen Mod',
      grade: 'Note {grade}',
      gradeHint:
        'Aus dem Community-Mod-Katalog. A bis D sagt, wie gut sich der Mod prüfen lässt (ein aktives Repository, veröffentlichte Hashes, eine Lizenz), nicht, ob er sicher ist.',
      source: 'Aus dem Quellcode bauen',
      open: 'Seite öffnen',
      yourBuild: 'Auf diesem PC installiert',
    },
  },
};
