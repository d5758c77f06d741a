import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Добавить в избранное',
    unfavorite: 'Убрать из избранного',
    watch: 'Отслеживать',
    unwatch: 'Не отслеживать',
    checkUpdates: 'Проверить обновления',
    devRun: 'Запустить в консоли',
    warm: 'Прогреть шейдеры',
    reinstall: 'Переустановить',
    showInFolder: 'Показать в папке',
    copyLink: 'Копировать ссылку',
    linkCopied: 'Ссылка скопирована',
    uninstall: 'Удалить…',
    remove: 'Убрать из библиотеки',
    removed: 'Убрано из библиотеки',
    openOwnLauncher: 'Открыть {name}',
    getOwnLauncher: 'Скачать и открыть {name}',
  },
  updateDialog: {
    title: 'Обновить этот проект?',
    description:
      'Обновление заменит эту сборку. Предыдущая сборка сохранится, и её можно будет один раз восстановить, но исходный код проекта будет заменён. Незафиксированные изменения в папке проекта перед обновлением сохраняются в файл патча в папке патчей Kelvoranth. Сборка займёт несколько минут. Ваши сохранения не затрагиваются.',
    dontShow: 'Больше не показывать',
  },
};
