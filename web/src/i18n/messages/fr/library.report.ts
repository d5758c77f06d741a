import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: "Signalez-le sur GitHub. L'issue s'ouvre avec le journal déjà rempli. Les noms et les dossiers sont retirés, mais relisez-la avant de l'envoyer : rien n'est envoyé tant que vous ne le faites pas.",
    to: 'Signaler à {name}',
    copy: 'Copier le rapport',
    copied: 'Rapport copié',
    opened: "L'issue s'est ouverte avec la fin du journal. Le rapport complet est dans votre presse-papiers : collez-le dans l'issue si cela aide.",
  },
};
