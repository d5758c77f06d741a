import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Уведомления',
  closeNotice: 'Закрыть уведомление',
  skipToPlay: 'Перейти к кнопке «Играть»',
  nav: {
    label: 'Разделы',
    builds: 'Сборки',
    mods: 'Моды',
    settings: 'Настройки',
  },
  window: {
    minimise: 'Свернуть',
    maximise: 'Развернуть',
    restore: 'Восстановить',
  },
  unlocked: 'Открыта новая тема. Она в настройках, в разделе «Внешний вид».',
  command: {
    title: 'Команда в терминале изменяет данные Kelvoranth',
    body:
      'Это окно ничего не меняет, пока она не завершится: установки, обновления, «Играть» и смена папок ждут. То, что вы меняете в настройках, сохранится.',
    log: 'Последние строки команды',
    wait: 'Ожидание завершения команды в терминале',
  },
  update: {
    out: 'Вышел Kelvoranth {tag}',
    outHint: 'Обновите сейчас или позже через боковую панель.',
    notes: 'Что нового',
    downloading: 'Загрузка {tag}',
    ready: '{tag} готов',
    restart: 'Перезапустить',
    failed: 'Не удалось обновиться до {tag}',
    page: 'Страница загрузки',
    limited:
      'GitHub сейчас ограничивает запросы из вашей сети. Повторите попытку после {time} или скачайте обновление со страницы выпусков.',
    preparing: 'Подготовка обновления…',
    fetching: 'Загрузка обновления…',
    installing: 'Установка обновления…',
    restarting: 'Перезапуск…',
    unfinished: 'Обновление не завершилось',
    progress: '{got} из {total}',
    notNow: 'Не сейчас',
  },
};
