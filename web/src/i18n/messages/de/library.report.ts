import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Melde das auf GitHub. Das Issue öffnet sich mit ausgefülltem Protokoll. Namen und Ordner werden entfernt, aber lies es vor dem Absenden: Nichts wird gesendet, bevor du es tust.',
    to: 'An {name} melden',
    copy: 'Bericht kopieren',
    copied: 'Bericht kopiert',
    opened: 'Das Issue hat sich mit dem Ende des Protokolls geöffnet. Der vollständige Bericht liegt in deiner Zwischenablage: Füge ihn in das Issue ein, wenn es hilft.',
  },
};
