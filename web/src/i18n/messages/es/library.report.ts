import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Informa de esto en GitHub. El issue se abre con el registro ya incluido. Se quitan los nombres y las carpetas, pero léelo antes de enviarlo: no se envía nada hasta que lo hagas.',
    to: 'Informar a {name}',
    copy: 'Copiar informe',
    copied: 'Informe copiado',
    opened: 'El issue se abrió con el final del registro. El informe completo está en tu portapapeles: pégalo en el issue si ayuda.',
  },
};
