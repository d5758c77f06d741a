import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Обновления',
    version: 'Версия {version}',
    available: 'Доступна версия {tag}',
    ready: 'Обновление готово',
    checking: 'Проверка обновлений…',
    downloading: 'Загрузка и проверка…',
    failed: 'Не удалось проверить обновления',
    current: 'У вас последняя версия',
    install: 'Обновить и перезапустить',
    restart: 'Перезапустить сейчас',
    check: 'Проверить сейчас',
    notes: 'Примечания к выпуску',
    warn: 'Предупреждать перед обновлением проекта',
    warnHint: 'Показывает, что заменит обновление, и что предыдущую сборку можно будет один раз восстановить.',
  },
};
