import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Die ersten Minuten nach einem neuen Build können langsam sein, während die Shader kompiliert werden. Ein langsamer erster Start ist für sich allein kein Grund für einen Fehlerbericht.',
    nothing: 'Nichts läuft',
    fixTitle: 'Alle bekannten Probleme prüfen, beheben und das Ergebnis überprüfen',
    clearCache: 'Shader-Cache leeren',
    clearCacheTitle:
      'Den Shader-Cache dieses Projekts löschen. Beim nächsten Spielen wird er neu aufgebaut, und die ersten Minuten können langsam sein.',
    logCopied: 'Protokoll kopiert',
    summary: 'Diagnose-Zusammenfassung kopieren',
    summaryTitle:
      'Launcher-Version, Schalter, Grafik, Speicher und das Ende des Protokolls dieses Projekts kopieren, für einen Fehlerbericht',
    summaryCopied: 'Diagnose-Zusammenfassung kopiert',
    export: 'Exportieren',
    exportTitle: 'Aktivitätsprotokoll exportieren',
    exportFilter: 'Protokoll',
    exported: 'Protokoll exportiert',
    omitted: {
      one: '{count} ältere Zeile ist aus dem Protokoll gescrollt.',
      other: '{count} ältere Zeilen sind aus dem Protokoll gescrollt.',
    },
    fixExplain:
      '„Reparieren und überprüfen“ prüft jedes bekannte Problem, behebt, was es beheben kann, und überprüft jedes Ergebnis. Es liest die eigenen Hinweise des Projekts zu den empfohlenen Schaltern und kann das Programm neu bauen, fehlende Tools installieren oder Einstellungen senken; Darstellung und Bildrate werden darüber hinaus nicht optimiert.',
    empty: 'Hier erscheint das Protokoll von Installationen, Builds und Spielen.',
    logLabel: 'Aktivitätsprotokoll',
  },
};
