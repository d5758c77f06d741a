import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Todos los proyectos usan estos valores, salvo que cambies los suyos en su pestaña Gráficos.',
  },
  upscaling: {
    title: 'Escalado (NVIDIA y AMD)',
    description:
      'DLSS y la generación de fotogramas funcionan con los archivos de NVIDIA, que el launcher solo descarga cuando pulsas el botón. FSR funciona con una DLL de escalado de AMD que aportas tú.',
  },
  upscalingMac: {
    title: 'Escalado (MetalFX y AMD)',
    description:
      'En un Mac, el DLSS del juego funciona sobre MetalFX de Apple mediante el D3DMetal de la capa de compatibilidad. FSR funciona con una DLL de escalado de AMD que aportas tú.',
  },
  nvidia: {
    title: 'Archivos de NVIDIA (DLSS, generación de fotogramas)',
    ready: 'Listos: verificados y guardados en la carpeta Ostrel.',
    missing: 'Aún no están. Pulsa Obtener los archivos de NVIDIA (unos 276 MB desde el GitHub de NVIDIA).',
    get: 'Obtener los archivos de NVIDIA',
  },
  fsr: {
    title: 'DLL de escalado FSR',
    none: 'Sin elegir. Elige amd_fidelityfx_upscaler_dx12.dll de tu propia descarga de AMD o FSR.',
    gone: 'El archivo ya no está: vuelve a elegirlo.',
    choose: 'Elegir…',
    clear: 'Quitar',
    pickTitle: 'Elige la DLL de escalado FSR',
    filter: 'Archivos DLL',
  },
  psPads: {
    title: 'Mandos de PS4 y PS5',
    description:
      'DualShock 4, DualSense y DualSense Edge funcionan como mandos de Xbox en todos los proyectos, por USB o Bluetooth, con sticks y gatillos analógicos y vibración. No hace falta Steam Input ni DS4Windows.',
    on: 'Usar mandos de PS4 y PS5',
    onHint:
      'Desactivado por defecto. Si lo activas, cada vez que pulses Jugar el launcher pondrá su propia xinput1_4.dll junto al programa de cada proyecto que haya instalado (solo programas de 64 bits); al desactivarlo, la quita de todos los proyectos. La xinput1_4.dll propia de un proyecto nunca se sustituye. Si Steam Input o DS4Windows también están en marcha, el mando puede aparecer dos veces.',
  },
  controllerKeys: {
    title: 'Teclas de mando',
    description:
      'Quastel lee un mando desde el teclado cuando no hay ningún mando conectado. Aquí puedes asignar otra tecla a cualquiera de sus controles.',
    on: 'Usar el teclado como mando',
    onHint:
      'Desactivado por defecto. Un hook de teclado solo funciona mientras {program} está en primer plano, y envía al juego su propia tecla para el control cuya tecla pulses.',
    ownKeyboard:
      'Las compilaciones de Quastel-NVIDIA con ratón y teclado propios (F1, MOUSE AND KEYBOARD) no se tocan, para que las teclas nunca se reasignen dos veces.',
    change: 'Cambiar',
    press: 'Pulsa una tecla, o Esc para cancelar',
    reset: 'Restablecer',
    resetAll: 'Restablecer todo',
    keyDefault: 'Predeterminada: {key}',
    unknownKey: 'Tecla {code}',
    unavailable:
      'No disponible en este sistema: las teclas reasignadas solo llegan a un juego a través de una pantalla X11, y esta sesión no tiene ninguna.',
    keyNames: {
      backspace: 'Retroceso',
      tab: 'Tab',
      enter: 'Intro',
      space: 'Espacio',
      escape: 'Esc',
    },
    controls: {
      menu: 'Botón Menú',
      view: 'Botón Vista',
      a: 'Botón A',
      b: 'Botón B',
      x: 'Botón X',
      y: 'Botón Y',
      up: 'Cruceta arriba',
      down: 'Cruceta abajo',
      left: 'Cruceta izquierda',
      right: 'Cruceta derecha',
      left_shoulder: 'Botón superior izquierdo',
      right_shoulder: 'Botón superior derecho',
      left_stick_click: 'Clic del stick izquierdo',
      right_stick_click: 'Clic del stick derecho',
      left_stick_up: 'Stick izquierdo arriba',
      left_stick_left: 'Stick izquierdo a la izquierda',
      left_stick_down: 'Stick izquierdo abajo',
      left_stick_right: 'Stick izquierdo a la derecha',
      right_stick_up: 'Stick derecho arriba',
      right_stick_left: 'Stick derecho a la izquierda',
      right_stick_down: 'Stick derecho abajo',
      right_stick_right: 'Stick derecho a la derecha',
      left_trigger: 'Gatillo izquierdo',
      right_trigger: 'Gatillo derecho',
    },
  },
};
