import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Эти значения действуют для всех проектов, если вы не измените их для проекта на его вкладке «Графика».',
  },
  upscaling: {
    title: 'Апскейлинг (NVIDIA и AMD)',
    description:
      'DLSS и генерация кадров работают на собственных файлах NVIDIA, которые лаунчер скачивает, только когда вы нажмёте кнопку. FSR работает на вашей собственной DLL апскейлера AMD.',
  },
  upscalingMac: {
    title: 'Апскейлинг (MetalFX и AMD)',
    description:
      'На Mac DLSS игры работает на MetalFX от Apple через D3DMetal среды совместимости. FSR работает на вашей собственной DLL апскейлера AMD.',
  },
  nvidia: {
    title: 'Файлы NVIDIA (DLSS, генерация кадров)',
    ready: 'Готово: файлы проверены и хранятся в папке Ostrel.',
    missing: 'Файлов пока нет. Нажмите «Получить файлы NVIDIA» (около 276 MB с GitHub NVIDIA).',
    get: 'Получить файлы NVIDIA',
  },
  fsr: {
    title: 'DLL апскейлера FSR',
    none: 'Не задана. Выберите amd_fidelityfx_upscaler_dx12.dll из своей загрузки AMD или FSR.',
    gone: 'Файла больше нет: выберите его снова.',
    choose: 'Выбрать…',
    clear: 'Сбросить',
    pickTitle: 'Выберите DLL апскейлера FSR',
    filter: 'Файлы DLL',
  },
  psPads: {
    title: 'Контроллеры PS4 и PS5',
    description:
      'DualShock 4, DualSense и DualSense Edge работают как контроллеры Xbox во всех проектах, по USB или Bluetooth, с аналоговыми стиками, курками и вибрацией. Steam Input и DS4Windows не нужны.',
    on: 'Использовать контроллеры PS4 и PS5',
    onHint:
      'По умолчанию выключено. Когда включено, при каждом нажатии «Играть» лаунчер кладёт свою xinput1_4.dll рядом с программой каждого установленного им проекта (только для 64-битных программ); при выключении она удаляется из всех проектов. Собственная xinput1_4.dll проекта никогда не заменяется. Если одновременно запущены Steam Input или DS4Windows, контроллер может появиться дважды.',
  },
  controllerKeys: {
    title: 'Клавиши контроллера',
    description:
      'Когда контроллер не подключён, Quastel читает его с клавиатуры. Здесь можно назначить любому его элементу управления другую клавишу.',
    on: 'Использовать клавиатуру как контроллер',
    onHint:
      'По умолчанию выключено. Перехват клавиатуры работает, только пока {program} на переднем плане, и отправляет игре её собственную клавишу того элемента управления, чью клавишу вы нажали.',
    ownKeyboard:
      'Сборки Quastel-NVIDIA с собственным управлением мышью и клавиатурой (F1, MOUSE AND KEYBOARD) не затрагиваются, чтобы клавиши не переназначались дважды.',
    change: 'Изменить',
    press: 'Нажмите клавишу или Esc для отмены',
    reset: 'Сбросить',
    resetAll: 'Сбросить все',
    keyDefault: 'По умолчанию: {key}',
    unknownKey: 'Клавиша {code}',
    unavailable:
      'Недоступно в этой системе: переназначенные клавиши доходят до игры только через дисплей X11, а в этом сеансе его нет.',
    keyNames: {
      backspace: 'BACKSPACE',
      tab: 'TAB',
      enter: 'ENTER',
      space: 'ПРОБЕЛ',
      escape: 'ESC',
    },
    controls: {
      menu: 'Кнопка меню',
      view: 'Кнопка просмотра',
      a: 'Кнопка A',
      b: 'Кнопка B',
      x: 'Кнопка X',
      y: 'Кнопка Y',
      up: 'Крестовина вверх',
      down: 'Крестовина вниз',
      left: 'Крестовина влево',
      right: 'Крестовина вправо',
      left_shoulder: 'Левый бампер',
      right_shoulder: 'Правый бампер',
      left_stick_click: 'Нажатие левого стика',
      right_stick_click: 'Нажатие правого стика',
      left_stick_up: 'Левый стик вверх',
      left_stick_left: 'Левый стик влево',
      left_stick_down: 'Левый стик вниз',
      left_stick_right: 'Левый стик вправо',
      right_stick_up: 'Правый стик вверх',
      right_stick_left: 'Правый стик влево',
      right_stick_down: 'Правый стик вниз',
      right_stick_right: 'Правый стик вправо',
      left_trigger: 'Левый курок',
      right_trigger: 'Правый курок',
    },
  },
};
