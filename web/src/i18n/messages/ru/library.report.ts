import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Сообщите об этом на GitHub. Заявка откроется с уже вставленным журналом. Имена и папки удаляются, но прочтите её перед отправкой: ничего не отправится, пока вы этого не сделаете.',
    to: 'Сообщить в {name}',
    copy: 'Копировать отчёт',
    copied: 'Отчёт скопирован',
    opened: 'Заявка открылась с концом журнала. Полный отчёт в буфере обмена: вставьте его в заявку, если это поможет.',
  },
};
