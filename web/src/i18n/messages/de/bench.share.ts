import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Diese Sitzung teilen',
    intro: 'Öffnet ein neues Issue auf GitHub, in dem diese Sitzung schon eingetragen ist. Gesendet wird erst, wenn du dort auf „Submit“ drückst.',
    publicTitle: 'Das Issue ist öffentlich und mit deinem GitHub-Konto verknüpft',
    publicBody:
      'Jeder kann es lesen, mit deinem GitHub-Namen daneben. Ergebnisse werden erst ab mehreren Spielern veröffentlicht, aber das ist eine Regel für Verlässlichkeit, keine Anonymität.',
    contains: 'Was drinsteht',
    items: {
      build: 'Das Projekt und der Commit oder ZIP-Fingerabdruck des Builds (ein privates Repository nur als Hash)',
      pc: 'Deine Grafikkarte, dein Prozessor, Arbeits- und Grafikspeicher in ganzen GB, das System und seine Version',
      cfg: 'Die Einstellungen, mit denen der Launcher den Build gestartet hat',
      fps: 'Die Bildraten-Werte und Bereiche aus dem Bericht',
      run: 'Dauer der Sitzung, wie sie endete, höchster Speicherverbrauch, was der Build gemeldet hat und bekannte Probleme',
    },
    notIn: 'Keine Namen, Ordner, Seriennummern oder Spielstände. Namen und Ordner auf diesem PC werden entfernt, bevor etwas angezeigt wird.',
    payload: 'Der genaue Text',
    copy: 'Kopieren',
    copied: 'Kopiert',
    hidden: 'Im Screenshot-Modus ausgeblendet',
    clipboardNote:
      'Dieser Text liegt auch in deiner Zwischenablage. Diesmal ist er zu lang für den Link, füge ihn also in das erste Feld des Formulars ein.',
    log: 'Auch mein Protokoll zum Anhängen speichern',
    logOlder: 'Nur das Protokoll der letzten Sitzung wird behalten: Jedes Spielen ersetzt es, daher ist das Protokoll dieser Sitzung weg.',
    logHint:
      'Speichert die letzten 2.000 Zeilen des Protokolls dieser Sitzung, ohne Namen und Ordner, damit du es in das Issue ziehen kannst.',
    logSaved: 'Protokoll gespeichert. Zieh es in das Issue:',
    open: 'Auf GitHub öffnen',
    opened: 'Das Issue-Formular ist in deinem Browser geöffnet, und der Text liegt in deiner Zwischenablage.',
  },
};
