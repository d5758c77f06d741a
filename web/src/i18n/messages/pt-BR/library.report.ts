import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Relate isto no GitHub. A issue abre com o registro já preenchido. Nomes e pastas são removidos, mas leia antes de enviar: nada é enviado até você enviar.',
    to: 'Relatar para {name}',
    copy: 'Copiar relatório',
    copied: 'Relatório copiado',
    opened: 'A issue abriu com o final do registro. O relatório completo está na sua área de transferência: cole na issue se ajudar.',
  },
};
