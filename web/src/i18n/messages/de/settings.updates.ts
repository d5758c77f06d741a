import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Aktualisierungen',
    version: 'Installierte Version: {version}',
    available: '{tag} ist verfügbar',
    ready: 'Das Update ist bereit',
    checking: 'Suche nach Updates…',
    downloading: 'Wird heruntergeladen und überprüft…',
    failed: 'Die Suche nach Updates ist fehlgeschlagen',
    current: 'Du bist auf dem neuesten Stand',
    install: 'Aktualisieren und neu starten',
    restart: 'Jetzt neu starten',
    check: 'Jetzt suchen',
    notes: 'Versionshinweise',
    warn: 'Vor dem Aktualisieren eines Projekts warnen',
    warnHint: 'Zeigt, was ein Update ersetzt und dass der vorherige Build einmal wiederhergestellt werden kann.',
  },
};
