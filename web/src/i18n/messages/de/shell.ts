import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Benachrichtigungen',
  closeNotice: 'Hinweis schließen',
  skipToPlay: 'Direkt zu „Spielen“',
  nav: {
    label: 'Seiten',
    builds: 'Bibliothek',
    mods: 'Modifikationen',
    settings: 'Einstellungen',
  },
  window: {
    minimise: 'Minimieren',
    maximise: 'Maximieren',
    restore: 'Wiederherstellen',
  },
  unlocked: 'Ein neues Design ist freigeschaltet. Du findest es in den Einstellungen unter „Darstellung“.',
  command: {
    title: 'Ein Befehl in einem Terminal ändert gerade die Daten von Kelvoranth',
    body:
      'Dieses Fenster ändert nichts, bis er fertig ist: Installationen, Updates, Spielen und Ordnerwechsel warten. Was du in den Einstellungen änderst, bleibt erhalten.',
    log: 'Die letzten Zeilen des Befehls',
    wait: 'Wartet, bis der Befehl im Terminal fertig ist',
  },
  update: {
    out: 'Kelvoranth {tag} ist da',
    outHint: 'Jetzt aktualisieren oder später über die Seitenleiste.',
    notes: 'Versionshinweise',
    downloading: '{tag} wird heruntergeladen',
    ready: '{tag} ist bereit',
    restart: 'Jetzt neu starten',
    failed: 'Update auf {tag} fehlgeschlagen',
    page: 'Downloadseite',
    limited:
      'GitHub begrenzt gerade die Anfragen aus deinem Netzwerk. Versuche es nach {time} erneut oder lade das Update von der Release-Seite herunter.',
    preparing: 'Update wird vorbereitet…',
    fetching: 'Update wird heruntergeladen…',
    installing: 'Update wird installiert…',
    restarting: 'Neustart…',
    unfinished: 'Das Update wurde nicht abgeschlossen',
    progress: '{got} von {total}',
    notNow: 'Nicht jetzt',
  },
};
