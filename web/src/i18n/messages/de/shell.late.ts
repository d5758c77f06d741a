import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Deine Einstellungen wurden nicht gespeichert',
    body: 'Deine Änderungen gelten nur in diesem Fenster; bei deiner nächsten Änderung wird erneut gespeichert.',
  },
  offline: {
    title: '{drives} ist nicht verbunden.',
    body: 'Dort gespeichert: {folders}. Installationen, Updates, Spielen und Spielstände, die darauf zugreifen, funktionieren erst wieder, wenn du das Laufwerk anschließt oder andere Ordner wählst.',
    change: 'Ordner ändern',
    folders: {
      install: 'Installationsordner',
      cache: 'Shader-Cache-Ordner',
      saves: 'Spielstandordner',
      game: 'Spieldateien',
    },
  },
  bulk: {
    toolbar: 'Ausgewählte Projekte',
    picked: { one: '{count} ausgewählt', other: '{count} ausgewählt' },
    clear: 'Auswahl aufheben',
    favoriteAll: 'Alle zu Favoriten hinzufügen',
    unfavoriteAll: 'Alle aus Favoriten entfernen',
    watchAll: 'Alle beobachten',
    unwatchAll: 'Alle nicht mehr beobachten',
    finished: 'Fertig: {done} von {total}',
    failed: '{name}: fehlgeschlagen, siehe Protokoll',
    notStarted: '{name}: {reason}',
    stopRest: 'Wartende abbrechen',
    moveUp: 'Nach oben',
    moveDown: 'Nach unten',
    remove: 'Aus der Warteschlange entfernen',
    pick: 'Auswählen',
    unpick: 'Abwählen',
    kinds: {
      install: { label: 'Installieren', menu: 'Auswahl installieren ({count})', running: 'Installiere {at} von {total}' },
      update: { label: 'Aktualisieren', menu: 'Auswahl aktualisieren ({count})', running: 'Aktualisiere {at} von {total}' },
      warm: { label: 'Shader aufwärmen', menu: 'Shader aufwärmen ({count})', running: 'Wärme {at} von {total} auf' },
      uninstall: { label: 'Deinstallieren', menu: 'Auswahl deinstallieren ({count})', running: 'Deinstalliere {at} von {total}' },
    },
  },
};
