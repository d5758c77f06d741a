import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Ваши настройки не сохранены',
    body: 'Ваши изменения действуют только в этом окне; сохранение повторится при следующем изменении.',
  },
  offline: {
    title: 'Диск {drives} не подключён.',
    body: 'На нём: {folders}. Установка, обновления, запуск игры и сохранения, которые их используют, не будут работать, пока вы снова не подключите диск или не выберете другие папки.',
    change: 'Сменить папки',
    folders: {
      install: 'папка установки',
      cache: 'папка кэша шейдеров',
      saves: 'папка сохранений',
      game: 'файлы игры',
    },
  },
  bulk: {
    toolbar: 'Выбранные проекты',
    picked: {
      one: 'Выбран {count} проект',
      few: 'Выбрано {count} проекта',
      many: 'Выбрано {count} проектов',
      other: 'Выбрано {count} проекта',
    },
    clear: 'Снять выделение',
    favoriteAll: 'Добавить все в избранное',
    unfavoriteAll: 'Убрать все из избранного',
    watchAll: 'Отслеживать все',
    unwatchAll: 'Не отслеживать все',
    finished: 'Готово: {done} из {total}',
    failed: '{name}: ошибка, см. журнал',
    notStarted: '{name}: {reason}',
    stopRest: 'Отменить оставшиеся в очереди',
    moveUp: 'Выше',
    moveDown: 'Ниже',
    remove: 'Убрать из очереди',
    pick: 'Выбрать',
    unpick: 'Снять выбор',
    kinds: {
      install: { label: 'Установить', menu: 'Установить выбранные ({count})', running: 'Установка: {at} из {total}' },
      update: { label: 'Обновить', menu: 'Обновить выбранные ({count})', running: 'Обновление: {at} из {total}' },
      warm: { label: 'Прогреть шейдеры', menu: 'Прогреть шейдеры ({count})', running: 'Прогрев: {at} из {total}' },
      uninstall: { label: 'Удалить', menu: 'Удалить выбранные ({count})', running: 'Удаление: {at} из {total}' },
    },
  },
};
