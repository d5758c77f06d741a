import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Zu Favoriten hinzufügen',
    unfavorite: 'Aus Favoriten entfernen',
    watch: 'Beobachten',
    unwatch: 'Nicht mehr beobachten',
    checkUpdates: 'Nach Updates suchen',
    devRun: 'In der Konsole ausführen',
    warm: 'Shader aufwärmen',
    reinstall: 'Neu installieren',
    showInFolder: 'Im Ordner zeigen',
    copyLink: 'Link kopieren',
    linkCopied: 'Link kopiert',
    uninstall: 'Deinstallieren…',
    remove: 'Aus der Bibliothek entfernen',
    removed: 'Aus deiner Bibliothek entfernt',
    openOwnLauncher: '{name} öffnen',
    getOwnLauncher: '{name} holen und öffnen',
  },
  updateDialog: {
    title: 'Dieses Projekt aktualisieren?',
    description:
      'Das Update ersetzt diesen Build. Der vorherige Build bleibt erhalten, sodass du ihn einmal wiederherstellen kannst, aber der Quellcode des Projekts wird ersetzt. Nicht committete Änderungen im Projektordner werden vor dem Update als Patch-Datei im Patch-Ordner von Kelvoranth gespeichert. Der Build dauert einige Minuten. Deine Spielstände bleiben unberührt.',
    dontShow: 'Nicht mehr anzeigen',
  },
};
