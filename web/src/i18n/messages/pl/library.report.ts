import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Zgłoś to na GitHubie. Zgłoszenie otworzy się z wypełnionym dziennikiem. Nazwy i foldery są usuwane, ale przeczytaj je przed wysłaniem: nic nie zostanie wysłane, dopóki tego nie zrobisz.',
    to: 'Zgłoś do {name}',
    copy: 'Kopiuj raport',
    copied: 'Skopiowano raport',
    opened: 'Zgłoszenie otworzyło się z końcówką dziennika. Pełny raport jest w schowku: wklej go do zgłoszenia, jeśli to pomoże.',
  },
};
