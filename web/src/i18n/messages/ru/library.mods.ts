import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Моды',
    description: 'Моды для ваших сборок из каталога сообщества.',
    refresh: 'Проверить новые моды',
    loading: 'Загрузка модов',
    offline: {
      title: 'Не удалось загрузить моды',
      body: 'Проверьте подключение и повторите попытку.',
    },
    newer: {
      title: 'Для этого каталога нужна более новая версия Kelvoranth',
      body: 'Обновите лаунчер в настройках, чтобы увидеть его моды.',
    },
    stale: 'Каталог недоступен. Показан список от {date}.',
    contribute: 'Сделали мод? Добавьте его в каталог',
    empty: {
      title: 'Модов пока нет',
      body: 'Когда авторы добавят моды в каталог, они появятся здесь.',
      worksWith: 'Сборки, которые загружают моды',
    },
    kinds: {
      quastelDll: 'DLL для Quastel',
      hostDll: 'DLL для хост-программы',
      plintharPlugin: 'Плагин Plinthar',
      osmerel: 'Мод Osmerel',
      calvora: 'Мод Calvora',
      looseFiles: 'Отдельные файлы',
      streamReplace: 'Замена потоковых файлов',
      tool: 'Инструмент',
      framework: 'Фреймворк',
      patch: 'Патч',
      menu: 'Меню',
      utility: 'Утилита',
      vehicle: 'Транспорт',
      map: 'Карта',
      graphics: 'Графика',
      audio: 'Звук',
      weapon: 'Оружие',
      character: 'Персонаж',
    },
    card: {
      by: 'от {authors}',
      installed: 'В вашей папке модов',
      needs: 'Нужно: {mods}',
      worksWith: 'Работает с',
      noBuild: 'Пока ни одна сборка его не загружает',
      grade: 'Оценка {grade}',
      gradeHint:
        'Из каталога модов сообщества. Оценка от A до D показывает, насколько мод поддаётся проверке (живой репозиторий, опубликованные хеши, лицензия), а не то, безопасен ли он.',
      source: 'Собрать из исходного кода',
      open: 'Открыть страницу',
      yourBuild: 'Установлено на этом ПК',
    },
  },
};
